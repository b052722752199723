// Reading tile pictures from their files, every time they are asked for, so that a tile changed on
// disk shows from the next repaint on. What is kept between repaints is only, for each tile, the
// cell-sized picture it last gave and a hash of the bytes it was made from: bytes read now whose
// hash is that one give that picture again without being decoded.
#pragma once

#include "pictures/StretchedPicture.h"
#include "pictures/Tiles.h"

#include "rules/RunTimeError.h"

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <string>

namespace plimo {

// The most pixels a tile may have, 4096 by 4096 of them in any shape: far more than any drawing
// for a cell needs, and few enough that one decoded tile stays well within Qt's allocation limit.
inline constexpr std::int64_t kMostTilePixels = std::int64_t{4096} * 4096;

// The longest side a tile may have. An OS/2 header's 16-bit sides read alike signed (as Qt reads
// them) and unsigned only up to here, and Qt's stretch keeps a longer side's rows apart only
// through a slower way of its own.
inline constexpr std::int64_t kMostTileSide = 32767;

// A tile that can't be loaded. The message names the file's full path and what is wrong.
class TileError : public RunTimeError {
public:
    TileError(const QString& path, const std::string& reason);
};

// The tile folder for one repaint: its name is looked up once, and each file opened by its full
// path, so that a folder replaced meanwhile is seen.
class TileFolderReader {
public:
    TileFolderReader();

    // The tile as a cell of this look shows it (StretchedPicture), read from its file now. Only a
    // regular file is read (a pipe or a device would block or never end); a missing, unreadable,
    // oversized or damaged file throws TileError naming it.
    QImage cellPicture(Tile tile, const PictureLook& look) const;

private:
    std::filesystem::path::string_type folder_;  // as the system names it
    QString folderText_;  // for messages
};

// What cellPicture makes of a file's bytes, read from `path`: the picture as a cell of this look
// shows it. Throws TileError naming the path and what is wrong when the bytes are no whole BMP
// picture of at most kMostTilePixels (the headers are checked against the file's length first,
// so that a cut-off file is refused rather than shown half drawn). Pixels that index past a short
// colour table show opaque black; pixels that a run-length stream leaves undrawn show the look's
// background.
QImage DecodeTile(const QString& path, QByteArrayView bytes, const PictureLook& look);

}  // namespace plimo
