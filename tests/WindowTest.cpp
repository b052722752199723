// The main window on real widgets: its controls and their boxes, focus and tab order, the keys
// and clicks it ignores, its message box, and the ways the program ends.
#include "TestSupport.h"

#include "display/CounterLabel.h"
#include "display/Form1.h"
#include "display/PictureBox.h"
#include "rules/Moves.h"

#include <QFontDatabase>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace plimo {
namespace {

// One row describes one child of the window. The row's place in the table is compared as well as
// its contents, so a control added to the form needs its row at the matching position. The caption
// is compared for push buttons only; the label's starting text is checked by the start position
// test.
struct ExpectedControl {
    const char* name;
    const char* kind;  // "button", "picture" or "label"
    // Left, top, width and height relative to the window, as geometry() gives them. UP at {208,
    // 24, 32, 32} ends at y 56, where KILL begins.
    QRect box;         // pixels
    const char* caption;
};

// In creation order.
const ExpectedControl kExpectedControls[] = {
    {"KILL", "button", {208, 56, 32, 32}, "X"},     {"DOWN", "button", {208, 88, 32, 32}, "V"},
    {"RIGHT", "button", {240, 56, 32, 32}, ">"},    {"LEFT", "button", {176, 56, 32, 32}, "<"},
    {"UP", "button", {208, 24, 32, 32}, "^"},       {"Image8", "picture", {0, 168, 8, 8}, ""},
    {"Image7", "picture", {0, 0, 8, 8}, ""},        {"Image6", "picture", {168, 0, 8, 8}, ""},
    {"Image5", "picture", {168, 168, 8, 8}, ""},    {"Image1", "picture", {168, 8, 8, 160}, ""},
    {"Image4", "picture", {8, 0, 160, 8}, ""},      {"Image3", "picture", {8, 168, 160, 8}, ""},
    {"Image2", "picture", {0, 8, 8, 160}, ""},      {"TURNS", "label", {184, 128, 81, 33}, "TURNS"},
    {"DDRR", "picture", {136, 136, 32, 32}, ""},    {"DDR", "picture", {104, 136, 32, 32}, ""},
    {"DD", "picture", {72, 136, 32, 32}, ""},       {"DDL", "picture", {40, 136, 32, 32}, ""},
    {"DDLL", "picture", {8, 136, 32, 32}, ""},      {"DRR", "picture", {136, 104, 32, 32}, ""},
    {"DR", "picture", {104, 104, 32, 32}, ""},      {"D", "picture", {72, 104, 32, 32}, ""},
    {"DL", "picture", {40, 104, 32, 32}, ""},       {"DLL", "picture", {8, 104, 32, 32}, ""},
    {"RR", "picture", {136, 72, 32, 32}, ""},       {"R", "picture", {104, 72, 32, 32}, ""},
    {"C", "picture", {72, 72, 32, 32}, ""},         {"L", "picture", {40, 72, 32, 32}, ""},
    {"LL", "picture", {8, 72, 32, 32}, ""},         {"URR", "picture", {136, 40, 32, 32}, ""},
    {"UR", "picture", {104, 40, 32, 32}, ""},       {"U", "picture", {72, 40, 32, 32}, ""},
    {"UL", "picture", {40, 40, 32, 32}, ""},        {"ULL", "picture", {8, 40, 32, 32}, ""},
    {"UURR", "picture", {136, 8, 32, 32}, ""},      {"UUR", "picture", {104, 8, 32, 32}, ""},
    {"UU", "picture", {72, 8, 32, 32}, ""},         {"UUL", "picture", {40, 8, 32, 32}, ""},
    {"UULL", "picture", {8, 8, 32, 32}, ""},
};

// Gives the word used in the table's kind column. A widget of another class yields "other", which
// no row holds, so it fails the comparison instead of passing unnoticed.
std::string KindOf(const QObject* object)
{
    if (qobject_cast<const CounterLabel*>(object) != nullptr)
        return "label";
    if (qobject_cast<const QPushButton*>(object) != nullptr)
        return "button";
    if (qobject_cast<const PictureBox*>(object) != nullptr)
        return "picture";
    return "other";
}

// Each test gets a new game and window, so no press carries over from one test to the next.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.show();
        window.activateWindow();
        // Key clicks go to QApplication::focusWidget(), which is null until a window of the
        // program is active. A fatal failure here keeps the test body from running without a
        // focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QPushButton* button(const char* name) { return window.findChild<QPushButton*>(name); }
    // An empty string stands for no focus, so a comparison fails with a readable message where a
    // null widget would crash.
    QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

    // Declared before window, which is constructed from it: members are built in this order and
    // destroyed in reverse, so game is there for the window's whole life.
    GameState game;
    Form1 window{game};
};

TEST_F(WindowTest, HasItsThirtyNineControlsInOrderWithTheirBoxesAndCaptions)
{
    EXPECT_EQ(window.windowTitle(), "Plimo Maze Test");
    EXPECT_EQ(window.size(), QSize(272, 176));
    // Equal minimum and maximum sizes mean that the player cannot resize the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());

    // Qt lists children in creation order, but raise() or lower() on a control moves it within
    // that list and would break the match with the table.
    QList<QWidget*> controls = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Beside them, only the screen readers' announcer, which has no size and is never seen.
    ASSERT_EQ(controls.removeIf([](QWidget* child) { return qobject_cast<Announcer*>(child) != nullptr; }), 1);
    // Must be fatal, because the loop below uses the same index for the table and the list.
    ASSERT_EQ(controls.size(), std::size(kExpectedControls));
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const ExpectedControl& expected = kExpectedControls[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(controls[i]->objectName(), expected.name);
        EXPECT_EQ(KindOf(controls[i]), expected.kind);
        EXPECT_EQ(controls[i]->geometry(), expected.box);
        if (auto* pushButton = qobject_cast<QPushButton*>(controls[i])) {
            EXPECT_EQ(pushButton->text(), expected.caption);
        }
    }
}

TEST_F(WindowTest, StartsOnTheStartPositionWithTheCounterAndFocusOnUp)
{
    // Rows count upward from the bottom while pixels count downward. Column 3, row 5 is the top
    // middle cell UU, with its left edge at 8 + 2 * 32 = 72 and its top at 8; the block's 3, 3 is
    // C at 72, 72.
    EXPECT_EQ(game.CharacterX, 3);
    EXPECT_EQ(game.CharacterY, 5);
    EXPECT_EQ(game.BlockX, 3);
    EXPECT_EQ(game.BlockY, 3);
    EXPECT_EQ(window.CounterText(), "TURNS");
    EXPECT_EQ(focused(), "UP");
    EXPECT_EQ(test::BoardTiles(window), test::Flatten(test::kStartBoard));
}

// A keyboard player sees from the first frame which button Space presses: UP looks at start as it
// does when Tab brings the focus back to it, and not as it does without the focus.
TEST_F(WindowTest, FocusShowsOnUpFromTheFirstFrame)
{
    const QImage atStart = button("UP")->grab().toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(focused(), "LEFT");
    const QImage withoutFocus = button("UP")->grab().toImage();
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, so Key_Tab with Shift would not be
    // the same event.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), "UP");
    const QImage focusedByKeyboard = button("UP")->grab().toImage();
    // Without this check the next one could pass on a style that draws no focus at all, since all
    // the pictures would then be equal.
    EXPECT_NE(atStart, withoutFocus) << "UP shows no focus at start";
    EXPECT_EQ(atStart, focusedByKeyboard);
}

TEST_F(WindowTest, CounterLabelUsesItsFontAndNeverTakesTheFocus)
{
    auto* turns = window.findChild<CounterLabel*>("TURNS");
    ASSERT_NE(turns, nullptr);
    // MS Sans Serif where the system has it, else DejaVu Sans; asked for alone, so that Qt runs
    // no fallback search for a face the system lacks.
    const QStringList installed = QFontDatabase::families();
    const QString expected = installed.contains("MS Sans Serif", Qt::CaseInsensitive) ? "MS Sans Serif" : "DejaVu Sans";
    ASSERT_TRUE(installed.contains(expected, Qt::CaseInsensitive)) << "no DejaVu Sans: install fonts-dejavu-core";
    EXPECT_EQ(turns->font().families(), QStringList{expected});
    // The size has a half point, which the integer pointSize() could not show.
    EXPECT_DOUBLE_EQ(turns->font().pointSizeF(), 13.5);
    EXPECT_EQ(turns->font().weight(), QFont::Normal);
    EXPECT_FALSE(turns->font().italic() || turns->font().underline() || turns->font().strikeOut());
    EXPECT_EQ(turns->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(turns->alignment(), Qt::AlignLeft | Qt::AlignTop);
    // Some font must resolve, or the counter would draw nothing.
    EXPECT_FALSE(QFontInfo(turns->font()).family().isEmpty());
}

TEST_F(WindowTest, TabCyclesThroughTheButtonsAndShiftTabGoesBack)
{
    // Focus starts on UP. Five presses visit the five buttons and the sixth shows that the cycle
    // wraps to LEFT, which is where the backward list takes over.
    const QStringList forward = {"LEFT", "RIGHT", "DOWN", "KILL", "UP", "LEFT"};
    for (const QString& expected : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focused(), expected);
    }
    const QStringList backward = {"UP", "KILL", "DOWN", "RIGHT", "LEFT", "UP"};
    for (const QString& expected : backward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), expected);
    }
}

TEST_F(WindowTest, ArrowKeysAndClicksOutsideTheButtonsRunNoMove)
{
    const std::vector<test::AnsweredBox> shown = test::AnswerBoxes([this] {
        // The focus widget is looked up for each key, because Qt lets an arrow key move the focus
        // from one button to another.
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(QApplication::focusWidget(), key);
        for (const char* name : {"UU", "C", "DDRR", "Image4", "TURNS"})
            QTest::mouseClick(window.findChild<QWidget*>(name), Qt::LeftButton);
        // A bare spot of the window: x 260 is right of UP, which ends at 240, and y 10 is above
        // RIGHT, which starts at 56.
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(260, 10));
    });
    EXPECT_TRUE(shown.empty());
    // A refused move also counts a turn, so the unchanged text rules out refused moves as well as
    // completed ones.
    EXPECT_EQ(window.CounterText(), "TURNS");
    EXPECT_EQ(game.CharacterX, 3);
    EXPECT_EQ(game.CharacterY, 5);
}

TEST_F(WindowTest, MessageBoxHasTheApplicationTitleOneOkButtonAndNoIcon)
{
    const std::vector<test::AnsweredBox> shown = test::AnswerBoxes([this] { window.ShowMessage("Hello there"); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "brenvik");
    EXPECT_EQ(shown[0].text, "Hello there");
    EXPECT_EQ(shown[0].buttonCount, 1);
    EXPECT_FALSE(shown[0].hasIcon);
}

TEST_F(WindowTest, SpaceOnTheFocusedButtonPressesIt)
{
    const test::TileFolderFixture tiles;
    // Qt buttons fire when Space is released, and keyClick sends both press and release. The focus
    // is on UP and the character is in the top row, so the move is refused at the edge, yet the
    // counter goes from "TURNS" to "1".
    const std::vector<test::AnsweredBox> shown
        = test::AnswerBoxes([this] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QString::fromLatin1(kEdgeMessage.data(), kEdgeMessage.size()));
    EXPECT_EQ(window.CounterText(), "1");
}

TEST_F(WindowTest, NoTileIsReadBeforeTheFirstPress)
{
    // The home folder has no tile folder at all; the window shows the start position regardless.
    const QTemporaryDir emptyHome;
    const QByteArray oldHome = qgetenv("HOME");
    // Set before the second game and window are built, so that a read of the home folder during
    // construction or showing would meet the empty one. The fixture's own window already exists by
    // now and could not show this.
    qputenv("HOME", emptyHome.path().toLocal8Bit());
    GameState otherGame;
    Form1 other(otherGame);
    other.show();
    // Being exposed is enough here, as this window is sent no keys and needs no focus.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    EXPECT_EQ(test::BoardTiles(other), test::Flatten(test::kStartBoard));
    qputenv("HOME", oldHome);
}

using WindowEndTest = WindowTest;

TEST_F(WindowEndTest, KillEndsTheProgramAtOnceWithExitCodeZero)
{
    // The block runs in a child process, so the exit does not end the test run. Should the click
    // return, the child would exit with 3 and fail the match on 0. The empty pattern accepts
    // whatever is written to stderr.
    EXPECT_EXIT(
        {
            QTest::mouseClick(button("KILL"), Qt::LeftButton);
            std::exit(3);  // never reached
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(WindowEndTest, EndProgramNeverReturnsToItsCaller)
{
    // Calls the window directly, without a button's click handler in between; exit code 3 would
    // show that the call came back.
    EXPECT_EXIT(
        {
            window.EndProgram();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace plimo
