/*
 * Tests the decimal number type: reading typed text into a Decimal, exact addition, normalised
 * equality, comparison, a running sum that must agree with Decimal's own arithmetic, and division
 * rounded to a number of places. Most tests are parameterised. A case struct holds inputs and
 * expected text, a TestWithParam fixture runs one case, and an INSTANTIATE list supplies the
 * cases. Expected results are compared as ToText strings, so trailing zeros and negative zero show
 * up as differences. D reads literals that must be valid numbers.
 */
#include "common/text/decimal.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zore {
namespace {

struct ReadCase {
    const char* text;
    // The number's expected ToText form. Reading must fail when this is null.
    const char* read;  // ToText of the number; nullptr: no number
};

class ReadDecimalTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadDecimalTest, ReadsTypedNumbersAndNothingElse) {
    const ReadCase& c = GetParam();
    const std::optional<Decimal> number = ReadDecimal(c.text);
    if (c.read == nullptr) {
        // Google Test evaluates the streamed message only when the expectation fails, which
        // happens only when number holds a value, so *number is never taken on an empty optional.
        EXPECT_FALSE(number) << "\"" << c.text << "\" read as " << ToText(*number);
    } else {
        // ASSERT stops the test here, so the next line never dereferences an empty optional.
        ASSERT_TRUE(number) << "\"" << c.text << "\"";
        EXPECT_EQ(ToText(*number), c.read) << "\"" << c.text << "\"";
    }
}

// Accepted forms include surrounding blanks, a comma or a point as separator, a leading plus,
// leading and trailing zeros ("007.100" gives 7.1), a bare ".5" or "5.", and negative zero printed
// as "0". A 30-digit integer part must survive exactly. Rejected forms include empty or blank
// text, a lone point or sign, two separators, a digit gap, an exponent, doubled signs, a blank
// after the sign, hex, a trailing unit and non-ASCII bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadDecimalTest,
    testing::Values(ReadCase{"6", "6"}, ReadCase{"  6.5\t", "6.5"}, ReadCase{"2,25", "2.25"},
                    ReadCase{"+3", "3"}, ReadCase{"-1,50", "-1.5"}, ReadCase{"007.100", "7.1"},
                    ReadCase{".5", "0.5"}, ReadCase{"5.", "5"}, ReadCase{"-0", "0"},
                    ReadCase{"-0,000", "0"}, ReadCase{"0.05", "0.05"},
                    ReadCase{"123456789012345678901234567890.5",
                             "123456789012345678901234567890.5"},
                    ReadCase{"", nullptr}, ReadCase{"   ", nullptr}, ReadCase{"N.A.", nullptr},
                    ReadCase{".", nullptr}, ReadCase{"-", nullptr}, ReadCase{"1.2.3", nullptr},
                    ReadCase{"1,2.3", nullptr}, ReadCase{"1 000", nullptr},
                    ReadCase{"1e3", nullptr}, ReadCase{"--1", nullptr}, ReadCase{"+-1", nullptr},
                    ReadCase{"- 1", nullptr}, ReadCase{"0x10", nullptr}, ReadCase{"3h", nullptr},
                    ReadCase{"\xC2\xBD", nullptr}));

Decimal D(const char* text) {
    // value() throws std::bad_optional_access on a text that is not a number, so a mistyped
    // literal fails the test instead of passing quietly.
    return ReadDecimal(text).value();
}

struct SumCase {
    const char* a;
    const char* b;
    const char* sum;
};

class DecimalSumTest : public testing::TestWithParam<SumCase> {};

// Each pair is added in both orders, so the sum must also not depend on which operand comes first
// or on which has more places.
TEST_P(DecimalSumTest, AddsExactlyWhateverTheSignsAndScales) {
    const SumCase& c = GetParam();
    EXPECT_EQ(ToText(D(c.a) + D(c.b)), c.sum);
    EXPECT_EQ(ToText(D(c.b) + D(c.a)), c.sum);
}

// 0.1 + 0.2 must be exactly 0.3. 99.99 + 0.01 carries into a new digit and drops to "100". The
// last sum has 21 digits, past the 64-bit range.
INSTANTIATE_TEST_SUITE_P(
    Sums, DecimalSumTest,
    testing::Values(SumCase{"0.1", "0.2", "0.3"}, SumCase{"2.5", "3.5", "6"},
                    SumCase{"99.99", "0.01", "100"}, SumCase{"1", "-1", "0"},
                    SumCase{"1.25", "-3", "-1.75"}, SumCase{"-0.5", "-0.25", "-0.75"},
                    SumCase{"1000", "-0.001", "999.999"}, SumCase{"0", "0,7", "0.7"},
                    SumCase{"99999999999999999999", "1", "100000000000000000000"}));

// Equality is by value after normalising: a zero sum, negative zero and a default Decimal{} are
// all equal, and 2.50 equals 2,5.
TEST(DecimalTest, ResultsAreNormalisedSoEqualNumbersAreEqual) {
    EXPECT_EQ(D("0.5") + D("0.5"), D("1"));
    EXPECT_EQ(D("1.5") + D("-1.5"), Decimal{});
    EXPECT_EQ(D("-0.0"), Decimal{});
    EXPECT_EQ(D("2.50"), D("2,5"));
}

// The running sum keeps small sums in one integer; whatever the terms, it
// must give what Decimal's own arithmetic gives.
struct RunningSumCase {
    std::vector<const char*> texts;
    const char* total;
};

class RunningSumTest : public testing::TestWithParam<RunningSumCase> {};

TEST_P(RunningSumTest, AgreesWithDecimalArithmetic) {
    const RunningSumCase& c = GetParam();
    DecimalSum sum;
    Decimal expected;
    for (const char* text : c.texts) {
        const std::optional<Decimal> number = ReadDecimal(text);
        // AddText must accept exactly the texts ReadDecimal accepts. Only accepted texts join the
        // reference sum, so a rejected text must leave the running sum unchanged.
        EXPECT_EQ(sum.AddText(text), number.has_value()) << text;
        if (number) expected = expected + *number;
    }
    EXPECT_EQ(ToText(sum.Total()), c.total);
    EXPECT_EQ(sum.Total(), expected);
    // The running sum's own division must match the free DivideRoundHalfUp on the reference total
    // for each divisor, including a negative one, and for each place count.
    for (const long divisor : {1L, 2L, 3L, 7L, 1000L, -4L})
        for (const int places : {0, 2, 5})
            EXPECT_EQ(sum.DivideRoundHalfUp(divisor, places),
                      DivideRoundHalfUp(expected, divisor, places))
                << "/ " << divisor << " to " << places;
}

// In the third case the blank, "N.A." and empty texts are skipped: 2.5 + 3.25 - 0.75 + 7 = 12. Two
// 18-digit nines give a 19-digit sum. -9223372036854775808 is the smallest 64-bit signed value. In
// the last case two malformed texts are skipped and a 26-digit 1 adds to give 2.5.
INSTANTIATE_TEST_SUITE_P(
    Sequences, RunningSumTest,
    testing::Values(
        RunningSumCase{{}, "0"}, RunningSumCase{{"0.1", "0.2"}, "0.3"},
        RunningSumCase{{" 2,5", "+3.25 ", "-0.75", "N.A.", "", "7."}, "12"},
        RunningSumCase{{"-4.69", "0.005"}, "-4.685"},
        // Past 18 digits, in the terms or in the sum, and back.
        RunningSumCase{{"999999999999999999", "999999999999999999"}, "1999999999999999998"},
        RunningSumCase{{"123456789012345678901234567890.5", "-123456789012345678901234567890"},
                       "0.5"},
        RunningSumCase{{"0.000000000000000001", "100000000", "-0.000000000000000001"}, "100000000"},
        RunningSumCase{{"-9223372036854775808", "1"}, "-9223372036854775807"},
        RunningSumCase{{"1.5", "1,2.3", "--1", "00000000000000000000000001"}, "2.5"}));

struct CompareCase {
    const char* a;
    const char* b;
    // Expected sign of Compare(a, b): -1, 0 or 1.
    int sign;
};

class DecimalCompareTest : public testing::TestWithParam<CompareCase> {};

TEST_P(DecimalCompareTest, OrdersByValue) {
    const CompareCase& c = GetParam();
    // Only the sign of Compare is checked, so any negative or positive result passes. Each pair is
    // also checked reversed for the opposite sign.
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    EXPECT_EQ(sign(Compare(D(c.a), D(c.b))), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(Compare(D(c.b), D(c.a))), -c.sign) << c.b << " vs " << c.a;
}

// Ordering is by value, not by text: "2" is below "10" and "0.09" below "0.1". Among negatives the
// larger magnitude is smaller, so -10 < -2.
INSTANTIATE_TEST_SUITE_P(Pairs, DecimalCompareTest,
                         testing::Values(CompareCase{"2", "10", -1}, CompareCase{"2.5", "2.50", 0},
                                         CompareCase{"-0", "0", 0}, CompareCase{"-3", "2", -1},
                                         CompareCase{"-10", "-2", -1},
                                         CompareCase{"0.09", "0.1", -1},
                                         CompareCase{"1.001", "1", 1},
                                         CompareCase{"-1,5", "-1.4", -1}));

struct DivideCase {
    const char* value;
    long divisor;
    int places;
    const char* quotient;
};

class DecimalDivideTest : public testing::TestWithParam<DivideCase> {};

TEST_P(DecimalDivideTest, RoundsHalvesAwayFromZero) {
    const DivideCase& c = GetParam();
    EXPECT_EQ(ToText(DivideRoundHalfUp(D(c.value), c.divisor, c.places)), c.quotient)
        << c.value << " / " << c.divisor;
}

// 20 / 3 = 6.666… gives 6.67, and 4.69 / 2 = 2.345 gives 2.35, while 4.689 / 2 = 2.3445 gives
// 2.34. -0.001 rounds to "0", not "-0", and 7 / -2 gives -3.5. With 0 places, 2.5 gives 3. A
// 23-digit value divided by 10^11 keeps 1000000000, and 9 divided by the largest long rounds to 0.
INSTANTIATE_TEST_SUITE_P(
    Quotients, DecimalDivideTest,
    testing::Values(DivideCase{"6", 2, 2, "3"}, DivideCase{"13", 2, 2, "6.5"},
                    DivideCase{"10", 3, 2, "3.33"}, DivideCase{"20", 3, 2, "6.67"},
                    // Exact halves at the third place, where binary floating
                    // point rounds 1.005 and 2.675 down.
                    DivideCase{"1.005", 1, 2, "1.01"}, DivideCase{"2.675", 1, 2, "2.68"},
                    DivideCase{"4.69", 2, 2, "2.35"}, DivideCase{"4.689", 2, 2, "2.34"},
                    DivideCase{"0.01", 3, 2, "0"}, DivideCase{"0.015", 1, 2, "0.02"},
                    DivideCase{"0.0149999", 1, 2, "0.01"}, DivideCase{"-4.69", 2, 2, "-2.35"},
                    DivideCase{"-0.001", 1, 2, "0"}, DivideCase{"7", -2, 2, "-3.5"},
                    DivideCase{"2.5", 1, 0, "3"}, DivideCase{"0", 5, 2, "0"},
                    DivideCase{"100000000000000000000.01", 100000000000, 2, "1000000000"},
                    DivideCase{"9", 9223372036854775807L, 2, "0"}));

}  // namespace
}  // namespace zore
