// The win check: the two quickest routes played press by press through the move commands, slower
// games, and the positions that look nearly solved but are not.
#include "RulesTestSupport.h"

#include "rules/GameState.h"
#include "rules/Moves.h"
#include "rules/RunTimeError.h"
#include "rules/WinCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace plimo {
namespace {

// A route as one letter per press (U, D, L, R); spaces only group the presses.
std::vector<MoveCommand> Presses(std::string_view route)
{
    std::vector<MoveCommand> presses;
    for (char letter : route) {
        switch (letter) {
        case 'U': presses.push_back(MoveUp); break;
        case 'D': presses.push_back(MoveDown); break;
        case 'L': presses.push_back(MoveLeft); break;
        case 'R': presses.push_back(MoveRight); break;
        default: break;
        }
    }
    return presses;
}

constexpr std::string_view kLeftFirstRoute = "LL DDDD RRRRR UUUUU LLLL U DDDD RRRR";
constexpr std::string_view kRightFirstRoute = "RR LLLL DDDD L RRRRR UUUUU LLLL DDDD";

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
    const std::vector<MoveCommand> route = Presses(game.route);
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

class WinTest : public testing::TestWithParam<GameCase> {};

TEST_P(WinTest, EndsOnTheLastPressWithTheRating)
{
    const GameCase& game = GetParam();
    const int presses = static_cast<int>(Presses(game.route).size()) + game.refusedFirst;
    ASSERT_EQ(Presses(game.route).size(), 29u);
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

INSTANTIATE_TEST_SUITE_P(WinCheck, WinTest, testing::ValuesIn(kGames),
                         [](const testing::TestParamInfo<GameCase>& info) { return std::string(info.param.name); });

constexpr std::array<Flag GameState::*, 4> kLatches = {&GameState::PlateUL, &GameState::PlateUR, &GameState::PlateDL,
                                                       &GameState::PlateDR};

void PlaceSolved(GameState& state)
{
    ResetGameState(state);
    for (Flag GameState::*latch : kLatches)
        state.*latch = kTrue;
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

TEST(WinCheck, StartPositionIsNotSolved)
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

class LatchNotMinusOneTest : public testing::TestWithParam<LatchCase> {};

TEST_P(LatchNotMinusOneTest, BlockOnCIsNotEnough)
{
    GameState state;
    PlaceSolved(state);
    state.*GetParam().latch = GetParam().value;
    ExpectNotSolved(state);
}

INSTANTIATE_TEST_SUITE_P(WinCheck, LatchNotMinusOneTest, testing::ValuesIn(kLatchCases),
                         [](const testing::TestParamInfo<LatchCase>& info) { return std::string(info.param.name); });

TEST(WinCheck, AllLatchesWithTheBlockAwayFromCIsNotSolved)
{
    for (std::int16_t x = 2; x <= 4; ++x) {
        for (std::int16_t y = 2; y <= 4; ++y) {
            if (x == 3 && y == 3)
                continue;
            SCOPED_TRACE("centre (" + std::to_string(x) + ", " + std::to_string(y) + ")");
            GameState state;
            PlaceSolved(state);
            state.BlockX = x;
            state.BlockY = y;
            ExpectNotSolved(state);
        }
    }
}

TEST(WinCheck, CharacterPositionPlaysNoPart)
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

TEST(WinCheck, SolvedWithACounterThatIsNoNumberIsARunTimeError)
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
