// What the window asks of the desktop's window decorations: a title, a menu, minimise and close,
// and no maximise button, since the window has one fixed size. X11 window managers read this from
// the window's Motif hints, other platforms from the window's flags.
#include "RulesTestSupport.h"

#include "display/Form1.h"
#include "rules/GameState.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace plimo {
namespace {

struct WindowHint {
    const char* name;
    Qt::WindowType hint;
    bool asked;
};

void PrintTo(const WindowHint& hint, std::ostream* out) { *out << hint.name; }

const WindowHint kWindowHints[] = {
    {"Title", Qt::WindowTitleHint, true},
    {"SystemMenu", Qt::WindowSystemMenuHint, true},
    {"MinimiseButton", Qt::WindowMinimizeButtonHint, true},
    {"CloseButton", Qt::WindowCloseButtonHint, true},
    {"NoMaximiseButton", Qt::WindowMaximizeButtonHint, false},
};

class WindowHintsTest : public ::testing::TestWithParam<WindowHint> {};

TEST_P(WindowHintsTest, FixedSizeWindowAsksForItsDecorations)
{
    GameState game;
    Form1 window(game);
    window.show();
    ASSERT_EQ(window.minimumSize(), window.maximumSize()) << "the window has one fixed size";
    EXPECT_EQ(window.windowHandle()->flags().testFlag(GetParam().hint), GetParam().asked);
}

INSTANTIATE_TEST_SUITE_P(Form1, WindowHintsTest, ::testing::ValuesIn(kWindowHints),
                         test::CaseName());

}  // namespace
}  // namespace plimo
