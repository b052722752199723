// Every message box shows its text exactly as it is: a file or folder name that looks like HTML
// ("<u>" in a home folder's name) is never read as rich text, in the window's own boxes or in the
// run-time error report's.
#include "TestSupport.h"

#include "display/Program.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace plimo {
namespace {

constexpr char kLooksLikeHtml[] = "\"/home/<u>me</u>/My Documents/ruviroded/Blank.bmp\": No such file or directory";

// How the open box shows its text, "plain: TEXT" or "rich: TEXT"; the box is then answered.
QString ShownAndAnswered()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr)
        return QStringLiteral("no box");
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const bool plain = box->textFormat() == Qt::PlainText && label != nullptr && label->textFormat() == Qt::PlainText;
    const QString shown = (plain ? QStringLiteral("plain: ") : QStringLiteral("rich: ")) + box->text();
    box->button(QMessageBox::Ok)->click();
    return shown;
}

TEST(MessageTextTest, WindowsBoxShowsItsTextAsItIs)
{
    GameState game;
    Form1 window(game);
    QString shown;
    QTimer::singleShot(0, [&shown] { shown = ShownAndAnswered(); });
    window.ShowMessage(kLooksLikeHtml);
    EXPECT_EQ(shown.toStdString(), std::string("plain: ") + kLooksLikeHtml);
}

TEST(MessageTextTest, RunTimeErrorReportShowsItsTextAsItIs)
{
    EXPECT_EXIT(
        {
            QTimer::singleShot(0, [] { std::cerr << "box " << ShownAndAnswered().toStdString() << std::endl; });
            ReportRunTimeError(kLooksLikeHtml);
        },
        ::testing::ExitedWithCode(1), "box plain: Run-time error: \"/home/<u>me</u>/My Documents/ruviroded/Blank.bmp\"");
}

}  // namespace
}  // namespace plimo
