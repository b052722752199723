// A tile that can't be loaded stops the repaint where it is needed, whatever is wrong with it:
// the cells painted before it show what was just read, the rest keep what they showed, and the
// error names the file. BButtonRed.bmp is needed after the switches and the floor, so its failure
// leaves a half-repainted board.
#include "TestSupport.h"
#include "TileDamages.h"

#include "display/BoardRenderer.h"
#include "pictures/Drawings.h"
#include "pictures/TileLoader.h"
#include "tiles/TileWriter.h"
#include "rules/Moves.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>


namespace plimo {
namespace {

constexpr Tile kFailingTile = Tile::BButtonRed;

// Every tile file holds its drawing with the colours inverted, so that a cell shows whether its
// picture was read from the folder or is still the window's own.
void WriteInvertedTiles()
{
    for (std::size_t t = 0; t < kTileCount; ++t) {
        const Tile tile = static_cast<Tile>(t);
        QImage inverted = TileDrawing(tile);
        inverted.invertPixels();
        QFile::remove(TilePath(tile));
        ASSERT_TRUE(inverted.save(TilePath(tile), "BMP")) << TilePath(tile).toStdString();
    }
}

// "read NAME" for a cell showing a picture from the folder, "kept NAME" for one still showing
// the window's own drawing, "?" for anything else; top row first.
std::array<std::string, 25> ReadOrKept(const Form1& window)
{
    test::KnownPictures known = test::TileDrawings("kept ");
    for (auto [drawing, label] : test::TileDrawings("read ")) {
        drawing.invertPixels();
        known.emplace_back(std::move(drawing), std::move(label));
    }
    return test::BoardTiles(window, known);
}

// After the first press, LEFT: the switches and the floor were repainted, then the first plate
// indicator failed; the character and the block were never painted.
const test::TileGrid kStoppedAtTheFirstIndicator = {{
    {"read ButtonU", "kept BButtonRed", "read Blank", "kept BButtonRed", "read ButtonR"},
    {"kept BButtonRed", "read Blank", "read Blank", "read Blank", "kept BButtonRed"},
    {"read Blank", "read Blank", "read Blank", "read Blank", "read Blank"},
    {"kept BButtonRed", "read Blank", "read Blank", "read Blank", "kept BButtonRed"},
    {"read ButtonL", "kept BButtonRed", "read Blank", "kept BButtonRed", "read ButtonD"},
}};

class BadTileRepaintTest : public ::testing::TestWithParam<test::TileDamage> {
protected:
    // Damages the failing tile, presses LEFT and checks that the repaint stopped at that tile,
    // naming it and the damage's reason, with the board it leaves.
    void ExpectTheRepaintToStopAtTheDamage()
    {
        test::Damage(GetParam(), tiles.path(kFailingTile));

        std::string error;
        {
            const test::ReadingAsTheDamageAsks reading(GetParam());
            try {
                test::AnswerBoxes([this] { MoveLeft(game, window); });
            } catch (const TileError& failure) {
                error = failure.what();
            }
        }

        ASSERT_FALSE(error.empty()) << "the repaint did not fail";
        EXPECT_NE(error.find('"' + tiles.path(kFailingTile).toStdString() + '"'), std::string::npos) << error;
        EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
        EXPECT_EQ(ReadOrKept(window), test::Flatten(kStoppedAtTheFirstIndicator));
        EXPECT_EQ(window.CounterText(), "1");
        EXPECT_EQ(game.CharacterX, 2);
    }

    test::TileFolderFixture tiles;
    GameState game;
    Form1 window{game};
};

TEST_P(BadTileRepaintTest, StopsAtTheFailingTileAndNamesIt)
{
    WriteInvertedTiles();
    ExpectTheRepaintToStopAtTheDamage();
}

// The same, for tiles that a repaint has read and shown before: what a repaint keeps of a tile
// it has shown never stands in for the file as it is now.
TEST_P(BadTileRepaintTest, StopsTheSameWhenTheTileWasShownBefore)
{
    RedrawBoard(game, window.cells());  // the game's own tiles, which look as the window starts
    ASSERT_EQ(ReadOrKept(window), test::Flatten(test::kStartBoard, "kept "));
    WriteInvertedTiles();  // the same size, and likely the same modification time
    ExpectTheRepaintToStopAtTheDamage();
}

INSTANTIATE_TEST_SUITE_P(Files, BadTileRepaintTest, ::testing::ValuesIn(test::TileDamages()), test::CaseName());

}  // namespace
}  // namespace plimo
