// Start values of a game and the one game of the program.
#include "GameState.h"

namespace plimo {

void ResetGameState(GameState& state)
{
    state.CharacterX = 3;
    state.CharacterY = 5;
    state.BlockX = 3;
    state.BlockY = 3;
    state.PlateUL = kFalse;
    state.PlateUR = kFalse;
    state.PlateDL = kFalse;
    state.PlateDR = kFalse;
}

GameState& Module1::Game()
{
    static GameState game;
    return game;
}

}  // namespace plimo
