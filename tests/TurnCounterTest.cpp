// The turn counter, which is the text of the TURNS label: how it advances, how its numbers are
// written, and which texts it refuses.
#include "RulesTestSupport.h"

#include "rules/GameState.h"
#include "rules/RunTimeError.h"
#include "rules/TurnCounter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace plimo {
namespace {

// A fresh game and its fake window, the counter at "TURNS".
class TurnCounterTest : public testing::Test {
protected:
    // The members are already built when this body runs, so window is constructed from state
    // before the reset.
    TurnCounterTest() { ResetGameState(state); }

    // Declared before window because members are built in declaration order and window's
    // initialiser uses state.
    GameState state;
    FakeWindow window{state};
};

TEST_F(TurnCounterTest, CountsFromTurnsInPlainDecimal)
{
    // One text is added per press, so comparing the whole list catches a skipped, doubled or
    // misformatted write at any step. The run to 300 crosses from one digit to two at 10 and to
    // three at 100.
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

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure.
void PrintTo(const NextCase& value, std::ostream* out) { *out << value.name; }

const NextCase kNextCases[] = {
    {"NineToTen", "9", "10"},
    {"TwentyNineToThirty", "29", "30"},
    {"NinetyNineToHundred", "99", "100"},
    {"FiveNinesToHundredThousand", "99999", "100000"},
    {"BelowTenToTheFifteenth", "999999999999999", "1000000000000000"},
    {"TenToTheFifteenth", "1000000000000000", "1000000000000001"},
};

// WithParamInterface adds the parameter to the existing fixture, so these cases reuse its reset
// state and window.
class TurnCounterNextTest : public TurnCounterTest, public testing::WithParamInterface<NextCase> {};

TEST_P(TurnCounterNextTest, WritesThePlainDigitsOfTheNextCount)
{
    // Set directly to put the counter at a chosen count, so the single entry expected below has to
    // come from the advance.
    window.counterText = GetParam().before;

    AdvanceTurnCounter(window);

    EXPECT_EQ(window.counterWrites, std::vector<std::string>{std::string(GetParam().after)});
}

INSTANTIATE_TEST_SUITE_P(TurnCounter, TurnCounterNextTest, testing::ValuesIn(kNextCases), test::CaseName());

TEST_F(TurnCounterTest, LargeCountsStayPlainDigits)
{
    // The value 1e20 is past the largest unsigned 64-bit integer, about 1.8e19, so this result
    // cannot come from a conversion through such an integer. A double holds 1e20 exactly, hence
    // the clean zeros.
    EXPECT_EQ(FormatCount(100000.0), "100000");
    EXPECT_EQ(FormatCount(1e15), "1000000000000000");
    EXPECT_EQ(FormatCount(1e20), "100000000000000000000");
}

// Only the exact text "TURNS" starts the count; every other text must be a number.
struct BadTextCase {
    std::string_view name;
    std::string_view text;
};

void PrintTo(const BadTextCase& value, std::ostream* out) { *out << value.name; }

// The standard number parsers accept "nan" and "inf", and stop after the 12 in "12x", so a
// successful parse alone does not make a text valid.
const BadTextCase kBadTextCases[] = {
    {"Letters", "abc"},      {"Empty", ""},           {"TrailingLetter", "12x"}, {"NotANumber", "nan"},
    {"Infinity", "inf"},     {"LowerCase", "turns"},  {"MixedCase", "Turns"},    {"LeadingSpace", " TURNS"},
    {"TrailingSpace", "TURNS "},
};

class TurnCounterBadTextTest : public TurnCounterTest, public testing::WithParamInterface<BadTextCase> {};

TEST_P(TurnCounterBadTextTest, IsARunTimeErrorAndWritesNothing)
{
    window.counterText = GetParam().text;

    EXPECT_THROW(AdvanceTurnCounter(window), RunTimeError);

    // The refusal has to come before any write: a failed advance leaves the old text standing.
    EXPECT_TRUE(window.counterWrites.empty());
    EXPECT_EQ(window.counterText, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(TurnCounter, TurnCounterBadTextTest, testing::ValuesIn(kBadTextCases), test::CaseName());

}  // namespace
}  // namespace plimo
