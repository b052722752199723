// plimo-tiles [--quiet] [FOLDER]: writes the game's 13 tile pictures into FOLDER (by default the
// game's tile folder), keeping every tile file that is already there. Exit code 0 once every tile
// is there and the report is written, 1 when a tile, the folder or the report can't be written or
// a tile's name holds something that is not a file, 2 for a wrong command line.
#include "tiles/TileWriter.h"

#include "pictures/Tiles.h"
#include "process/StandardStreams.h"
#include "rules/RunTimeError.h"

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <vector>

#ifdef Q_OS_WIN
#include <QStringList>
#else
#include <csignal>
#endif

namespace {

constexpr int kUsageExitCode = 2;

void PrintUsage(std::ostream& out)
{
    std::string folder;
    try {
        folder = plimo::PathText(plimo::TileFolderPath());
    } catch (const plimo::RunTimeError&) {
        folder = "My Documents/ruviroded/ in your home folder";
    }
    out << "usage: plimo-tiles [--quiet] [FOLDER]\n"
           "Writes the game's tile pictures into FOLDER (default: "
        << folder
        << "), keeping any tile file already there.\n"
           "  --quiet  print nothing when every tile is there; problems still go to standard error\n";
}

}  // namespace

int main(int argc, char* argv[])
{
    plimo::OpenClosedStandardStreams();
#ifndef Q_OS_WIN
    // A report that can't be written (standard output a pipe whose reader has gone) fails the
    // run once every tile is written; it never ends the run by a signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // The arguments as the system gave them: Qt's list of arguments is decoded text, which loses
    // the bytes of a folder name that is not valid UTF-8. On Windows that list is the exact one.
    // Qt is given the program's name alone, so that none of its own options acts: each is a
    // wrong command line here. (Windows builds its list from the whole command line.)
    std::vector<std::filesystem::path> arguments;
#ifndef Q_OS_WIN
    arguments.assign(argv + 1, argv + argc);
    int qtArgumentCount = argc > 0 ? 1 : 0;
#else
    int& qtArgumentCount = argc;
#endif
    QCoreApplication application(qtArgumentCount, argv);
#ifdef Q_OS_WIN
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        arguments.emplace_back(argument.toStdWString());
#endif

    bool quiet = false;
    bool optionsEnded = false;
    std::optional<std::filesystem::path> folder;
    for (const std::filesystem::path& argument : arguments) {
        const auto& text = argument.native();
        const bool isOption = !optionsEnded && !text.empty() && text.front() == '-';
        if (isOption && (argument == "--help" || argument == "-h")) {
            PrintUsage(std::cout);
            std::cout.flush();
            return std::cout ? EXIT_SUCCESS : EXIT_FAILURE;
        }
        if (isOption && argument == "--quiet") {
            quiet = true;
        } else if (isOption && argument == "--") {
            optionsEnded = true;
        } else if (isOption || folder) {
            PrintUsage(std::cerr);
            return kUsageExitCode;
        } else {
            folder = argument;
        }
    }

    if (!folder) {
        try {
            folder = plimo::TileFolderPath();
        } catch (const plimo::RunTimeError& error) {
            std::cerr << "plimo-tiles: " << error.what() << "; name the folder to write the tiles into\n";
            return EXIT_FAILURE;
        }
    }

    std::ostream nowhere(nullptr);
    std::ostream& report = quiet ? nowhere : std::cout;
    const bool allThere = plimo::WriteMissingTiles(*folder, report, std::cerr);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "plimo-tiles: can't write the report to standard output\n";
        return EXIT_FAILURE;
    }
    if (!allThere) {
        std::cerr << "plimo-tiles: not every tile is there\n";
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
