// What every test shares about the game: a recording stand-in for the game's window, which keeps
// every message shown and every counter write, holds the counter text, and runs the win check
// after each write as the real window does; positions set up by cell, and every legal one walked;
// the presses by letter and the two quickest routes; and the names of TEST_P cases.
#pragma once

#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/Moves.h"
#include "rules/TurnCounter.h"
#include "rules/WinCheck.h"
#include "rules/WindowServices.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace plimo {

// Thrown by the fake's EndProgram, so that a test sees the end of the program and goes on.
struct ProgramEnded {};

class FakeWindow : public WindowServices {
public:
    explicit FakeWindow(const GameState& state)
        : afterCounterWrite([this, &state] { CheckWin(state, *this); })
    {
    }

    // The hook captures this object, which must therefore stay where it was made.
    FakeWindow(const FakeWindow&) = delete;
    FakeWindow& operator=(const FakeWindow&) = delete;

    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
    std::string CounterText() const override { return counterText; }
    void SetCounterText(std::string_view text) override
    {
        counterText = text;
        counterWrites.emplace_back(text);
        if (afterCounterWrite)
            afterCounterWrite();
    }
    [[noreturn]] void EndProgram() override { throw ProgramEnded{}; }

    std::vector<std::string> messages;
    std::string counterText{kCounterStartText};
    std::vector<std::string> counterWrites;
    // What the window's text-change handler runs after each write: the win check, unless a test
    // replaces it.
    std::function<void()> afterCounterWrite;
};

namespace test {

inline std::string_view NameOf(Cell cell) { return OnBoard(cell) ? CellName(cell) : "off the board"; }

inline Cell At(std::string_view name) { return FindCell(name).value(); }

// A fresh game with the character and the block's centre moved to the given cells.
inline void Place(GameState& state, Cell character, Cell blockCentre)
{
    ResetGameState(state);
    state.CharacterX = character.x;
    state.CharacterY = character.y;
    state.BlockX = blockCentre.x;
    state.BlockY = blockCentre.y;
}

// The cells the block's centre may stand on, row by row from the bottom left.
inline constexpr std::size_t kBlockSpan = kBlockHigh - kBlockLow + 1;
inline constexpr std::array<Cell, kBlockSpan * kBlockSpan> kBlockCentres = [] {
    std::array<Cell, kBlockSpan * kBlockSpan> centres{};
    std::size_t i = 0;
    for (std::int16_t y = kBlockLow; y <= kBlockHigh; ++y) {
        for (std::int16_t x = kBlockLow; x <= kBlockHigh; ++x)
            centres[i++] = {x, y};
    }
    return centres;
}();

// Calls visit for every legal place of the character and the block's centre (the character off
// every block cell), the character's cell in grid order first.
inline void ForEachLegalPosition(const std::function<void(Cell character, Cell centre)>& visit)
{
    for (std::size_t index = 0; index < kCellCount; ++index) {
        const Cell character = CellAtGridIndex(index);
        for (Cell centre : kBlockCentres) {
            GameState state;
            Place(state, character, centre);
            if (!IsBlockCell(state, character))
                visit(character, centre);
        }
    }
}

// A press as a route spells it, the move command it runs and the window's button that runs it.
struct Press {
    char letter;
    MoveCommand command;
    const char* button;
};

inline constexpr std::array<Press, 4> kPresses = {{
    {'U', MoveUp, "UP"},
    {'D', MoveDown, "DOWN"},
    {'L', MoveLeft, "LEFT"},
    {'R', MoveRight, "RIGHT"},
}};

inline const Press& PressOf(char letter)
{
    for (const Press& press : kPresses) {
        if (press.letter == letter)
            return press;
    }
    throw std::invalid_argument(std::string("no press is spelled ") + letter);
}

// The two quickest routes, one letter per press. Both pass the four corners in a ring, shifting
// the block onto each plate in turn and back to C:
//   left first:  LL DDDD RRRRR UUUUU LLLL U DDDD RRRR (latches UL, DL, DR, UR)
//   right first: RR LLLL DDDD L RRRRR UUUUU LLLL DDDD
inline constexpr std::string_view kLeftFirstRoute = "LLDDDDRRRRRUUUUULLLLUDDDDRRRR";
inline constexpr std::string_view kRightFirstRoute = "RRLLLLDDDDLRRRRRUUUUULLLLDDDD";

// The route's presses as move commands.
inline std::vector<MoveCommand> Commands(std::string_view route)
{
    std::vector<MoveCommand> commands;
    for (char letter : route)
        commands.push_back(PressOf(letter).command);
    return commands;
}

// Names the cases of every TEST_P table: a case's name member, or the case itself where it is
// a text.
struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        if constexpr (std::is_convertible_v<const Case&, std::string_view>)
            return std::string(std::string_view(info.param));
        else
            return std::string(info.param.name);
    }
};

}  // namespace test
}  // namespace plimo
