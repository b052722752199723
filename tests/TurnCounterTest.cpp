// The turn counter, which is the text of the TURNS label: how it advances, how its numbers are
// written, which texts it refuses, and the 16-bit arithmetic that refuses to wrap.
#include "RulesTestSupport.h"

#include "rules/Checked.h"
#include "rules/GameState.h"
#include "rules/RunTimeError.h"
#include "rules/TurnCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace plimo {
namespace {

class TurnCounterTest : public testing::Test {
protected:
    TurnCounterTest() { ResetGameState(state); }

    GameState state;
    FakeWindow window{state};
};

TEST_F(TurnCounterTest, CountsFromTurnsInPlainDecimal)
{
    std::vector<std::string> expected;
    for (int press = 1; press <= 300; ++press) {
        AdvanceTurnCounter(window);
        expected.push_back(std::to_string(press));
    }
    EXPECT_EQ(window.counterWrites, expected);
    EXPECT_EQ(window.counterText, "300");
}

struct NextCase {
    std::string_view name;
    std::string_view before;
    std::string_view after;
};

void PrintTo(const NextCase& value, std::ostream* out) { *out << value.name; }

const NextCase kNextCases[] = {
    {"NineToTen", "9", "10"},
    {"TwentyNineToThirty", "29", "30"},
    {"NinetyNineToHundred", "99", "100"},
    {"FiveNinesToHundredThousand", "99999", "100000"},
    {"BelowTenToTheFifteenth", "999999999999999", "1000000000000000"},
    {"TenToTheFifteenth", "1000000000000000", "1000000000000001"},
};

class CounterNextTest : public testing::TestWithParam<NextCase> {};

TEST_P(CounterNextTest, WritesThePlainDigitsOfTheNextCount)
{
    GameState state;
    ResetGameState(state);
    FakeWindow window(state);
    window.counterText = GetParam().before;

    AdvanceTurnCounter(window);

    EXPECT_EQ(window.counterWrites, std::vector<std::string>{std::string(GetParam().after)});
}

INSTANTIATE_TEST_SUITE_P(TurnCounter, CounterNextTest, testing::ValuesIn(kNextCases),
                         [](const testing::TestParamInfo<NextCase>& info) { return std::string(info.param.name); });

TEST(TurnCounter, LargeCountsStayPlainDigits)
{
    EXPECT_EQ(CounterText(100000.0), "100000");
    EXPECT_EQ(CounterText(1e15), "1000000000000000");
    EXPECT_EQ(CounterText(1e20), "100000000000000000000");
}

// Only the exact text "TURNS" starts the count; every other text must be a number.
struct BadTextCase {
    std::string_view name;
    std::string_view text;
};

void PrintTo(const BadTextCase& value, std::ostream* out) { *out << value.name; }

const BadTextCase kBadTextCases[] = {
    {"Letters", "abc"},      {"Empty", ""},           {"TrailingLetter", "12x"}, {"NotANumber", "nan"},
    {"Infinity", "inf"},     {"LowerCase", "turns"},  {"MixedCase", "Turns"},    {"LeadingSpace", " TURNS"},
    {"TrailingSpace", "TURNS "},
};

class CounterBadTextTest : public testing::TestWithParam<BadTextCase> {};

TEST_P(CounterBadTextTest, IsARunTimeErrorAndWritesNothing)
{
    GameState state;
    ResetGameState(state);
    FakeWindow window(state);
    window.counterText = GetParam().text;

    EXPECT_THROW(AdvanceTurnCounter(window), RunTimeError);

    EXPECT_TRUE(window.counterWrites.empty());
    EXPECT_EQ(window.counterText, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(TurnCounter, CounterBadTextTest, testing::ValuesIn(kBadTextCases),
                         [](const testing::TestParamInfo<BadTextCase>& info) { return std::string(info.param.name); });

constexpr std::int16_t kMin = std::numeric_limits<std::int16_t>::min();
constexpr std::int16_t kMax = std::numeric_limits<std::int16_t>::max();

TEST(Checked, AddIsExactInsideTheLimitsAndThrowsBeyondThem)
{
    EXPECT_EQ(CheckedAdd(std::int16_t{kMax - 1}, 1), kMax);
    EXPECT_EQ(CheckedAdd(std::int16_t{kMin + 1}, -1), kMin);
    EXPECT_EQ(CheckedAdd(kMax, kMin), -1);
    EXPECT_EQ(CheckedAdd(3, -1), 2);
    EXPECT_THROW(CheckedAdd(kMax, 1), RunTimeError);
    EXPECT_THROW(CheckedAdd(kMin, -1), RunTimeError);
    EXPECT_THROW(CheckedAdd(kMax, kMax), RunTimeError);
}

TEST(Checked, SubIsExactInsideTheLimitsAndThrowsBeyondThem)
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
