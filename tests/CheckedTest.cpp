// The 16-bit arithmetic of the game's coordinates, which refuses to wrap: exact inside the
// limits of a 16-bit signed number, a run-time error beyond them.
#include "rules/Checked.h"
#include "rules/RunTimeError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace plimo {
namespace {

constexpr std::int16_t kMin = std::numeric_limits<std::int16_t>::min();
constexpr std::int16_t kMax = std::numeric_limits<std::int16_t>::max();

TEST(CheckedTest, AddIsExactInsideTheLimitsAndThrowsBeyondThem)
{
    EXPECT_EQ(CheckedAdd(std::int16_t{kMax - 1}, 1), kMax);
    EXPECT_EQ(CheckedAdd(std::int16_t{kMin + 1}, -1), kMin);
    EXPECT_EQ(CheckedAdd(kMax, kMin), -1);
    EXPECT_EQ(CheckedAdd(3, -1), 2);
    EXPECT_THROW(CheckedAdd(kMax, 1), RunTimeError);
    EXPECT_THROW(CheckedAdd(kMin, -1), RunTimeError);
    EXPECT_THROW(CheckedAdd(kMax, kMax), RunTimeError);
}

TEST(CheckedTest, SubIsExactInsideTheLimitsAndThrowsBeyondThem)
{
    EXPECT_EQ(CheckedSub(std::int16_t{kMin + 1}, 1), kMin);
    EXPECT_EQ(CheckedSub(std::int16_t{kMax - 1}, -1), kMax);
    EXPECT_EQ(CheckedSub(-1, kMin), kMax);
    EXPECT_EQ(CheckedSub(2, 4), -2);
    EXPECT_THROW(CheckedSub(kMin, 1), RunTimeError);
    EXPECT_THROW(CheckedSub(kMax, -1), RunTimeError);
    EXPECT_THROW(CheckedSub(0, kMin), RunTimeError);
}

}  // namespace
}  // namespace plimo
