/*
 * Turns the game's drawings into BMP bytes in memory and puts them on disk under the names the
 * loader looks for. The folder comes first, and failing to create it ends the run. After that each
 * tile stands alone: a failed one is reported and clears the result, and the loop goes on to the
 * next.
 */
#include "TileWriter.h"

#include "Drawings.h"
#include "QtText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace plimo {

QByteArray TileFileBytes(Tile tile)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    DrawTile(tile).save(&buffer, "BMP");
    return bytes;
}

bool WriteMissingTiles(const QString& folder, std::ostream& report)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        report << "Can't create the tile folder " << QDir::toNativeSeparators(folder).toStdString() << '\n';
        return false;
    }
    const QDir dir(folder);
    bool allWritten = true;
    for (std::size_t i = 0; i < kTileCount; ++i) {
        // Relies on Tile counting from 0 without gaps: 0 is Blank, 12 is ShiftingBlockR.
        const Tile tile = static_cast<Tile>(i);
        const QString path = dir.filePath(ToQString(TileFileName(tile)));
        const std::string shownPath = QDir::toNativeSeparators(path).toStdString();
        // NewOnly refuses to open a file that exists, so nothing is overwritten even in a race;
        // a dangling link counts as present too.
        QFile file(path);
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
            report << "kept    " << shownPath << " (already there)\n";
            continue;
        }
        const QByteArray bytes = TileFileBytes(tile);
        // QFile buffers writes, so flush brings out an error such as a full disk while it can
        // still be reported.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
            report << "Can't write " << shownPath << ": " << file.errorString().toStdString() << '\n';
            allWritten = false;
            continue;
        }
        report << "wrote   " << shownPath << '\n';
    }
    return allWritten;
}

}  // namespace plimo
