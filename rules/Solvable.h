// Whether the puzzle can still be solved from a position. A plate never unlatches and the block
// moves only by the switches, so some positions are traps: the block stuck at its bounds away
// from a plate that has yet to latch, or the character walled in on a corner. The game has few
// positions (25 cells for the character, 9 for the block's centre, 16 sets of latches), so every
// one of them is judged once, by walking back from the solved positions along the move commands
// themselves.
#pragma once

#include "GameState.h"

namespace plimo {

// True when some sequence of presses from the position solves the puzzle (a solved position
// included), and for any position the rules never reach (the character on the block): the game
// never calls a position lost that is not.
bool CanStillBeSolved(const GameState& state);

}  // namespace plimo
