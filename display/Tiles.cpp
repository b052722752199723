// Where the tiles live. The folder is fixed: nothing the player sets moves it.
#include "Tiles.h"

#include "QtText.h"

#include <QDir>
#include <QFile>

namespace plimo {

QString TileFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\My Documents\\ruviroded\\");
#else
    return QDir::homePath() + QStringLiteral("/My Documents/ruviroded/");
#endif
}

std::filesystem::path TileFolderPath()
{
#ifdef Q_OS_WIN
    return TileFolder().toStdWString();
#else
    return QFile::encodeName(TileFolder()).toStdString();
#endif
}

QString TilePath(Tile tile)
{
    const std::string_view name = TileFileName(tile);
    return TileFolder() + ToQString(name);
}

}  // namespace plimo
