// Only a latch holding exactly -1 counts; where the character stands does not matter.
#include "WinCheck.h"

#include "TurnCounter.h"

namespace plimo {

bool IsSolved(const GameState& state)
{
    return state.BlockX == 3 && state.BlockY == 3 && state.PlateDR == kTrue && state.PlateDL == kTrue
        && state.PlateUR == kTrue && state.PlateUL == kTrue;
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
