// The board renderer: repaints all 25 cells from the game state, reading every tile it paints
// from the tile folder anew, and keeps each cell's name for screen readers in step with its
// picture.
#pragma once

#include "PictureBox.h"
#include "pictures/TileLoader.h"
#include "pictures/Tiles.h"

#include "rules/Board.h"
#include "rules/GameState.h"


#include <array>
#include <cstddef>
#include <vector>

namespace plimo {

// The 25 cell pictures of the window, in grid order (see GridIndex).
using BoardCells = std::array<PictureBox*, kCellCount>;

// Names the cell for screen readers after the tile it shows, "<cell name>: <what the tile
// shows>" ("UUL: plate, latched"); a cell so named already is left alone, so that a screen reader
// hears of real changes only. The cell's object name is its cell name.
void NameCell(PictureBox& cell, Tile tile);

// Loads the tile from its file in the folder and shows it on the cell, at the cell's size (see
// StretchedPicture). A tile that can't be loaded throws TileError and leaves the cell, picture and
// name, as it was.
void PaintCell(PictureBox& cell, Tile tile, TileFolderReader& folder);

// One paint of a repaint: the tile a cell is given.
struct CellPaint {
    Cell cell;
    Tile tile;
};

// Base tiles for the 25 cells, the character and the block's five pieces.
inline constexpr std::size_t kMostPaints = kCellCount + 1 + 5;

// The paints of a repaint in their order, a function of the game state alone: every cell's base
// tile (corner switches, floor, plate indicators), then the character, then the five pieces of
// the block. The character and the block are left out where they are off the board.
std::vector<CellPaint> RepaintPlan(const GameState& state);

// The tile each cell shows once the whole plan is painted, in grid order.
std::array<Tile, kCellCount> FinalTiles(const std::vector<CellPaint>& plan);

// Paints the state's repaint plan, one PaintCell after another in the plan's order. The first
// tile that fails to load stops the repaint with TileError: the cells painted before it show their
// new pictures, the rest keep what they showed. The screen and screen readers are told of each
// cell once, when the repaint ends: of the picture and the name it ends with.
void RedrawBoard(const GameState& state, const BoardCells& cells);

}  // namespace plimo
