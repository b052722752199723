// Qt's own command-line options never change the window: started with -reverse, every control
// still reads left to right (LEFT shows "<" on the left, the counter keeps its place). The game
// has no command line of its own. And what the application object tells Qt of the game.
#include "display/Form1.h"
#include "display/Program.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

namespace plimo {
namespace {

TEST(QtOptionsTest, ReverseLeavesTheWindowLeftToRight)
{
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    GameState game;
    Form1 window(game);
    EXPECT_TRUE(window.isLeftToRight());
    const QList<QWidget*> controls = window.findChildren<QWidget*>();
    ASSERT_FALSE(controls.isEmpty());
    for (const QWidget* control : controls)
        EXPECT_TRUE(control->isLeftToRight()) << control->objectName().toStdString();
    const auto* left = window.findChild<QPushButton*>(QStringLiteral("LEFT"));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->text(), "<");
}

// The game's version and its desktop id come from the build; the id is Wayland's app_id, which
// names the menu entry, and the application name, the windows' X11 class, is the application title.
TEST(ApplicationTest, StatesTheBuildsVersionAndDesktopId)
{
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral(PLIMO_VERSION));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral(PLIMO_APP_ID));
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), kApplicationTitle);
}

}  // namespace
}  // namespace plimo

// The game's own application object, given -reverse as a player might give it.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    std::vector<char*> arguments(argv, argv + argc);
    char reverse[] = "-reverse";
    arguments.insert(arguments.begin() + 1, reverse);
    arguments.push_back(nullptr);
    int count = static_cast<int>(arguments.size()) - 1;
    plimo::Application application(count, arguments.data());
    return RUN_ALL_TESTS();
}
