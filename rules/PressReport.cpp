// The words name cells by SpokenCell only, and the block's way as its switch gives it; a shift is
// one cell, so the switch whose shift it is tells the way.
#include "PressReport.h"

#include "Solvable.h"

#include <cctype>
#include <cstddef>
#include <cstdint>

namespace plimo {
namespace {

// Indexed by the coordinate: Y = 5 is the top row, X = 1 the left column.
constexpr std::array<std::string_view, kBoardSize + 1> kRowWords = {"", "two down", "one down", "", "one up", "two up"};
// Both tables have an unused entry 0, so a coordinate from 1 to 5 indexes them directly; entry 3,
// the middle row or column, is empty because it goes unspoken.
constexpr std::array<std::string_view, kBoardSize + 1> kColumnWords = {"", "two left", "one left", "", "one right", "two right"};

// The words with the first letter made a capital, to open a sentence.
std::string Opening(std::string words)
{
    // std::toupper takes only values that fit an unsigned char, hence the cast on the way in.
    if (!words.empty())
        words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
    return words;
}

std::string_view LatchWords(Flag latch) { return latch == kTrue ? "latched" : "not latched"; }

// The result points into kCornerSwitches, or is null for a cell without a switch, which callers
// use as the test for one.
const CornerSwitch* SwitchAt(Cell cell)
{
    for (const CornerSwitch& corner : kCornerSwitches) {
        if (corner.cell == cell)
            return &corner;
    }
    return nullptr;
}

// Tries the shift on a copy of the centre. The answer belongs to one switch: a block stopped one
// way may still be free another way.
bool AtBound(Cell centre, const CornerSwitch& corner) { return !InBlockBounds(Shifted(centre, corner.shift)); }

}  // namespace

// The cell must be on the board, as its coordinates index the tables unchecked. {4, 5} gives "two
// up" and "one right", so "two up one right"; {3, 4} gives "one up" alone, with no trailing space.
std::string SpokenCell(Cell cell)
{
    const std::string_view row = kRowWords[static_cast<std::size_t>(cell.y)];
    const std::string_view column = kColumnWords[static_cast<std::size_t>(cell.x)];
    if (row.empty() && column.empty())
        return "centre";
    std::string words(row);
    if (!row.empty() && !column.empty())
        words += ' ';
    return words.append(column);
}

// Take the first snapshot before the move command runs, since the command changes the state in
// place.
PressSnapshot SnapshotOf(const GameState& state)
{
    PressSnapshot snapshot{CharacterCell(state), BlockCentre(state), {}, CanStillBeSolved(state)};
    for (std::size_t i = 0; i < kPlates.size(); ++i)
        snapshot.latches[i] = state.*kPlates[i].latch;
    return snapshot;
}

std::string PressReport(const PressSnapshot& before, const PressSnapshot& after, std::string_view counterText)
{
    std::string words;
    words.append("Turn ").append(counterText).append(". ").append(Opening(SpokenCell(after.character))).append(".");
    // After minus before gives the same sign as a switch's shift, so the two compare directly. The
    // casts are needed because the subtraction yields int, which braces won't narrow.
    const Offset shift{static_cast<std::int16_t>(after.blockCentre.x - before.blockCentre.x),
                       static_cast<std::int16_t>(after.blockCentre.y - before.blockCentre.y)};
    if (const CornerSwitch* corner = SwitchAt(after.character)) {
        // A centre going from {3, 3} to {4, 3} gives {1, 0} and matches the switch with that
        // shift; an unmoved block gives {0, 0}, which matches none.
        if (corner->shift == shift)
            words.append(" Block moves ").append(corner->way).append(" to ").append(SpokenCell(after.blockCentre)).append(".");
        else
            words.append(" Block at its bound.");
    }
    for (std::size_t i = 0; i < kPlates.size(); ++i) {
        if (before.latches[i] == kFalse && after.latches[i] == kTrue)
            words.append(" Plate ").append(SpokenCell(kPlates[i].position)).append(" latches.");
    }
    // Needs the change from solvable to not, so later presses in a lost game don't repeat the
    // words.
    if (before.solvable && !after.solvable)
        words.append(" ").append(kLostWords);
    return words;
}

std::string PositionWords(const GameState& state)
{
    std::string words;
    words.append("Character on ").append(SpokenCell(CharacterCell(state))).append(". ");
    words.append("Block centre on ").append(SpokenCell(BlockCentre(state))).append(". ");
    std::string latched;
    std::size_t count = 0;
    for (const Plate& plate : kPlates) {
        if (state.*plate.latch == kTrue)
            latched.append(count++ == 0 ? "" : ", ").append(SpokenCell(plate.position));
    }
    if (count == 0)
        words.append("No plate latched. ");
    else if (count == 1)
        words.append("Plate ").append(latched).append(" latched. ");
    else if (count < kPlates.size())
        words.append("Plates latched: ").append(latched).append(". ");
    else
        words.append("All plates latched. ");
    // The switches in the board's reading order, the top row first.
    words.append("Switches: ");
    // Walking the cells makes the order independent of kCornerSwitches. The count in said puts the
    // full stop after the last switch, which relies on each switch having its own cell.
    for (std::size_t index = 0, said = 0; index < kCellCount; ++index) {
        const CornerSwitch* corner = SwitchAt(CellAtGridIndex(index));
        if (corner == nullptr)
            continue;
        words.append(SpokenCell(corner->cell)).append(" shifts ").append(corner->way);
        if (AtBound(BlockCentre(state), *corner))
            words.append(", block at its bound");
        words.append(++said < kCornerSwitches.size() ? "; " : ".");
    }
    if (!CanStillBeSolved(state))
        words.append(" ").append(kLostWords);
    return words;
}

// The parts gathered in is have no separator between them, so a cell should have one role at most.
// Bare floor is named only when nothing stands on it.
std::string CellWords(const GameState& state, Cell cell, std::string_view onTop)
{
    std::string is;
    if (const CornerSwitch* corner = SwitchAt(cell))
        is.append("switch, shifts the block ").append(corner->way);
    for (const Plate& plate : kPlates) {
        if (plate.position == cell)
            is.append("plate, ").append(LatchWords(state.*plate.latch));
        for (Cell indicator : plate.indicators) {
            if (indicator == cell)
                is.append("light of plate ").append(SpokenCell(plate.position)).append(", ").append(LatchWords(state.*plate.latch));
        }
    }
    std::string words = SpokenCell(cell) + ": ";
    if (onTop.empty())
        return words.append(is.empty() ? "floor" : is);
    words.append(onTop);
    return is.empty() ? words : words.append(", on ").append(is);
}

}  // namespace plimo
