// A press's report names cells as the board's cells are named and the block's way as its switch
// gives it; a shift is one cell, so the switch whose shift it is tells the way.
#include "PressReport.h"

#include <cstddef>
#include <cstdint>

namespace plimo {

PressSnapshot SnapshotOf(const GameState& state)
{
    PressSnapshot snapshot{CharacterCell(state), BlockCentre(state), {}};
    for (std::size_t i = 0; i < kPlates.size(); ++i)
        snapshot.latches[i] = state.*kPlates[i].latch;
    return snapshot;
}

std::string PressReport(const PressSnapshot& before, const PressSnapshot& after, std::string_view counterText)
{
    std::string words;
    words.append("Turn ").append(counterText).append(". ").append(CellName(after.character)).append(".");
    const Offset shift{static_cast<std::int16_t>(after.blockCentre.x - before.blockCentre.x),
                       static_cast<std::int16_t>(after.blockCentre.y - before.blockCentre.y)};
    for (const CornerSwitch& corner : kCornerSwitches) {
        if (corner.shift == shift) {
            words.append(" The block moves ").append(corner.way).append(" to ").append(CellName(after.blockCentre)).append(".");
            break;
        }
    }
    for (std::size_t i = 0; i < kPlates.size(); ++i) {
        if (before.latches[i] == kFalse && after.latches[i] == kTrue)
            words.append(" The plate on ").append(CellName(kPlates[i].position)).append(" latches.");
    }
    return words;
}

}  // namespace plimo
