// A breadth-first search of every position the game can reach from the start, stepping only
// through the four move commands: the fewest presses that solve the puzzle, and exactly which
// sequences of that length do.
#include "RulesTestSupport.h"

#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/Moves.h"
#include "rules/WinCheck.h"
#include "rules/WindowServices.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plimo {
namespace {

// The search judges positions with IsSolved itself, so this window shows nothing and never
// runs the win check.
class SilentWindow : public WindowServices {
public:
    void ShowMessage(std::string_view) override {}
    std::string CounterText() const override { return "1"; }
    void SetCounterText(std::string_view) override {}
    [[noreturn]] void EndProgram() override { throw std::logic_error("the search never ends the program"); }
};

using test::kBlockCentres;
using test::kPresses;

// A position as one number: character cell, block centre (its place in kBlockCentres) and the
// four latches.
constexpr int kCentres = static_cast<int>(kBlockCentres.size());
constexpr int kLatchSets = 1 << kPlates.size();
constexpr int kPositions = static_cast<int>(kCellCount) * kCentres * kLatchSets;

void Load(int position, GameState& state)
{
    const int latches = position % kLatchSets;
    const Cell centre = kBlockCentres[static_cast<std::size_t>(position / kLatchSets % kCentres)];
    const Cell character = CellAtGridIndex(static_cast<std::size_t>(position / kLatchSets / kCentres));
    test::Place(state, character, centre);
    for (std::size_t i = 0; i < kPlates.size(); ++i)
        state.*kPlates[i].latch = (latches >> i & 1) != 0 ? kTrue : kFalse;
}

// -1 for a position outside what the rules allow.
int Save(const GameState& state)
{
    if (!OnBoard(CharacterCell(state)) || !InBlockBounds(BlockCentre(state)) || IsBlockCell(state, CharacterCell(state)))
        return -1;
    int latches = 0;
    for (std::size_t i = 0; i < kPlates.size(); ++i) {
        if (state.*kPlates[i].latch == kTrue)
            latches |= 1 << i;
        else if (state.*kPlates[i].latch != kFalse)
            return -1;
    }
    int centre = 0;
    while (kBlockCentres[static_cast<std::size_t>(centre)] != BlockCentre(state))
        ++centre;
    return (static_cast<int>(GridIndex(CharacterCell(state))) * kCentres + centre) * kLatchSets + latches;
}

struct Search {
    int start = -1;
    std::vector<int> distance = std::vector<int>(kPositions, -1);
    std::vector<std::uint64_t> ways = std::vector<std::uint64_t>(kPositions, 0);  // press sequences of that length
    std::vector<std::array<int, 4>> next = std::vector<std::array<int, 4>>(kPositions, {-1, -1, -1, -1});
    std::vector<std::vector<int>> layers;
};

// A solved position ends the game, so the search never presses on from one.
Search SearchFromStart()
{
    Search search;
    GameState state;
    ResetGameState(state);
    search.start = Save(state);
    search.distance[search.start] = 0;
    search.ways[search.start] = 1;
    search.layers.push_back({search.start});
    SilentWindow window;
    while (!search.layers.back().empty()) {
        std::vector<int> layer;
        for (int from : search.layers.back()) {
            Load(from, state);
            if (IsSolved(state))
                continue;
            for (std::size_t p = 0; p < kPresses.size(); ++p) {
                Load(from, state);
                kPresses[p].command(state, window);
                const int to = Save(state);
                if (to < 0) {
                    ADD_FAILURE() << "a press left the rules' bounds";
                    continue;
                }
                search.next[from][p] = to;
                if (search.distance[to] < 0) {
                    search.distance[to] = search.distance[from] + 1;
                    layer.push_back(to);
                }
                // Two presses that reach the same position (the two walls at a corner) are two
                // sequences, so each press adds the ways of its origin.
                if (search.distance[to] == search.distance[from] + 1)
                    search.ways[to] += search.ways[from];
            }
        }
        search.layers.push_back(std::move(layer));
    }
    return search;
}

bool Solved(int position)
{
    GameState state;
    Load(position, state);
    return IsSolved(state);
}

const Search& TheSearch()
{
    static const Search search = SearchFromStart();
    return search;
}

// The length of the shortest solution, or -1.
int Fewest(const Search& search)
{
    for (std::size_t d = 0; d < search.layers.size(); ++d) {
        for (int position : search.layers[d]) {
            if (Solved(position))
                return static_cast<int>(d);
        }
    }
    return -1;
}

TEST(SolverTest, FewestPressesThatSolveIs29)
{
    EXPECT_EQ(Fewest(TheSearch()), 29);
}

// How many sequences of 29 presses solve, and why the answer is 16. Both quickest routes pass the
// four corners in a ring, shifting the block onto each plate in turn and back to C:
//   Left first: L L | D D D D | R R R R | R | U U U U | U | L L L L | U | D D D D | R R R R
//     wall presses: 11 Right on DDRR (or Down), 16 Up on UURR (or Right), 21 Up on UULL (or Left)
//   Right first: R R | L L L L | D D D D | L | R R R R | R | U U U U | U | L L L L | D D D D
//     wall presses: 11 Left on DDLL (or Down), 16 Right on DDRR (or Down), 21 Up on UURR (or Right)
// Every other press moves the character along an edge by the only shortest way between two
// corners. Both walls of a corner leave the same position, so each wall press is a free choice
// of two: 2^3 = 8 sequences per route, and the routes differ from the first press, so 16 in all.
// The search counts them without knowing the routes; the next test names them one by one.
TEST(SolverTest, SixteenSequencesOf29PressesSolve)
{
    const Search& search = TheSearch();
    ASSERT_EQ(Fewest(search), 29);
    std::uint64_t sequences = 0;
    for (int position : search.layers[29]) {
        if (Solved(position))
            sequences += search.ways[position];
    }
    EXPECT_EQ(sequences, 16u);
}

struct WallPress {
    std::size_t press;  // counting from 1
    char otherWall;
};

struct Route {
    std::string_view presses;
    std::array<WallPress, 3> wallPresses;
};

const Route kRoutes[] = {
    {test::kLeftFirstRoute, {{{11, 'D'}, {16, 'R'}, {21, 'L'}}}},
    {test::kRightFirstRoute, {{{11, 'D'}, {16, 'D'}, {21, 'R'}}}},
};

std::set<std::string> ExpectedQuickestSequences()
{
    std::set<std::string> sequences;
    for (const Route& route : kRoutes) {
        for (int choice = 0; choice < 8; ++choice) {
            std::string presses(route.presses);
            for (std::size_t w = 0; w < route.wallPresses.size(); ++w) {
                if ((choice >> w & 1) != 0)
                    presses[route.wallPresses[w].press - 1] = route.wallPresses[w].otherWall;
            }
            sequences.insert(presses);
        }
    }
    return sequences;
}

// Walks the presses that stay on a quickest way to a solution and collects every full sequence.
void Collect(const Search& search, const std::vector<bool>& onQuickestWay, int from, std::string& presses,
             std::set<std::string>& found)
{
    if (Solved(from)) {
        found.insert(presses);
        return;
    }
    for (std::size_t p = 0; p < kPresses.size(); ++p) {
        const int to = search.next[from][p];
        if (to < 0 || search.distance[to] != search.distance[from] + 1 || !onQuickestWay[to])
            continue;
        presses.push_back(kPresses[p].letter);
        Collect(search, onQuickestWay, to, presses, found);
        presses.pop_back();
    }
}

TEST(SolverTest, QuickestSequencesAreTheTwoRoutesWithEitherWallAtEachCornerPress)
{
    const Search& search = TheSearch();
    ASSERT_EQ(Fewest(search), 29);
    // Marks, from the last layer back, the positions from which a solution 29 presses from the
    // start is still in reach.
    std::vector<bool> onQuickestWay(kPositions, false);
    for (int position : search.layers[29])
        onQuickestWay[position] = Solved(position);
    for (int d = 28; d >= 0; --d) {
        for (int position : search.layers[d]) {
            for (int to : search.next[position]) {
                if (to >= 0 && search.distance[to] == d + 1 && onQuickestWay[to])
                    onQuickestWay[position] = true;
            }
        }
    }

    std::set<std::string> found;
    std::string presses;
    Collect(search, onQuickestWay, search.start, presses, found);

    const std::set<std::string> expected = ExpectedQuickestSequences();
    EXPECT_EQ(expected.size(), 16u);
    EXPECT_EQ(found, expected);
}

// The last shift of a solution brings the centre back to C, and a further press at the same
// corner would only push it toward the bound, away from C; so the solving press is always a step
// onto a corner, never a refused press.
TEST(SolverTest, EverySolvingPressStepsOntoACorner)
{
    const Search& search = TheSearch();
    int solvingPresses = 0;
    for (int from = 0; from < kPositions; ++from) {
        if (search.distance[from] < 0 || Solved(from))
            continue;
        for (int to : search.next[from]) {
            if (to < 0 || !Solved(to))
                continue;
            GameState before;
            GameState after;
            Load(from, before);
            Load(to, after);
            EXPECT_NE(CharacterCell(before), CharacterCell(after)) << "a refused press solved the puzzle";
            EXPECT_TRUE(IsCorner(CharacterCell(after)));
            ++solvingPresses;
        }
    }
    EXPECT_GT(solvingPresses, 0);
}

}  // namespace
}  // namespace plimo
