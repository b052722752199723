// What a screen reader reads in the window, through Qt's accessibility interfaces: the window by
// its title, the buttons by what they do and pressed through their accessible action, the cells
// by name and what they show after every press of a whole game, the counter as its text, and
// message boxes as alerts.
#include "ReadableTexts.h"
#include "TestSupport.h"

#include "display/Form1.h"
#include "rules/Moves.h"
#include "rules/PressReport.h"

#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace plimo {
namespace {

QString Name(QObject* object) { return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name); }

class AccessibleNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QPushButton* button(const char* name) { return window.findChild<QPushButton*>(name); }
    QWidget* control(const std::string& name) { return window.findChild<QWidget*>(QString::fromStdString(name)); }

    // Presses the button as a screen reader does, through its accessible press action, answering
    // any box the press brings.
    void pressAccessibly(const char* name)
    {
        QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(button(name))->actionInterface();
        ASSERT_NE(actions, nullptr) << name;
        const std::string counterBefore = window.CounterText();
        // The action clicks the button a moment later, from the event loop.
        test::AnswerBoxes([&] {
            actions->doAction(QAccessibleActionInterface::pressAction());
            EXPECT_TRUE(QTest::qWaitFor([&] { return window.CounterText() != counterBefore; })) << name;
        });
        ++turns;
    }

    test::TileFolderFixture tiles;
    GameState game;
    Form1 window{game};
    int turns = 0;
};

struct SpokenButton {
    const char* name;  // the control's
    const char* caption;
    const char* spokenName;
};

void PrintTo(const SpokenButton& button, std::ostream* out) { *out << button.name; }

const SpokenButton kSpokenButtons[] = {
    {"UP", "^", "Move up"},
    {"LEFT", "<", "Move left"},
    {"RIGHT", ">", "Move right"},
    {"DOWN", "V", "Move down"},
    {"KILL", "X", "Quit"},
};

class AccessibleNamesButtonTest : public AccessibleNamesTest, public ::testing::WithParamInterface<SpokenButton> {};

TEST_P(AccessibleNamesButtonTest, IsAPushButtonNamedForWhatItDoesWithItsCaptionKept)
{
    QPushButton* pushButton = button(GetParam().name);
    ASSERT_NE(pushButton, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pushButton);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), GetParam().spokenName);
    EXPECT_EQ(pushButton->text(), GetParam().caption);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    EXPECT_TRUE(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

INSTANTIATE_TEST_SUITE_P(Window, AccessibleNamesButtonTest, ::testing::ValuesIn(kSpokenButtons), test::CaseName());

TEST_F(AccessibleNamesTest, QuitPressedThroughItsActionEndsTheProgram)
{
    EXPECT_EXIT(
        {
            QAccessible::queryAccessibleInterface(button("KILL"))
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::pressAction());
            QTest::qWait(5000);
            std::exit(3);  // never reached
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(AccessibleNamesTest, WindowIsAFrameNamedByItsTitle)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&window);
    EXPECT_EQ(accessible->role(), QAccessible::Window);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Plimo Maze Test");
}

// The start position in words, top row first, as a player would describe it: each cell by its
// offset from the centre, what stands on it, and what it is.
const std::vector<std::string> kStartNames = {
    "two up two left: switch, shifts the block up", "two up one left: light of plate one up one left, not latched",
    "two up: character", "two up one right: light of plate one up one right, not latched",
    "two up two right: switch, shifts the block right",
    "one up two left: light of plate one up one left, not latched", "one up one left: plate, not latched",
    "one up: block, up arm", "one up one right: plate, not latched",
    "one up two right: light of plate one up one right, not latched",
    "two left: floor", "one left: block, left arm", "centre: block centre", "one right: block, right arm", "two right: floor",
    "one down two left: light of plate one down one left, not latched", "one down one left: plate, not latched",
    "one down: block, down arm", "one down one right: plate, not latched",
    "one down two right: light of plate one down one right, not latched",
    "two down two left: switch, shifts the block left", "two down one left: light of plate one down one left, not latched",
    "two down: floor", "two down one right: light of plate one down one right, not latched",
    "two down two right: switch, shifts the block down",
};

TEST_F(AccessibleNamesTest, CellsAreGraphicsNamedForTheStartPosition)
{
    for (std::size_t index = 0; index < kCellCount; ++index) {
        QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(window.cells()[index]);
        EXPECT_EQ(cell->role(), QAccessible::Graphic) << kStartNames[index];
        EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), kStartNames[index]);
    }
}

// The game's drawings, each labelled with what its tile shows.
test::KnownPictures DrawingsByWhatTheyShow()
{
    test::KnownPictures drawings = test::TileDrawings();
    for (std::size_t t = 0; t < drawings.size(); ++t)
        drawings[t].second = TileDescription(kTiles[t].tile);
    return drawings;
}

TEST_F(AccessibleNamesTest, AWholeGamePlayedThroughTheActionsKeepsEveryNameTrue)
{
    // The quick route, a press short of the win: every plate latches on the way.
    const std::string_view route = test::kLeftFirstRoute.substr(0, test::kLeftFirstRoute.size() - 1);
    const test::KnownPictures drawings = DrawingsByWhatTheyShow();
    std::set<std::string> namesHeard;
    for (char press : route) {
        pressAccessibly(test::PressOf(press).button);
        SCOPED_TRACE(std::to_string(turns) + " presses");
        ASSERT_EQ(Name(control("TURNS")).toStdString(), "turns: " + std::to_string(turns));
        const std::array<std::string, 25> shown = test::BoardTiles(window, drawings);
        for (std::size_t index = 0; index < kCellCount; ++index) {
            ASSERT_NE(shown[index], "?") << CellName(CellAtGridIndex(index));
            const std::string name = Name(window.cells()[index]).toStdString();
            // What the picture shows on top, the character or a piece of the block, is said first.
            const std::string& picture = shown[index];
            const bool onTop = picture == "character" || picture.starts_with("block");
            EXPECT_EQ(name, CellWords(game, CellAtGridIndex(index), onTop ? picture : std::string()));
            namesHeard.insert(name);
        }
    }
    EXPECT_TRUE(namesHeard.contains("two up one left: light of plate one up one left, latched")) << "the route latches every plate";
    EXPECT_TRUE(namesHeard.contains("two up two left: character, on switch, shifts the block up"));
}

TEST_F(AccessibleNamesTest, CounterReadsAsItsTextAndSaysWhatItCounts)
{
    QAccessibleInterface* counter = QAccessible::queryAccessibleInterface(control("TURNS"));
    EXPECT_EQ(counter->role(), QAccessible::StaticText);
    EXPECT_EQ(counter->text(QAccessible::Name), "TURNS");
    EXPECT_EQ(counter->text(QAccessible::Description), "turn counter");
    pressAccessibly("LEFT");
    EXPECT_EQ(counter->text(QAccessible::Name), "turns: 1");  // in flat review too
    EXPECT_EQ(qobject_cast<QLabel*>(control("TURNS"))->text(), "1");
}

TEST_F(AccessibleNamesTest, ARefusalBoxIsAnAlertThatReadsItsText)
{
    QAccessible::Role role = QAccessible::NoRole;
    QStringList texts;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        role = accessible->role();
        texts = test::ReadableTexts(accessible);
        box->accept();
    });
    MoveUp(game, window);  // from UU, against the top edge
    EXPECT_EQ(role, QAccessible::AlertMessage);
    EXPECT_TRUE(texts.contains(QString::fromLatin1(kEdgeMessage.data(), kEdgeMessage.size()))) << texts.join(" | ").toStdString();
}

}  // namespace
}  // namespace plimo
