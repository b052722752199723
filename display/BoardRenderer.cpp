// A repaint is complete and keeps nothing: after it the board is a function of the game state
// alone. The order of the paints is fixed, so that a tile that fails to load always leaves the
// same board behind.
#include "BoardRenderer.h"

#include "TileLoader.h"


namespace plimo {
namespace {

struct CellTile {
    Cell cell;
    Tile tile;
};

// Corner switches, clockwise from the top left.
constexpr std::array<CellTile, 4> kCornerTiles = {{
    {CellNamed("UULL"), Tile::ButtonU},
    {CellNamed("UURR"), Tile::ButtonR},
    {CellNamed("DDRR"), Tile::ButtonD},
    {CellNamed("DDLL"), Tile::ButtonL},
}};

// The floor; the middle row goes LL, L, RR, R, C.
constexpr std::array<Cell, 13> kFloorCells = {{
    CellNamed("UU"), CellNamed("UL"), CellNamed("U"), CellNamed("UR"), CellNamed("LL"), CellNamed("L"), CellNamed("RR"),
    CellNamed("R"), CellNamed("C"), CellNamed("DL"), CellNamed("D"), CellNamed("DR"), CellNamed("DD"),
}};

struct PlateIndicator {
    Flag GameState::*latch;
    std::array<Cell, 2> cells;
};

// Each plate is shown on the two cells its block arms cover while the centre latches it.
constexpr std::array<PlateIndicator, 4> kPlateIndicators = {{
    {&GameState::PlateUL, {CellNamed("UUL"), CellNamed("ULL")}},
    {&GameState::PlateUR, {CellNamed("UUR"), CellNamed("URR")}},
    {&GameState::PlateDL, {CellNamed("DDL"), CellNamed("DLL")}},
    {&GameState::PlateDR, {CellNamed("DDR"), CellNamed("DRR")}},
}};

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

bool BlockCentreInBounds(Cell centre)
{
    return centre.x >= 2 && centre.x <= 4 && centre.y >= 2 && centre.y <= 4;
}

}  // namespace

void PaintCell(PictureBox& cell, Tile tile)
{
    cell.setPicture(LoadTile(TilePath(tile)));
}

void RedrawBoard(const GameState& state, const BoardCells& cells)
{
    const auto paint = [&cells](Cell cell, Tile tile) { PaintCell(*cells[GridIndex(cell)], tile); };

    for (const CellTile& corner : kCornerTiles)
        paint(corner.cell, corner.tile);

    for (Cell floor : kFloorCells)
        paint(floor, Tile::Blank);

    for (const PlateIndicator& plate : kPlateIndicators) {
        const Tile tile = state.*plate.latch == kFalse ? Tile::BButtonRed : Tile::BButtonGreen;
        for (Cell cell : plate.cells)
            paint(cell, tile);
    }

    if (OnBoard(CharacterCell(state)))
        paint(CharacterCell(state), Tile::Character);

    const Cell centre = BlockCentre(state);
    if (BlockCentreInBounds(centre)) {
        const std::array<Cell, 5> blockCells = BlockCells(centre);
        for (std::size_t i = 0; i < kBlockPieces.size(); ++i)
            paint(blockCells[i], PieceTile(kBlockPieces[i].piece));
    }
}

}  // namespace plimo
