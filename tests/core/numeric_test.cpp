/*
 * Exercises whole-number and real parsing, float formatting, rounding, checked arithmetic and the
 * floating-point control word. Most checks are tables: a row struct holds the input and the
 * expected outcome, a fixture receives one row, and a single parameterized body runs it. The
 * decimal separator is state that outlives a test, so tests whose result depends on it set it
 * first. The last test holds two digit generators against each other on random values.
 */
#include "core/numeric.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "test_support.h"

using namespace Qt::StringLiterals;

namespace lanyue {
namespace {

// The text is UTF-16, so a row can hold non-ASCII input such as full-width digits and reach the
// parser without a conversion.
struct IntCase {
    const char* name;
    const char16_t* text;
    std::optional<std::int32_t> expected;  // nullopt: the parse fails
};

class WholeNumberParse : public ::testing::TestWithParam<IntCase> {};

TEST_P(WholeNumberParse, GivesValueOrFails) {
    const IntCase& c = GetParam();
    // No row expects 12345, so a parse that reports success without writing its result fails the
    // comparison below.
    std::int32_t value = 12345;
    const bool ok = TryStrToInt(QStringView(c.text), value);
    // An ASSERT, not an EXPECT: it leaves the test on a mismatch, so the optional below is never
    // dereferenced while empty.
    ASSERT_EQ(ok, c.expected.has_value());
    if (ok) {
        EXPECT_EQ(value, *c.expected);
    }
}

// Decimal text is bounded by the signed range, but hexadecimal text fills the 32-bit pattern, so
// $FFFFFFFF is -1 and $80000000 is the minimum. The limit is on the value and not the digit count:
// $000000001 has nine digits and gives 1, while $100000000 needs 33 bits and fails. Blanks may
// lead but not trail, and a sign goes before the prefix.
INSTANTIATE_TEST_SUITE_P(
    Texts, WholeNumberParse,
    ::testing::Values(
        IntCase{"LeadingBlank", u" 12", 12}, IntCase{"TrailingBlankFails", u"12 ", std::nullopt},
        IntCase{"Plus", u"+7", 7}, IntCase{"Minus", u"-3", -3}, IntCase{"Dollar", u"$1F", 31},
        IntCase{"LowerX", u"x1f", 31}, IntCase{"UpperX", u"X10", 16}, IntCase{"ZeroX", u"0x10", 16},
        IntCase{"ZeroUpperX", u"0X10", 16}, IntCase{"NegativeHex", u"-$10", -16},
        IntCase{"HexAllOnesIsMinusOne", u"$FFFFFFFF", -1},
        IntCase{"HexSignBit", u"$80000000", INT32_MIN},
        IntCase{"HexLeadingZeros", u"$000000001", 1},
        IntCase{"HexNineDigitsFails", u"$100000000", std::nullopt},
        IntCase{"LeadingZeros", u"007", 7}, IntCase{"Max", u"2147483647", INT32_MAX},
        IntCase{"AboveMaxFails", u"2147483648", std::nullopt},
        IntCase{"Min", u"-2147483648", INT32_MIN},
        IntCase{"BelowMinFails", u"-2147483649", std::nullopt},
        IntCase{"HugeFails", u"99999999999999999999999", std::nullopt},
        IntCase{"EmptyFails", u"", std::nullopt}, IntCase{"BlankFails", u" ", std::nullopt},
        IntCase{"SignOnlyFails", u"+", std::nullopt},
        IntCase{"PrefixOnlyFails", u"$", std::nullopt},
        IntCase{"ZeroXOnlyFails", u"0x", std::nullopt},
        IntCase{"TrailingLetterFails", u"12a", std::nullopt},
        IntCase{"TabFails", u"\t12", std::nullopt},
        IntCase{"BlankAfterSignFails", u"- 3", std::nullopt},
        IntCase{"FullWidthDigitsFail", u"１２", std::nullopt},
        IntCase{"DecimalPointFails", u"1.0", std::nullopt}),
    test::RowName());

// Shares its suite name with the table above but not its fixture; the rows run under the "Texts/"
// prefix, so the two do not clash.
TEST(WholeNumberParse, StrToIntRaisesConversionError) {
    try {
        StrToInt(u"abc");
        // Reached only when nothing was thrown; without it a missing error would pass unnoticed.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), u"'abc' is not a valid integer value"_s);
    }
    EXPECT_EQ(StrToIntOr(u"x", -1), -1);
}

struct RealCase {
    const char* name;
    const char16_t* text;
    // Expected values need the L suffix: 0.1 written as a double is a different number from the
    // extended nearest 0.1, and the comparison is exact.
    std::optional<Extended> expected;
};

class RealParse : public ::testing::TestWithParam<RealCase> {
protected:
    // Set before each row, because a separator chosen by another test would otherwise still be in
    // force.
    void SetUp() override { SetDecimalSeparator(QLatin1Char('.')); }
};

TEST_P(RealParse, GivesNearestExtendedOrFails) {
    const RealCase& c = GetParam();
    Extended value = 0;
    const bool ok = TryStrToFloat(QStringView(c.text), value);
    ASSERT_EQ(ok, c.expected.has_value());
    if (ok) {
        // Exact equality with no tolerance, so an error in the last bit fails. Zeros of either
        // sign compare equal.
        EXPECT_EQ(value, *c.expected);
    }
}

// The endless exponents do not fit in 64 bits themselves. A positive one fails as out of range, a
// negative one gives zero, and a zero mantissa stays zero whatever its exponent. 1e5000 has a
// readable exponent but lies beyond the largest extended, about 1.19e4932.
INSTANTIATE_TEST_SUITE_P(
    Texts, RealParse,
    ::testing::Values(
        RealCase{"Plain", u"12.5", 12.5L}, RealCase{"BlanksAround", u"  12.5  ", 12.5L},
        RealCase{"Integer", u"20", 20.0L}, RealCase{"Exponent", u"-1e3", -1000.0L},
        RealCase{"SignedExponent", u"1E+2", 100.0L}, RealCase{"NegativeExponent", u"25e-1", 2.5L},
        RealCase{"NoIntegerPart", u".5", 0.5L}, RealCase{"NoFraction", u"5.", 5.0L},
        RealCase{"NearestExtended", u"0.1", 0.1L}, RealCase{"Plus", u"+4", 4.0L},
        RealCase{"EmptyFails", u"", std::nullopt}, RealCase{"PointOnlyFails", u".", std::nullopt},
        RealCase{"BareExponentFails", u"1e", std::nullopt},
        RealCase{"ExponentOnlyFails", u"e5", std::nullopt},
        RealCase{"PercentFails", u"20%", std::nullopt},
        RealCase{"CommaFailsInCLocale", u"1,5", std::nullopt},
        RealCase{"InnerBlankFails", u"1 2", std::nullopt},
        RealCase{"BeyondExtendedFails", u"1e5000", std::nullopt},
        RealCase{"FractionAndExponent", u"123.45e-6", 123.45e-6L},
        RealCase{"LongFraction", u"3.14159265358979323846264338327950288",
                 3.14159265358979323846264338327950288L},
        RealCase{"EndlessExponentFails", u"1e99999999999999999999", std::nullopt},
        RealCase{"EndlessNegativeExponentIsZero", u"-1e-99999999999999999999", -0.0L},
        RealCase{"ZeroWithEndlessExponent", u"0.0e99999999999999999999", 0.0L},
        RealCase{"InfinityFails", u"inf", std::nullopt},
        RealCase{"HexFails", u"$10", std::nullopt}),
    test::RowName());

// The separator replaces the point and is not an addition to it: "1.5" is refused while the comma
// is set, and formatting writes the comma too.
TEST(RealParseLocale, UsesTheLocaleSeparator) {
    SetDecimalSeparator(QLatin1Char(','));
    Extended value = 0;
    EXPECT_TRUE(TryStrToFloat(u"1,5", value));
    EXPECT_EQ(value, 1.5L);
    EXPECT_FALSE(TryStrToFloat(u"1.5", value));
    EXPECT_EQ(FormatFloat(u"0.00", 1.125L), u"1,13"_s);
    // Puts the point back for later tests. The checks above are EXPECTs, so a failed one still
    // reaches this line.
    SetDecimalSeparator(QLatin1Char('.'));
}

TEST(RealParseLocale, StrToFloatRaisesConversionError) {
    SetDecimalSeparator(QLatin1Char('.'));
    try {
        StrToFloat(u"20%");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), u"'20%' is not a valid floating point value"_s);
    }
}

struct FormatCase {
    const char* name;
    const char16_t* pattern;
    // Held as Extended so that a row can widen a single or a double and keep that type's own
    // error. The double 1.005 is 1.00499999999999989 at 18 digits and shows as 1.00, while the
    // extended one shows as 1.01.
    Extended value;
    const char16_t* expected;
};

class FormatFloatRule : public ::testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override { SetDecimalSeparator(QLatin1Char('.')); }
};

TEST_P(FormatFloatRule, RoundsAtEighteenDigitsThenHalfAwayFromZero) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatFloat(c.pattern, c.value), QString::fromUtf16(c.expected));
}

// The sign is dropped when the shown digits are all zero, as for -0.001. Halves go away from zero
// here, so 2.5 without decimals gives 3, where Round gives 2.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatFloatRule,
    ::testing::Values(
        FormatCase{"ExactHalfRoundsUp", u"0.00", 1.125L, u"1.13"},
        FormatCase{"ExactHalfBelowOne", u"0.00", 0.875L, u"0.88"},
        // The single nearest 1.005 lies below it: 1.00499999…
        FormatCase{"SingleOneOhOhFive", u"0.00", static_cast<Extended>(1.005f), u"1.00"},
        // The extended nearest 1.005 shows as 1.00500000000000000 at 18 digits.
        FormatCase{"ExtendedOneOhOhFive", u"0.00", 1.005L, u"1.01"},
        FormatCase{"DoubleOneOhOhFive", u"0.00", static_cast<Extended>(1.005), u"1.00"},
        FormatCase{"SingleShare", u"0.00", static_cast<Extended>(1.125f), u"1.13"},
        FormatCase{"CarryIntoNewDigit", u"0.00", 9.995L, u"10.00"},
        FormatCase{"Zero", u"0.00", 0.0L, u"0.00"}, FormatCase{"Whole", u"0.00", 2.0L, u"2.00"},
        FormatCase{"Negative", u"0.00", -1.125L, u"-1.13"},
        FormatCase{"NegativeShowingZero", u"0.00", -0.001L, u"0.00"},
        FormatCase{"NegativeZero", u"0.00", -0.0L, u"0.00"},
        FormatCase{"SmallRoundsUp", u"0.00", 0.005L, u"0.01"},
        FormatCase{"SmallRoundsDown", u"0.00", 0.0049L, u"0.00"},
        FormatCase{"Tiny", u"0.00", 1e-30L, u"0.00"},
        FormatCase{"Large", u"0.00", 123456.789L, u"123456.79"},
        FormatCase{"Huge", u"0.00", 1e20L, u"100000000000000000000.00"},
        FormatCase{"Total", u"0.00", static_cast<Extended>(25412.8515625f), u"25412.85"},
        FormatCase{"OneDecimal", u"0.0", 0.05L, u"0.1"},
        FormatCase{"OneDecimalLevelCorrection", u"0.0", 3.99999804L, u"4.0"},
        FormatCase{"OneDecimalNegative", u"0.0", -98.04L, u"-98.0"},
        FormatCase{"NoDecimals", u"0", 2.5L, u"3"}),
    test::RowName());

// A tie goes to the even neighbour, so 1.5 and 2.5 both give 2. The last case would give 3 if the
// extended value were rounded directly.
TEST(Rounding, RoundToHalvesGoToEven) {
    EXPECT_EQ(Round(0.5L), 0);
    EXPECT_EQ(Round(1.5L), 2);
    EXPECT_EQ(Round(2.5L), 2);
    EXPECT_EQ(Round(-1.5L), -2);
    EXPECT_EQ(Round(436.5L), 436);
    // Rounded to double first: a hair above 2.5 in extended is 2.5 in double.
    EXPECT_EQ(Round(2.5L + 0x1p-60L), 2);
}

TEST(Rounding, TruncDropsTheFractionTowardZero) {
    EXPECT_EQ(Trunc(2.9L), 2);
    EXPECT_EQ(Trunc(-2.9L), -2);
    // Exactly -2^63 is the lowest value that fits, so it must be accepted and not treated as out
    // of range.
    EXPECT_EQ(Trunc(-9223372036854775808.0L), INT64_MIN);
}

struct ErrorCase {
    const char* name;
    // A callable, so that the failing operation runs inside the test's try block and not while the
    // table is built.
    std::function<void()> action;
    const char16_t* message;
};

class ArithmeticErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ArithmeticErrors, RaiseTheirMessage) {
    try {
        GetParam().action();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QString::fromUtf16(GetParam().message));
    }
}

// The integer rows go just past the range: INT64_MAX / 2 + 1 is 2^62, and doubling it gives 2^63,
// one above the maximum. Zero by zero has a different message from a nonzero value by zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArithmeticErrors,
    ::testing::Values(
        ErrorCase{"DivisionByZero", [] { Divide(1, 0); }, u"Floating point division by zero"},
        ErrorCase{"ZeroByZero", [] { Divide(0, 0); }, u"Invalid floating point operation"},
        ErrorCase{"SingleOverflow", [] { ToSingle(1e39L); }, u"Floating point overflow"},
        ErrorCase{"TruncBeyond64Bits", [] { Trunc(1e19L); }, u"Invalid floating point operation"},
        ErrorCase{"RoundBeyond64Bits", [] { Round(-1e19L); }, u"Invalid floating point operation"},
        ErrorCase{"AddOverflow", [] { Add(INT64_MAX, 1); }, u"Integer overflow"},
        ErrorCase{"SubOverflow", [] { Sub(INT64_MIN, 1); }, u"Integer overflow"},
        ErrorCase{"MulOverflow", [] { Mul(INT64_MAX / 2 + 1, 2); }, u"Integer overflow"}),
    test::RowName());

// The largest single passes through unchanged, and a value too small for a single becomes zero
// without an error, unlike one too large.
TEST(Single, RoundsOnceToNearest) {
    EXPECT_EQ(ToSingle(0.7L), 0.699999988079071044921875f);
    EXPECT_EQ(ToSingle(static_cast<Extended>(FLT_MAX)), FLT_MAX);
    EXPECT_EQ(ToSingle(1e-50L), 0.0f);
}

// Whatever word the caller leaves (53 bits, as a thread Windows starts has
// it), a quotient inside the guard has the full 64-bit significand, and the
// caller's word comes back after it.
TEST(StandardFloatingPoint, GivesFullPrecisionAndRestoresTheCaller) {
    // Volatile operands keep the compiler from working out the quotients in advance, so each
    // division runs under the control word then in force.
    volatile Extended one = 1;
    volatile Extended three = 3;
    StandardFloatingPoint::SetControlWord(0x027F);
    const Extended caller = one / three;
    Extended inside = 0;
    {
        // The guard acts for the length of this block: the caller's word returns at the closing
        // brace, so it has to be read after that.
        const StandardFloatingPoint standard;
        EXPECT_EQ(StandardFloatingPoint::ControlWord(), StandardFloatingPoint::kControlWord);
        inside = one / three;
    }
    const std::uint16_t after = StandardFloatingPoint::ControlWord();
    // Sets the standard word before the checks, so that they and later tests do not run with the
    // reduced precision. The caller's word must already be saved in "after" by then.
    StandardFloatingPoint::SetControlWord(StandardFloatingPoint::kControlWord);
    EXPECT_EQ(after, 0x027F);
    EXPECT_EQ(inside, 1.0L / 3.0L);
    EXPECT_NE(caller, inside);  // the caller's word does take effect
}

TEST(IntegerText, DecimalWithMinus) {
    EXPECT_EQ(IntToStr(0), u"0"_s);
    EXPECT_EQ(IntToStr(-5), u"-5"_s);
    // The magnitude of INT64_MIN does not fit in a signed 64-bit integer, so negating first and
    // then writing digits would not work.
    EXPECT_EQ(IntToStr(INT64_MIN), u"-9223372036854775808"_s);
    // Division truncates toward zero: -3.5 becomes -3, where flooring would give -4.
    EXPECT_EQ(Div(-7, 2), -3);
}

}  // namespace
}  // namespace lanyue

namespace lanyue {
namespace {

// The exact 128-bit digit generator must agree with printf's correctly
// rounded digits everywhere it accepts a value.
TEST(SignificantDigits, FastFormAgreesWithPrintf) {
    // A fixed seed repeats the same values on each run of a build, so a failure can be reproduced.
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<int> exponents(-70, 70);
    int accepted = 0;
    for (int i = 0; i < 200000; ++i) {
        Extended value;
        if (i % 2 == 0) {
            // Single values, as the ratios and shares are.
            const float single =
                std::ldexp(static_cast<float>(random() >> 40) + 1.0f, exponents(random) / 2);
            value = single;
        } else {
            // Setting the lowest bit rules out zero and makes the integer odd, so a large one
            // needs the full 64-bit significand.
            value = std::ldexp(static_cast<Extended>(random() | 1), exponents(random) - 64);
        }
        // The buffers have no room for a terminating zero, which is why the strings below are
        // built with an explicit length.
        char fast[kSignificantDigits], slow[kSignificantDigits];
        int fastExponent = 0, slowExponent = 0;
        // The fast form may decline a value by returning false; such values are skipped, since
        // there is nothing to compare.
        if (!detail::FastSignificantDigits(value, fast, fastExponent)) continue;
        ++accepted;
        detail::SlowSignificantDigits(value, slow, slowExponent);
        ASSERT_EQ(std::string(fast, kSignificantDigits), std::string(slow, kSignificantDigits))
            << static_cast<double>(value);
        // Digits alone do not fix the value: 1.5 and 15 have the same ones and differ only in the
        // exponent.
        ASSERT_EQ(fastExponent, slowExponent) << static_cast<double>(value);
    }
    // More than half of the 200,000 values must be accepted, or a fast form that declined nearly
    // everything would pass with little compared.
    EXPECT_GT(accepted, 100000);
}

}  // namespace
}  // namespace lanyue
