/*
 * Runs the character calculation on an in-memory form, compares what it logs, shows or throws with
 * fixed expected text, and calls the single formulas directly to pin their results. Press takes
 * edit control names and turns a thrown Error into data, while PressLog takes settings keys and
 * hands back the log split into text lines. The rows of kRoundingCases are shared by the plain
 * rounding test, the one that changes the floating-point control word and, on Windows, the one in
 * a separate thread. The control word belongs to the running thread, so a test that changes it
 * puts the standard word back before its expectations run. The closing part checks EvaluateSheet,
 * which reports figures and the reason for a stop as data instead of writing a log.
 */
#include "core/character_calc.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iostream>
#include <utility>
#include <vector>

#include "core/fields.h"
#include "core/memory_form.h"
#include "test_support.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace lanyue {
namespace {

using Fields = std::vector<std::pair<const char*, const char16_t*>>;
using Names = std::vector<const char*>;

const QString kSeparator = QString::fromUtf16(kSeparatorLine);
// Must match the program's message character for character: LevelWarnings compares whole message
// lists with it, and EarlyEnd removes it by equality, so a reworded warning would be left over
// there and fail rows that have nothing to do with the level.
const QString kLevelWarning = u"不支持低于60J的计算！"_s;

// The main window with its built-in values, then the given fields.
struct Press {
    MemoryForm form{kMainFields};
    RecordedOutput output;
    // Starts as Stopped because a thrown Error skips the assignment in the constructor; without
    // this value a failed press would have no defined outcome to compare with Completed.
    CalcOutcome outcome = CalcOutcome::Stopped;
    QString error;

    // Does the whole press during construction, so a test only inspects the results. Names are
    // control names such as edDJ or chkXZ, and fields left out keep their built-in values.
    explicit Press(const Fields& fields, const Names& ticked = {}) {
        // The separator is set outside the form, so it is fixed before the run: the rows type
        // numbers such as 12.5 and expect ratios such as 1.13 with a point.
        SetDecimalSeparator(QLatin1Char('.'));
        for (const auto& [name, text] : fields)
            form.setEditText(QString::fromLatin1(name), QString::fromUtf16(text));
        for (const char* name : ticked) form.setChecked(QString::fromLatin1(name), true);
        try {
            // If this throws, output still holds the lines appended before the failure, which is
            // what EarlyEnd counts. Exceptions that are not Error pass through and fail the test
            // in GoogleTest.
            outcome = RunCharacterCalculation(form, output);
        } catch (const Error& e) {
            error = e.message();
        }
    }
    const QStringList& log() const { return output.log; }
    const QStringList& messages() const { return output.messages; }
    QString line(const char* prefix) const {
        for (const QString& l : output.log)
            if (l.startsWith(QString::fromUtf8(prefix))) return l;
        return QString();
    }
};

// The level warning appears four times here because the built-in level is not above 60; an
// unexpected extra message would fail the comparison as well, since the whole list is compared.
TEST(CharacterCalculation, BuiltInValuesGiveTheWholeLog) {
    Press run({});
    EXPECT_EQ(run.outcome, CalcOutcome::Completed);
    EXPECT_TRUE(run.error.isEmpty());
    EXPECT_EQ(run.log(), test::BuiltInValuesLog());
    EXPECT_EQ(run.messages(), QStringList(4, kLevelWarning));
}

// Uses one form and one output for both presses, so it would notice a press that clears the log,
// writes back into the fields or carries a result over into the next one.
TEST(CharacterCalculation, TwoPressesAppendTwoIdenticalBlocks) {
    MemoryForm form(kMainFields);
    RecordedOutput output;
    ASSERT_EQ(RunCharacterCalculation(form, output), CalcOutcome::Completed);
    // Copied before the second press, so that first keeps one block while output.log grows to two.
    const QStringList first = output.log;
    ASSERT_EQ(RunCharacterCalculation(form, output), CalcOutcome::Completed);
    EXPECT_EQ(output.log, first + first);
}

struct LevelCase {
    // Kept as text because it goes into the edit field as a user would type it; the name generator
    // turns it into a number separately.
    const char16_t* level;
    // Also the length of the expected list, so 0 means that no message at all may be shown.
    int warnings;
};

class LevelWarnings : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelWarnings, FourAtSixtyOrBelowNoneAbove) {
    Press run({{"edDJ", GetParam().level}});
    EXPECT_EQ(run.outcome, CalcOutcome::Completed);
    EXPECT_EQ(run.messages(), QStringList(GetParam().warnings, kLevelWarning));
}

// 60 and 61 sit on either side of the limit: the warning includes 60 itself. The row -3 shows that
// a negative level still completes and is warned about like any other low one.
INSTANTIATE_TEST_SUITE_P(Levels, LevelWarnings,
                         ::testing::Values(LevelCase{u"60", 4}, LevelCase{u"61", 0},
                                           LevelCase{u"100", 0}, LevelCase{u"150", 0},
                                           LevelCase{u"-3", 4}),
                         [](const auto& row) {
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter name, so the minus sign of -3 cannot be used as it
                             // stands.
                             return "Level" + test::NameNumber(
                                                  QString::fromUtf16(row.param.level).toLongLong());
                         });

// Each row: the fields that differ from the built-in values, and the exact
// lines expected; every row catches a precision or rounding fault.
struct LineCase {
    const char* name;
    Fields fields;
    // Check boxes to tick, by control name. DefenceImmortal differs from the row before it only by
    // its tick, which moves the defence from 436 to 451.
    Names ticked;
    // Complete log entries. The damage paragraph is a single entry with \r\n inside it, so its
    // four text lines have to be written as one string here, unlike the lines of RoundingCase.
    Names lines;
};

class ResultLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ResultLines, MatchToTheLastUnit) {
    const LineCase& c = GetParam();
    Press run(c.fields, c.ticked);
    // Stops at once when the press threw, so that the failure shows the error's text instead of a
    // list of missing lines.
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    for (const char* expected : c.lines) {
        const QString text = QString::fromUtf8(expected);
        // contains on the list compares whole entries, not parts of them, so a changed ratio at
        // the end of a line fails too. The order of the entries is not checked.
        EXPECT_TRUE(run.log().contains(text)) << "missing: " << expected;
    }
}

// SoulFifteenAddsTwo traced: 100 × 1.147 = 114.7 rounds to 115, plus 2 gives 117, and 117 / 100
// shows as 1.17. On the physical side 16 × 1.147 = 18.35 is cut to 18, plus 1 gives 19, and 19 /
// 16 = 1.1875 shows as 1.19. The rows mix cutting and rounding on purpose: swapping one for the
// other in a formula would move the last digit of some expected line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultLines,
    ::testing::Values(
        // m = single(1 + 10/102), a = 8, s = 1: 9, and 9 / 8 = 1.125 shows as 1.13.
        LineCase{"RatioHalfRoundsUp",
                 {{"edLL", u"10"}, {"edWQX", u"8"}},
                 {},
                 {"PG下限:9  F6显示PG:武器PG下限=1.13"}},
        // Trunc applies to a + s: trunc(15 + -0.5) = 14.
        LineCase{
            "NegativeStrength", {{"edLL", u"-5"}}, {}, {"PG下限:14  F6显示PG:武器PG下限=0.88"}},
        // m = 1.5: 3 × 1.5 = 4.5 rounds to 4, u = 5; upper 4 + 10.
        LineCase{"ElementalHalvesToEven",
                 {{"edYS", u"50"}, {"edDJ", u"0"}, {"edBGX", u"3"}, {"edBGS", u"3"}},
                 {},
                 {"YG下限:9  F6显示YG:武器YG下限=3.00", "YG上限:14  F6显示YG:武器YG上限=4.67"}},
        // m × 100 is 104.9 for YS 5 and 114.7 for YS 15; the soul bonus 0.5
        // rounds to 0 and 1.5 to 2, where LL 15 adds 1 (truncated).
        LineCase{"SoulFiveAddsNothing",
                 {{"edYS", u"5"}, {"edBGX", u"0"}, {"edHGX", u"100"}},
                 {},
                 {"YG下限:105  F6显示YG:武器YG下限=1.05"}},
        LineCase{"SoulFifteenAddsTwo",
                 {{"edYS", u"15"}, {"edLL", u"15"}, {"edBGX", u"0"}, {"edHGX", u"100"}},
                 {},
                 {"YG下限:117  F6显示YG:武器YG下限=1.17", "PG下限:19  F6显示PG:武器PG下限=1.19"}},
        // f = single(0.7) = 0.699999988…: 100 × 1.699999988 gives 169, not 170.
        LineCase{"StaminaSingleFraction", {{"edTLS", u"55"}, {"edTLB", u"70"}}, {}, {"体力:169"}},
        LineCase{"LifeWithFiveQi", {{"edSMS", u"37"}}, {"chkWQCY"}, {"生命:124"}},
        LineCase{"PercentWithFraction", {{"edSMB", u"12.5"}}, {}, {"生命:70"}},
        LineCase{"LoadAtNinetyNine", {{"edDJ", u"99"}}, {}, {"负重:645"}},
        // m = single(1.035): p = 103.5 exactly, + 2 = 105.5 rounds to 106.
        LineCase{"DefenceHalfToEvenUp",
                 {{"edFTK", u"100"},
                  {"edFKJ", u"0"},
                  {"edFXZ", u"0"},
                  {"edFYYD", u"0"},
                  {"edFYQT", u"0"}},
                 {},
                 {"防御:106 F6防御:装备防御比率=1.06"}},
        // p = 403.5, + 33 = 436.5 rounds to 436.
        LineCase{
            "DefenceHalfToEvenDown", {{"edJG", u"100"}}, {}, {"防御:436 F6防御:装备防御比率=1.62"}},
        LineCase{"DefenceImmortal",
                 {{"edJG", u"100"}},
                 {"chkXZ"},
                 {"防御:451 F6防御:装备防御比率=1.68"}},
        // m = 1.0499999523…, p = 52.4999962: 55, not 56.
        LineCase{"DefenceSingleProduct",
                 {{"edJG", u"10"},
                  {"edFTK", u"50"},
                  {"edFKJ", u"0"},
                  {"edFXZ", u"0"},
                  {"edFYYD", u"0"},
                  {"edFYQT", u"0"}},
                 {},
                 {"防御:55 F6防御:装备防御比率=1.10"}},
        LineCase{"ElementDefenceAsTyped",
                 {{"edDFYF", u"95.0"}},
                 {},
                 {"对99级普防450元防95.0%造成的伤害为(等级修正：4.0%)：\r\n普伤：0-0；实际普伤：0-"
                  "0(普伤+附伤-对方伤害减免)\r\n"
                  "元伤：60-134\r\n总伤：60-134(输出总伤害)"}},
        LineCase{"NoHits",
                 {{"edHit", u"0"}},
                 {},
                 {"对99级普防450元防95%造成的伤害为(等级修正：4.0%)：\r\n普伤：0-0；实际普伤：0-0("
                  "普伤+附伤-对方伤害减免)\r\n"
                  "元伤：0-0\r\n总伤：0-0(输出总伤害)"}},
        // An element defence above 400 turns the elemental damage negative;
        // the total counts it as 0.
        LineCase{"NegativeElementDamage",
                 {{"edDFYF", u"500"}},
                 {},
                 {"对99级普防450元防500%造成的伤害为(等级修正：4.0%)：\r\n普伤：0-0；实际普伤：0-0("
                  "普伤+附伤-对方伤害减免)\r\n"
                  "元伤：-19--43\r\n总伤：0-0(输出总伤害)"}}),
    test::RowName());

// One press on the main window's designed values with `overrides` ("KEY=VALUE"
// by settings key, blank-separated) applied as lanyue-cli's --set applies
// them; the log, one line per text line.
QStringList PressLog(const char* overrides) {
    // Set again here because this function builds its own form and does not go through Press;
    // overrides such as JNGJ=161.5 are written with a point.
    SetDecimalSeparator(QLatin1Char('.'));
    MemoryForm form(kMainFields);
    for (const QString& assignment :
         QString::fromLatin1(overrides).split(u' ', Qt::SkipEmptyParts)) {
        // Splits at the first equals sign: JNGJ=161.5 becomes the key JNGJ and the value 161.5.
        // Blanks separate assignments, so a value in this notation cannot contain one.
        const qsizetype equals = assignment.indexOf(u'=');
        const Field* field = FieldForKey(kMainFields, assignment.left(equals));
        // An ASSERT returns without a value and cannot be used in a function that returns a list.
        // The failure is therefore only recorded, and the test of the pointer on the next line
        // keeps a mistyped key from being dereferenced.
        EXPECT_NE(field, nullptr) << assignment.toStdString();
        if (field) form.setValue(*field, assignment.mid(equals + 1));
    }
    RecordedOutput output;
    // An Error is not caught here, so the override sets have to be ones whose press runs to its
    // end.
    RunCharacterCalculation(form, output);
    QStringList lines;
    // Raw entries can hold several lines joined by \r\n. Each entry goes through LogEntryText
    // first and is then cut at \n, so a row can name one line of the damage paragraph, such as its
    // total, without repeating the rest.
    for (const QString& entry : output.log) lines += LogEntryText(entry).split(QLatin1Char('\n'));
    return lines;
}

// Each row pins the rounding steps it names: a single rounding kept at
// extended precision, a Trunc made Round or left out, a Round made Trunc or a
// Div made a real quotient changes at least one of its lines. Where a step
// is named: AM AttributeMultiplier, PG ComputePG, Ratio Ratio, YG ComputeYG,
// Vitals ComputeVitals (f in WithBonus), Defence ComputeDefence,
// Estimate ComputeEstimateYG, JNGJ and DFYF the opponent fields as read,
// Damage EstimateDamageCore and FinishDamageEstimate. The sheets were found
// by searching for each step; the Huge rows hold the steps that only
// magnitudes beyond the game's can show (a tenth of 2^21 and more, levels
// and elemental bounds past 2^24).
struct RoundingCase {
    const char* name;
    // Documentation that is printed when a line is missing; no test checks it. It has to be kept
    // in step by hand when a formula's steps or the row's values change.
    const char* pins;
    // Uses settings keys such as LL, without the ed prefix that the control names in Fields carry.
    // An empty string leaves the designed values untouched.
    const char* overrides;
    // Single text lines as PressLog returns them, so they contain no line breaks.
    std::vector<const char*> lines;
};

// GoogleTest finds this overload by argument type. Without it a row would be printed as raw bytes,
// mostly pointers, which say nothing to a reader and can change from run to run.
void PrintTo(const RoundingCase& c, std::ostream* os) { *os << c.name; }

class RoundingSteps : public ::testing::TestWithParam<RoundingCase> {};

// Only the listed lines are compared, because these are the ones that move when a named step
// changes. On a failure the whole log is printed along with the pins, which helps to tell which
// formula has shifted.
TEST_P(RoundingSteps, ChangeTheirLinesWhenLeftOut) {
    const RoundingCase& c = GetParam();
    const QStringList log = PressLog(c.overrides);
    for (const char* line : c.lines)
        EXPECT_TRUE(log.contains(QString::fromUtf8(line)))
            << "missing: " << line << "\npins: " << c.pins << "\nlog:\n"
            << log.join(u'\n').toStdString();
}

// clang-format off
const std::vector<RoundingCase> kRoundingCases = {
        RoundingCase{"DesignedValues",
                     "YG upper round, YG upperBonus round, Defence r div",
                     "",
                     {"YG上限:24  F6显示YG:武器YG上限=1.09", "防御:280 F6防御:装备防御比率=1.04"}},
        RoundingCase{"MultiplierQuotient",
                     "AM q single, PG a trunc, PG lower trunc, PG b trunc, PG upper trunc,"
                     " YG upperBonus round, Estimate YS div 5, Estimate trunc,"
                     " Damage normal trunc, Damage t div, Damage FJSH div",
                     "DJ=151 LL=68 HFS=114 WQS=489",
                     {"PG上限:717  F6显示PG:武器PG上限=1.19", "总PG:741； 总YG:33； 总攻:774",
                      "普伤：16-4670；实际普伤：1-4655(普伤+附伤-对方伤害减免)",
                      "总伤：61-5505(输出总伤害)"}},
        RoundingCase{
            "MultiplierSum",
            "AM 1+q single, PG a trunc, PG b trunc, PG upper trunc,"
            " YG upperBonus round, Estimate YS div 5, Damage normal trunc,"
            " Damage t div, Damage element trunc, Damage FJSH div",
            "DJ=111 LL=14 HFS=93 WQS=183",
            {"PG上限:289  F6显示PG:武器PG上限=1.05", "总PG:306； 总YG:33； 总攻:339",
             "普伤：6-969；实际普伤：0-954(普伤+附伤-对方伤害减免)", "总伤：60-1674(输出总伤害)"}},
        RoundingCase{"ElementalRatio",
                     "Ratio single, YG upperBonus round",
                     "DJ=122 BGS=200",
                     {"YG上限:203  F6显示YG:武器YG上限=1.01"}},
        RoundingCase{"SpiritPercent",
                     "Vitals f single, Vitals trunc",
                     "DJ=178 LL=268 TP=20 JG=153 YS=92 JQB=45 JQS=182",
                     {"精气:2580"}},
        RoundingCase{"DefenceQuotientAndSum",
                     "Defence q single, Defence m single, Defence round",
                     "DJ=64 JG=36 FTK=67 FKJ=133 FXZ=221 FYYD=13 FYQT=41",
                     {"防御:573 F6防御:装备防御比率=1.21"}},
        RoundingCase{"DefenceProduct",
                     "Defence p single, Defence round",
                     "DJ=67 FTK=75 FKJ=14 FXZ=206 FYYD=78 FYQT=127",
                     {"防御:520 F6防御:装备防御比率=1.04"}},
        RoundingCase{"LevelCorrection",
                     "PG lower trunc, PG b trunc, Estimate YS div 5, Estimate trunc,"
                     " Damage scaledDifference single, Damage levelCorrection single,"
                     " Damage normal single, Damage normal trunc, Damage t div,"
                     " Damage element trunc, Damage FJSH div",
                     "DJ=190 LL=96 HFS=95 WQS=428 DGX=252 DGS=371 DFFY=1034 DFDJ=80 JNGJ=161.5",
                     {"普伤：18-5350；实际普伤：3-5335(普伤+附伤-对方伤害减免)",
                      "总伤：2218-9454(输出总伤害)"}},
        RoundingCase{
            "SkillAndElementDefence",
            "PG upper trunc, JNGJ single, Damage skillFactor single,"
            " Damage elementDefenceFactor single, Damage normal trunc,"
            " Damage elementKeep single, Damage t div, Damage element single,"
            " Damage FJSH div",
            "DJ=121 YS=30 HFS=57 BGS=216 HGS=289 DGS=142 BGFS=25 DFDJ=154 JNGJ=249.1 DFYF=51.5",
            {"元伤：208-12984", "总伤：208-13143(输出总伤害)"}},
        RoundingCase{"ElementDefenceTenth",
                     "PG b trunc, PG upper trunc, YG lower round, YG lowerBonus round,"
                     " Estimate YS div 10, Estimate trunc, DFYF single,"
                     " Damage skillFactor single, Damage normal trunc,"
                     " Damage elementKeep single, Damage t div, Damage element single,"
                     " Damage element trunc, Damage FJSH div",
                     "DJ=197 YS=195 HFS=52 BGS=371 DGS=272 BGFS=27 DFDJ=81 JNGJ=182 Hit=9 DFYF=9.7",
                     {"YG下限:34  F6显示YG:武器YG下限=3.40", "元伤：1220-47436",
                      "总伤：1221-48051(输出总伤害)"}},
        RoundingCase{"ElementBonus",
                     "PG b trunc, PG upper trunc, Estimate trunc, Damage normal trunc,"
                     " Damage elementBonus quotient single, Damage elementBonus single,"
                     " Damage t div, Damage element trunc, Damage FJSH div",
                     "DJ=90 YS=290 HFS=7 BGS=308 HGS=248 DGS=246 BGFS=63 DFDJ=111 JNGJ=156.6 Hit=9 "
                     "DFYF=99.3",
                     {"元伤：1265-52666", "总伤：1265-52687(输出总伤害)"}},
        RoundingCase{"HugeStrengthAndSoul",
                     "PG a trunc, PG lowerBonus single, PG b trunc, PG upperBonus single,"
                     " Ratio single, YG lowerBonus single",
                     "LL=20971529 YS=20971526",
                     {"PG下限:5386820  F6显示PG:武器PG下限=336676.25",
                      "PG上限:10568036  F6显示PG:武器PG上限=340904.38",
                      "YG下限:4153194  F6显示YG:武器YG下限=415319.41",
                      "总PG:15954856； 总YG:12870791； 总攻:28825647"}},
        RoundingCase{"HugeSoul",
                     "PG a trunc, PG b trunc, PG upper trunc, Ratio single, YG lower round,"
                     " YG upperBonus single",
                     "YS=20971503",
                     {"YG上限:8717587  F6显示YG:武器YG上限=396253.97",
                      "总PG:48； 总YG:12870777； 总攻:12870825"}},
        RoundingCase{"HugeLevelAndIce",
                     "PG upper trunc, Damage levelDifference single,"
                     " Damage scaledDifference single, Damage levelCorrection single,"
                     " Damage normal trunc, Damage elementBonus single,"
                     " Damage elementKeep single, Damage t div, Damage t single,"
                     " Damage element single, Damage FJSH div",
                     "DJ=16777316 BGX=49500004 BGS=100000000",
                     {"对99级普防450元防95%造成的伤害为(等级修正：16777317.2%)：",
                      "普伤：815505-2922598；实际普伤：815490-2922583(普伤+附伤-对方伤害减免)",
                      "元伤：311079200-628442816", "总伤：311894690-631365399(输出总伤害)"}},
        // Computed at double precision (53 bits, as a thread Windows starts
        // computes) these extended intermediates lose 11 units of element damage.
        RoundingCase{"ExtendedElementDamage",
                     "Damage element extended, not double",
                     "YS=123 HFS=285 BGS=305 HGS=10",
                     {"元伤：221-7926", "总伤：221-7952(输出总伤害)"}}};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, RoundingSteps, ::testing::ValuesIn(kRoundingCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A caller may leave the x87 unit at 53 or 24 bits (a thread Windows started)
// or rounding toward zero (a library): every press still gives the lines
// above, and the caller gets its own control word back.
class CallerFloatingPoint : public ::testing::TestWithParam<std::uint16_t> {};

// Repeats the rounding table under a foreign control word. It checks two separate promises: the
// lines do not change, and the word found after the press is the one the caller had set.
TEST_P(CallerFloatingPoint, LeavesEveryRoundingStepAsItIs) {
    const std::uint16_t caller = GetParam();
    for (const RoundingCase& c : kRoundingCases) {
        // Set again for each row, because the standard word is put back at the end of the previous
        // round.
        StandardFloatingPoint::SetControlWord(caller);
        const QStringList log = PressLog(c.overrides);
        // Has to be read before the next line: once the standard word is set, it is no longer
        // possible to see whether the press gave the caller's word back.
        const std::uint16_t after = StandardFloatingPoint::ControlWord();
        // Comes before the expectations so that the comparisons, the message formatting and the
        // tests that follow do not run with reduced precision or another rounding direction.
        StandardFloatingPoint::SetControlWord(StandardFloatingPoint::kControlWord);
        EXPECT_EQ(after, caller) << c.name;
        for (const char* line : c.lines)
            EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << c.name << " missing: " << line;
    }
}

// The formulas' own entries, called directly, each set the standard word.
// Rounded toward zero, this damage entry's single steps lose a unit of
// element damage (142414 → 142413).
TEST_P(CallerFloatingPoint, EveryFormulaEntrySetsTheStandardWord) {
    CharacterSheet sheet;
    sheet.DJ = 61;
    sheet.YS = 219;
    sheet.LL = 300;
    sheet.WQX = 1000;
    sheet.WQS = 2000;
    sheet.BGX = 1500;
    sheet.BGS = 3500;
    sheet.FTK = 100;
    // In the order in which these tests fill it: defence, level, skill attack, hits, element
    // defence, extra damage and damage reduction. Since the initialiser is positional, reordering
    // the struct's members would silently change the meaning of every such list here.
    const OpponentSheet opponent{218, 94, 243, 8, 58, 5, 5};
    struct Results {
        AttackBounds pg, yg;
        Vitals vitals;
        Defence defence;
        EstimateBounds estimate;
        DamageEstimate damage;
    };
    // One function for both runs, so the standard and the foreign control word see exactly the
    // same calls in the same order.
    auto compute = [&] {
        Results r;
        r.pg = ComputePG(sheet);
        r.yg = ComputeYG(sheet);
        r.vitals = ComputeVitals(sheet);
        r.defence = ComputeDefence(sheet);
        r.estimate = ComputeEstimateYG(sheet);
        // The level and YS repeat the sheet's 61 and 219, but the attack and estimate bounds are
        // literals rather than r.pg and r.estimate. The pinned 142414 thus depends on the damage
        // formula alone and not on the results computed above it.
        r.damage = ComputeDamageEstimate(61, 219, 1472, 2851, {1803, 4123}, opponent);
        return r;
    };
    const Results standard = compute();
    // Confirms the reference first: without 142414 under the normal word, the comparisons below
    // would prove nothing. It also ends the test before the control word has been touched.
    ASSERT_EQ(standard.damage.elementUpper, 142414);
    const std::uint16_t caller = GetParam();
    StandardFloatingPoint::SetControlWord(caller);
    const Results r = compute();
    const std::uint16_t after = StandardFloatingPoint::ControlWord();
    StandardFloatingPoint::SetControlWord(StandardFloatingPoint::kControlWord);
    EXPECT_EQ(after, caller);
    // Compared with the literal and not just with the first run, because this is the value that
    // drops to 142413 when the entry keeps rounding toward zero.
    EXPECT_EQ(r.damage.elementUpper, 142414);
    EXPECT_EQ(r.damage.elementLower, standard.damage.elementLower);
    EXPECT_EQ(r.damage.totalUpper, standard.damage.totalUpper);
    EXPECT_EQ(r.pg.lower, standard.pg.lower);
    // An exact comparison of floating-point values is intended: under the standard word both runs
    // go through the same operations, so even a difference in the last bit means that the caller's
    // setting got through.
    EXPECT_EQ(r.pg.upperRatio, standard.pg.upperRatio);
    EXPECT_EQ(r.yg.upper, standard.yg.upper);
    EXPECT_EQ(r.vitals.life, standard.vitals.life);
    EXPECT_EQ(r.defence.defence, standard.defence.defence);
    EXPECT_EQ(r.estimate.upper, standard.estimate.upper);
}

// In an x87 control word, bits 8 and 9 select the precision and bits 10 and 11 the rounding.
// 0x027F therefore means 53 bits, 0x007F 24 bits, and 0x0F7F full precision with rounding toward
// zero. All three keep the floating-point exceptions masked.
INSTANTIATE_TEST_SUITE_P(
    Words, CallerFloatingPoint,
    ::testing::Values(std::uint16_t{0x027F}, std::uint16_t{0x007F}, std::uint16_t{0x0F7F}),
    [](const auto& row) {
        // Pads to four digits so that the names line up: 0x007F becomes 7f, then 007f, and finally
        // Word007F.
        return "Word" +
               QString::number(row.param, 16).rightJustified(4, u'0').toUpper().toStdString();
    });

#ifdef Q_OS_WIN
// A thread that Windows starts itself, not through MinGW's runtime, begins
// at 53-bit precision; the presses in it give the same lines.
TEST(CallerFloatingPoint, HoldsInAThreadWindowsStarted) {
    // Lives on this test's stack and is filled by the other thread. That works because the test
    // waits for the thread to end before it reads a member or leaves the function.
    struct Run {
        std::uint16_t word = 0;
        std::vector<QStringList> logs;
    } run;
    const HANDLE thread = ::CreateThread(
        nullptr, 0,
        [](LPVOID context) -> DWORD {
            // The thread function must convert to a plain function pointer, so the lambda cannot
            // capture run and gets it through the context argument instead.
            auto* r = static_cast<Run*>(context);
            // Read before the first press, so it is the word that the thread began with and not
            // one left by the calculation.
            r->word = StandardFloatingPoint::ControlWord();
            // Only collects the logs; the expected lines are compared later in the test's own
            // thread. A row's index in logs equals its index in kRoundingCases.
            for (const RoundingCase& c : kRoundingCases) r->logs.push_back(PressLog(c.overrides));
            return 0;
        },
        &run, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
    // For information only, no expectation depends on the word. std::dec undoes std::hex, which
    // would otherwise stay in force for later numbers written to std::cout.
    std::cout << "control word at the thread's start: " << std::hex << run.word << std::dec << "\n";
    // Guards the indexing below: both vectors are walked with the same i.
    ASSERT_EQ(run.logs.size(), kRoundingCases.size());
    for (std::size_t i = 0; i < kRoundingCases.size(); ++i)
        for (const char* line : kRoundingCases[i].lines)
            EXPECT_TRUE(run.logs[i].contains(QString::fromUtf8(line)))
                << kRoundingCases[i].name << " missing: " << line;
}
#endif

// The estimate bounds trace as 2 × (100 + 50) + 20 = 320 and 2 × (200 + 80) + 40 = 600, where 20
// and 40 are YS div 10 and YS div 5. The second half feeds them into the damage formula, where
// equal levels of 99 give a correction of 102.0%. Actual damage is 15 below normal damage, 1912 to
// 1897: five hits, each adding 5 div 2 = 2 and losing 5.
TEST(DamageEstimate, StrongCharacterAgainstTheDefaultOpponent) {
    // Estimate bounds: k = 2, HFX 50, HFS 80, BGX 100, BGS 200.
    CharacterSheet sheet;
    sheet.YS = 200;
    sheet.HFX = 50;
    sheet.HFS = 80;
    sheet.BGX = 100;
    sheet.BGS = 200;
    const EstimateBounds estimate = ComputeEstimateYG(sheet);
    EXPECT_EQ(estimate.lower, 320);
    EXPECT_EQ(estimate.upper, 600);

    OpponentSheet opponent{450, 99, 120, 5, 95, 5, 5};
    const DamageEstimate damage = ComputeDamageEstimate(99, 200, 500, 800, estimate, opponent);
    // The element defence is passed as text next to the sheet, so that the paragraph repeats it as
    // typed; a form holding 95.0 prints 95.0% and not 95%.
    EXPECT_EQ(DamageParagraph(opponent, u"95"_s, damage),
              u"对99级普防450元防95%造成的伤害为(等级修正：102.0%)：\r\n"
              "普伤：1912-3560；实际普伤：1897-3545(普伤+附伤-对方伤害减免)\r\n"
              "元伤：2928-5496\r\n"
              "总伤：4825-9041(输出总伤害)"_s);
}

TEST(DamageEstimate, SingleRoundingBeforeTruncGives414) {
    // v is 413.99998855… in extended and exactly 414 once rounded to single.
    OpponentSheet opponent{450, 88, 100, 4, 0, 5, 5};
    // Both attack bounds and both estimate bounds are equal, which leaves no range to think about.
    // Cutting the unrounded value would give 413, so the rounding to single has to happen before
    // Trunc.
    const DamageEstimate damage = ComputeDamageEstimate(89, 30, 100, 100, {72, 72}, opponent);
    EXPECT_EQ(damage.elementLower, 414);
}

// With level 100 against 210 the gap of -110 pulls the correction from 102% to about -8%. Normal
// damage may then be zero or negative, but the actual damage must be held at 0 for both bounds.
TEST(DamageEstimate, LargeLevelGapMakesNormalDamageNonPositive) {
    OpponentSheet opponent{450, 210, 120, 5, 95, 5, 5};
    const DamageEstimate damage = ComputeDamageEstimate(100, 4, 500, 800, {10, 22}, opponent);
    EXPECT_LT(damage.levelCorrection, 0.0f);
    EXPECT_LE(damage.normalUpper, 0);
    EXPECT_EQ(damage.actualNormalLower, 0);
    EXPECT_EQ(damage.actualNormalUpper, 0);
}

// The reduction is 0 in both sheets, so the difference between actual and normal damage is the
// extra damage alone. 5 / 2 is cut to 2 and taken five times, giving 10; halving the product 25
// instead would give 12. For -5 the cut goes toward zero to -2, hence -10 and not -15.
TEST(DamageEstimate, ExtraDamageIsHalfPerHitTowardZero) {
    OpponentSheet plus{450, 99, 120, 5, 95, 5, 0};
    OpponentSheet minus{450, 99, 120, 5, 95, -5, 0};
    const DamageEstimate a = ComputeDamageEstimate(99, 4, 500, 800, {10, 22}, plus);
    const DamageEstimate b = ComputeDamageEstimate(99, 4, 500, 800, {10, 22}, minus);
    EXPECT_EQ(a.actualNormalLower - a.normalLower, 10);
    EXPECT_EQ(b.actualNormalLower - b.normalLower, -10);
}

// A press that ends early: the message or error, the lines appended before
// it, and no completion (so the window saves nothing).
struct StopCase {
    const char* name;
    Fields fields;
    const char* message;  // a check's message box, or empty
    const char* error;    // the error's message, or empty
    // Counts log entries, not text lines. 0 means an input check stopped the press before it wrote
    // anything, 1 that it failed in the physical attack, 3 in the elemental attack, 6 after the
    // attack totals, 10 in the defence and 11 once the defence line was out.
    int linesKept;
};

class EarlyEnd : public ::testing::TestWithParam<StopCase> {};

TEST_P(EarlyEnd, KeepsEarlierLinesAndEndsThere) {
    const StopCase& c = GetParam();
    Press run(c.fields);
    EXPECT_NE(run.outcome, CalcOutcome::Completed);
    // Rows that end with a message have an empty expected error, so this also proves that such a
    // press did not throw. Qt treats a null and an empty string as equal here.
    EXPECT_EQ(run.error, QString::fromUtf8(c.error));
    QStringList messages = run.messages();
    // These presses mostly run at a low level and may warn before they stop. How often is the
    // concern of LevelWarnings, so the warnings are taken out and only the check's own message is
    // left.
    messages.removeAll(kLevelWarning);
    // An empty message text stands for an empty list, not for a list with one empty string.
    EXPECT_EQ(messages, *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    EXPECT_EQ(run.log().size(), c.linesKept);
}

// The error text follows floating-point rules: 0 / 0 is an invalid operation, as in NoWeapon and
// NoElement, while a non-zero value over 0 is a division by zero. OnlyUpperSumZero needs LL 10 for
// that, which leaves 2 over a base of 0. LevelMinusFifty hits the multiplier's divisor, 100 + 2 ×
// level, which is 0 at -50. FirstBadFieldWins has two bad texts and expects the one that is
// checked first, whatever the order in the row.
INSTANTIATE_TEST_SUITE_P(
    Cases, EarlyEnd,
    ::testing::Values(
        StopCase{"EmptyPhysique", {{"edTP", u""}}, "体魄值输入有误!", "", 0},
        StopCase{"BadLevelOnly", {{"edDJ", u"5x"}}, "等级值输入有误!", "", 0},
        StopCase{"FirstBadFieldWins", {{"edWQX", u"a"}, {"edLL", u"b"}}, "力量值输入有误!", "", 0},
        StopCase{"TrailingBlankAmulet", {{"edHFS", u"12 "}}, "护符上限值输入有误!", "", 0},
        StopCase{"BadIce", {{"edBGX", u"abc"}}, "", "'abc' is not a valid integer value", 3},
        StopCase{"BadLifePercent",
                 {{"edSMB", u"20%"}},
                 "",
                 "'20%' is not a valid floating point value",
                 6},
        StopCase{"BadHelmet", {{"edFTK", u"x"}}, "", "'x' is not a valid integer value", 10},
        StopCase{
            "BadHiddenField", {{"edHGFS", u"1.5"}}, "", "'1.5' is not a valid integer value", 6},
        StopCase{"LevelMinusFifty", {{"edDJ", u"-50"}}, "", "Floating point division by zero", 1},
        StopCase{"NoWeapon",
                 {{"edWQX", u"0"}, {"edWQS", u"0"}},
                 "",
                 "Invalid floating point operation",
                 1},
        StopCase{"OnlyUpperSumZero",
                 {{"edWQS", u"0"}, {"edLL", u"10"}},
                 "",
                 "Floating point division by zero",
                 1},
        StopCase{"NoElement",
                 {{"edBGX", u"0"}, {"edBGS", u"0"}},
                 "",
                 "Invalid floating point operation",
                 3},
        StopCase{
            "NoArmour",
            {{"edFTK", u"0"}, {"edFKJ", u"0"}, {"edFXZ", u"0"}, {"edFYYD", u"0"}, {"edFYQT", u"0"}},
            "",
            "Floating point division by zero",
            10},
        StopCase{"BadOpponentDefence", {{"edDFFY", u"x"}}, "对方防御输入有误!", "", 11},
        StopCase{"BadOpponentLevel", {{"edDFDJ", u""}}, "对方等级输入有误!", "", 11},
        StopCase{"BadSkill", {{"edJNGJ", u"1,2"}}, "技能攻击输入有误!", "", 11},
        StopCase{"BadHits", {{"edHit", u"2.0"}}, "技能攻击数输入有误!", "", 11},
        StopCase{"BadElementDefence", {{"edDFYF", u"95%"}}, "对方元防输入有误!", "", 11},
        StopCase{"BadExtraDamage", {{"edFJSH", u"five"}}, "附加伤害输入有误!", "", 11},
        StopCase{"BadReduction", {{"edDFSHJM", u"-"}}, "对方伤害减免输入有误!", "", 11},
        StopCase{"SkillBeyondSingle", {{"edJNGJ", u"1e39"}}, "", "Floating point overflow", 11},
        StopCase{"OpponentLevelMinus200",
                 {{"edDFDJ", u"-200"}},
                 "",
                 "Floating point division by zero",
                 11},
        // The division comes before the last two fields are read.
        StopCase{"DivisionBeforeBadExtra",
                 {{"edDFDJ", u"-200"}, {"edFJSH", u"x"}},
                 "",
                 "Floating point division by zero",
                 11},
        // Huge attack bounds: the square of the lower bound leaves 64 bits.
        StopCase{"HugeAttack",
                 {{"edLL", u"2147483647"}, {"edWQX", u"2147483647"}, {"edHFX", u"2147483647"}},
                 "",
                 "Integer overflow",
                 11}),
    test::RowName());

// The evaluation shows nothing and gives the numbers behind the log lines, or
// where and why the press ends.
struct EvaluationCase {
    const char* name;
    Fields fields;
    SheetEvaluation::End end;
    const char* stopText;
    // How many leading values of figures count. In these rows it is 2 after the physical attack, 5
    // after the attack total, 9 before the defence, 10 after it and 12 for a completed sheet.
    int figuresReached;
    // A row lists just the figures reached. The remaining members take their defaults, and since
    // the whole struct is compared, the evaluation has to leave the unreached ones at those
    // defaults too.
    SheetFigures figures;
    const char16_t* stopField = nullptr;  // the control it names
    // The stop as a window words it, naming the field of a text that did not parse.
    const char* described = "";
};

void PrintTo(const EvaluationCase& row, std::ostream* os) { *os << row.name; }

class Evaluation : public ::testing::TestWithParam<EvaluationCase> {};

TEST_P(Evaluation, GivesTheFiguresOfThePress) {
    const EvaluationCase& c = GetParam();
    MemoryForm form(kMainFields);
    for (const auto& [name, text] : c.fields)
        form.setEditText(QString::fromLatin1(name), QString::fromUtf16(text));
    // There is no try block around this call: a bad number or a division by zero has to come back
    // in end and stopText, and an exception would fail the test.
    const SheetEvaluation evaluation = EvaluateSheet(form);
    EXPECT_EQ(evaluation.end, c.end);
    EXPECT_EQ(evaluation.stopText, QString::fromUtf8(c.stopText));
    EXPECT_EQ(evaluation.figuresReached, c.figuresReached);
    EXPECT_EQ(evaluation.figures, c.figures);
    // A missing field on either side is turned into an empty string, so a row without stopField
    // demands that the evaluation names none, and a null pointer is not followed.
    EXPECT_EQ(evaluation.stopField ? evaluation.stopField->controlName() : QString(),
              QString::fromUtf16(c.stopField ? c.stopField : u""));
    // Checks the wording apart from the raw stopText. A text that failed to parse gets the field's
    // label in front and a full stop behind, a division by zero just the full stop, and a check's
    // message stays as it is.
    EXPECT_EQ(StopText(evaluation, StopWording::NamingField), QString::fromUtf8(c.described));
}

using End = SheetEvaluation::End;

// The built-in figures can be checked by hand: 16 + 32 + 10 + 24 = 82 is the attack total, and for
// Level99 25 + 49 + 10 + 23 = 107. After the total come the four vital values, then the defence,
// and last the 60 and 134 that the damage paragraph shows as its range. A new figure in the middle
// of the struct would shift these positional lists.
INSTANTIATE_TEST_SUITE_P(
    Sheets, Evaluation,
    ::testing::Values(
        EvaluationCase{"BuiltInValues",
                       {},
                       End::Completed,
                       "",
                       12,
                       {16, 32, 10, 24, 82, 75, 57, 45, 155, 280, 60, 134}},
        EvaluationCase{"Level99",
                       {{"edDJ", u"99"}, {"edLL", u"60"}, {"edJG", u"30"}},
                       End::Completed,
                       "",
                       12,
                       {25, 49, 10, 23, 107, 595, 215, 226, 645, 319, 60, 161}},
        EvaluationCase{"CheckEndsBeforeAnyFigure",
                       {{"edTP", u""}},
                       End::Message,
                       "体魄值输入有误!",
                       0,
                       {},
                       u"edTP",
                       "体魄值输入有误!"},
        EvaluationCase{"ErrorAfterPhysicalAttack",
                       {{"edBGX", u"abc"}},
                       End::Error,
                       "'abc' is not a valid integer value",
                       2,
                       {16, 32},
                       u"edBGX",
                       "冰攻下限不是整数：'abc' is not a valid integer value."},
        EvaluationCase{"HiddenRangeAfterAttack",
                       {{"edHGFS", u"1.5"}},
                       End::Error,
                       "'1.5' is not a valid integer value",
                       5,
                       {16, 32, 10, 24, 82},
                       u"edHGFS",
                       "附加火攻上限不是整数：'1.5' is not a valid integer value."},
        EvaluationCase{"RealAfterAttack",
                       {{"edSMB", u"20%"}},
                       End::Error,
                       "'20%' is not a valid floating point value",
                       5,
                       {16, 32, 10, 24, 82},
                       u"edSMB",
                       "生命增加比例不是数字：'20%' is not a valid floating point value."},
        EvaluationCase{
            "DivisionNamesNoField",
            {{"edFTK", u"0"}, {"edFKJ", u"0"}, {"edFXZ", u"0"}, {"edFYYD", u"0"}, {"edFYQT", u"0"}},
            End::Error,
            "Floating point division by zero",
            9,
            {16, 32, 10, 24, 82, 75, 57, 45, 155},
            nullptr,
            "Floating point division by zero."},
        EvaluationCase{"OpponentCheckAfterDefence",
                       {{"edDFYF", u"95%"}},
                       End::Message,
                       "对方元防输入有误!",
                       10,
                       {16, 32, 10, 24, 82, 75, 57, 45, 155, 280},
                       u"edDFYF",
                       "对方元防输入有误!"}),
    test::RowName());

}  // namespace
}  // namespace lanyue
