// The whole state of a game: where the character stands, where the centre of the plus-shaped
// shifting block stands, and which of the four pressure plates have latched.
//
// Coordinates are (X, Y): X the column, 1 at the left to 5 at the right; Y the row, 1 at the
// bottom to 5 at the top. The move commands keep the character on the board, the block's centre
// within its bounds on both axes (kBlockLow to kBlockHigh in Board.h, so the whole plus is on the
// board and never covers a corner), the character off every block cell, and every latch true from
// the press that set it on.
#pragma once

#include <cstdint>

namespace plimo {

// A latch holds 0 for false and -1 (all bits set) for true, and nothing else.
using Flag = std::int16_t;
inline constexpr Flag kFalse = 0;
inline constexpr Flag kTrue = -1;

struct GameState {
    std::int16_t CharacterX = 0;
    std::int16_t BlockX = 0;
    std::int16_t CharacterY = 0;
    std::int16_t BlockY = 0;
    Flag PlateUL = kFalse;
    Flag PlateUR = kFalse;
    Flag PlateDL = kFalse;
    Flag PlateDR = kFalse;

    // There is one game per run; it is handed around by reference, never copied.
    GameState() = default;
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;
};

// The start position (kCharacterStart and kBlockStart in Board.h), no plate latched.
void ResetGameState(GameState& state);

namespace Module1 {
// The game of this run of the program, alive as long as the program is.
GameState& Game();
}  // namespace Module1

}  // namespace plimo
