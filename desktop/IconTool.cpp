// plimo-icons FOLDER: draws the program's icon into FOLDER at build time, as plimo-16.png up to
// plimo-256.png for the desktop's icon theme and plimo.ico for the Windows executable, so that
// every icon file comes from the one drawing.
#include "desktop/IconFile.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdlib>
#include <iostream>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 1 || arguments.front().startsWith(QLatin1Char('-'))) {
        std::cerr << "usage: plimo-icons FOLDER\n"
                     "Writes the program's icon into FOLDER as plimo-16.png to plimo-256.png and plimo.ico.\n";
        return 2;
    }
    return plimo::WriteIconFiles(arguments.front(), std::cerr) ? EXIT_SUCCESS : EXIT_FAILURE;
}
