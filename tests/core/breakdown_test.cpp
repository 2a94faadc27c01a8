/*
 * Tests the explained calculation: one evaluation yields both the figures and a Breakdown, from
 * which each figure's steps are read as rows, in symbols or in Chinese. The worked examples put
 * overrides on a form, evaluate it and look for expected lines in the figure's block; the random
 * sheets hold such blocks against the plain evaluation and against the figures read back from the
 * log. Further tests cover number texts, exact signed changes, field captions and the differences
 * between two forms. The decimal separator is shared state that outlives a test, so the tests that
 * compare fractions set it first.
 */
#include "core/breakdown.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/analysis_text.h"
#include "core/character_calc.h"
#include "core/fields.h"
#include "core/memory_form.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace lanyue {
namespace {

// The main window's designed values with "KEY=VALUE" overrides by settings
// key, blank-separated, applied as lanyue-cli's --set applies them.
MemoryForm FormWith(const QString& overrides) {
    // Starting from the designed values lets a case name just what differs from them; an empty
    // text leaves the form as designed.
    MemoryForm form(kMainFields);
    for (const QString& assignment : overrides.split(u' ', Qt::SkipEmptyParts)) {
        // The cut is at the first equals sign, so a value may itself contain further ones.
        const qsizetype equals = assignment.indexOf(u'=');
        const Field* field = FieldForKey(kMainFields, assignment.left(equals));
        // A mistyped key in a case fails the test here instead of quietly leaving the designed
        // value in place. The null check after it is still needed, since EXPECT does not leave the
        // function, and it lets the remaining assignments be applied.
        EXPECT_NE(field, nullptr) << assignment.toStdString();
        if (field) form.setValue(*field, assignment.mid(equals + 1));
    }
    return form;
}

// Keeps the order of the rows, one text for each, so that a test can look up a whole line and
// compare its position with that of another.
QStringList BlockLines(const Breakdown& breakdown, Figure figure,
                       BreakdownLanguage language = BreakdownLanguage::English) {
    QStringList lines;
    for (const BreakdownRow& row : BreakdownRows(breakdown, figure, language))
        lines.append(BreakdownLine(row));
    return lines;
}

// The worked examples of the calculation: each block shows, in this order,
// the intermediates that decide its figure, as lanyue-cli prints them or in
// a player's words.
struct WorkedExample {
    const char* name;
    // Settings keys such as DJ, not control names such as edDJ. LevelCorrectionShown passes an
    // empty text and so relies on the designed levels, 1 against 99: 1.02 + 0.01 × (1 − 99) leaves
    // about 0.04, which is shown as 4.0 percent. Changing a designed value therefore changes the
    // expected texts of such cases.
    const char* overrides;
    Figure figure;
    // The figure after its last rounding, checked apart from the lines so that a right text cannot
    // hide a wrong result. In Stamina169 the single nearest to 0.7 is 0.6999999881, so 100 ×
    // 1.6999999881 is 169.9999988 and truncates to 169, not 170.
    std::int64_t value;
    // UTF-8 texts, each of which must equal a whole line of the block. They need not be neighbours
    // there: a case lists the deciding steps and may leave out those between.
    std::vector<const char*> lines;
    // Last and with a default, so that the cases in symbols can omit it.
    BreakdownLanguage language = BreakdownLanguage::English;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const WorkedExample& row, std::ostream* os) { *os << row.name; }

class WorkedExamples : public ::testing::TestWithParam<WorkedExample> {};

// Evaluates the sheet once and checks two results of that run: the figure itself, and the steps
// recorded for it. The steps are searched in order, so a block that holds the right lines in a
// wrong sequence fails too.
TEST_P(WorkedExamples, ShowTheIntermediatesInOrder) {
    const WorkedExample& c = GetParam();
    // The expected texts are written with a dot, and the separator may still be what an earlier
    // test or the locale made it.
    SetDecimalSeparator(QLatin1Char('.'));
    const MemoryForm form = FormWith(QString::fromUtf8(c.overrides));
    Breakdown breakdown;
    const SheetEvaluation evaluation = ExplainSheet(form, breakdown);
    // Ends the test here, because a sheet that stopped early need not have reached the figure, and
    // the checks below would then report misleading differences.
    ASSERT_TRUE(evaluation.completed()) << evaluation.stopText.toStdString();
    EXPECT_EQ(evaluation[c.figure], c.value);
    const QStringList block = BlockLines(breakdown, c.figure, c.language);
    qsizetype at = 0;
    for (const char* line : c.lines) {
        // The list's indexOf compares whole elements, so part of a line is no match, and it
        // searches only from the position after the last match.
        const qsizetype found = block.indexOf(QString::fromUtf8(line), at);
        EXPECT_GE(found, 0) << "missing or out of order: " << line << "\nblock:\n"
                            << block.join(u'\n').toStdString();
        // Moving past the match makes the next expected line come strictly later, even where its
        // text is the same. After a miss the position stays, so one wrong line does not drag the
        // following ones down with it.
        if (found >= 0) at = found + 1;
    }
}

// Several of these sheets sit where a rounding decides. In ElementDamage414, (72 × 1.104166627 +
// 24) × 4 is 413.9999886; rounding to single first makes it 414, where truncating at once would
// give 413. Defence106 reaches 105.5 and Defence436 reaches 436.5, and half to even sends the one
// up to 106 and the other down to 436. PhysicalRatio1125 shows 9 ÷ 8 = 1.125 as 1.13, so the shown
// ratio does not follow the half-to-even rule.
INSTANTIATE_TEST_SUITE_P(
    Calculation, WorkedExamples,
    ::testing::Values(
        WorkedExample{"Stamina169",
                      "TLS=55 TLB=70",
                      Figure::Stamina,
                      169,
                      {"inputs: TP = 3, LL = 4, JG = 7, YS = 4, TLS = 55, TLB = 70",
                       "base = TLS + 4 × TP + 2 × LL + 3 × JG + YS = 100",
                       "f = TLB × 0.01 = 0.7 → single 0.6999999881",
                       "Stamina = base × (1 + f) = 169.9999988 → trunc 169"}},
        WorkedExample{
            "Life124",
            "SMS=37 SMB=20 WQCY=1",
            Figure::Life,
            124,
            {"base = 8 × TP + 2 × DJ + 3 × LL + 3 × JG + YS + SMS = 100",
             "Life = base × (1 + f) = 120.0000003 → trunc 120", "Life = Life + YS = 124"}},
        WorkedExample{"Defence106",
                      "JG=7 FTK=100 FKJ=0 FXZ=0 FYYD=0 FYQT=0",
                      Figure::Defence,
                      106,
                      {"m = q + 1 = 1.035 → single 1.034999967",
                       "p = armourTotal × m = 103.4999967 → single 103.5", "r = JG div 3 = 2",
                       "Defence = p + r = 105.5 → round half to even 106",
                       "ratio = Defence ÷ armourTotal = 1.06 → single 1.059999943, shown 1.06"}},
        WorkedExample{
            "Defence436",
            "JG=100",
            Figure::Defence,
            436,
            {"armourTotal = FTK + FKJ + FXZ + FYYD + FYQT = 269",
             "p = armourTotal × m = 403.5 → single 403.5", "r = JG div 3 = 33",
             "Defence = p + r = 436.5 → round half to even 436",
             "ratio = Defence ÷ armourTotal = 1.620817844 → single 1.6208179, shown 1.62"}},
        WorkedExample{
            "Defence451Xianzu",
            "JG=100 XZ=1",
            Figure::Defence,
            451,
            {"d = XZ ? 180 : 200 = 180", "q = JG ÷ d = 0.5555555556 → single 0.555555582",
             "m = q + 1 = 1.555555582 → single 1.555555582",
             "Defence = p + r = 451.444458 → round half to even 451",
             "ratio = Defence ÷ armourTotal = 1.676579926 → single 1.676579952, shown 1.68"}},
        WorkedExample{"Defence55",
                      "JG=10 FTK=50 FKJ=0 FXZ=0 FYYD=0 FYQT=0",
                      Figure::Defence,
                      55,
                      {"inputs: JG = 10, FTK = 50, FKJ = 0, FXZ = 0, FYYD = 0, FYQT = 0, XZ = 0",
                       "q = JG ÷ d = 0.05 → single 0.05000000075",
                       "m = q + 1 = 1.050000001 → single 1.049999952",
                       "p = armourTotal × m = 52.49999762 → single 52.49999619", "r = JG div 3 = 3",
                       "Defence = p + r = 55.49999619 → round half to even 55",
                       "ratio = Defence ÷ armourTotal = 1.1 → single 1.100000024, shown 1.10"}},
        WorkedExample{
            "ElementDamage414",
            "DJ=89 YS=30 BGX=60 DFDJ=88 DFYF=0 JNGJ=100 Hit=4",
            Figure::DamageLower,
            414,
            {"k = YS × 0.005 + 1 = 1.15", "soulBonus = YS div 10 = 3",
             "EstimateYGLower = s = 72.0000000000000001874 → trunc 72",
             "ElementBonus = 1 + ElementBonus = 1.104166664 → single 1.104166627",
             "t = EstimateYGLower div 3 = 24 → single 24",
             "v = (EstimateYGLower × ElementBonus + t) × ElementKeep × SkillFactor × Hit = "
             "413.9999886 → single 414",
             "ElementDamageLower = v = 414 → trunc 414",
             "DamageLower = ActualNormalDamageLower + (ElementDamageLower when > 0, else 0) = "
             "414"}},
        WorkedExample{
            "PhysicalRatio1125",
            "LL=10 WQX=8",
            Figure::PGLower,
            9,
            {"inputs: LL = 10, DJ = 1, HFX = 0, WQX = 8", "LevelDivisor = 2 × DJ + 100 = 102",
             "q = LL ÷ LevelDivisor = 0.09803921569 → single 0.09803921729",
             "m = q + 1 = 1.098039217 → single 1.098039269",
             "a = lowerSum × m = 8.784314156 → trunc 8", "s = LL × 0.1 = 1 → single 1",
             "PGLower = a + s = 9 → trunc 9",
             "ratio = PGLower ÷ lowerSum = 1.125 → single 1.125, shown 1.13"}},
        WorkedExample{
            "ElementalHalfToEven",
            "YS=50 DJ=0 BGX=3 HGX=0 DGX=0",
            Figure::YGLower,
            9,
            {"a = lowerSum × m = 4.5 → round half to even 4", "u = YS × 0.1 = 5 → single 5",
             "round(u) = 5 → round half to even 5", "YGLower = a + round(u) = 9"}},
        WorkedExample{
            "LevelCorrectionShown",
            "",
            Figure::DamageUpper,
            134,
            {"LevelCorrection = 1.02 + d = 0.03999998093 → single 0.03999998048",
             "LevelCorrection% = LevelCorrection × 100 = 3.999998048 → shown 4.0",
             "ExtraDamage = (FJSH div 2) × Hit = 10", "DamageReduction = DFSHJM × Hit = 25"}}),
    test::RowName());

// The table below repeats most of the sheets above, so the same figures are checked under both
// wordings. A case name may recur because GoogleTest puts the instantiation's prefix before it.
// Where a symbol is assigned twice, both steps carry one name: in ElementDamage414 等级差 is first 89
// − 88 = 1 and then 0.01 × 1 = 0.01, and in Life124 生命 is first 120 and then 120 + 4 = 124.
constexpr BreakdownLanguage kChinese = BreakdownLanguage::Chinese;

// The same in a player's words: names and captions for the symbols and keys,
// the condition in words, the roundings and div in Chinese, and each name in
// a formula that of the step it stands for (the latest of its symbol).
INSTANTIATE_TEST_SUITE_P(
    InWords, WorkedExamples,
    ::testing::Values(
        WorkedExample{
            "Defence55",
            "JG=10 FTK=50 FKJ=0 FXZ=0 FYYD=0 FYQT=0",
            Figure::Defence,
            55,
            {"输入: 筋骨 = 10，头盔 = 50，甲 = 0，靴 = 0，腰带 = 0，其他 = 0，仙族 = 未勾选",
             "装备防御和 = 头盔 + 甲 + 靴 + 腰带 + 其他 = 50", "除数 = 仙族 180，否则 200 = 200",
             "商 = 筋骨 ÷ 除数 = 0.05 → 单精度舍入 0.05000000075",
             "筋骨倍率 = 商 + 1 = 1.050000001 → 单精度舍入 1.049999952",
             "装备部分 = 装备防御和 × 筋骨倍率 = 52.49999762 → 单精度舍入 52.49999619",
             "筋骨加成 = 筋骨 整除 3 = 3",
             "防御 = 装备部分 + 筋骨加成 = 55.49999619 → 四舍六入五成双 55",
             "比率 = 防御 ÷ 装备防御和 = 1.1 → 单精度舍入 1.100000024，显示为 1.10"},
            kChinese},
        WorkedExample{"Defence451Xianzu",
                      "JG=100 XZ=1",
                      Figure::Defence,
                      451,
                      {"除数 = 仙族 180，否则 200 = 180",
                       "防御 = 装备部分 + 筋骨加成 = 451.444458 → 四舍六入五成双 451"},
                      kChinese},
        WorkedExample{
            "Life124",
            "SMS=37 SMB=20 WQCY=1",
            Figure::Life,
            124,
            {"输入: 体魄 = 3，力量 = 4，筋骨 = 7，元神 = 4，等级 = 1，生命上限增加 = 37，"
             "生命增加比例 = 20，五气朝原 = 勾选",
             "基数 = 8 × 体魄 + 2 × 等级 + 3 × 力量 + 3 × 筋骨 + 元神 + 生命上限增加 = 100",
             "比例 = 生命增加比例 × 0.01 = 0.2 → 单精度舍入 0.200000003",
             "生命 = 基数 × (1 + 比例) = 120.0000003 → 截尾取整 120",
             "生命 = 生命 + 元神（五气朝原） = 124"},
            kChinese},
        WorkedExample{"PhysicalRatio1125",
                      "LL=10 WQX=8",
                      Figure::PGLower,
                      9,
                      {"输入: 力量 = 10，等级 = 1，护符PG下限 = 0，武器下限 = 8",
                       "等级除数 = 2 × 等级 + 100 = 102",
                       "商 = 力量 ÷ 等级除数 = 0.09803921569 → 单精度舍入 0.09803921729",
                       "下限和 = 护符PG下限 + 武器下限 = 8",
                       "装备部分 = 下限和 × 属性倍率 = 8.784314156 → 截尾取整 8",
                       "PG下限 = 装备部分 + 力量加成 = 9 → 截尾取整 9",
                       "比率 = PG下限 ÷ 下限和 = 1.125 → 单精度舍入 1.125，显示为 1.13"},
                      kChinese},
        WorkedExample{"ElementalHalfToEven",
                      "YS=50 DJ=0 BGX=3 HGX=0 DGX=0",
                      Figure::YGLower,
                      9,
                      {"下限和 = 冰攻下限 + 火攻下限 + 毒攻下限 = 3",
                       "装备部分 = 下限和 × 属性倍率 = 4.5 → 四舍六入五成双 4",
                       "元神加成 = 元神 × 0.1 = 5 → 单精度舍入 5",
                       "元神加成取整 = 元神加成 = 5 → 四舍六入五成双 5",
                       "YG下限 = 装备部分 + 元神加成取整 = 9"},
                      kChinese},
        WorkedExample{"AttackOfFigures",
                      "",
                      Figure::Attack,
                      82,
                      {"输入: PG下限 = 16，PG上限 = 32，YG下限 = 10，YG上限 = 24",
                       "总PG = PG下限 + PG上限 = 48", "总攻 = 总PG + 总YG = 82"},
                      kChinese},
        WorkedExample{
            "ElementDamage414",
            "DJ=89 YS=30 BGX=60 DFDJ=88 DFYF=0 JNGJ=100 Hit=4",
            Figure::DamageLower,
            414,
            {"元神系数 = 元神 × 0.005 + 1 = 1.15", "元神加成 = 元神 整除 10 = 3",
             "累加 = 累加 + 冰攻下限 × 元神系数 = 72.0000000000000001874",
             "伤害元攻下限 = 累加 = 72.0000000000000001874 → 截尾取整 72",
             "等级差 = 等级 − 对方等级 = 1 → 单精度舍入 1",
             "等级差 = 0.01 × 等级差 = 0.01 → 单精度舍入 0.009999999776",
             "元伤加成 = 1 + 元伤加成 = 1.104166664 → 单精度舍入 1.104166627",
             "三分之一 = 伤害元攻下限 整除 3 = 24 → 单精度舍入 24",
             "元伤 = (伤害元攻下限 × 元伤加成 + 三分之一) × 元伤保留 × 技能系数 × 技能攻击数 = "
             "413.9999886 → 单精度舍入 414",
             "元伤下限 = 元伤 = 414 → 截尾取整 414",
             "总附加伤害 = (附加伤害 整除 2) × 技能攻击数 = 8",
             "实际普伤下限 = 普伤+附伤-减免，小于 0 时取 0 = 0",
             "总伤下限 = 实际普伤下限 + (元伤下限，小于 0 时取 0) = 414"},
            kChinese},
        WorkedExample{"LevelCorrectionShown",
                      "",
                      Figure::DamageUpper,
                      134,
                      {"等级修正% = 等级修正 × 100 = 3.999998048 → 显示为 4.0",
                       "普伤 = 商 × 等级修正 × 技能系数 × 技能攻击数 = 0.740240632 → 单精度舍入 "
                       "0.7402406335"},
                      kChinese},
        WorkedExample{"PowersOfTen",
                      "DFYF=1e-20 JNGJ=1e-30",
                      Figure::DamageLower,
                      0,
                      {"技能系数 = 0.01 × 技能攻击 = 1.000000003×10⁻³² → 单精度舍入 "
                       "1.000000024×10⁻³²"},
                      kChinese}),
    test::RowName());

// Looks at the row's separate parts, name and formula, which the worked examples see only after
// they are joined into a line.
TEST(Breakdown, ChineseRowsNameInputsByCaptionAndRoundingsInChinese) {
    SetDecimalSeparator(QLatin1Char('.'));
    Breakdown breakdown;
    // A sheet just below a tie: 50 × 1.049999952 becomes the single 52.49999619, and adding 10 div
    // 3 = 3 gives 55.49999619, which rounds to 55. With an exact 1.05 the sum would be 55.5 and
    // would go to the even 56.
    ExplainSheet(FormWith(u"JG=10 FTK=50 FKJ=0 FXZ=0 FYYD=0 FYQT=0"_s), breakdown);
    const QList<BreakdownRow> rows =
        BreakdownRows(breakdown, Figure::Defence, BreakdownLanguage::Chinese);
    // Must end the test on failure, since the next checks index into the list.
    ASSERT_GE(rows.size(), 2);
    // The inputs come as the first row of the block, before any computed step.
    EXPECT_EQ(rows[0].name, u"输入"_s);
    EXPECT_TRUE(rows[0].formula.startsWith(u"筋骨 = 10，头盔 = 50，甲 = 0"_s))
        << rows[0].formula.toStdString();
    const QStringList lines = BlockLines(breakdown, Figure::Defence, BreakdownLanguage::Chinese);
    EXPECT_TRUE(lines.contains(u"筋骨倍率 = 商 + 1 = 1.050000001 → 单精度舍入 1.049999952"_s))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(u"防御 = 装备部分 + 筋骨加成 = 55.49999619 → 四舍六入五成双 55"_s));
    EXPECT_TRUE(
        lines.contains(u"比率 = 防御 ÷ 装备防御和 = 1.1 → 单精度舍入 1.100000024，显示为 1.10"_s));
}

struct NumberCase {
    const char* name;
    // Holds more precision than the float literals in the table need, so 1.05f arrives unchanged
    // as the single nearest to 1.05 and its text shows the difference, 1.049999952.
    Extended value;
    const char* text;
    BreakdownLanguage language = BreakdownLanguage::English;
};

void PrintTo(const NumberCase& row, std::ostream* os) { *os << row.name; }

class Numbers : public ::testing::TestWithParam<NumberCase> {};

// The rule behind the texts: ten significant digits, unless these would make a value look like a
// whole or a half that it is not, in which case more digits are shown.
TEST_P(Numbers, ShowTenDigitsOrEnoughToTellAWholeOrHalf) {
    SetDecimalSeparator(QLatin1Char('.'));
    EXPECT_EQ(BreakdownNumber(GetParam().value, GetParam().language),
              QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Values, Numbers,
    ::testing::Values(
        NumberCase{"SingleOfOnePointOFive", 1.05f, "1.049999952"},
        NumberCase{"ExactHalf", 0.5L, "0.5"}, NumberCase{"Whole", 414.0L, "414"},
        NumberCase{"Negative", -0.98f, "-0.9800000191"},
        NumberCase{"JustBelowWhole", 414.0L - 0x1p-50L, "413.999999999999999112"},
        NumberCase{"JustAboveHalf", 2.5L + 0x1p-60L, "2.50000000000000000087"},
        NumberCase{"NearWholeButVisible", 413.99998855L, "413.9999886"},
        NumberCase{"PowerAbove", 1e25L, "1e+25"}, NumberCase{"PowerBelow", 1.5e-7L, "1.5e-07"},
        NumberCase{"ChinesePowerAbove", 1e25L, "1×10²⁵", BreakdownLanguage::Chinese},
        NumberCase{"ChinesePowerBelow", -1.5e-7L, "-1.5×10⁻⁷", BreakdownLanguage::Chinese},
        NumberCase{"ChineseWithoutPower", 1.05f, "1.049999952", BreakdownLanguage::Chinese}),
    test::RowName());

TEST(Breakdown, NumbersUseTheLocaleSeparator) {
    // A separator other than the dot shows that the text follows the setting and is not fixed.
    SetDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(BreakdownNumber(1.05f), u"1,049999952"_s);
    // Puts the dot back for whatever runs next. The check above is an EXPECT, so this line is
    // reached even when it fails.
    SetDecimalSeparator(QLatin1Char('.'));
}

// The figures of the log lines of one press, in Figure order, as far as the
// press got.
std::vector<std::int64_t> LogFigures(const QStringList& log) {
    // The order of the patterns is the order of the result, so it must stay that of Figure. The
    // last two read the same line, a damage range, once for its lower and once for its upper end.
    // The colons differ, ASCII in most lines and full-width in the damage line, and must match the
    // log exactly.
    static const QRegularExpression kPatterns[] = {
        QRegularExpression(u"^PG下限:(-?\\d+)"_s), QRegularExpression(u"^PG上限:(-?\\d+)"_s),
        QRegularExpression(u"^YG下限:(-?\\d+)"_s), QRegularExpression(u"^YG上限:(-?\\d+)"_s),
        QRegularExpression(u"总攻:(-?\\d+)$"_s),   QRegularExpression(u"^生命:(-?\\d+)$"_s),
        QRegularExpression(u"^精气:(-?\\d+)$"_s),  QRegularExpression(u"^体力:(-?\\d+)$"_s),
        QRegularExpression(u"^负重:(-?\\d+)$"_s),  QRegularExpression(u"^防御:(-?\\d+) "_s),
        QRegularExpression(u"^总伤：(\\d+)-"_s),   QRegularExpression(u"^总伤：\\d+-(\\d+)\\("_s),
    };
    QStringList lines;
    // One log entry may hold several lines, and the anchors ^ and $ here match only at the ends of
    // the whole text, so the entries are split first.
    for (const QString& entry : log) lines += LogEntryText(entry).split(u'\n');
    std::vector<std::int64_t> figures;
    for (const QRegularExpression& pattern : kPatterns) {
        for (const QString& line : lines) {
            const QRegularExpressionMatch match = pattern.match(line);
            if (match.hasMatch()) {
                figures.push_back(match.captured(1).toLongLong());
                // Takes only the first matching line, so that each pattern adds at most one
                // figure.
                break;
            }
        }
    }
    return figures;
}

// Random sheets around the game's ranges, some of them ending early (a zero
// armour total, a zero elemental sum, a bad opponent field).
TEST(Breakdown, BlocksAgreeWithTheLogAndTheEvaluationOnRandomSheets) {
    SetDecimalSeparator(QLatin1Char('.'));
    // A fixed seed makes a failing round repeatable with the same standard library. The numbers
    // may differ between libraries, since the standard leaves the algorithm of
    // uniform_int_distribution open.
    std::mt19937 random(12);
    auto pick = [&](int low, int high) {
        return QString::number(std::uniform_int_distribution<int>(low, high)(random));
    };
    int completed = 0;
    for (int round = 0; round < 300; ++round) {
        MemoryForm form(kMainFields);
        // Control names carry a prefix that the settings keys lack: edTP here is TP in a file.
        for (const char* name : {"edTP", "edLL", "edJG", "edYS"})
            form.setEditText(QString::fromLatin1(name), pick(3, 600));
        form.setEditText(u"edDJ"_s, pick(1, 160));
        for (const char* name : {"edHFX", "edHFS", "edWQX",  "edWQS",  "edBGX",  "edBGS", "edHGX",
                                 "edHGS", "edDGX", "edDGS",  "edSMS",  "edTLS",  "edJQS", "edFTK",
                                 "edFKJ", "edFXZ", "edFYYD", "edFYQT", "edDFFY", "edFJSH"})
            form.setEditText(QString::fromLatin1(name), pick(0, 500));
        // These fields get one decimal place, such as 1234.5, so that fractions enter the
        // calculation as well as whole numbers.
        for (const char* name : {"edSMB", "edTLB", "edJQB", "edJNGJ", "edDFYF"})
            form.setEditText(QString::fromLatin1(name), pick(0, 2000) + u"."_s + pick(0, 9));
        form.setEditText(u"edDFDJ"_s, pick(1, 160));
        form.setEditText(u"edHit"_s, pick(0, 12));
        form.setEditText(u"edDFSHJM"_s, pick(0, 50));
        form.setChecked(u"chkWQCY"_s, random() % 2);
        form.setChecked(u"chkXZ"_s, random() % 2);
        // A text that is no number, in every seventh round from 0 to 294 and so in 43 of the 300,
        // gives sheets that cannot be evaluated to the end.
        if (round % 7 == 0) form.setEditText(u"edDFYF"_s, u"x"_s);

        Breakdown breakdown;
        // Recording the steps must not alter the calculation, so the explained and the plain
        // evaluation have to agree on how they end, on the stop text, on how far they get and on
        // every figure.
        const SheetEvaluation explained = ExplainSheet(form, breakdown);
        const SheetEvaluation evaluated = EvaluateSheet(form);
        ASSERT_EQ(explained.end, evaluated.end);
        ASSERT_EQ(explained.stopText, evaluated.stopText);
        ASSERT_EQ(explained.figuresReached, evaluated.figuresReached);
        ASSERT_EQ(explained.figures, evaluated.figures);

        // Outside the try block, because what was logged before an error is still compared below.
        RecordedOutput output;
        try {
            RunCharacterCalculation(form, output);
        } catch (const Error&) {
        }
        const std::vector<std::int64_t> logged = LogFigures(output.log);
        // Checks the count before the loop uses one index for both lists. A sheet that stops early
        // must have logged exactly the figures that the evaluation counts as reached.
        ASSERT_EQ(static_cast<int>(logged.size()), explained.figuresReached);
        for (int i = 0; i < explained.figuresReached; ++i) {
            const auto figure = static_cast<Figure>(i);
            EXPECT_EQ(explained[figure], logged[static_cast<std::size_t>(i)])
                << FigureName(figure).toStdString();
            // The block's last step named after the figure ends at its value.
            const QList<BreakdownRow> rows =
                BreakdownRows(breakdown, figure, BreakdownLanguage::English);
            // Keeps overwriting, so the last step of that name wins. A figure may take several
            // steps: Life is first the truncated 120 and then 124 when YS is added. A step with a
            // rounding ends at its result, one without at its value.
            QString last;
            for (const BreakdownRow& row : rows)
                if (row.name == FigureName(figure))
                    last = row.rounding.isEmpty() ? row.value : row.result;
            EXPECT_EQ(last, IntToStr(explained[figure])) << FigureName(figure).toStdString();
            // In a player's words every name resolves and no identifier shows.
            for (const BreakdownRow& row :
                 BreakdownRows(breakdown, figure, BreakdownLanguage::Chinese)) {
                const QString line = BreakdownLine(row);
                EXPECT_EQ(test::ForeignWords(line), QStringList()) << line.toStdString();
            }
        }
        if (explained.completed()) ++completed;
    }
    // Guards against a test that passes for nothing: without it, sheets that all stopped early
    // would still agree with each other.
    EXPECT_GT(completed, 100);  // the sheets reach the damage, not only the checks
}

// Covers the lookups in both directions. Names are matched with regard to case, so defence finds
// no figure, and a key without a caption comes back unchanged, which the test of distinct labels
// below relies on.
TEST(AnalysisText, NamesAndSignedChanges) {
    EXPECT_EQ(FigureName(Figure::DamageUpper), u"DamageUpper"_s);
    EXPECT_EQ(FigureLabel(Figure::Attack), u"总攻"_s);
    EXPECT_EQ(FigureNamed(u"Defence"), Figure::Defence);
    EXPECT_EQ(FigureNamed(u"defence"), std::nullopt);
    EXPECT_EQ(MainFieldCaption(u"WQX"), u"武器下限"_s);
    EXPECT_EQ(MainFieldCaption(u"NOPE"), u"NOPE"_s);
}

// after − before, every digit, at and beyond the 64-bit edges, where the
// subtraction itself would overflow.
TEST(AnalysisText, SignedChangesAreExact) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Row {
        std::int64_t before, after;
        const char16_t* text;
        int sign;
    };
    // The third last but one of these limits is kMin to kMax, a change of 2⁶⁴ − 1, twice what a
    // signed 64-bit number can hold. From −1 to kMax it is 2⁶³, one more than kMax, and from 0 to
    // kMin it is −2⁶³, which fits but whose magnitude does not. The sign is checked apart from the
    // text, as it too would be wrong if taken from an overflowed difference.
    const Row rows[] = {
        {0, 3, u"+3", 1},
        {5, 5, u"0", 0},
        {0, -1, u"-1", -1},
        {8800000145250000235, -8800000113249999765, u"-17600000258500000000", -1},
        {-8800000113249999765, 8800000145250000235, u"+17600000258500000000", 1},
        {kMin, kMax, u"+18446744073709551615", 1},
        {kMax, kMin, u"-18446744073709551615", -1},
        {kMin, kMin, u"0", 0},
        {-1, kMax, u"+9223372036854775808", 1},
        {0, kMin, u"-9223372036854775808", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.before) + " → " + std::to_string(row.after));
        EXPECT_EQ(SignedChange(row.before, row.after), QString::fromUtf16(row.text));
        EXPECT_EQ(FigureChange::Between(row.before, row.after).sign, row.sign);
    }
}

// Every settings key of the main window has a caption of its own.
TEST(AnalysisText, EveryMainWindowKeyHasADistinctLabel) {
    MemoryForm form(kMainFields);
    QStringList labels;
    for (const SettingsControl& control : form.settingsControls()) {
        const QString key = SettingsKey(control);
        const QString label = MainFieldCaption(key);
        // An unknown key is returned as its own caption, so a label equal to its key means that
        // the caption is missing.
        EXPECT_NE(label, key);
        // Two controls with one label could not be told apart in a list of differences or in the
        // Chinese formulas.
        EXPECT_FALSE(labels.contains(label)) << label.toStdString();
        labels.append(label);
    }
}

TEST(SettingsDifferences, ListTheValueTextsThatDifferInControlOrder) {
    MemoryForm a(kMainFields);
    MemoryForm b(kMainFields);
    // Set in another order than the one expected below: DJ before LL and XZ before ZS. The result
    // follows the order of the controls passed in, not that of the changes.
    b.setEditText(u"edDJ"_s, u"99"_s);
    b.setEditText(u"edLL"_s, u"4 "_s);  // same number, other text
    b.setChecked(u"chkXZ"_s, true);
    b.setComboIndex(u"cmbZS"_s, 2);
    const QList<SettingsDifference> differences = DifferingSettings(a.settingsControls(), a, b);
    // Must hold before the list is indexed. The other controls still have equal texts and may not
    // appear.
    ASSERT_EQ(differences.size(), 4);
    EXPECT_EQ(differences[0].key, u"LL"_s);
    EXPECT_EQ(differences[0].second, u"4 "_s);
    EXPECT_EQ(differences[1].key, u"DJ"_s);
    EXPECT_EQ(differences[1].first, u"1"_s);
    EXPECT_EQ(differences[1].second, u"99"_s);
    EXPECT_EQ(differences[2].key, u"ZS"_s);
    // A list selection is compared as the text of its index and a check box as 1 when checked, the
    // same kind of text as for an edit field.
    EXPECT_EQ(differences[2].second, u"2"_s);
    EXPECT_EQ(differences[3].key, u"XZ"_s);
    EXPECT_EQ(differences[3].second, u"1"_s);
}

// The comparison loads a file over a copy of the current values: a copy's
// setters leave the original as it was.
TEST(SettingsDifferences, ACopiedFormChangesAlone) {
    MemoryForm original(kMainFields);
    // One change for each kind of control, edit, check box and list, since a copy that shared the
    // state of any of them would change the original too.
    MemoryForm copy = original;
    copy.setEditText(u"edDJ"_s, u"99"_s);
    copy.setChecked(u"chkXZ"_s, true);
    copy.setComboIndex(u"cmbZS"_s, 1);
    EXPECT_EQ(original.editText(u"edDJ"), u"1"_s);
    EXPECT_FALSE(original.isChecked(u"chkXZ"));
    EXPECT_EQ(original.comboIndex(u"cmbZS"), 0);
    // Counting the differences also shows that the copy did take all three changes.
    EXPECT_EQ(DifferingSettings(original.settingsControls(), original, copy).size(), 3);
}

}  // namespace
}  // namespace lanyue
