// What the rules need from the game's window, and nothing more: a modal message, the turn
// counter's text, and the end of the program.
#pragma once

#include <string>
#include <string_view>

namespace plimo {

class WindowServices {
public:
    virtual ~WindowServices() = default;

    // A modal box with the text and one OK button; returns when the player dismisses it.
    virtual void ShowMessage(std::string_view text) = 0;

    // The text of the TURNS label: "TURNS" before the first press, then the count.
    virtual std::string CounterText() const = 0;

    // Every write, even of the same text, repaints the board and runs the win check before it
    // returns (unless the win check ends the program).
    virtual void SetCounterText(std::string_view text) = 0;

    // Ends the program at once; the caller never continues.
    [[noreturn]] virtual void EndProgram() = 0;
};

}  // namespace plimo
