// Writing the game's own drawings as tile files, for a tile folder that lacks them. A file that
// is already there is never replaced: players may have drawn their own tiles. A tile appears
// whole or not at all, so that a full disk, a crash or a second writer at the same time never
// leaves an empty or half-written tile for the game to stop on.
#pragma once

#include "pictures/Tiles.h"

#include <QByteArray>

#include <filesystem>
#include <ostream>
#include <string>

namespace plimo {

// The tile's drawing in its file form: a 24-bit, bottom-up BMP of 3126 bytes.
QByteArray TileFileBytes(Tile tile);

// Writes each of the 13 tiles that the folder lacks, creating the folder, and says on report
// what it wrote and what it kept; a file that appears while it is being written counts as kept.
// Returns false, having said why on problems, when the folder or a file can't be written or a
// tile's name holds something that is not a file (a directory, a named pipe, a link to nothing),
// which is left as it is; a file that could not be written leaves nothing of it behind. First
// removes, and reports, the temporary files of earlier runs that were killed while writing.
bool WriteMissingTiles(const std::filesystem::path& folder, std::ostream& report, std::ostream& problems);

// A path as a report shows it: on systems without drive letters its bytes exactly as they are
// (a name need not be valid UTF-8), on Windows in UTF-8 with its own separators.
std::string PathText(const std::filesystem::path& path);

}  // namespace plimo
