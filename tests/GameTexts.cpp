// Writes the texts the game shows (from the game's own constants), the start board and the
// quickest route (as the C++ tests give them) into a file, one "name<TAB>text" a line: the tests
// written in Python and shell read them there instead of spelling them out again.
#include "RulesTestSupport.h"
#include "TestSupport.h"

#include "pictures/Tiles.h"
#include "display/Program.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

int main(int argc, char* argv[])
{
    using namespace plimo;
    if (argc != 2) {
        std::cerr << "usage: game_texts OUTPUT\n";
        return 2;
    }
    std::ofstream out(argv[1]);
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
    out.close();
    return out ? EXIT_SUCCESS : EXIT_FAILURE;
}
