// Only a latch holding exactly -1 counts; where the character stands does not matter.
#include "WinCheck.h"

#include "Board.h"
#include "TurnCounter.h"

namespace plimo {

bool IsSolved(const GameState& state)
{
    for (const Plate& plate : kPlates) {
        if (state.*plate.latch != kTrue)
            return false;
    }
    return BlockCentre(state) == kGoalCell;
}

void CheckWin(const GameState& state, WindowServices& window)
{
    if (!IsSolved(state))
        return;
    const double turns = CounterValue(window.CounterText());
    window.ShowMessage(turns <= kTargetTurns ? kQuickWinMessage : kSlowWinMessage);
    window.EndProgram();
}

}  // namespace plimo
