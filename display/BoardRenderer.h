// The board renderer: repaints all 25 cells from the game state, reading every tile it paints
// from the tile folder anew.
#pragma once

#include "PictureBox.h"
#include "Tiles.h"

#include "rules/Board.h"
#include "rules/GameState.h"

#include <array>

namespace plimo {

// The 25 cell pictures of the window, in grid order (see GridIndex).
using BoardCells = std::array<PictureBox*, kCellCount>;

// Loads the tile from its file and makes it the cell's picture. A tile that can't be loaded
// throws TileError and leaves the cell as it was.
void PaintCell(PictureBox& cell, Tile tile);

// Paints every cell's base tile (corner switches, floor, plate indicators), then the character,
// then the five pieces of the block. The first failed paint stops the repaint with TileError:
// the cells painted before it keep their new pictures, the rest keep what they showed.
void RedrawBoard(const GameState& state, const BoardCells& cells);

}  // namespace plimo
