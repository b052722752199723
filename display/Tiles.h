// The 13 tile pictures the board is drawn from, by file name, and the folder they are read from.
#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace plimo {

enum class Tile {
    Blank,
    ButtonU,
    ButtonR,
    ButtonD,
    ButtonL,
    BButtonRed,
    BButtonGreen,
    Character,
    ShiftingBlockA,
    ShiftingBlockU,
    ShiftingBlockD,
    ShiftingBlockL,
    ShiftingBlockR,
};

inline constexpr std::size_t kTileCount = 13;

// File names in the order of the Tile enumeration; their letter case is part of the name.
inline constexpr std::array<std::string_view, kTileCount> kTileFileNames = {
    "Blank.bmp",
    "ButtonU.bmp",
    "ButtonR.bmp",
    "ButtonD.bmp",
    "ButtonL.bmp",
    "BButtonRed.bmp",
    "BButtonGreen.bmp",
    "Character.bmp",
    "ShiftingBlockA.bmp",
    "ShiftingBlockU.bmp",
    "ShiftingBlockD.bmp",
    "ShiftingBlockL.bmp",
    "ShiftingBlockR.bmp",
};

constexpr std::string_view TileFileName(Tile tile) { return kTileFileNames[static_cast<std::size_t>(tile)]; }

// The folder the tiles are read from, with its closing separator, as the system names it:
// "c:\My Documents\ruviroded\" on Windows, and "My Documents/ruviroded/" inside the user's home
// folder elsewhere. The home folder is HOME, or where HOME is unset or empty the user database's
// entry for the user, with its bytes exactly as they are (a name need not be valid UTF-8). Throws
// RunTimeError, saying so, when the user has no home folder at all.
std::filesystem::path TileFolderPath();

// The same folder for people to read (in messages and reports); a name that is not valid UTF-8
// shows with replacement characters here, so files are opened through TileFolderPath().
QString TileFolder();

// TileFolder() followed directly by the tile's file name.
QString TilePath(Tile tile);

}  // namespace plimo
