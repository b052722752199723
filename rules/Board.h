// The 5 by 5 board: cell addresses, cell names and the block's footprint.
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

inline constexpr std::array<Cell, 4> kCornerCells = {{{1, 5}, {5, 5}, {1, 1}, {5, 1}}};

constexpr bool IsCorner(Cell cell)
{
    for (Cell corner : kCornerCells) {
        if (corner == cell)
            return true;
    }
    return false;
}

// The five pieces of the plus-shaped block, in the order in which the board paints them.
enum class BlockPiece { Centre, Down, Right, Left, Up };

struct PieceOffset {
    BlockPiece piece;
    std::int16_t dx;
    std::int16_t dy;
};

inline constexpr std::array<PieceOffset, 5> kBlockPieces = {{
    {BlockPiece::Centre, 0, 0},
    {BlockPiece::Down, 0, -1},
    {BlockPiece::Right, +1, 0},
    {BlockPiece::Left, -1, 0},
    {BlockPiece::Up, 0, +1},
}};

constexpr Cell CharacterCell(const GameState& state) { return {state.CharacterX, state.CharacterY}; }
constexpr Cell BlockCentre(const GameState& state) { return {state.BlockX, state.BlockY}; }

// The cells the block covers, in the order of kBlockPieces.
constexpr std::array<Cell, 5> BlockCells(Cell centre)
{
    std::array<Cell, 5> cells{};
    for (std::size_t i = 0; i < kBlockPieces.size(); ++i) {
        cells[i] = {static_cast<std::int16_t>(centre.x + kBlockPieces[i].dx),
                    static_cast<std::int16_t>(centre.y + kBlockPieces[i].dy)};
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

}  // namespace plimo
