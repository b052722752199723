// What a press's report says: the count and the character's cell after every press, refused or
// not, the block's way and centre after a shift, and the plate that latched; and, press by press,
// what a player hears of a short game and of a quickest one (the transcripts that the test under
// the real screen reader plays), boxes included.
#include "RulesTestSupport.h"

#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/Moves.h"
#include "rules/PressReport.h"
#include "rules/WinCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace plimo {
namespace {

using test::At;
using test::Place;

// Plays one press as the window reports it: the words are made inside the counter write, once
// the board shows the press and before the win check, from the state taken before the press.
// Returns what was heard, in order: "box TEXT" for each message, "say WORDS" for the report.
std::vector<std::string> Heard(GameState& state, FakeWindow& window, char press)
{
    std::vector<std::string> heard;
    std::size_t messagesHeard = window.messages.size();
    auto hearBoxes = [&] {
        for (; messagesHeard < window.messages.size(); ++messagesHeard)
            heard.push_back("box " + window.messages[messagesHeard]);
    };
    const PressSnapshot before = SnapshotOf(state);
    window.afterCounterWrite = [&] {
        hearBoxes();
        heard.push_back("say " + PressReport(before, SnapshotOf(state), window.counterText));
        CheckWin(state, window);
    };
    bool ended = false;
    try {
        test::PressOf(press).command(state, window);
    } catch (const ProgramEnded&) {
        ended = true;
    }
    hearBoxes();
    if (ended)
        heard.push_back("end");
    return heard;
}

struct ReportCase {
    std::string_view name;
    std::string_view character;
    std::string_view blockCentre;
    std::vector<std::string_view> latched;  // the plates latched before the press, by position
    std::string_view counter;                // before the press
    char press;
    std::string_view words;
};

void PrintTo(const ReportCase& value, std::ostream* out) { *out << value.name; }

const ReportCase kReportCases[] = {
    {"FirstPressCountsFromTurns", "UU", "C", {}, "TURNS", 'L', "Turn 1. Two up one left."},
    {"Move", "DD", "C", {}, "12", 'R', "Turn 13. Two down one right."},
    {"EdgeRefusal", "LL", "R", {}, "2", 'L', "Turn 3. Two left."},
    {"BlockRefusal", "R", "L", {}, "9", 'L', "Turn 10. One right."},
    {"EdgeRefusalAtACornerStillShifts", "UULL", "C", {}, "4", 'L', "Turn 5. Two up two left. Block moves up to one up."},
    {"ShiftUp", "ULL", "C", {}, "1", 'U', "Turn 2. Two up two left. Block moves up to one up."},
    {"ShiftRight", "UUR", "C", {}, "1", 'R', "Turn 2. Two up two right. Block moves right to one right."},
    {"ShiftDown", "DRR", "C", {}, "1", 'D', "Turn 2. Two down two right. Block moves down to one down."},
    {"ShiftLeft", "DDL", "C", {}, "1", 'L', "Turn 2. Two down two left. Block moves left to one left."},
    {"NoShiftAtTheBound", "UURR", "R", {}, "30", 'U', "Turn 31. Two up two right. Block at its bound."},
    {"ArrivingAtABound", "URR", "R", {}, "30", 'U', "Turn 31. Two up two right. Block at its bound."},
    {"Latch", "DLL", "U", {}, "5", 'D',
     "Turn 6. Two down two left. Block moves left to one up one left. Plate one up one left latches."},
    {"OntoALatchedPlate", "DLL", "U", {"UL", "DR"}, "5", 'D', "Turn 6. Two down two left. Block moves left to one up one left."},
    // Onto UL from UULL, the block walls the character in there.
    {"LatchThatTraps", "UUL", "L", {}, "8", 'L',
     "Turn 9. Two up two left. Block moves up to one up one left. Plate one up one left latches. "
     "This position can no longer be solved."},
    {"OffALatchedPlate", "DDRR", "UR", {"UR"}, "20", 'D', "Turn 21. Two down two right. Block moves down to one right."},
    {"WinningPress", "DDR", "U", {"UL", "UR", "DL", "DR"}, "28", 'R', "Turn 29. Two down two right. Block moves down to centre."},
    // The character walled in on UURR by the block's up arm: the press that does it says so, and
    // the refused presses after it do not again.
    {"TrappingPress", "URR", "U", {}, "11", 'U',
     "Turn 12. Two up two right. Block moves right to one up one right. Plate one up one right latches. "
     "This position can no longer be solved."},
    {"PressInATrap", "UURR", "UR", {"UR"}, "12", 'U', "Turn 13. Two up two right. Block at its bound."},
};

class PressReportTest : public testing::TestWithParam<ReportCase> {};

TEST_P(PressReportTest, SaysTheCountTheCellAndWhatTheBlockAndPlatesDid)
{
    const ReportCase& report = GetParam();
    GameState state;
    Place(state, At(report.character), At(report.blockCentre));
    for (std::string_view position : report.latched) {
        for (const Plate& plate : kPlates) {
            if (plate.position == At(position))
                state.*plate.latch = kTrue;
        }
    }
    FakeWindow window(state);
    window.counterText = report.counter;

    const std::vector<std::string> heard = Heard(state, window, report.press);

    std::vector<std::string> said;
    for (const std::string& line : heard) {
        if (line.starts_with("say "))
            said.push_back(line.substr(4));
    }
    EXPECT_EQ(said, std::vector<std::string>{std::string(report.words)});
}

INSTANTIATE_TEST_SUITE_P(Presses, PressReportTest, testing::ValuesIn(kReportCases), test::CaseName());

// A transcript of a game: what a player hears, line by line; "press X" lines are the presses.
struct Transcript {
    std::string_view name;
    std::string_view file;
    std::string_view route;  // the presses it must hold, where a route of the rules fixes them
};

void PrintTo(const Transcript& value, std::ostream* out) { *out << value.name; }

const Transcript kTranscripts[] = {
    {"EveryKindOfPress", "every_kind_of_press.txt", ""},
    {"QuickestGame", "quickest_game.txt", test::kLeftFirstRoute},
    {"TrappedPosition", "trapped_position.txt", "LLDDRDRRURUUU"},
    {"BurstOfRefusals", "burst_of_refusals.txt", "LL"},
};

class PressReportTranscriptTest : public testing::TestWithParam<Transcript> {};

TEST_P(PressReportTranscriptTest, IsWhatThePressesSayFromTheStart)
{
    std::ifstream file(std::string(PLIMO_SCREEN_READER_DIR "/") + std::string(GetParam().file));
    ASSERT_TRUE(file) << GetParam().file;
    std::vector<std::string> lines;
    std::string route;
    for (std::string line; std::getline(file, line);) {
        // The cells' names and a burst's turns are the display's; the rest is the rules'.
        if (line.empty() || line.starts_with("#") || line.starts_with("review") || line.starts_with("burst "))
            continue;
        lines.push_back(line);
        if (line.starts_with("press "))
            route += line.substr(6);
    }
    if (!GetParam().route.empty()) {
        EXPECT_EQ(route, GetParam().route);
    }

    GameState state;
    ResetGameState(state);
    FakeWindow window(state);
    // The start: the names taught, then the whole position.
    std::vector<std::string> heard{"say " + std::string(kCellNamesLesson) + " " + PositionWords(state)};
    for (char press : route) {
        ASSERT_TRUE(heard.empty() || heard.back() != "end") << "the game ended before the last press";
        heard.push_back(std::string("press ") + press);
        for (std::string& line : Heard(state, window, press))
            heard.push_back(std::move(line));
    }
    if (!heard.empty() && heard.back() == "end")
        heard.pop_back();  // the program's end is not heard
    if (!lines.empty() && lines.back().starts_with("position "))
        heard.push_back("position " + PositionWords(state));  // asked for at the end
    EXPECT_EQ(heard, lines);
}

INSTANTIATE_TEST_SUITE_P(Games, PressReportTranscriptTest, testing::ValuesIn(kTranscripts), test::CaseName());

}  // namespace
}  // namespace plimo
