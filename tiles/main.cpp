// plimo-tiles [FOLDER]: writes the game's 13 tile pictures into FOLDER (by default the game's
// tile folder), keeping every tile file that is already there.
#include "display/TileWriter.h"
#include "display/Tiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdlib>
#include <iostream>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() > 1 || (arguments.size() == 1 && arguments.front().startsWith(QLatin1Char('-')))) {
        std::cerr << "usage: plimo-tiles [FOLDER]\n"
                     "Writes the game's tile pictures into FOLDER (default: "
                  << QDir::toNativeSeparators(plimo::TileFolder()).toStdString()
                  << "), keeping any tile file already there.\n";
        return arguments.size() == 1 && (arguments.front() == "--help" || arguments.front() == "-h") ? EXIT_SUCCESS : 2;
    }
    const QString folder = arguments.isEmpty() ? plimo::TileFolder() : arguments.front();
    if (!plimo::WriteMissingTiles(folder, std::cout)) {
        std::cerr << "plimo-tiles: not every tile could be written\n";
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
