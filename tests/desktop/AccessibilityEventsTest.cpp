// What screen readers are told, heard through Qt's accessibility update handler: a press names
// anew the cells it changed and no other, and announces the counter, every write of the counter is announced
// once, a refusal box comes up as an alert that reads its message, and each press is told once
// as a notification in its words, after its box. Qt reports only while
// accessibility is active, which takes the xcb platform and an accessibility bus: run under
// accessibility_bus.sh.
#include "ReadableTexts.h"
#include "TestSupport.h"

#include "display/Announcer.h"
#include "display/Form1.h"
#include "rules/Moves.h"
#include "rules/PressReport.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace plimo {
namespace {

// Records what Qt reports to screen readers while a test clicks, runs a move command or writes the
// counter, then checks the record. SetUp installs Record as Qt's update handler; being a plain
// function without context, it reaches the fixture's list through the file-wide recording pointer.
// It is installed only once the window is exposed, so the checks do not look for events from
// before that point. Tests pick events out of the list by object and type, and use positions in it
// to check order. TearDown puts the previous handler back while the list still exists.
struct Heard {
    QAccessible::Event type;
    // Serves as an identity to compare with; the helpers never follow it, so it does no harm if
    // the object is gone by then.
    QObject* object;
    QString name;  // at the time of the event
    QAccessible::Role role;
    QStringList texts;  // of an alert: everything in it a screen reader can read
};

// Null outside a test's recording, which makes Record drop the event.
std::vector<Heard>* recording = nullptr;

// Copies the name, role and texts during the event, since a name may change again later in the
// same press and a box may be gone once it is answered.
void Record(QAccessibleEvent* event)
{
    // An event can come without an interface, for instance when its object offers none; there is
    // nothing to read then and it is skipped.
    QAccessibleInterface* accessible = event->accessibleInterface();
    if (recording == nullptr || accessible == nullptr)
        return;
    recording->push_back({event->type(), event->object(), accessible->text(QAccessible::Name), accessible->role(),
                       event->type() == QAccessible::Alert ? test::ReadableTexts(accessible) : QStringList()});
}

class AccessibilityEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
            << "accessibility is not active: run on xcb with an accessibility bus (accessibility_bus.sh)";
        recording = &heard;
        previous = QAccessible::installUpdateHandler(Record);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The start's words come once the window is active; the tests hear what follows.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Notices().empty(); }, 5000)) << "no words at start";
        startWords = Notices().front().name;
        heard.clear();
    }

    // The notices a screen reader was shown, in order: notification objects shown with their words.
    std::vector<Heard> Notices() const
    {
        std::vector<Heard> shown;
        for (const Heard& event : heard) {
            if (event.type == QAccessible::ObjectShow && event.role == QAccessible::Notification)
                shown.push_back(event);
        }
        return shown;
    }

    // GoogleTest runs this even when SetUp failed early. In that case previous is still null, and
    // installing null leaves Qt with its default handling.
    void TearDown() override
    {
        QAccessible::installUpdateHandler(previous);
        recording = nullptr;
    }

    // Gives copies in the order heard, so back() is the latest; the result is empty if nothing
    // matched.
    std::vector<Heard> heardOf(QObject* object, QAccessible::Event type) const
    {
        std::vector<Heard> found;
        for (const Heard& event : heard) {
            if (event.object == object && event.type == type)
                found.push_back(event);
        }
        return found;
    }

    // A snapshot by object name, taken before and after a press to find which cells ended up with
    // another name.
    std::map<std::string, QString> cellNames() const
    {
        std::map<std::string, QString> names;
        for (PictureBox* cell : window.cells())
            names[cell->objectName().toStdString()] = cell->accessibleName();
        return names;
    }

    QWidget* counter() { return window.findChild<QWidget*>("TURNS"); }
    Announcer* announcer() { return window.findChild<Announcer*>(); }

    // The position in what was heard of the first event of the type about the object, or -1.
    std::ptrdiff_t firstHeard(QObject* object, QAccessible::Event type) const
    {
        // The index is the order of arrival, so two results can be compared to tell which event
        // came first.
        for (std::size_t i = 0; i < heard.size(); ++i) {
            if (heard[i].object == object && heard[i].type == type)
                return static_cast<std::ptrdiff_t>(i);
        }
        return -1;
    }

    test::TileFolderFixture tiles;
    GameState game;
    Form1 window{game};
    std::vector<Heard> heard;
    QString startWords;
    QAccessible::UpdateHandler previous = nullptr;
};

TEST_F(AccessibilityEventsTest, APressNamesAnewTheCellsItChangedAndAnnouncesTheCounter)
{
    const std::map<std::string, QString> before = cellNames();
    QTest::mouseClick(window.findChild<QPushButton*>("LEFT"), Qt::LeftButton);
    const std::map<std::string, QString> after = cellNames();

    std::vector<std::string> changed;
    for (PictureBox* cell : window.cells()) {
        const std::string name = cell->objectName().toStdString();
        const std::vector<Heard> told = heardOf(cell, QAccessible::NameChanged);
        if (before.at(name) == after.at(name)) {
            EXPECT_TRUE(told.empty()) << name << " ended the press as it was, yet was named anew";
            continue;
        }
        changed.push_back(name);
        ASSERT_FALSE(told.empty()) << name << " changed unannounced";
        EXPECT_EQ(told.back().name, after.at(name)) << "the last name announced is the one it keeps";
    }
    EXPECT_EQ(changed, (std::vector<std::string>{"UUL", "UU"}));  // in grid order
    EXPECT_EQ(after.at("UUL"), "two up one left: character, on light of plate one up one left, not latched");

    const std::vector<Heard> counterTold = heardOf(counter(), QAccessible::NameChanged);
    ASSERT_EQ(counterTold.size(), 1u);
    EXPECT_EQ(counterTold[0].name, "turns: 1");
}

struct CounterWrite {
    const char* name;
    const char* text;
};

void PrintTo(const CounterWrite& write, std::ostream* out) { *out << write.name; }

// The label already shows "TURNS" when the second case writes it, so a setter that skipped equal
// texts would stay silent and fail.
const CounterWrite kCounterWrites[] = {
    {"NewText", "7"},
    {"SameText", "TURNS"},
};

class AccessibilityEventsCounterTest : public AccessibilityEventsTest, public ::testing::WithParamInterface<CounterWrite> {};

TEST_P(AccessibilityEventsCounterTest, EveryWriteIsAnnouncedOnce)
{
    window.SetCounterText(GetParam().text);
    const std::vector<Heard> told = heardOf(counter(), QAccessible::NameChanged);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].name, QStringLiteral("turns: ") + GetParam().text);
    EXPECT_EQ(told[0].role, QAccessible::StaticText);
}

INSTANTIATE_TEST_SUITE_P(Counter, AccessibilityEventsCounterTest, ::testing::ValuesIn(kCounterWrites), test::CaseName());

TEST_F(AccessibilityEventsTest, ARefusalBoxComesUpAsAnAlertThatReadsItsMessage)
{
    const std::vector<test::AnsweredBox> shown = test::AnswerBoxes([this] { MoveUp(game, window); });
    ASSERT_EQ(shown.size(), 1u);

    std::vector<Heard> alerts;
    for (const Heard& event : heard) {
        if (event.type == QAccessible::Alert)
            alerts.push_back(event);
    }
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].role, QAccessible::AlertMessage);
    EXPECT_EQ(alerts[0].name, "brenvik");
    EXPECT_TRUE(alerts[0].texts.contains(QString::fromLatin1(kEdgeMessage.data(), kEdgeMessage.size())))
        << alerts[0].texts.join(" | ").toStdString();
    // The turn counts when the box is answered, and that too is heard.
    const std::vector<Heard> counterTold = heardOf(counter(), QAccessible::NameChanged);
    ASSERT_EQ(counterTold.size(), 1u);
    EXPECT_EQ(counterTold[0].name, "turns: 1");
}

TEST_F(AccessibilityEventsTest, TheStartTeachesTheNamesAndGivesThePosition)
{
    GameState start;
    ResetGameState(start);
    EXPECT_EQ(startWords.toStdString(), std::string(kCellNamesLesson) + " " + PositionWords(start));
}

TEST_F(AccessibilityEventsTest, AnnouncerAndItsNoticesAreNeverSeenOrFocused)
{
    ASSERT_NE(announcer(), nullptr);
    QTest::keyClick(&window, Qt::Key_Tab);
    QTest::mouseClick(window.findChild<QPushButton*>("LEFT"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Notices().empty(); }, 5000)) << "the press's words are shown";
    QTest::qWait(300);
    ASSERT_EQ(Notices().size(), 1u) << "Tab announced something";
    EXPECT_EQ(Notices()[0].name, "Turn 1. Two up one left.");
    QList<QWidget*> parts = announcer()->findChildren<QWidget*>();
    parts.append(announcer());
    for (QWidget* part : parts) {
        EXPECT_EQ(part->size(), QSize(0, 0));
        EXPECT_EQ(part->focusPolicy(), Qt::NoFocus);
    }
}

// Orca's "read the status bar" reads the whole position, kept true after every press and never
// announced.
TEST_F(AccessibilityEventsTest, TheStatusBarHoldsTheWholePosition)
{
    QAccessibleInterface* bar = nullptr;
    for (QWidget* part : announcer()->findChildren<QWidget*>()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(part);
        if (accessible->role() == QAccessible::StatusBar)
            bar = accessible;
    }
    ASSERT_NE(bar, nullptr);
    for (const MoveCommand command : {MoveLeft, MoveLeft}) {
        command(game, window);
        EXPECT_EQ(bar->text(QAccessible::Name).toStdString(), PositionWords(game));
    }
    EXPECT_EQ(bar->text(QAccessible::Name).toStdString(),
              "Character on two up two left. Block centre on one up. No plate latched. Switches: two up two left shifts up, "
              "block at its bound; two up two right shifts right; two down two left shifts left; two down two right shifts down.");
}

struct Announcement {
    const char* name;
    MoveCommand command;
    const char* words;
    // Tells whether exactly one box is expected, or none, and whether the order of box and
    // announcement is checked.
    bool refused;
};

void PrintTo(const Announcement& announcement, std::ostream* out) { *out << announcement.name; }

const Announcement kAnnouncements[] = {
    {"Move", MoveLeft, "Turn 1. Two up one left.", false},
    {"Refusal", MoveUp, "Turn 1. Two up.", true},
};

class AccessibilityEventsAnnouncementTest : public AccessibilityEventsTest, public ::testing::WithParamInterface<Announcement> {};

TEST_P(AccessibilityEventsAnnouncementTest, APressIsShownOnceAsANotificationInItsWordsAfterItsBox)
{
    const std::vector<test::AnsweredBox> shown = test::AnswerBoxes([this] { GetParam().command(game, window); });
    EXPECT_EQ(shown.size(), GetParam().refused ? 1u : 0u);

    const auto told = [this] {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < heard.size(); ++i) {
            if (heard[i].type == QAccessible::ObjectShow && heard[i].role == QAccessible::Notification)
                at.push_back(i);
        }
        return at;
    };
    // The words wait for the presses to settle, and after a box for the window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told().empty(); }, 10000));
    QTest::qWait(300);
    ASSERT_EQ(told().size(), 1u);
    EXPECT_EQ(heard[told()[0]].name, GetParam().words);
    if (GetParam().refused) {
        std::ptrdiff_t alert = -1;
        for (std::size_t i = 0; i < heard.size() && alert < 0; ++i) {
            if (heard[i].type == QAccessible::Alert)
                alert = static_cast<std::ptrdiff_t>(i);
        }
        ASSERT_GE(alert, 0);
        EXPECT_LT(alert, static_cast<std::ptrdiff_t>(told()[0])) << "the box's text comes first";
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, AccessibilityEventsAnnouncementTest, ::testing::ValuesIn(kAnnouncements), test::CaseName());

}  // namespace
}  // namespace plimo
