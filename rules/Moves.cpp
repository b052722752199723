// Moves, refusals, corner switches and plate latches, each written as the table it is.
#include "Moves.h"

#include "Board.h"
#include "Checked.h"
#include "TurnCounter.h"

#include <array>
#include <cstdint>

namespace plimo {
namespace {

struct Direction {
    Offset step;                   // one cell in the command's direction
    std::array<Offset, 3> blocked; // character minus block centre, in test order
};

// The blocked offsets are the places outside the block from which the step would land on a
// block cell; the comment names the arm in the way.
constexpr Direction kUp{{0, +1}, {{{0, -2} /* down arm */, {+1, -1} /* right arm */, {-1, -1} /* left arm */}}};
constexpr Direction kLeft{{-1, 0}, {{{+2, 0} /* right arm */, {+1, -1} /* down arm */, {+1, +1} /* up arm */}}};
constexpr Direction kRight{{+1, 0}, {{{-2, 0} /* left arm */, {-1, +1} /* up arm */, {-1, -1} /* down arm */}}};
constexpr Direction kDown{{0, -1}, {{{0, +2} /* up arm */, {-1, +1} /* left arm */, {+1, +1} /* right arm */}}};

// The character is on the board's edge in the direction of the step.
bool OnEdge(const GameState& state, Offset step)
{
    if (step.dx != 0)
        return state.CharacterX == (step.dx > 0 ? kBoardSize : 1);
    return state.CharacterY == (step.dy > 0 ? kBoardSize : 1);
}

bool Blocked(const GameState& state, const Direction& direction)
{
    const Offset fromCentre{CheckedSub(state.CharacterX, state.BlockX), CheckedSub(state.CharacterY, state.BlockY)};
    for (Offset blocked : direction.blocked) {
        if (fromCentre == blocked)
            return true;
    }
    return false;
}

void Move(GameState& state, WindowServices& window, const Direction& direction)
{
    if (OnEdge(state, direction.step)) {
        window.ShowMessage(kEdgeMessage);
    } else if (Blocked(state, direction)) {
        window.ShowMessage(kBlockMessage);
    } else {
        state.CharacterX = CheckedAdd(state.CharacterX, direction.step.dx);
        state.CharacterY = CheckedAdd(state.CharacterY, direction.step.dy);
    }
    ApplyCornerSwitch(state);
    LatchPlates(state);
    AdvanceTurnCounter(window);
}

// A switch shifts the centre only while it is inside the block's bounds.
bool InsideBound(std::int16_t coordinate, std::int16_t shift)
{
    return shift > 0 ? coordinate < kBlockHigh : coordinate > kBlockLow;
}

}  // namespace

void MoveUp(GameState& state, WindowServices& window) { Move(state, window, kUp); }
void MoveDown(GameState& state, WindowServices& window) { Move(state, window, kDown); }
void MoveLeft(GameState& state, WindowServices& window) { Move(state, window, kLeft); }
void MoveRight(GameState& state, WindowServices& window) { Move(state, window, kRight); }

void ApplyCornerSwitch(GameState& state)
{
    // No test against the character is needed: it stands on a corner, and no block cell ever is.
    for (const CornerSwitch& corner : kCornerSwitches) {
        if (CharacterCell(state) != corner.cell)
            continue;
        if (corner.shift.dx != 0 && InsideBound(state.BlockX, corner.shift.dx))
            state.BlockX = CheckedAdd(state.BlockX, corner.shift.dx);
        if (corner.shift.dy != 0 && InsideBound(state.BlockY, corner.shift.dy))
            state.BlockY = CheckedAdd(state.BlockY, corner.shift.dy);
        return;
    }
}

void LatchPlates(GameState& state)
{
    for (const Plate& plate : kPlates) {
        if (BlockCentre(state) == plate.position) {
            state.*plate.latch = kTrue;
            return;
        }
    }
}

}  // namespace plimo
