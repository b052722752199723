// The win check: the two quickest routes played press by press through the move commands, slower
// games, and the positions that look nearly solved but are not.
#include "RulesTestSupport.h"

#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/Moves.h"
#include "rules/RunTimeError.h"
#include "rules/WinCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace plimo {
namespace {

using test::Commands;
using test::kLeftFirstRoute;
using test::kRightFirstRoute;

struct GameCase {
    std::string_view name;
    std::string_view route;
    int refusedFirst;  // presses of UP at the start, each refused at the top edge
};

void PrintTo(const GameCase& value, std::ostream* out) { *out << value.name; }

// Plays the game press by press; returns the number of the press that ended the program, or 0.
int Play(const GameCase& game, GameState& state, FakeWindow& window)
{
    std::vector<MoveCommand> presses(static_cast<std::size_t>(game.refusedFirst), MoveUp);
    const std::vector<MoveCommand> route = Commands(game.route);
    presses.insert(presses.end(), route.begin(), route.end());
    for (std::size_t press = 0; press < presses.size(); ++press) {
        try {
            presses[press](state, window);
        } catch (const ProgramEnded&) {
            return static_cast<int>(press + 1);
        }
    }
    return 0;
}

int Count(const std::vector<std::string>& messages, std::string_view message)
{
    return static_cast<int>(std::count(messages.begin(), messages.end(), message));
}

// A whole game through the move commands and the fake window, rated at its end.
class WinCheckRatedGameTest : public testing::TestWithParam<GameCase> {};

TEST_P(WinCheckRatedGameTest, EndsOnTheLastPressWithTheRating)
{
    const GameCase& game = GetParam();
    const int presses = static_cast<int>(game.route.size()) + game.refusedFirst;
    ASSERT_EQ(game.route.size(), 29u);
    GameState state;
    ResetGameState(state);
    FakeWindow window(state);

    EXPECT_EQ(Play(game, state, window), presses);

    EXPECT_TRUE(IsSolved(state));
    EXPECT_EQ(window.counterText, std::to_string(presses));
    ASSERT_FALSE(window.messages.empty());
    EXPECT_EQ(window.messages.back(), presses <= 29 ? kQuickWinMessage : kSlowWinMessage);
    // Every message before the last is a refusal: no rating came earlier.
    EXPECT_EQ(Count(window.messages, kEdgeMessage) + Count(window.messages, kBlockMessage),
              static_cast<int>(window.messages.size()) - 1);
}

const GameCase kGames[] = {
    {"LeftFirstIn29", kLeftFirstRoute, 0},
    {"RightFirstIn29", kRightFirstRoute, 0},
    {"LeftFirstIn30", kLeftFirstRoute, 1},
    {"RightFirstIn30", kRightFirstRoute, 1},
    {"LeftFirstIn41", kLeftFirstRoute, 12},
};

INSTANTIATE_TEST_SUITE_P(WinCheck, WinCheckRatedGameTest, testing::ValuesIn(kGames), test::CaseName());

void PlaceSolved(GameState& state)
{
    ResetGameState(state);
    for (const Plate& plate : kPlates)
        state.*plate.latch = kTrue;
}

// The counter is read only for a solved position, so in the cases that are not solved a counter
// text that is no number does no harm.
void ExpectNotSolved(const GameState& state)
{
    FakeWindow window(state);
    window.counterText = "no number";
    EXPECT_FALSE(IsSolved(state));
    EXPECT_NO_THROW(CheckWin(state, window));
    EXPECT_TRUE(window.messages.empty());
}

TEST(WinCheckTest, StartPositionIsNotSolved)
{
    GameState state;
    ResetGameState(state);
    ExpectNotSolved(state);
}

struct LatchCase {
    std::string_view name;
    Flag GameState::*latch;
    Flag value;
};

void PrintTo(const LatchCase& value, std::ostream* out) { *out << value.name; }

const LatchCase kLatchCases[] = {
    {"ULFalse", &GameState::PlateUL, kFalse}, {"URFalse", &GameState::PlateUR, kFalse},
    {"DLFalse", &GameState::PlateDL, kFalse}, {"DRFalse", &GameState::PlateDR, kFalse},
    {"ULHoldsOne", &GameState::PlateUL, 1},   {"URHoldsOne", &GameState::PlateUR, 1},
    {"DLHoldsOne", &GameState::PlateDL, 1},   {"DRHoldsOne", &GameState::PlateDR, 1},
};

class WinCheckLatchNotMinusOneTest : public testing::TestWithParam<LatchCase> {};

TEST_P(WinCheckLatchNotMinusOneTest, BlockOnCIsNotEnough)
{
    GameState state;
    PlaceSolved(state);
    state.*GetParam().latch = GetParam().value;
    ExpectNotSolved(state);
}

INSTANTIATE_TEST_SUITE_P(WinCheck, WinCheckLatchNotMinusOneTest, testing::ValuesIn(kLatchCases), test::CaseName());

TEST(WinCheckTest, AllLatchesWithTheBlockAwayFromCIsNotSolved)
{
    for (Cell centre : test::kBlockCentres) {
        if (centre == CellNamed("C"))
            continue;
        SCOPED_TRACE("centre " + std::string(CellName(centre)));
        GameState state;
        PlaceSolved(state);
        state.BlockX = centre.x;
        state.BlockY = centre.y;
        ExpectNotSolved(state);
    }
}

TEST(WinCheckTest, CharacterPositionPlaysNoPart)
{
    GameState state;
    PlaceSolved(state);
    state.CharacterX = 1;
    state.CharacterY = 1;
    FakeWindow window(state);
    window.counterText = "29";
    EXPECT_THROW(CheckWin(state, window), ProgramEnded);
    EXPECT_EQ(window.messages, std::vector<std::string>{std::string(kQuickWinMessage)});
}

TEST(WinCheckTest, SolvedWithACounterThatIsNoNumberIsARunTimeError)
{
    for (std::string_view text : {"abc", "TURNS", "", "nan", "inf"}) {
        SCOPED_TRACE(std::string(text));
        GameState state;
        PlaceSolved(state);
        FakeWindow window(state);
        window.counterText = text;
        EXPECT_THROW(CheckWin(state, window), RunTimeError);
        EXPECT_TRUE(window.messages.empty());
    }
}

}  // namespace
}  // namespace plimo
