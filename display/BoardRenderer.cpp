// A repaint is complete and keeps nothing: after it the board is a function of the game state
// alone. The order of the paints is fixed, so that a tile that fails to load always leaves the
// same board behind.
#include "BoardRenderer.h"

#include "QtText.h"
#include "TileLoader.h"

#include <string_view>

namespace plimo {
namespace {

struct TileDescription {
    Tile tile;
    std::string_view text;
};

// What each tile shows, in words, as a screen reader says it after the cell's name.
constexpr std::array<TileDescription, kTileCount> kTileDescriptions = {{
    {Tile::Blank, "floor"},
    {Tile::ButtonU, "switch, shifts the block up"},
    {Tile::ButtonR, "switch, shifts the block right"},
    {Tile::ButtonD, "switch, shifts the block down"},
    {Tile::ButtonL, "switch, shifts the block left"},
    {Tile::BButtonRed, "plate, not latched"},
    {Tile::BButtonGreen, "plate, latched"},
    {Tile::Character, "character"},
    {Tile::ShiftingBlockA, "block centre"},
    {Tile::ShiftingBlockU, "block, up arm"},
    {Tile::ShiftingBlockD, "block, down arm"},
    {Tile::ShiftingBlockL, "block, left arm"},
    {Tile::ShiftingBlockR, "block, right arm"},
}};

consteval bool InTileOrder()
{
    for (std::size_t i = 0; i < kTileDescriptions.size(); ++i) {
        if (kTileDescriptions[i].tile != static_cast<Tile>(i) || kTileDescriptions[i].text.empty())
            return false;
    }
    return true;
}
static_assert(InTileOrder(), "one description per tile, in the order of the Tile enumeration");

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

void ShowOnCell(PictureBox& cell, const QImage& picture, Tile tile)
{
    cell.setPicture(picture);
    const std::string_view description = kTileDescriptions[static_cast<std::size_t>(tile)].text;
    // Qt reports every call as a change of name; a screen reader should hear of real changes only.
    // The name is compared where it stands, as most repaints leave it as it was.
    const QString shown = cell.accessibleName();
    const QString cellName = cell.objectName();
    const QLatin1StringView what(description.data(), static_cast<qsizetype>(description.size()));
    if (shown.size() == cellName.size() + 2 + what.size() && shown.startsWith(cellName)
        && QStringView(shown).sliced(cellName.size(), 2) == QLatin1StringView(": ")
        && QStringView(shown).sliced(cellName.size() + 2) == what)
        return;
    cell.setAccessibleName(cellName + QStringLiteral(": ") + ToQString(description));
}

void PaintCell(PictureBox& cell, Tile tile, TileFolderReader& folder)
{
    ShowOnCell(cell, folder.cellPicture(tile, cell.look()), tile);
}

void PaintCell(PictureBox& cell, Tile tile)
{
    TileFolderReader folder;
    PaintCell(cell, tile, folder);
}

void RedrawBoard(const GameState& state, const BoardCells& cells)
{
    TileFolderReader folder;  // opened once a repaint, so a folder replaced meanwhile is seen
    const auto paint = [&cells, &folder](Cell cell, Tile tile) { PaintCell(*cells[GridIndex(cell)], tile, folder); };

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
