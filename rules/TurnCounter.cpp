// The counter adds in double precision, as its text is a number; an overflow or a text that is
// not a number stops the program rather than count wrongly.
#include "TurnCounter.h"

#include "RunTimeError.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace plimo {

double CounterValue(std::string_view text)
{
    double value = 0.0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end || !std::isfinite(value))
        throw RunTimeError("Type mismatch: the turn counter reads \"" + std::string(text) + "\", which is not a number");
    return value;
}

std::string FormatCount(double value)
{
    std::array<char, 400> buffer{};  // room for any whole number a double holds: at most 309 digits
    // Fixed notation keeps large counts in plain digits ("100000", never "1e+05").
    const auto [stop, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    if (error != std::errc{})
        throw RunTimeError("Overflow");
    return std::string(buffer.data(), stop);
}

void AdvanceTurnCounter(WindowServices& window)
{
    const std::string text = window.CounterText();
    if (text == kCounterStartText) {
        window.SetCounterText("1");
        return;
    }
    const double next = CounterValue(text) + 1.0;
    if (!std::isfinite(next))
        throw RunTimeError("Overflow");
    window.SetCounterText(FormatCount(next));
}

}  // namespace plimo
