// Whether a position can still be solved, against an exhaustive search: every legal position's
// four presses played through the move commands, then from each position on its own a forward
// search over everything it reaches, looking for a solved position. The game's check must agree
// on every position, call no solvable one lost, and find the traps a player walks into.
#include "RulesTestSupport.h"

#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/Moves.h"
#include "rules/Solvable.h"
#include "rules/WinCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace plimo {
namespace {

struct Position {
    Cell character;
    Cell centre;
    int latches;  // bit i: kPlates[i] latched
};

void Load(const Position& position, GameState& state)
{
    test::Place(state, position.character, position.centre);
    for (std::size_t i = 0; i < kPlates.size(); ++i)
        state.*kPlates[i].latch = (position.latches >> i & 1) != 0 ? kTrue : kFalse;
}

struct Graph {
    std::vector<Position> positions;
    std::vector<std::array<std::size_t, 4>> next;
    std::vector<bool> solved;
};

std::size_t IndexOf(const std::vector<Position>& positions, const GameState& state)
{
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Position& p = positions[i];
        int latches = 0;
        for (std::size_t l = 0; l < kPlates.size(); ++l)
            latches |= state.*kPlates[l].latch == kTrue ? 1 << l : 0;
        if (p.character == CharacterCell(state) && p.centre == BlockCentre(state) && p.latches == latches)
            return i;
    }
    ADD_FAILURE() << "a press left the legal positions";
    return 0;
}

const Graph& TheGraph()
{
    static const Graph graph = [] {
        Graph g;
        test::ForEachLegalPosition([&](Cell character, Cell centre) {
            for (int latches = 0; latches < 1 << kPlates.size(); ++latches)
                g.positions.push_back({character, centre, latches});
        });
        GameState state;
        FakeWindow window(state);
        window.afterCounterWrite = nullptr;  // the search judges wins itself
        for (const Position& position : g.positions) {
            Load(position, state);
            g.solved.push_back(IsSolved(state));
            std::array<std::size_t, 4> next{};
            for (std::size_t p = 0; p < test::kPresses.size(); ++p) {
                Load(position, state);
                test::kPresses[p].command(state, window);
                next[p] = IndexOf(g.positions, state);
            }
            g.next.push_back(next);
        }
        return g;
    }();
    return graph;
}

// A forward search from the one position: a solved position in reach. A solved game ends, so the
// search never presses on from one.
bool SolvedInReach(const Graph& graph, std::size_t from)
{
    std::vector<bool> seen(graph.positions.size(), false);
    std::deque<std::size_t> queue{from};
    seen[from] = true;
    for (; !queue.empty(); queue.pop_front()) {
        const std::size_t at = queue.front();
        if (graph.solved[at])
            return true;
        for (std::size_t to : graph.next[at]) {
            if (!seen[to]) {
                seen[to] = true;
                queue.push_back(to);
            }
        }
    }
    return false;
}

TEST(SolvableTest, AgreesWithAForwardSearchFromEveryLegalPosition)
{
    const Graph& graph = TheGraph();
    ASSERT_EQ(graph.positions.size(), 25u * 9u * 16u - 5u * 9u * 16u);
    GameState state;
    std::size_t lost = 0;
    for (std::size_t i = 0; i < graph.positions.size(); ++i) {
        const Position& position = graph.positions[i];
        Load(position, state);
        const bool expected = SolvedInReach(graph, i);
        EXPECT_EQ(CanStillBeSolved(state), expected)
            << "character on " << CellName(position.character) << ", block on " << CellName(position.centre)
            << ", latches " << position.latches;
        lost += expected ? 0 : 1;
    }
    // Traps exist, and most positions are not traps.
    EXPECT_GT(lost, 0u);
    EXPECT_LT(lost, graph.positions.size() / 2);
}

struct RouteCase {
    std::string_view name;
    std::string_view route;
    bool solvable;  // after the whole route
};

void PrintTo(const RouteCase& value, std::ostream* out) { *out << value.name; }

const RouteCase kRouteCases[] = {
    {"Start", "", true},
    {"LeftFirstRouteBeforeItsLastPress", test::kLeftFirstRoute.substr(0, test::kLeftFirstRoute.size() - 1), true},
    {"RightFirstRouteBeforeItsLastPress", test::kRightFirstRoute.substr(0, test::kRightFirstRoute.size() - 1), true},
    // The block pushed right and down to its bounds while the character walks round to UURR,
    // where it is walled in by the block's up arm: every later press is refused.
    {"CharacterWalledInOnUURR", "LLDDRDRRURUU", false},
};

class SolvableRouteTest : public testing::TestWithParam<RouteCase> {};

TEST_P(SolvableRouteTest, IsJudgedAfterTheRoute)
{
    GameState state;
    ResetGameState(state);
    FakeWindow window(state);
    for (char press : GetParam().route)
        test::PressOf(press).command(state, window);
    EXPECT_EQ(CanStillBeSolved(state), GetParam().solvable);
}

INSTANTIATE_TEST_SUITE_P(Routes, SolvableRouteTest, testing::ValuesIn(kRouteCases), test::CaseName());

TEST(SolvableTest, PositionsTheRulesNeverReachAreNotCalledLost)
{
    GameState state;
    test::Place(state, kBlockStart, kBlockStart);  // the character on the block's centre
    EXPECT_TRUE(CanStillBeSolved(state));
}

}  // namespace
}  // namespace plimo
