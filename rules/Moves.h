// The four move commands, one per arrow button, and the steps they share.
//
// One press is one turn. The character tries to step one cell; it may not leave the board and
// may not push the block. Then, whether or not it moved, the corner switch under the character
// (if any) shifts the block one cell toward the switch's side until the block reaches its bound,
// the plate under the block's centre (if any) latches for good, and the counter advances. So a
// refused press still counts, and still shifts the block when the character stands on a corner.
#pragma once

#include "GameState.h"
#include "WindowServices.h"

#include <string_view>

namespace plimo {

inline constexpr std::string_view kEdgeMessage = "You're not trying to ESCAPE, are you?";
inline constexpr std::string_view kBlockMessage = "That block's a little too heavy for you to push...";

// What each arrow button runs.
using MoveCommand = void (*)(GameState& state, WindowServices& window);

void MoveUp(GameState& state, WindowServices& window);
void MoveDown(GameState& state, WindowServices& window);
void MoveLeft(GameState& state, WindowServices& window);
void MoveRight(GameState& state, WindowServices& window);

// Shifts the block when the character stands on a corner switch and the block is inside the
// switch's bound.
void ApplyCornerSwitch(GameState& state);

// Latches the plate whose position the block's centre stands on, if any; never unlatches.
void LatchPlates(GameState& state);

}  // namespace plimo
