// Reading tile pictures from their files, every time they are asked for, so that a tile changed on
// disk shows from the next repaint on. What a repaint keeps between presses is only a memo of
// each tile file's bytes and the cell-sized picture they gave: decoding is a pure function of
// the bytes, so bytes read now that equal the memo's in full give the memo's picture.
#pragma once

#include "pictures/StretchedPicture.h"
#include "pictures/Tiles.h"

#include "rules/RunTimeError.h"

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <cstdint>
#include <string>

namespace plimo {

// The most pixels a tile may have, 4096 by 4096 of them in any shape: far more than any drawing
// for a cell needs, and few enough that one decoded tile stays well within Qt's allocation limit.
inline constexpr std::int64_t kMostTilePixels = std::int64_t{4096} * 4096;

// A tile that can't be loaded. The message names the file's full path and what is wrong.
class TileError : public RunTimeError {
public:
    TileError(const QString& path, const std::string& reason);
};

// The picture decoded from a BMP file's bytes, at the file's full size; throws TileError naming
// the path and what is wrong when the bytes are no whole BMP picture of at most kMostTilePixels
// (the headers are checked against the file's length first, so that a cut-off file is refused
// rather than shown half drawn). Pixels that index past a short colour table show opaque black;
// pixels that a run-length stream leaves undrawn are transparent.
QImage DecodeTile(const QString& path, QByteArrayView bytes);

// Reads and decodes the file. Only a regular file is read (a pipe or a device would block or
// never end); a missing, unreadable, oversized or damaged file throws TileError.
QImage LoadTile(const QString& path);

// What a tile's memo keeps: the bytes it last decoded, the look of the cell it was decoded for,
// and the picture stretched to that look.
struct TileMemo {
    QByteArray bytes;
    PictureLook look;
    QImage picture;
};

// The tile folder opened for one repaint: the tiles are opened relative to it, and the folder
// is looked up anew by the next repaint's reader, so a folder replaced meanwhile is seen. A
// folder that can't be opened fails each read with the reason the file itself would give.
class TileFolderReader {
public:
    TileFolderReader();
    ~TileFolderReader();
    TileFolderReader(const TileFolderReader&) = delete;
    TileFolderReader& operator=(const TileFolderReader&) = delete;

    // The tile as a cell of this look shows it (StretchedPicture), read from its file now; throws
    // TileError naming the file when it can't be loaded. Decodes only when the file's bytes
    // differ from those the tile's memo last decoded for this look. A file too large for a memo
    // is decoded again, except straight after the same bytes in the same repaint (13 floor cells).
    QImage cellPicture(Tile tile, const PictureLook& look);

private:
    int folder_ = -1;
    int openError_ = 0;
    TileMemo recentLarge_;  // the last large file this repaint read, while the next one is read
};

}  // namespace plimo
