// Start values of a game and the one game of the program.
#include "GameState.h"

#include "Board.h"

namespace plimo {

void ResetGameState(GameState& state)
{
    state.CharacterX = kCharacterStart.x;
    state.CharacterY = kCharacterStart.y;
    state.BlockX = kBlockStart.x;
    state.BlockY = kBlockStart.y;
    for (const Plate& plate : kPlates)
        state.*plate.latch = kFalse;
}

GameState& Module1::Game()
{
    static GameState game;
    return game;
}

}  // namespace plimo
