// The game's built-in pixel art: the 13 tiles, the three frame pieces and the program's icon.
// Every picture is drawn by code that follows its description row by row, so that the two can be
// read side by side. Each is drawn once, when first asked for, and shared from then on.
#pragma once

#include "pictures/Tiles.h"

#include <QIcon>
#include <QImage>

namespace plimo {

// A tile's drawing: 32 by 32 opaque pixels (QImage::Format_RGB32, the form a tile file decodes
// to) at 3780 pixels per metre, so that saving it as BMP gives the 3126-byte 24-bit file form.
QImage TileDrawing(Tile tile);

// The frame around the board, in black and white, in the same form: a 5 by 5 corner piece, a
// 5 by 32 vertical edge piece and a 32 by 5 horizontal edge piece.
QImage FrameCornerDrawing();
QImage FrameVerticalEdgeDrawing();
QImage FrameHorizontalEdgeDrawing();

// The program's icon, a slanted sheet with its shadow, at 3780 pixels per metre: at 16, 22, 24 or
// 32 pixels a side in colours of the standard 16-colour palette, transparent around the sheet and
// its shadow (QImage::Format_ARGB32); and at 32 in black and white alone, on white
// (QImage::Format_RGB32). Throws std::invalid_argument for another side.
QImage IconDrawing(int side);
QImage IconDrawingInTwoColours();

// The window's icon: the 16-colour drawings at every size of kIconSizes (IconSizes.h).
QIcon ProgramIcon();

}  // namespace plimo
