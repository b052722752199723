// Corner switches and pressure plates: how each corner shifts the block and where it stops, that
// only the character's new position counts, and that plates latch on the press that brings the
// block's centre onto them and stay latched.
#include "RulesTestSupport.h"

#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/Moves.h"
#include "rules/WinCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace plimo {
namespace {

using test::At;
using test::NameOf;
using test::Place;

Cell ShiftedTimes(Cell cell, Offset shift, int times)
{
    return Shifted(cell, {static_cast<std::int16_t>(times * shift.dx), static_cast<std::int16_t>(times * shift.dy)});
}

struct CornerCase {
    std::string_view name;       // the corner
    Offset shift;                // one cell in the switch's direction
    std::string_view beside;     // a neighbour of the corner
    MoveCommand arrive;              // from beside onto the corner
    MoveCommand leave;               // from the corner back to beside
    std::array<MoveCommand, 2> walls;
    std::string_view farCentre;  // two shifts away from the switch's bound
};

void PrintTo(const CornerCase& value, std::ostream* out) { *out << value.name; }

const CornerCase kCornerCases[] = {
    {"UURR", {+1, 0}, "UUR", MoveRight, MoveLeft, {MoveUp, MoveRight}, "DL"},
    {"UULL", {0, +1}, "ULL", MoveUp, MoveDown, {MoveUp, MoveLeft}, "DR"},
    {"DDLL", {-1, 0}, "DDL", MoveLeft, MoveRight, {MoveDown, MoveLeft}, "UR"},
    {"DDRR", {0, -1}, "DRR", MoveDown, MoveUp, {MoveDown, MoveRight}, "UL"},
};

class SwitchesAndPlatesCornerTest : public testing::TestWithParam<CornerCase> {};

TEST_P(SwitchesAndPlatesCornerTest, ShiftsOnArrivalAndOnEachWallPressUntilTheBound)
{
    const CornerCase& corner = GetParam();
    const Cell far = At(corner.farCentre);
    for (int first = 0; first < 2; ++first) {
        SCOPED_TRACE(first == 0 ? "one wall first" : "the other wall first");
        GameState state;
        Place(state, At(corner.beside), far);
        FakeWindow window(state);
        const MoveCommand firstWall = corner.walls[first];
        const MoveCommand otherWall = corner.walls[1 - first];

        corner.arrive(state, window);
        EXPECT_EQ(NameOf(CharacterCell(state)), corner.name);
        EXPECT_EQ(NameOf(BlockCentre(state)), NameOf(ShiftedTimes(far, corner.shift, 1)));
        EXPECT_TRUE(window.messages.empty());

        for (MoveCommand wall : {firstWall, firstWall, otherWall}) {
            wall(state, window);
            EXPECT_EQ(NameOf(CharacterCell(state)), corner.name);
            EXPECT_EQ(NameOf(BlockCentre(state)), NameOf(ShiftedTimes(far, corner.shift, 2)));
        }
        EXPECT_EQ(window.messages, std::vector<std::string>(3, std::string(kEdgeMessage)));
        EXPECT_EQ(window.counterText, "4");
    }
}

TEST_P(SwitchesAndPlatesCornerTest, MovingOffDoesNotShift)
{
    const CornerCase& corner = GetParam();
    GameState state;
    Place(state, At(corner.name), At(corner.farCentre));
    FakeWindow window(state);

    corner.leave(state, window);

    EXPECT_EQ(NameOf(CharacterCell(state)), corner.beside);
    EXPECT_EQ(NameOf(BlockCentre(state)), corner.farCentre);
    EXPECT_TRUE(window.messages.empty());
}

TEST_P(SwitchesAndPlatesCornerTest, ArrivalWithTheBlockAtTheBoundMovesOnlyTheCharacter)
{
    const CornerCase& corner = GetParam();
    const Cell bound = ShiftedTimes(At(corner.farCentre), corner.shift, 2);
    GameState state;
    Place(state, At(corner.beside), bound);
    FakeWindow window(state);

    corner.arrive(state, window);

    EXPECT_EQ(NameOf(CharacterCell(state)), corner.name);
    EXPECT_EQ(NameOf(BlockCentre(state)), NameOf(bound));
    EXPECT_TRUE(window.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Switches, SwitchesAndPlatesCornerTest, testing::ValuesIn(kCornerCases), test::CaseName());

// Next to a corner a cell is a block cell only while the block stands at that corner's bound, so
// a press the block refuses never shifts it, wherever the character stands.
TEST(SwitchesAndPlatesTest, BlockRefusedPressNeverShiftsTheBlock)
{
    int refusedOnCorner = 0;
    test::ForEachLegalPosition([&refusedOnCorner](Cell character, Cell centre) {
        for (const test::Press& press : test::kPresses) {
            GameState state;
            Place(state, character, centre);
            FakeWindow window(state);
            press.command(state, window);
            if (window.messages != std::vector<std::string>{std::string(kBlockMessage)})
                continue;
            EXPECT_EQ(NameOf(BlockCentre(state)), NameOf(centre)) << "character on " << NameOf(character);
            refusedOnCorner += IsCorner(character);
        }
    });
    EXPECT_GT(refusedOnCorner, 0) << "some block refusals must happen on a corner switch";
}

// Each plate is reached by a press whose corner shift brings the centre onto it: on arrival at a
// corner or on a wall press there. The plate latches on that very press, so the latch sees the
// shifted centre.
struct PlateCase {
    std::string_view name;  // the plate position, where the centre ends up
    std::string_view character;
    std::string_view blockCentre;
    MoveCommand command;
    Flag GameState::*latch;
};

void PrintTo(const PlateCase& value, std::ostream* out) { *out << value.name; }

const PlateCase kPlateCases[] = {
    {"UL", "DDL", "U", MoveLeft, &GameState::PlateUL},     // arrives on DDLL
    {"UR", "UULL", "R", MoveLeft, &GameState::PlateUR},    // wall press on UULL
    {"DL", "DDRR", "L", MoveRight, &GameState::PlateDL},   // wall press on DDRR
    {"DR", "URR", "D", MoveUp, &GameState::PlateDR},       // arrives on UURR
};

class SwitchesAndPlatesPlateTest : public testing::TestWithParam<PlateCase> {};

TEST_P(SwitchesAndPlatesPlateTest, LatchesOnThePressWhoseShiftBringsTheCentreThere)
{
    const PlateCase& plate = GetParam();
    GameState state;
    Place(state, At(plate.character), At(plate.blockCentre));
    FakeWindow window(state);

    plate.command(state, window);

    EXPECT_EQ(NameOf(BlockCentre(state)), plate.name);
    for (const Plate& each : kPlates)
        EXPECT_EQ(state.*each.latch, each.latch == plate.latch ? kTrue : kFalse) << NameOf(each.position);
}

INSTANTIATE_TEST_SUITE_P(Plates, SwitchesAndPlatesPlateTest, testing::ValuesIn(kPlateCases), test::CaseName());

// A position together with the plates latched so far, in the order they latched (indices into
// kPlates).
struct Visit {
    Cell character;
    Cell centre;
    std::string latchOrder;
    auto Key() const { return std::tuple(character.x, character.y, centre.x, centre.y, latchOrder); }
};

// Every press from every position that play can reach from the start, solved positions aside
// (the game ends there): after each press the latches are exactly those of the plates whose
// position the centre has stood on after some press, so a plate latches on the press that brings
// the centre there and stays latched when the centre moves on; and play can latch the four plates
// in each of the 24 orders.
TEST(SwitchesAndPlatesTest, LatchOnThePressStayLatchedAndCanBeLatchedInAnyOrder)
{
    std::set<decltype(Visit{}.Key())> seen;
    std::deque<Visit> queue{{kCharacterStart, kBlockStart, ""}};
    seen.insert(queue.front().Key());
    std::set<std::string> fullOrders;
    while (!queue.empty()) {
        const Visit from = queue.front();
        queue.pop_front();
        const auto load = [&from](GameState& state) {
            Place(state, from.character, from.centre);
            for (char plate : from.latchOrder)
                state.*kPlates[static_cast<std::size_t>(plate)].latch = kTrue;
        };
        GameState state;
        load(state);
        if (IsSolved(state))
            continue;
        for (const test::Press& press : test::kPresses) {
            load(state);
            FakeWindow window(state);
            window.afterCounterWrite = nullptr;

            press.command(state, window);

            Visit to{CharacterCell(state), BlockCentre(state), from.latchOrder};
            for (std::size_t i = 0; i < kPlates.size(); ++i) {
                if (to.centre == kPlates[i].position && to.latchOrder.find(static_cast<char>(i)) == std::string::npos)
                    to.latchOrder.push_back(static_cast<char>(i));
            }
            for (std::size_t i = 0; i < kPlates.size(); ++i) {
                const bool latched = to.latchOrder.find(static_cast<char>(i)) != std::string::npos;
                if (state.*kPlates[i].latch != (latched ? kTrue : kFalse))
                    FAIL() << "latch of " << NameOf(kPlates[i].position) << " is " << state.*kPlates[i].latch
                           << " after a press from " << NameOf(from.character) << " with the block on "
                           << NameOf(from.centre);
            }
            if (to.latchOrder.size() == kPlates.size())
                fullOrders.insert(to.latchOrder);
            if (seen.insert(to.Key()).second)
                queue.push_back(to);
        }
    }
    EXPECT_EQ(fullOrders.size(), 24u);
}

}  // namespace
}  // namespace plimo
