// Moves and refusals: each arrow's edge refusal, its three block refusals and a free step, the
// presses from the start position, and that every press, refused or not, counts as a turn.
#include "RulesTestSupport.h"

#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/Moves.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace plimo {
namespace {

using test::At;
using test::NameOf;
using test::Place;

struct Arrow {
    std::string_view name;
    MoveCommand command;
    bool (*onEdge)(Cell);  // the edge the arrow points at
};

constexpr std::array<Arrow, 4> kArrows = {{
    {"Up", MoveUp, [](Cell cell) { return cell.y == kBoardSize; }},
    {"Down", MoveDown, [](Cell cell) { return cell.y == 1; }},
    {"Left", MoveLeft, [](Cell cell) { return cell.x == 1; }},
    {"Right", MoveRight, [](Cell cell) { return cell.x == kBoardSize; }},
}};

std::vector<std::string> Shown(std::string_view message)
{
    if (message.empty())
        return {};
    return {std::string(message)};
}

// One press in one direction. No case stands on a corner, so the block stays put.
struct MoveCase {
    std::string_view name;
    MoveCommand command;
    std::string_view character;
    std::string_view blockCentre;
    std::string_view message;  // empty for a free step
    std::string_view characterAfter;
};

void PrintTo(const MoveCase& value, std::ostream* out) { *out << value.name; }

// For each arrow: the edge, the three blocked offsets in their test order (the character's offset
// from the block's centre, and the arm in the way), and a free step that passes close by the block.
const MoveCase kMoveCases[] = {
    {"UpAtTopEdge", MoveUp, "UUR", "DL", kEdgeMessage, "UUR"},
    {"UpIntoDownArm", MoveUp, "DR", "UR", kBlockMessage, "DR"},     // (0, -2)
    {"UpIntoRightArm", MoveUp, "DD", "DL", kBlockMessage, "DD"},    // (+1, -1)
    {"UpIntoLeftArm", MoveUp, "D", "R", kBlockMessage, "D"},        // (-1, -1)
    {"UpPastBlock", MoveUp, "DDR", "C", "", "DR"},                  // (+1, -2)

    {"DownAtBottomEdge", MoveDown, "DD", "UR", kEdgeMessage, "DD"},
    {"DownIntoUpArm", MoveDown, "UR", "DR", kBlockMessage, "UR"},   // (0, +2)
    {"DownIntoLeftArm", MoveDown, "UU", "UR", kBlockMessage, "UU"}, // (-1, +1)
    {"DownIntoRightArm", MoveDown, "U", "L", kBlockMessage, "U"},   // (+1, +1)
    {"DownPastBlock", MoveDown, "UUL", "C", "", "UL"},              // (-1, +2)

    {"LeftAtLeftEdge", MoveLeft, "LL", "R", kEdgeMessage, "LL"},
    {"LeftIntoRightArm", MoveLeft, "R", "L", kBlockMessage, "R"},   // (+2, 0)
    {"LeftIntoDownArm", MoveLeft, "C", "UL", kBlockMessage, "C"},   // (+1, -1)
    {"LeftIntoUpArm", MoveLeft, "R", "D", kBlockMessage, "R"},      // (+1, +1)
    {"LeftPastBlock", MoveLeft, "URR", "C", "", "UR"},              // (+2, +1)

    {"RightAtRightEdge", MoveRight, "RR", "L", kEdgeMessage, "RR"},
    {"RightIntoLeftArm", MoveRight, "DL", "DR", kBlockMessage, "DL"}, // (-2, 0)
    {"RightIntoUpArm", MoveRight, "UL", "C", kBlockMessage, "UL"},    // (-1, +1)
    {"RightIntoDownArm", MoveRight, "C", "UR", kBlockMessage, "C"},   // (-1, -1)
    {"RightPastBlock", MoveRight, "DLL", "C", "", "DL"},              // (-2, -1)
};

class MovesDirectionTableTest : public testing::TestWithParam<MoveCase> {};

TEST_P(MovesDirectionTableTest, ShowsTheMessageMovesTheCharacterAndCountsTheTurn)
{
    const MoveCase& move = GetParam();
    GameState state;
    Place(state, At(move.character), At(move.blockCentre));
    ASSERT_FALSE(IsBlockCell(state, CharacterCell(state))) << "the case must be a legal position";
    FakeWindow window(state);
    window.counterText = "12";

    move.command(state, window);

    EXPECT_EQ(window.messages, Shown(move.message));
    EXPECT_EQ(NameOf(CharacterCell(state)), move.characterAfter);
    EXPECT_EQ(NameOf(BlockCentre(state)), move.blockCentre);
    EXPECT_EQ(window.counterWrites, std::vector<std::string>{"13"});
}

INSTANTIATE_TEST_SUITE_P(Moves, MovesDirectionTableTest, testing::ValuesIn(kMoveCases), test::CaseName());

// No legal position puts the character on an edge at a blocked offset for the arrow that points at
// that edge (the block would have to stand off the board), so the order of the two refusals
// cannot be seen from inside the game. What can be seen: from every legal position on an edge,
// the arrow toward it shows the edge message alone and the character stays.
TEST(MovesTest, EveryLegalPositionOnTheEdgeShowsOnlyTheEdgeMessage)
{
    for (const Arrow& arrow : kArrows) {
        SCOPED_TRACE(std::string(arrow.name));
        int positions = 0;
        test::ForEachLegalPosition([&arrow, &positions](Cell character, Cell centre) {
            if (!arrow.onEdge(character))
                return;
            GameState state;
            Place(state, character, centre);
            FakeWindow window(state);
            arrow.command(state, window);
            EXPECT_EQ(window.messages, Shown(kEdgeMessage)) << NameOf(character) << ", block on " << NameOf(centre);
            EXPECT_EQ(NameOf(CharacterCell(state)), NameOf(character));
            ++positions;
        });
        EXPECT_GT(positions, 0);
    }
}

// From the start position: everything but the character and the counter stays as it was.
struct StartCase {
    std::string_view name;
    MoveCommand command;
    std::string_view message;
    std::string_view characterAfter;
};

void PrintTo(const StartCase& value, std::ostream* out) { *out << value.name; }

const StartCase kStartCases[] = {
    {"Up", MoveUp, kEdgeMessage, "UU"},
    {"Down", MoveDown, kBlockMessage, "UU"},
    {"Left", MoveLeft, "", "UUL"},
    {"Right", MoveRight, "", "UUR"},
};

class MovesFromStartTest : public testing::TestWithParam<StartCase> {};

TEST_P(MovesFromStartTest, FirstPress)
{
    GameState state;
    ResetGameState(state);
    FakeWindow window(state);

    GetParam().command(state, window);

    EXPECT_EQ(window.messages, Shown(GetParam().message));
    EXPECT_EQ(NameOf(CharacterCell(state)), GetParam().characterAfter);
    EXPECT_EQ(NameOf(BlockCentre(state)), "C");
    for (const Plate& plate : kPlates)
        EXPECT_EQ(state.*plate.latch, kFalse) << NameOf(plate.position);
    EXPECT_EQ(window.counterText, "1");
    EXPECT_EQ(window.counterWrites, std::vector<std::string>{"1"});
}

INSTANTIATE_TEST_SUITE_P(Moves, MovesFromStartTest, testing::ValuesIn(kStartCases), test::CaseName());

TEST(MovesTest, EveryRefusedPressCountsAsATurn)
{
    GameState state;
    ResetGameState(state);
    FakeWindow window(state);
    std::vector<std::string> expectedMessages;
    std::vector<std::string> expectedWrites;

    for (int press = 1; press <= 12; ++press) {
        const bool up = press % 2 == 1;
        (up ? MoveUp : MoveDown)(state, window);
        expectedMessages.emplace_back(up ? kEdgeMessage : kBlockMessage);
        expectedWrites.push_back(std::to_string(press));
    }

    EXPECT_EQ(window.messages, expectedMessages);
    EXPECT_EQ(window.counterWrites, expectedWrites);
    EXPECT_EQ(NameOf(CharacterCell(state)), "UU");
    EXPECT_EQ(NameOf(BlockCentre(state)), "C");
}

}  // namespace
}  // namespace plimo
