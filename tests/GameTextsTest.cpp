// The tests written in Python and shell read the game's texts, the start board and the quickest
// route from tests/game_texts.txt, one "name<TAB>text" a line, instead of spelling them out again;
// the file must hold exactly what the game's own constants and the C++ tests say.
#include "RulesTestSupport.h"
#include "TestSupport.h"

#include "display/Program.h"
#include "pictures/Tiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace plimo {
namespace {

std::string GameTexts()
{
    std::ostringstream out;
    const auto line = [&out](std::string_view name, std::string_view text) { out << name << '\t' << text << '\n'; };
    line("window_title", kWindowTitle);
    line("box_title", kApplicationTitle);
    line("counter_start", kCounterStartText);
    line("edge_message", kEdgeMessage);
    line("block_message", kBlockMessage);
    line("quick_win_message", kQuickWinMessage);
    line("slow_win_message", kSlowWinMessage);
    line("quickest_route", test::kLeftFirstRoute);
    // What each tile shows, as a cell's name for screen readers gives it: "shows.Blank  floor".
    for (const TileFacts& facts : kTiles)
        line("shows." + std::string(TileName(facts.tile)), facts.shows);
    // The tile on each cell before the first press: "start.UU  Character".
    const std::array<std::string, 25> startBoard = test::Flatten(test::kStartBoard);
    for (std::size_t index = 0; index < startBoard.size(); ++index)
        line("start." + std::string(CellName(CellAtGridIndex(index))), startBoard[index]);
    return out.str();
}

TEST(GameTextsTest, TheScriptsReadWhatTheGameAndItsTestsSay)
{
    std::ifstream file(PLIMO_GAME_TEXTS_FILE, std::ios::binary);
    ASSERT_TRUE(file) << "can't read " << PLIMO_GAME_TEXTS_FILE;
    std::ostringstream read;
    read << file.rdbuf();
    EXPECT_EQ(read.str(), GameTexts()) << "in " << PLIMO_GAME_TEXTS_FILE;
}

}  // namespace
}  // namespace plimo
