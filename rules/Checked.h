// 16-bit arithmetic that refuses to wrap: a result outside the 16-bit signed range is an
// overflow, which is a run-time error. The game's values stay far from those limits.
#pragma once

#include "RunTimeError.h"

#include <cstdint>
#include <limits>

namespace plimo {

constexpr std::int16_t CheckedInt16(int value)
{
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        throw RunTimeError("Overflow");
    return static_cast<std::int16_t>(value);
}

constexpr std::int16_t CheckedAdd(std::int16_t a, std::int16_t b) { return CheckedInt16(int{a} + int{b}); }
constexpr std::int16_t CheckedSub(std::int16_t a, std::int16_t b) { return CheckedInt16(int{a} - int{b}); }

}  // namespace plimo
