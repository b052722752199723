// The turn counter. It has no variable of its own: it is the text of the window's TURNS label,
// "TURNS" before the first press and then the plain decimal count of presses.
#pragma once

#include "WindowServices.h"

#include <string>
#include <string_view>

namespace plimo {

inline constexpr std::string_view kCounterStartText = "TURNS";

// The counter text read as a number; text that is not a finite number is a run-time error.
double CounterValue(std::string_view text);

// Writes a whole number as the counter shows it: plain digits, no sign, separator or exponent.
std::string FormatCount(double value);

// "TURNS" becomes "1"; any other text is read as a number, 1.0 is added and the result written
// back. The write repaints the board and runs the win check.
void AdvanceTurnCounter(WindowServices& window);

}  // namespace plimo
