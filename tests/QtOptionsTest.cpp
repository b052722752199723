// Qt's own command-line options never change the window: the game takes no command line, so the
// program started with any of them shows the window it shows without. Qt's environment variables
// still count (these tests run on the platform QT_QPA_PLATFORM names). And what the application
// object tells Qt of the game.
#include "RulesTestSupport.h"

#include "display/Form1.h"
#include "display/Program.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plimo {
namespace {

// An option as a player might give it, and what must hold of the window shown all the same.
struct QtOptionCase {
    const char* name;
    std::vector<const char*> arguments;
    std::function<void(const Form1& window)> expectUnchanged;
};

void PrintTo(const QtOptionCase& value, std::ostream* out) { *out << value.name; }

const QtOptionCase kQtOptionCases[] = {
    {"Reverse", {"-reverse"},
     [](const Form1& window) {
         EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
         EXPECT_TRUE(window.isLeftToRight());
         const QList<QWidget*> controls = window.findChildren<QWidget*>();
         ASSERT_FALSE(controls.isEmpty());
         for (const QWidget* control : controls)
             EXPECT_TRUE(control->isLeftToRight()) << control->objectName().toStdString();
         const auto* left = window.findChild<QPushButton*>(QStringLiteral("LEFT"));
         ASSERT_NE(left, nullptr);
         EXPECT_EQ(left->text(), "<");
     }},
    {"WindowTitle", {"-qwindowtitle", "Hello"},
     [](const Form1& window) {
         EXPECT_EQ(window.windowTitle().toStdString(), "Plimo Maze Test");
         ASSERT_NE(window.windowHandle(), nullptr);
         EXPECT_EQ(window.windowHandle()->title().toStdString(), "Plimo Maze Test");
     }},
    {"WindowGeometry", {"-qwindowgeometry", "300x100+50+60"},
     [](const Form1& window) {
         EXPECT_EQ(window.size(), QSize(272, 176));
         ASSERT_NE(window.windowHandle(), nullptr);
         const QPoint at = window.windowHandle()->framePosition();
         EXPECT_NE(std::pair(at.x(), at.y()), std::pair(50, 60));
     }},
    {"Style", {"-style", "windows"},
     [](const Form1&) {
         const std::string style = QApplication::style()->metaObject()->className();
         EXPECT_NE(style, "QWindowsStyle");
         EXPECT_NE(style, "QStyleSheetStyle");  // the style of -stylesheet, around any other
     }},
    {"StyleSheet", {"-stylesheet", "buttons.qss"},
     [](const Form1&) { EXPECT_EQ(qApp->styleSheet().toStdString(), ""); }},
    {"Platform", {"-platform", "minimal"},
     [](const Form1&) { EXPECT_EQ(QGuiApplication::platformName().toStdString(), qgetenv("QT_QPA_PLATFORM").toStdString()); }},
};

// Qt gives a title or a place from its options to the first window shown only: every case looks
// at the same window, the test program's first.
class QtOptionsTest : public ::testing::TestWithParam<QtOptionCase> {
protected:
    static void SetUpTestSuite()
    {
        game_ = std::make_unique<GameState>();
        window_ = std::make_unique<Form1>(*game_);
        window_->show();
    }
    static void TearDownTestSuite()
    {
        window_.reset();
        game_.reset();
    }

    static inline std::unique_ptr<GameState> game_;
    static inline std::unique_ptr<Form1> window_;
};

TEST_P(QtOptionsTest, LeavesTheWindowAsItIs) { GetParam().expectUnchanged(*window_); }

INSTANTIATE_TEST_SUITE_P(Option, QtOptionsTest, ::testing::ValuesIn(kQtOptionCases), test::CaseName());

// The game's version and its desktop id come from the build; the id is Wayland's app_id, which
// names the menu entry, and the application name, the windows' X11 class, is the application title.
TEST(QtOptionsApplicationTest, StatesTheBuildsVersionAndDesktopId)
{
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral(PLIMO_VERSION));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral(PLIMO_APP_ID));
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), kApplicationTitle);
}

}  // namespace
}  // namespace plimo

// The game's own application object, given every option of the table at once, as a player might.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    std::vector<char*> arguments(argv, argv + argc);
    for (const plimo::QtOptionCase& option : plimo::kQtOptionCases) {
        for (const char* argument : option.arguments)
            arguments.push_back(const_cast<char*>(argument));
    }
    arguments.push_back(nullptr);
    int count = static_cast<int>(arguments.size()) - 1;
    plimo::Application application(count, arguments.data());
    return RUN_ALL_TESTS();
}
