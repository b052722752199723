// The win check, run after every repaint: the puzzle is solved when all four plates have latched
// and the block's centre is back on C. A solved game is rated against the fewest presses that can
// solve it, and the program ends.
#pragma once

#include "GameState.h"
#include "WindowServices.h"

#include <string_view>

namespace plimo {

inline constexpr double kTargetTurns = 29.0;
inline constexpr std::string_view kQuickWinMessage = "Amazing! You have discovered one of the two quickest solutions!";
inline constexpr std::string_view kSlowWinMessage = "You have won! Next time, try to complete it in 29 moves or less!";

bool IsSolved(const GameState& state);

// Returns when the game is not solved; otherwise shows the rating and ends the program.
void CheckWin(const GameState& state, WindowServices& window);

}  // namespace plimo
