// What a press did, in the game's own words, for a player who hears the game rather than sees
// it: the turn count and the character's cell by its name, then the block's shift and the plate
// that latched, if the press did either ("Turn 12. UURR. The block moves right to UR. The plate on
// UR latches.").
#pragma once

#include "Board.h"
#include "GameState.h"

#include <array>
#include <string>
#include <string_view>

namespace plimo {

// The part of the game state that a press's report compares, taken before the press: the one
// GameState itself is never copied.
struct PressSnapshot {
    Cell character;
    Cell blockCentre;
    std::array<Flag, kPlates.size()> latches;  // in the order of kPlates
};

PressSnapshot SnapshotOf(const GameState& state);

// The words for a press, from the state before it, the state after it and the counter text it
// wrote.
std::string PressReport(const PressSnapshot& before, const PressSnapshot& after, std::string_view counterText);

}  // namespace plimo
