// The game's words for a player who hears it rather than sees it: every cell by one spoken name,
// what a press did ("Turn 12. Two up two right. Block moves right to one up one right. Plate one
// up one right latches."), and the whole position on request.
//
// A cell is spoken as its offset from the centre, the row first: "two up", "one up", nothing,
// "one down", "two down", then "two left", "one left", nothing, "one right", "two right"; the
// centre itself is "centre". So the top-left corner UULL is "two up two left" and UR is "one up
// one right". Debian's voice (espeak-ng) tells every pair of these apart, in every sentence the
// game says, where it would read the letters UUL and UULL alike as a word.
#pragma once

#include "Board.h"
#include "GameState.h"

#include <array>
#include <string>
#include <string_view>

namespace plimo {

// The cell's spoken name: "two up one left", "one down", "centre".
std::string SpokenCell(Cell cell);

// The sentence that teaches the names, said at start.
inline constexpr std::string_view kCellNamesLesson =
    "Cells are named from the centre, up or down first, then left or right, as in two up one left.";

inline constexpr std::string_view kLostWords = "This position can no longer be solved.";

// The part of the game state that a press's report compares, taken before the press: the one
// GameState itself is never copied.
struct PressSnapshot {
    Cell character;
    Cell blockCentre;
    std::array<Flag, kPlates.size()> latches;  // in the order of kPlates
    bool solvable;                             // see CanStillBeSolved
};

PressSnapshot SnapshotOf(const GameState& state);

// The words for a press, from the state before it, the state after it and the counter text it
// wrote: the turn and the character's cell; where the block went, or, when the character is on a
// switch and the block did not move, that the block is at its bound; each plate that latched; and,
// on the press that makes the puzzle unsolvable and on no other, kLostWords.
std::string PressReport(const PressSnapshot& before, const PressSnapshot& after, std::string_view counterText);

// The whole position: the character's cell, the block's centre, the latched plates, each switch's
// way and whether the block is at its bound that way, and kLostWords where they hold.
std::string PositionWords(const GameState& state);

// What a screen reader calls a cell: "<spoken cell>: <what it shows>". onTop is what stands on it
// in words (the character or a piece of the block), empty for nothing; then what the cell itself
// is, where it is more than floor: a switch and its way, a plate and whether it has latched, or
// the light that shows a plate's latch ("two up one left: light of plate one up one left, not
// latched").
std::string CellWords(const GameState& state, Cell cell, std::string_view onTop);

}  // namespace plimo
