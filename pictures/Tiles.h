// The 13 tile pictures the board is drawn from: each tile's file name and what it shows, in one
// table, and the folder the files are read from.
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

struct TileFacts {
    Tile tile;
    std::string_view fileName;  // its letter case is part of the name
    std::string_view shows;     // what the tile shows, in words, as a screen reader says it
};

// Every tile, in the order of the Tile enumeration.
inline constexpr std::array kTiles = std::to_array<TileFacts>({
    {Tile::Blank, "Blank.bmp", "floor"},
    {Tile::ButtonU, "ButtonU.bmp", "switch, shifts the block up"},
    {Tile::ButtonR, "ButtonR.bmp", "switch, shifts the block right"},
    {Tile::ButtonD, "ButtonD.bmp", "switch, shifts the block down"},
    {Tile::ButtonL, "ButtonL.bmp", "switch, shifts the block left"},
    {Tile::BButtonRed, "BButtonRed.bmp", "plate, not latched"},
    {Tile::BButtonGreen, "BButtonGreen.bmp", "plate, latched"},
    {Tile::Character, "Character.bmp", "character"},
    {Tile::ShiftingBlockA, "ShiftingBlockA.bmp", "block centre"},
    {Tile::ShiftingBlockU, "ShiftingBlockU.bmp", "block, up arm"},
    {Tile::ShiftingBlockD, "ShiftingBlockD.bmp", "block, down arm"},
    {Tile::ShiftingBlockL, "ShiftingBlockL.bmp", "block, left arm"},
    {Tile::ShiftingBlockR, "ShiftingBlockR.bmp", "block, right arm"},
});

inline constexpr std::size_t kTileCount = kTiles.size();

inline constexpr std::string_view kTileFileExtension = ".bmp";

consteval bool InTileOrder()
{
    for (std::size_t i = 0; i < kTiles.size(); ++i) {
        const TileFacts& facts = kTiles[i];
        if (facts.tile != static_cast<Tile>(i) || facts.shows.empty() || !facts.fileName.ends_with(kTileFileExtension))
            return false;
    }
    return static_cast<std::size_t>(Tile::ShiftingBlockR) + 1 == kTiles.size();
}
static_assert(InTileOrder(), "one row per tile, in the order of the Tile enumeration");

constexpr const TileFacts& FactsOf(Tile tile) { return kTiles[static_cast<std::size_t>(tile)]; }
constexpr std::string_view TileFileName(Tile tile) { return FactsOf(tile).fileName; }
constexpr std::string_view TileDescription(Tile tile) { return FactsOf(tile).shows; }

// The file name without ".bmp": "BButtonRed".
constexpr std::string_view TileName(Tile tile)
{
    const std::string_view file = TileFileName(tile);
    return file.substr(0, file.size() - kTileFileExtension.size());
}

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
