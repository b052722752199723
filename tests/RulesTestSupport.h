// What the tests of the rules share: a recording stand-in for the game's window, which keeps
// every message shown and every counter write, holds the counter text, and runs the win check
// after each write as the real window does; and a way to set up a position by cell.
#pragma once

#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/TurnCounter.h"
#include "rules/WinCheck.h"
#include "rules/WindowServices.h"

#include <functional>
#include <string>
#include <string_view>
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

}  // namespace test
}  // namespace plimo
