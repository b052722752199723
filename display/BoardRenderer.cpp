// A repaint is complete and keeps nothing: after it the board is a function of the game state
// alone. The order of the paints is fixed, so that a tile that fails to load always leaves the
// same board behind.
#include "BoardRenderer.h"

#include "pictures/QtText.h"
#include "pictures/TileLoader.h"

#include "rules/PressReport.h"

#include <optional>
#include <string_view>
#include <vector>

namespace plimo {
namespace {

// What a corner switch shows: the arrow of its shift.
constexpr Tile SwitchTile(Offset shift)
{
    if (shift.dx > 0)
        return Tile::ButtonR;
    if (shift.dx < 0)
        return Tile::ButtonL;
    return shift.dy > 0 ? Tile::ButtonU : Tile::ButtonD;
}

// The shift of the switch on a corner cell.
constexpr Offset ShiftAt(Cell corner)
{
    for (const CornerSwitch& cornerSwitch : kCornerSwitches) {
        if (cornerSwitch.cell == corner)
            return cornerSwitch.shift;
    }
    return {0, 0};
}

// The corner switches in paint order, clockwise from the top left.
constexpr std::array<Cell, 4> kSwitchPaintOrder = {{
    CellNamed("UULL"), CellNamed("UURR"), CellNamed("DDRR"), CellNamed("DDLL"),
}};

// The floor; the middle row goes LL, L, RR, R, C.
constexpr std::array<Cell, 13> kFloorCells = {{
    CellNamed("UU"), CellNamed("UL"), CellNamed("U"), CellNamed("UR"), CellNamed("LL"), CellNamed("L"), CellNamed("RR"),
    CellNamed("R"), CellNamed("C"), CellNamed("DL"), CellNamed("D"), CellNamed("DR"), CellNamed("DD"),
}};

// The base tiles, switches then floor then plate indicators, cover every cell exactly once, and
// the switches' paint order holds each corner switch once.
consteval bool EveryCellHasOneBaseTile()
{
    std::array<int, kCellCount> paints{};
    for (Cell cell : kSwitchPaintOrder) {
        if (!IsCorner(cell))
            return false;
        ++paints[GridIndex(cell)];
    }
    for (Cell cell : kFloorCells)
        ++paints[GridIndex(cell)];
    for (const Plate& plate : kPlates) {
        for (Cell cell : plate.indicators)
            ++paints[GridIndex(cell)];
    }
    for (int count : paints) {
        if (count != 1)
            return false;
    }
    return true;
}
static_assert(EveryCellHasOneBaseTile(), "the base tiles cover the board once, each corner switch among them");

constexpr Tile PieceTile(BlockPiece piece)
{
    switch (piece) {
    case BlockPiece::Centre: return Tile::ShiftingBlockA;
    case BlockPiece::Down: return Tile::ShiftingBlockD;
    case BlockPiece::Right: return Tile::ShiftingBlockR;
    case BlockPiece::Left: return Tile::ShiftingBlockL;
    case BlockPiece::Up: return Tile::ShiftingBlockU;
    }
    return Tile::ShiftingBlockA;
}

// The tiles of what stands on a cell rather than what the cell is.
constexpr bool StandsOnTheCell(Tile tile)
{
    if (tile == Tile::Character)
        return true;
    for (const BlockPart& part : kBlockPieces) {
        if (PieceTile(part.piece) == tile)
            return true;
    }
    return false;
}

}  // namespace

void NameCell(PictureBox& cell, Tile tile, const GameState& state)
{
    // Qt reports every call as a change of name, and most repaints leave a name as it was.
    const std::string_view onTop = StandsOnTheCell(tile) ? TileDescription(tile) : std::string_view();
    const QString name = ToQString(CellWords(state, FindCell(cell.objectName().toStdString()).value(), onTop));
    if (cell.accessibleName() != name)
        cell.setAccessibleName(name);
}

void PaintCell(PictureBox& cell, Tile tile, TileFolderReader& folder)
{
    cell.setPicture(folder.cellPicture(tile, cell.look()));
}

std::vector<CellPaint> RepaintPlan(const GameState& state)
{
    std::vector<CellPaint> plan;
    plan.reserve(kMostPaints);

    for (Cell cell : kSwitchPaintOrder)
        plan.push_back({cell, SwitchTile(ShiftAt(cell))});

    for (Cell floor : kFloorCells)
        plan.push_back({floor, Tile::Blank});

    for (const Plate& plate : kPlates) {
        const Tile tile = state.*plate.latch == kFalse ? Tile::BButtonRed : Tile::BButtonGreen;
        for (Cell cell : plate.indicators)
            plan.push_back({cell, tile});
    }

    if (OnBoard(CharacterCell(state)))
        plan.push_back({CharacterCell(state), Tile::Character});

    const Cell centre = BlockCentre(state);
    if (InBlockBounds(centre)) {
        const std::array<Cell, 5> blockCells = BlockCells(centre);
        for (std::size_t i = 0; i < kBlockPieces.size(); ++i)
            plan.push_back({blockCells[i], PieceTile(kBlockPieces[i].piece)});
    }
    return plan;
}

std::array<Tile, kCellCount> FinalTiles(const std::vector<CellPaint>& plan)
{
    std::array<Tile, kCellCount> tiles{};
    for (const auto& [cell, tile] : plan)
        tiles[GridIndex(cell)] = tile;
    return tiles;
}

void RedrawBoard(const GameState& state, const BoardCells& cells)
{
    // A cell under a piece is painted twice, its floor and then the piece: only the end of the
    // repaint is shown and named, so a cell that ends as it began is neither painted nor named anew.
    std::array<std::optional<Tile>, kCellCount> lastTiles;
    const auto endRepaint = [&] {
        for (std::size_t index = 0; index < cells.size(); ++index) {
            if (lastTiles[index])
                NameCell(*cells[index], *lastTiles[index], state);
            cells[index]->releaseUpdates();
        }
    };
    TileFolderReader folder;  // looked up once a repaint, so a folder replaced meanwhile is seen
    for (PictureBox* cell : cells)
        cell->holdUpdates();
    try {
        for (const auto& [cell, tile] : RepaintPlan(state)) {
            PaintCell(*cells[GridIndex(cell)], tile, folder);
            lastTiles[GridIndex(cell)] = tile;
        }
    } catch (...) {
        endRepaint();
        throw;
    }
    endRepaint();
}

}  // namespace plimo
