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

// The folder the tiles are read from, with its closing separator: "c:\My Documents\ruviroded\"
// on Windows, and "My Documents/ruviroded/" inside the user's home folder elsewhere.
QString TileFolder();

// The same folder as the system names it, for opening the files in it: on systems without drive
// letters the bytes of the home folder's name exactly as they are (a name need not be valid
// UTF-8), so that nothing is lost on the way through a QString.
std::filesystem::path TileFolderPath();

// TileFolder() followed directly by the tile's file name.
QString TilePath(Tile tile);

}  // namespace plimo
