/*
 * Checks curves and growth tables against the single calculations they must agree with. The curve
 * test types each x into a copy of the form, evaluates that copy and compares it with the matching
 * point, so the figures themselves are not written down here. Point counts and range texts have
 * tables of their own, because a curve's length must equal CurvePointCount and a parsed text
 * yields the same CurveRange that ComputeCurve takes. The growth tests work alike: each row must
 * equal a projection whose target level is that row's level.
 */
#include "core/curve.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

#include "core/memory_form.h"
#include "test_support.h"

namespace lanyue {
namespace {

using namespace Qt::StringLiterals;

// Each point of a curve is the evaluation of the sheet with x typed into the
// field; rows that do not complete are part of the curve too.
struct CurveCase {
    const char* name;
    const Field* field;
    CurveRange range;
    // Typed into the form before the curve is computed. Fields not named here keep the values a
    // new MemoryForm starts with.
    std::vector<std::pair<const Field*, const char16_t*>> sheet;
    int incomplete;  // points whose calculation does not complete
};

class Curves : public ::testing::TestWithParam<CurveCase> {};

TEST_P(Curves, AreTheSheetEvaluatedAtEachValue) {
    const CurveCase& c = GetParam();
    // The separator is a shared setting, so it is fixed here instead of depending on which test
    // ran before.
    SetDecimalSeparator(QLatin1Char('.'));
    MemoryForm form(kMainFields);
    for (const auto& [field, text] : c.sheet) form.setValue(*field, QString::fromUtf16(text));
    const std::vector<CurvePoint> curve = ComputeCurve(form, *c.field, c.range);
    // Asserted before the loop, because a short or empty curve would otherwise pass with few
    // comparisons or none.
    ASSERT_EQ(std::int64_t(curve.size()), CurvePointCount(c.range));
    int incomplete = 0;
    for (std::size_t i = 0; i < curve.size(); ++i) {
        // The index is widened to 64 bits because one case runs past the 32-bit limit. For {0,
        // 1000, 7} the last index, 142, gives 994; one more step would pass 1000.
        const std::int64_t x = c.range.from + std::int64_t(i) * c.range.step;
        // A fresh copy for each point keeps the value typed for one x from reaching the next, and
        // leaves the sheet in form unchanged.
        MemoryForm at = form;
        at.setValue(*c.field, IntToStr(x));
        const SheetEvaluation expected = EvaluateSheet(at);
        EXPECT_EQ(curve[i].x, x);
        EXPECT_EQ(curve[i].evaluation.end, expected.end) << x;
        EXPECT_EQ(curve[i].evaluation.stopText, expected.stopText) << x;
        EXPECT_EQ(curve[i].evaluation.figures, expected.figures) << x;
        if (!curve[i].evaluation.completed()) ++incomplete;
    }
    // The comparisons above only show that both calculations agree. This count also pins how many
    // points stop, so a change that stopped both sides alike would still be noticed.
    EXPECT_EQ(incomplete, c.incomplete);
}

// The last number of a case is checked against the whole curve. {90, 99, 3} gives 90, 93, 96 and
// 99, and with the other field empty all 4 stop. {2147483646, 2147483648, 1} has three points, of
// which one does not complete; only its last value is above the 32-bit maximum.
INSTANTIATE_TEST_SUITE_P(
    Sheets, Curves,
    ::testing::Values(
        CurveCase{"LevelToNinetyNine", &main_field::DJ, {1, 99, 1}, {}, 0},
        CurveCase{"OpponentDefenceBySteps",
                  &main_field::DFFY,
                  {0, 1000, 7},
                  {{&main_field::DJ, u"99"}},
                  0},
        CurveCase{"RealPercentNegative", &main_field::SMB, {-300, 300, 25}, {}, 0},
        CurveCase{"ArmourThroughZero",
                  &main_field::FTK,
                  {-5, 5, 1},
                  {{&main_field::FKJ, u"0"},
                   {&main_field::FXZ, u"0"},
                   {&main_field::FYYD, u"0"},
                   {&main_field::FYQT, u"0"}},
                  1},
        CurveCase{
            "CheckedValueLeaves32Bits", &main_field::LL, {2147483646, 2147483648LL, 1}, {}, 1},
        CurveCase{
            "OtherFieldStopsEveryPoint", &main_field::DJ, {90, 99, 3}, {{&main_field::TP, u""}}, 4},
        CurveCase{"HiddenFieldRaisesEveryPoint",
                  &main_field::YS,
                  {0, 40, 10},
                  {{&main_field::HGFX, u"q"}},
                  5},
        CurveCase{"OverTheHiddenField", &main_field::BGFX, {0, 1000, 100}, {}, 0}),
    test::RowName());

struct CountCase {
    const char* name;
    CurveRange range;
    std::int64_t count;
};

class CurveCounts : public ::testing::TestWithParam<CountCase> {};

// Both ends count when the steps reach them. A range that runs backwards or has a step of zero or
// less has no points, so it must give 0 rather than loop or divide by zero.
TEST_P(CurveCounts, CountTheValuesFromFromToTo) {
    EXPECT_EQ(CurvePointCount(GetParam().range), GetParam().count);
}

// {1, 10, 4} holds 1, 5 and 9, as 13 would pass 10; {-10, -1, 3} holds -10, -7, -4 and -1. The
// last row's span, maximum minus minimum, does not fit in 64 signed bits, so its count is cut to
// one above the limit, which is enough to tell that the curve is too long.
INSTANTIATE_TEST_SUITE_P(Ranges, CurveCounts,
                         ::testing::Values(CountCase{"OnePoint", {5, 5, 1}, 1},
                                           CountCase{"StepPastTo", {1, 10, 4}, 3},
                                           CountCase{"Negative", {-10, -1, 3}, 4},
                                           CountCase{"FromAboveTo", {9, 1, 1}, 0},
                                           CountCase{"ZeroStep", {1, 9, 0}, 0},
                                           CountCase{"NegativeStep", {1, 9, -1}, 0},
                                           CountCase{"Longest", {0, 10000, 1}, 10001},
                                           CountCase{"SpanLeaves64Bits",
                                                     {std::numeric_limits<std::int64_t>::min(),
                                                      std::numeric_limits<std::int64_t>::max(), 1},
                                                     kMaxCurvePoints + 1}),
                         test::RowName());

// lanyue-cli's "FROM..TO": whole numbers by the program's rule, or nothing.
struct RangeTextCase {
    const char* name;
    const char16_t* text;
    std::optional<CurveRange> range;
};

class CurveRangeTexts : public ::testing::TestWithParam<RangeTextCase> {};

TEST_P(CurveRangeTexts, ParseAndReadBack) {
    const RangeTextCase& c = GetParam();
    const std::optional<CurveRange> range = ParseCurveRange(QStringView(c.text));
    // Must be an assertion that ends the test: the lines below read c.range whenever range holds a
    // value.
    ASSERT_EQ(range.has_value(), c.range.has_value());
    if (!range) return;
    EXPECT_EQ(range->from, c.range->from);
    EXPECT_EQ(range->to, c.range->to);
    // The text has no place for a step, so a parsed range has step 1.
    EXPECT_EQ(range->step, 1);
    // Values are compared, not texts, because one number has several spellings: "$10..0x1F" only
    // has to come back as 16 and 31.
    const std::optional<CurveRange> again = ParseCurveRange(CurveRangeText(*range));
    ASSERT_TRUE(again);
    EXPECT_EQ(std::pair(again->from, again->to), std::pair(range->from, range->to));
}

// The 32-bit limits, held in 64 bits like the ends of a CurveRange.
constexpr std::int64_t kMinWhole = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMaxWhole = std::numeric_limits<std::int32_t>::max();

// Parsing checks the form of the two numbers and not their order: "9..1" is accepted, although
// CurvePointCount then finds no points. Hexadecimal digits are taken as a 32-bit pattern, so
// $FFFFFFFF is -1, while the decimal 2147483648 is refused. Blanks may stand before a number but
// not after the last one.
INSTANTIATE_TEST_SUITE_P(
    Texts, CurveRangeTexts,
    ::testing::Values(RangeTextCase{"Plain", u"0..1000", CurveRange{0, 1000, 1}},
                      RangeTextCase{"Negative", u"-200..-100", CurveRange{-200, -100, 1}},
                      RangeTextCase{"FromAboveTo", u"9..1", CurveRange{9, 1, 1}},
                      RangeTextCase{"BlanksAndSigns", u"  +1..  -0", CurveRange{1, 0, 1}},
                      RangeTextCase{"Hexadecimal", u"$10..0x1F", CurveRange{16, 31, 1}},
                      RangeTextCase{"HexPatternIsNegative", u"$FFFFFFFF..x7FFFFFFF",
                                    CurveRange{-1, kMaxWhole, 1}},
                      RangeTextCase{"WholeNumberEdges", u"-2147483648..2147483647",
                                    CurveRange{kMinWhole, kMaxWhole, 1}},
                      RangeTextCase{"PastTheEdge", u"0..2147483648", std::nullopt},
                      RangeTextCase{"NoDots", u"5", std::nullopt},
                      RangeTextCase{"OneDot", u"1.5", std::nullopt},
                      RangeTextCase{"ThreeDots", u"1...5", std::nullopt},
                      RangeTextCase{"NoFrom", u"..5", std::nullopt},
                      RangeTextCase{"NoTo", u"5..", std::nullopt},
                      RangeTextCase{"SignAlone", u"-..5", std::nullopt},
                      RangeTextCase{"TwoRanges", u"1..2..3", std::nullopt},
                      RangeTextCase{"Letters", u"a..b", std::nullopt},
                      RangeTextCase{"TrailingBlank", u"1..2 ", std::nullopt},
                      RangeTextCase{"FullWidthDigits", u"\uFF11..\uFF12", std::nullopt},
                      RangeTextCase{"Empty", u"", std::nullopt}),
    test::RowName());

// Both ends count, so 0 to kMaxCurvePoints is one point too many and gives nothing at all, not a
// shortened curve. Ending one lower gives exactly the limit, which is still allowed.
TEST(Curves, LongerThanTheLimitGiveNoPoints) {
    MemoryForm form(kMainFields);
    EXPECT_TRUE(ComputeCurve(form, main_field::DFFY, {0, kMaxCurvePoints, 1}).empty());
    EXPECT_EQ(ComputeCurve(form, main_field::DFFY, {0, kMaxCurvePoints - 1, 1}).size(),
              std::size_t(kMaxCurvePoints));
}

// The stop is requested before the call, so the result is the same on every run: none of the 101
// points is computed.
TEST(Curves, StopBetweenPoints) {
    std::stop_source source;
    source.request_stop();
    EXPECT_TRUE(
        ComputeCurve(MemoryForm(kMainFields), main_field::DFFY, {0, 100, 1}, source.get_token())
            .empty());
}

// Numeric edits only: not the computed free points, the combo boxes or the check boxes.
TEST(Curves, RunOverTheNumericEdits) {
    QStringList keys;
    for (const Field* field : CurveFields()) keys << field->keyText();
    EXPECT_TRUE(keys.contains(u"DJ"_s) && keys.contains(u"SMB"_s) && keys.contains(u"DFYF"_s) &&
                keys.contains(u"CW"_s));
    for (const char16_t* key : {u"SXD", u"ZS", u"TZFY", u"WQCY", u"XZ"})
        EXPECT_FALSE(keys.contains(QString::fromUtf16(key)))
            << QString::fromUtf16(key).toStdString();
    // The full count catches a field that joins or leaves the list without being named above. It
    // has to be changed together with the set of numeric edits.
    EXPECT_EQ(keys.size(), 40);
}

// Each row is the projection to its level, "0-N" forms included.
TEST(GrowthTable, IsTheProjectionToEachLevel) {
    // Starts at -1, the index for no type chosen, which must have a growth table too.
    for (int type = -1; type < kGreenTypeCount; ++type) {
        MemoryForm form(kGreenFields);
        form.setComboIndex(green_field::Type.controlName(), type);
        form.setEditText(green_field::LevelInit.controlName(), u"9"_s);
        form.setEditText(green_field::LevelEnd.controlName(), u"99"_s);
        const GreenWeaponSheet sheet = ReadGreenSheet(form);
        const std::vector<GrowthRow> rows = GrowthTable(sheet);
        // Both ends have a row: 99 - 9 + 1 = 91.
        ASSERT_EQ(rows.size(), 91u);
        for (const GrowthRow& row : rows) {
            // Only the target level differs from the sheet behind the table, so a row cannot
            // depend on the rows before it.
            GreenWeaponSheet to = sheet;
            to.LevelEnd = row.level;
            EXPECT_EQ(row.values, ProjectGreenGrowth(to)) << type << " " << row.level;
        }
        EXPECT_EQ(rows.front().level, 9);
        EXPECT_EQ(rows.back().level, 99);
    }
}

TEST(GrowthTable, IsEmptyWhenAGreenCheckFails) {
    MemoryForm form(kGreenFields);
    form.setComboIndex(green_field::Type.controlName(), 1);
    EXPECT_EQ(GrowthTable(ReadGreenSheet(form)).size(), 9u);  // 88 to 96
    form.setEditText(green_field::LevelEnd.controlName(), u"87"_s);
    EXPECT_TRUE(GrowthTable(ReadGreenSheet(form)).empty());
    // The target is put back first, so that the zero in the next line is the only input left to
    // fail.
    form.setEditText(green_field::LevelEnd.controlName(), u"96"_s);
    form.setEditText(green_field::PGX.controlName(), u"0"_s);
    EXPECT_TRUE(GrowthTable(ReadGreenSheet(form)).empty());
}

}  // namespace
}  // namespace lanyue
