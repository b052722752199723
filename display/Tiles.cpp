// Where the tiles live. The folder is fixed: nothing the player sets moves it.
#include "Tiles.h"

#include <QDir>

namespace plimo {

QString TileFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\My Documents\\ruviroded\\");
#else
    return QDir::homePath() + QStringLiteral("/My Documents/ruviroded/");
#endif
}

QString TilePath(Tile tile)
{
    const std::string_view name = TileFileName(tile);
    return TileFolder() + QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace plimo
