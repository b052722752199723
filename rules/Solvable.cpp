// Each position's four presses are played once on a scratch game through the move commands, so
// the judgement follows the rules exactly; the positions that reach a solved one are then found
// backwards, breadth first. The table is built at the first question and kept.
#include "Solvable.h"

#include "Board.h"
#include "Moves.h"
#include "WinCheck.h"
#include "WindowServices.h"

#include <array>
#include <cstdlib>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace plimo {
namespace {

constexpr int kSpan = kBlockHigh - kBlockLow + 1;
constexpr int kLatchSets = 1 << kPlates.size();
constexpr int kPositions = static_cast<int>(kCellCount) * kSpan * kSpan * kLatchSets;

// The scratch game's window: it shows nothing and keeps the counter off the win check.
class QuietWindow : public WindowServices {
public:
    void ShowMessage(std::string_view) override {}
    std::string CounterText() const override { return "1"; }
    void SetCounterText(std::string_view) override {}
    [[noreturn]] void EndProgram() override { std::abort(); }  // never called: nothing runs the win check
};

// -1 for a position the rules never reach.
int PositionOf(const GameState& state)
{
    const Cell character = CharacterCell(state);
    const Cell centre = BlockCentre(state);
    if (!OnBoard(character) || !InBlockBounds(centre) || IsBlockCell(state, character))
        return -1;
    int latches = 0;
    for (std::size_t i = 0; i < kPlates.size(); ++i) {
        const Flag latch = state.*kPlates[i].latch;
        if (latch != kFalse && latch != kTrue)
            return -1;
        latches |= latch == kTrue ? 1 << i : 0;
    }
    const int block = (centre.y - kBlockLow) * kSpan + (centre.x - kBlockLow);
    return (static_cast<int>(GridIndex(character)) * kSpan * kSpan + block) * kLatchSets + latches;
}

void Load(int position, GameState& state)
{
    const int latches = position % kLatchSets;
    const int block = position / kLatchSets % (kSpan * kSpan);
    const Cell character = CellAtGridIndex(static_cast<std::size_t>(position / kLatchSets / (kSpan * kSpan)));
    state.CharacterX = character.x;
    state.CharacterY = character.y;
    state.BlockX = static_cast<std::int16_t>(kBlockLow + block % kSpan);
    state.BlockY = static_cast<std::int16_t>(kBlockLow + block / kSpan);
    for (std::size_t i = 0; i < kPlates.size(); ++i)
        state.*kPlates[i].latch = (latches >> i & 1) != 0 ? kTrue : kFalse;
}

std::vector<bool> SolvablePositions()
{
    constexpr std::array<MoveCommand, 4> kCommands = {MoveUp, MoveDown, MoveLeft, MoveRight};
    std::vector<std::vector<int>> comesFrom(kPositions);
    std::vector<bool> solvable(kPositions, false);
    std::deque<int> reached;
    GameState state;
    QuietWindow window;
    for (int from = 0; from < kPositions; ++from) {
        Load(from, state);
        if (PositionOf(state) != from)
            continue;  // the character on the block
        if (IsSolved(state)) {
            solvable[from] = true;
            reached.push_back(from);
            continue;  // a solved game ends: no press follows
        }
        for (MoveCommand command : kCommands) {
            Load(from, state);
            command(state, window);
            comesFrom[PositionOf(state)].push_back(from);
        }
    }
    for (; !reached.empty(); reached.pop_front()) {
        for (int from : comesFrom[reached.front()]) {
            if (!solvable[from]) {
                solvable[from] = true;
                reached.push_back(from);
            }
        }
    }
    return solvable;
}

}  // namespace

bool CanStillBeSolved(const GameState& state)
{
    static const std::vector<bool> solvable = SolvablePositions();
    const int position = PositionOf(state);
    return position < 0 || solvable[static_cast<std::size_t>(position)];
}

}  // namespace plimo
