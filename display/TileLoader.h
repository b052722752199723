// Reading one tile picture from its file, every time it is asked for: no cache, so a tile
// changed on disk shows from the next repaint on.
#pragma once

#include "rules/RunTimeError.h"

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <optional>
#include <string>

namespace plimo {

// A tile that can't be loaded. The message names the file's full path and what is wrong.
class TileError : public RunTimeError {
public:
    TileError(const QString& path, const std::string& reason);
};

// What makes these bytes no whole BMP picture, or nothing when they look like one. Checks the
// headers against the file's length, so that a cut-off file is refused rather than shown half
// drawn.
std::optional<std::string> BmpProblem(QByteArrayView bytes);

// The picture decoded from a BMP file's bytes; throws TileError naming the path when the bytes
// are no BMP picture.
QImage DecodeTile(const QString& path, QByteArrayView bytes);

// Reads and decodes the file. Only a regular file is read (a pipe or a device would block or
// never end); a missing, unreadable, oversized or damaged file throws TileError.
QImage LoadTile(const QString& path);

}  // namespace plimo
