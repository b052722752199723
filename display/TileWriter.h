// Writing the game's own drawings as tile files, for a tile folder that lacks them. A file that
// is already there is never replaced: players may have drawn their own tiles.
#pragma once

#include "Tiles.h"

#include <QByteArray>
#include <QString>

#include <ostream>

namespace plimo {

// The tile's drawing in its file form: a 24-bit, bottom-up BMP of 3126 bytes.
QByteArray TileFileBytes(Tile tile);

// Writes each of the 13 tiles that the folder lacks, creating the folder, and says on report
// what it wrote and what it kept. Returns false, having said why on report, when the folder or a
// file can't be written.
bool WriteMissingTiles(const QString& folder, std::ostream& report);

}  // namespace plimo
