// The game state and the board: the start position, cell names and addresses, and the cells the
// plus-shaped block covers.
#include "RulesTestSupport.h"

#include "rules/Board.h"
#include "rules/GameState.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace plimo {
namespace {

// Keeps the array's order, so comparing the result checks the paint order as well as which cells
// are covered.
std::vector<std::string_view> Names(const std::array<Cell, 5>& cells)
{
    std::vector<std::string_view> names;
    for (Cell cell : cells)
        names.push_back(test::NameOf(cell));
    return names;
}

TEST(GameStateTest, ResetGivesTheStartPosition)
{
    GameState state;
    // Every coordinate and latch first gets a value other than its start value, so a field that
    // the reset skipped would fail one of the checks below.
    state.CharacterX = 5;
    state.CharacterY = 1;
    state.BlockX = 2;
    state.BlockY = 4;
    for (const Plate& plate : kPlates)
        state.*plate.latch = kTrue;

    ResetGameState(state);

    EXPECT_EQ(CellName(CharacterCell(state)), "UU");
    // The plain numbers pin the start cell to column 3, row 5, whatever CellName calls it.
    EXPECT_EQ(state.CharacterX, 3);
    EXPECT_EQ(state.CharacterY, 5);
    EXPECT_EQ(Names(BlockCells(BlockCentre(state))), (std::vector<std::string_view>{"C", "D", "R", "L", "U"}));
    for (const Plate& plate : kPlates)
        EXPECT_EQ(state.*plate.latch, kFalse) << CellName(plate.position);
}

struct NamedCell {
    Cell cell;
    std::string_view name;
};

// Ties names to coordinates in both directions. Pairs off the diagonal, such as (5, 1) for DDRR
// and (2, 4) for UL, would fail if X and Y were swapped.
TEST(GameStateTest, CellsAtTheNamedCoordinates)
{
    const NamedCell expected[] = {
        {{1, 1}, "DDLL"}, {{5, 1}, "DDRR"}, {{1, 5}, "UULL"}, {{5, 5}, "UURR"},
        {{3, 5}, "UU"},   {{3, 1}, "DD"},   {{3, 3}, "C"},    {{2, 4}, "UL"},
    };
    for (const NamedCell& named : expected) {
        SCOPED_TRACE(std::string(named.name));
        EXPECT_EQ(CellName(named.cell), named.name);
        EXPECT_EQ(FindCell(named.name), named.cell);
    }
}

// Every name is the row part of its offset from C followed by the column part.
TEST(GameStateTest, EveryNameIsItsRowPartThenItsColumnPart)
{
    // Entry 0 is only padding, as coordinates start at 1, while entry 3 is empty because the
    // middle row or column adds nothing to a name. So (2, 5) gives "UU" + "L" = "UUL".
    constexpr std::array<std::string_view, 6> rowParts = {"", "DD", "D", "", "U", "UU"};      // by Y
    constexpr std::array<std::string_view, 6> columnParts = {"", "LL", "L", "", "R", "RR"};  // by X
    std::set<std::string_view> seen;
    for (std::int16_t y = 1; y <= kBoardSize; ++y) {
        for (std::int16_t x = 1; x <= kBoardSize; ++x) {
            const std::string parts = std::string(rowParts[y]) + std::string(columnParts[x]);
            // Both parts are empty only at (3, 3), the one cell with a name of its own.
            const std::string expected = parts.empty() ? std::string("C") : parts;
            EXPECT_EQ(CellName({x, y}), expected) << "at (" << x << ", " << y << ")";
            seen.insert(CellName({x, y}));
        }
    }
    // A set drops duplicates, so reaching the full cell count proves that no two cells share a
    // name.
    EXPECT_EQ(seen.size(), kCellCount);
}

TEST(GameStateTest, GridIndexRunsInReadingOrderAndRoundTrips)
{
    EXPECT_EQ(GridIndex(CellNamed("UULL")), 0u);
    EXPECT_EQ(GridIndex(CellNamed("UURR")), 4u);
    // Rows count from the top although Y counts from the bottom: LL is in the third row down,
    // first column, so 2 * 5 + 0 = 10.
    EXPECT_EQ(GridIndex(CellNamed("LL")), 10u);
    EXPECT_EQ(GridIndex(CellNamed("DDRR")), 24u);
    for (std::size_t index = 0; index < kCellCount; ++index) {
        const Cell cell = CellAtGridIndex(index);
        ASSERT_TRUE(OnBoard(cell)) << "index " << index;
        EXPECT_EQ(GridIndex(cell), index);
        // The name table is laid out in the same reading order: index 7 is row 7 / 5 = 1, column 7
        // % 5 = 2, which is U.
        EXPECT_EQ(CellName(cell), kCellNames[index / kBoardSize][index % kBoardSize]);
    }
}

TEST(GameStateTest, BlockNeverCoversACornerFromAnyCentre)
{
    for (Cell centre : test::kBlockCentres) {
        SCOPED_TRACE("centre " + std::string(CellName(centre)));
        const std::array<Cell, 5> cells = BlockCells(centre);
        int covered = 0;
        for (std::size_t index = 0; index < kCellCount; ++index) {
            const Cell cell = CellAtGridIndex(index);
            const int distance = std::abs(cell.x - centre.x) + std::abs(cell.y - centre.y);
            // Column distance plus row distance is at most 1 for just the centre and its four
            // neighbours; a diagonal neighbour has 2. This gives the plus shape without using
            // BlockCells.
            const bool inPlus = distance <= 1;
            GameState state;
            state.BlockX = centre.x;
            state.BlockY = centre.y;
            EXPECT_EQ(IsBlockCell(state, cell), inPlus) << CellName(cell);
            covered += inPlus;
        }
        // The loop visits board cells only, so a count of 5 also shows that no arm hangs over the
        // edge.
        EXPECT_EQ(covered, 5);
        for (Cell cell : cells) {
            ASSERT_TRUE(OnBoard(cell));
            // Worked out from the coordinates, so the check doesn't rest on IsCorner, which is
            // tested separately below.
            const bool corner = (cell.x == 1 || cell.x == kBoardSize) && (cell.y == 1 || cell.y == kBoardSize);
            EXPECT_FALSE(corner) << CellName(cell);
            EXPECT_FALSE(IsCorner(cell)) << CellName(cell);
        }
    }
}

// In paint order: centre, down arm, right arm, left arm, up arm.
TEST(GameStateTest, BlockCellsAroundThePlatePositions)
{
    // UL is (2, 4), so its arms are L (2, 3), U (3, 4), ULL (1, 4) and UUL (2, 5).
    EXPECT_EQ(Names(BlockCells(CellNamed("UL"))), (std::vector<std::string_view>{"UL", "L", "U", "ULL", "UUL"}));
    EXPECT_EQ(Names(BlockCells(CellNamed("DR"))), (std::vector<std::string_view>{"DR", "DDR", "DRR", "D", "R"}));
}

}  // namespace
}  // namespace plimo
