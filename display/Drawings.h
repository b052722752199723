// The game's built-in pixel art: the 13 tiles, the three frame pieces and the program's icon.
// Every picture is drawn by code that follows its description row by row, so that the two can be
// read side by side.
#pragma once

#include "Tiles.h"

#include <QIcon>
#include <QImage>

#include <span>
#include <vector>

namespace plimo {

// A tile's drawing: 32 by 32 pixels, 24 bits per pixel, 3780 pixels per metre, so that saving
// it as BMP gives the 3126-byte file form.
QImage DrawTile(Tile tile);

// The frame around the board: a 5 by 5 corner piece, a 5 by 32 vertical edge piece and a
// 32 by 5 horizontal edge piece, in black and white, 24 bits per pixel.
QImage DrawFrameCorner();
QImage DrawFrameVerticalEdge();
QImage DrawFrameHorizontalEdge();

// The same drawings as the window shows them: the same pixels at 32 bits per pixel
// (QImage::Format_RGB32, the form a tile file decodes to and the one the painter draws without a
// conversion), over pixels made when the program was built, so that they cost neither drawing nor
// copying. The images are read-only views; writing to one gives it a copy of its own.
QImage TilePicture(Tile tile);

// The tile's file as the game writes it: its drawing as a 24-bit BMP picture at 96 dpi. Read, it
// gives TilePicture(tile).
std::span<const char> TileFile(Tile tile);
QImage FrameCornerPicture();
QImage FrameVerticalEdgePicture();
QImage FrameHorizontalEdgePicture();

// The program's icon, three images: 32 by 32 in 2 colours, 32 by 32 in 16 colours and
// 16 by 16 in 16 colours (the standard 16-colour palette).
std::vector<QImage> ProgramIconImages();
// The window's icon: the 16-colour images at every size of kIconSizes (IconSizes.h).
QIcon ProgramIcon();

}  // namespace plimo
