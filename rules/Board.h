// The 5 by 5 board, each of its facts written once: cell addresses and names, the start and goal
// cells, the block's bounds and footprint, the corner switches and the pressure plates.
//
// Every cell is named by its offset from the centre C: a row part ("UU", "U", none, "D", "DD" for
// Y = 5 down to 1) followed by a column part ("LL", "L", none, "R", "RR" for X = 1 to 5).
#pragma once

#include "GameState.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace plimo {

inline constexpr int kBoardSize = 5;
inline constexpr std::size_t kCellCount = kBoardSize * kBoardSize;

struct Cell {
    std::int16_t x;
    std::int16_t y;
    friend constexpr bool operator==(Cell, Cell) = default;
};

constexpr bool OnBoard(Cell cell)
{
    return cell.x >= 1 && cell.x <= kBoardSize && cell.y >= 1 && cell.y <= kBoardSize;
}

// Cell names as the board is seen: the top row first, each row from the left.
inline constexpr std::array<std::array<std::string_view, kBoardSize>, kBoardSize> kCellNames = {{
    {"UULL", "UUL", "UU", "UUR", "UURR"},  // Y = 5
    {"ULL", "UL", "U", "UR", "URR"},       // Y = 4
    {"LL", "L", "C", "R", "RR"},           // Y = 3
    {"DLL", "DL", "D", "DR", "DRR"},       // Y = 2
    {"DDLL", "DDL", "DD", "DDR", "DDRR"},  // Y = 1
}};

// Position of a cell in that reading order, 0 for UULL to 24 for DDRR; the board's grid row is
// 5 - Y and its grid column X - 1.
constexpr std::size_t GridIndex(Cell cell)
{
    return static_cast<std::size_t>((kBoardSize - cell.y) * kBoardSize + (cell.x - 1));
}

constexpr Cell CellAtGridIndex(std::size_t index)
{
    return {static_cast<std::int16_t>(index % kBoardSize + 1),
            static_cast<std::int16_t>(kBoardSize - static_cast<int>(index / kBoardSize))};
}

constexpr std::string_view CellName(Cell cell)
{
    return kCellNames[static_cast<std::size_t>(kBoardSize - cell.y)][static_cast<std::size_t>(cell.x - 1)];
}

constexpr std::optional<Cell> FindCell(std::string_view name)
{
    for (std::size_t index = 0; index < kCellCount; ++index) {
        if (CellName(CellAtGridIndex(index)) == name)
            return CellAtGridIndex(index);
    }
    return std::nullopt;
}

// The cell that bears the name, for tables written by cell name; an unknown name does not compile.
consteval Cell CellNamed(std::string_view name)
{
    const std::optional<Cell> cell = FindCell(name);
    if (!cell)
        throw "no cell has that name";
    return *cell;
}

// A step or a shift from one cell to another, in cells: dx to the right, dy upwards.
struct Offset {
    std::int16_t dx;
    std::int16_t dy;
    friend constexpr bool operator==(Offset, Offset) = default;
};

constexpr Cell Shifted(Cell cell, Offset offset)
{
    return {static_cast<std::int16_t>(cell.x + offset.dx), static_cast<std::int16_t>(cell.y + offset.dy)};
}

// The start position: the character on UU, the block's centre on C.
inline constexpr Cell kCharacterStart = CellNamed("UU");
inline constexpr Cell kBlockStart = CellNamed("C");

// The game is won with the block's centre back on this cell.
inline constexpr Cell kGoalCell = CellNamed("C");

// The block's centre stays within these bounds on both axes, so the whole plus is on the board
// and never covers a corner.
inline constexpr std::int16_t kBlockLow = 2;
inline constexpr std::int16_t kBlockHigh = 4;

constexpr bool InBlockBounds(Cell centre)
{
    return centre.x >= kBlockLow && centre.x <= kBlockHigh && centre.y >= kBlockLow && centre.y <= kBlockHigh;
}

// The corner switches, in the order the rules test them: standing on one shifts the block's
// centre one cell toward the switch's side, while the centre is inside its bounds.
struct CornerSwitch {
    Cell cell;
    Offset shift;
    std::string_view way;  // the shift's direction in words
};

inline constexpr std::array<CornerSwitch, 4> kCornerSwitches = {{
    {CellNamed("UURR"), {+1, 0}, "right"},
    {CellNamed("UULL"), {0, +1}, "up"},
    {CellNamed("DDLL"), {-1, 0}, "left"},
    {CellNamed("DDRR"), {0, -1}, "down"},
}};

constexpr bool IsCorner(Cell cell)
{
    for (const CornerSwitch& corner : kCornerSwitches) {
        if (corner.cell == cell)
            return true;
    }
    return false;
}

// The pressure plates, in the order the board paints them: where the block's centre latches
// each, its latch in the game state, and the two cells that show it (the cells its block arms
// cover while the centre latches it).
struct Plate {
    Cell position;
    Flag GameState::*latch;
    std::array<Cell, 2> indicators;
};

inline constexpr std::array<Plate, 4> kPlates = {{
    {CellNamed("UL"), &GameState::PlateUL, {CellNamed("UUL"), CellNamed("ULL")}},
    {CellNamed("UR"), &GameState::PlateUR, {CellNamed("UUR"), CellNamed("URR")}},
    {CellNamed("DL"), &GameState::PlateDL, {CellNamed("DDL"), CellNamed("DLL")}},
    {CellNamed("DR"), &GameState::PlateDR, {CellNamed("DDR"), CellNamed("DRR")}},
}};

// The five pieces of the plus-shaped block, in the order in which the board paints them.
enum class BlockPiece { Centre, Down, Right, Left, Up };

struct BlockPart {
    BlockPiece piece;
    Offset fromCentre;
};

inline constexpr std::array<BlockPart, 5> kBlockPieces = {{
    {BlockPiece::Centre, {0, 0}},
    {BlockPiece::Down, {0, -1}},
    {BlockPiece::Right, {+1, 0}},
    {BlockPiece::Left, {-1, 0}},
    {BlockPiece::Up, {0, +1}},
}};

constexpr Cell CharacterCell(const GameState& state) { return {state.CharacterX, state.CharacterY}; }
constexpr Cell BlockCentre(const GameState& state) { return {state.BlockX, state.BlockY}; }

// The cells the block covers, in the order of kBlockPieces.
constexpr std::array<Cell, 5> BlockCells(Cell centre)
{
    std::array<Cell, 5> cells{};
    for (std::size_t i = 0; i < kBlockPieces.size(); ++i) {
        cells[i] = Shifted(centre, kBlockPieces[i].fromCentre);
    }
    return cells;
}

constexpr bool IsBlockCell(const GameState& state, Cell cell)
{
    for (Cell blockCell : BlockCells(BlockCentre(state))) {
        if (blockCell == cell)
            return true;
    }
    return false;
}

// Each plate's indicators are two of its block cells, away from the centre.
consteval bool IndicatorsUnderTheArms()
{
    for (const Plate& plate : kPlates) {
        for (Cell indicator : plate.indicators) {
            bool covered = false;
            for (Cell cell : BlockCells(plate.position))
                covered = covered || (cell == indicator && cell != plate.position);
            if (!covered)
                return false;
        }
    }
    return true;
}
static_assert(IndicatorsUnderTheArms(), "a plate is shown on cells its block arms cover while it latches");

}  // namespace plimo
