/*
 * Computes what the green weapon window shows: how a weapon's values grow between two levels, and
 * how much experience durability yields. A form is read into a sheet, the sheet is checked for its
 * first bad field, and the projection pairs each value with a growth rule by their shared
 * GreenQuantity index. The weapon type picks both the captions and the growth row, so the two
 * constant tables must keep the same type order. Nothing is remembered between calls.
 */
#include "core/green_calc.h"

using namespace Qt::StringLiterals;

namespace lanyue {

namespace {

constexpr GreenCaptions kPoison{u"附加毒素伤害:", u"附加小体伤害:", u"吸体:"};
constexpr GreenCaptions kFireLarge{u"附加火焰伤害:", u"附加大体伤害:", u"吸血:"};
constexpr GreenCaptions kIceMedium{u"附加冰冻伤害:", u"附加中体伤害:", u"吸精:"};
constexpr GreenCaptions kFireSmall{u"附加火焰伤害:", u"附加小体伤害:", u"吸血:"};

// Indexed by weapon type. If kGreenTypeCount grows without a new entry here, the code still
// compiles and the last pointer is null.
constexpr std::array<const GreenCaptions*, kGreenTypeCount> kCaptions = {
    &kPoison, &kFireLarge, &kFireLarge, &kFireLarge, &kIceMedium, &kFireSmall, &kFireLarge};

constexpr GrowthRule None{0, 0};
constexpr GrowthRule R(std::int32_t step, std::int32_t increment) { return {step, increment}; }

// Columns: PGX PGS HGX HGS BGX BGS DGX DGS FJ FJTX Xi. A range's lower value
// takes the longer step; poison never grows.
constexpr std::array<GreenRow, kGreenTypeCount + 1> kGrowth = {{
    {R(5, 2), R(3, 2), None, None, None, None, None, None, R(8, 1), R(16, 1), R(46, 1)},
    {R(3, 1), R(2, 1), R(3, 1), R(2, 1), None, None, None, None, R(14, 1), R(16, 1), R(46, 1)},
    {R(5, 2), R(3, 2), None, None, None, None, None, None, R(8, 1), R(16, 1), R(46, 1)},
    {None, None, R(5, 2), R(3, 2), None, None, None, None, R(8, 1), R(16, 1), R(46, 1)},
    {None, None, None, None, R(5, 2), R(3, 2), None, None, R(8, 1), R(16, 1), R(46, 1)},
    {R(2, 1), R(1, 1), None, None, None, None, None, None, R(8, 1), R(16, 1), R(46, 1)},
    {R(2, 1), R(1, 1), None, None, None, None, None, None, R(8, 1), R(16, 1), R(46, 1)},
    // No type selected.
    {None, None, None, None, None, None, None, None, None, R(16, 1), R(46, 1)},
}};

// Rounds toward negative infinity where C++ division truncates toward zero. For the levels in (-1,
// 4] and step 5 this gives 0 - (-1) = 1, counting level 0; truncation would give 0 and miss it.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

const GreenCaptions* GreenCaptionsFor(int typeIndex) {
    if (typeIndex < 0 || typeIndex >= kGreenTypeCount) return nullptr;
    return kCaptions[static_cast<std::size_t>(typeIndex)];
}

// The extra last row, at index kGreenTypeCount, serves every index out of range, so a new type's
// row has to go in before it.
const GreenRow& GreenGrowthTable(int typeIndex) {
    if (typeIndex < 0 || typeIndex >= kGreenTypeCount) return kGrowth[kGreenTypeCount];
    return kGrowth[static_cast<std::size_t>(typeIndex)];
}

std::int64_t GrowthStepSum(std::int64_t from, std::int64_t to, std::int64_t step,
                           std::int64_t increment) {
    if (step == 0 || to <= from) return 0;
    // FloorDiv needs a positive divisor, so a negative step counts like its absolute value.
    const std::int64_t stride = step < 0 ? Sub(0, step) : step;
    // Multiples of the step in (from, to].
    const std::int64_t count = FloorDiv(to, stride) - FloorDiv(from, stride);
    // From 9 to 20 with step 5 and increment 2, the count is 4 - 1 = 3 (levels 10, 15 and 20),
    // which adds 6.
    return Mul(increment, count);
}

GreenProjection ProjectGreenGrowth(const GreenWeaponSheet& sheet) {
    return AtStandardPrecision([&]() -> GreenProjection {
        const GreenRow& row = GreenGrowthTable(sheet.WeaponType);
        GreenProjection result;
        for (int q = 0; q < kGreenQuantityCount; ++q) {
            const auto i = static_cast<std::size_t>(q);
            const std::int64_t current = sheet.current[i];
            // Relies on the enum order: the quantities before FJ are plain sums, while FJ and
            // those after it can show a range.
            if (q < FJ) {
                result[i] = IntToStr(Add(current, GrowthStepSum(sheet.LevelInit, sheet.LevelEnd,
                                                                row[i].step, row[i].increment)));
                continue;
            }
            // The extra properties grow by 1 per step; a property the weapon does
            // not have yet shows the range it may roll, "0-" and the total plus 1.
            const std::int64_t total =
                Add(current, GrowthStepSum(sheet.LevelInit, sheet.LevelEnd, row[i].step, 1));
            // For Xi from 9 to 99 with step 46, two steps are passed (46 and 92): a current 3
            // shows "5", a current 0 shows "0-3".
            result[i] = current != 0 ? IntToStr(total) : u"0-"_s + IntToStr(Add(total, 1));
        }
        return result;
    });
}

GreenWeaponSheet ReadGreenSheet(const FormValues& form) {
    GreenWeaponSheet sheet;
    sheet.WeaponType = form.comboIndex(green_field::Type.control);
    sheet.LevelInit = StrToIntOr(form.editText(green_field::LevelInit.control), 0);
    sheet.LevelEnd = StrToIntOr(form.editText(green_field::LevelEnd.control), 0);
    for (std::size_t i = 0; i < kGreenInputFields.size(); ++i)
        sheet.current[i] = StrToIntOr(form.editText(kGreenInputFields[i]->control), 0);
    return sheet;
}

// Values are checked before levels, in GreenQuantity order. An unparsable text was read as 0, so
// it fails here for PGX, PGS and the levels but passes for the other values. The weapon type is
// not checked.
const Field* FirstFailingGreenCheck(const GreenWeaponSheet& sheet) {
    for (std::size_t i = 0; i < kGreenInputFields.size(); ++i) {
        // Ordinary attack needs at least 1, every other value at least 0.
        const std::int32_t minimum = i <= PGS ? 1 : 0;
        if (sheet.current[i] < minimum) return kGreenInputFields[i];
    }
    if (sheet.LevelInit < 9 || sheet.LevelInit > 99) return &green_field::LevelInit;
    // LevelInit is already known to lie in 9 to 99 here. Equal levels pass and project no growth.
    if (sheet.LevelEnd < sheet.LevelInit || sheet.LevelEnd > 99) return &green_field::LevelEnd;
    return nullptr;
}

ExperienceResult DurabilityExperience(std::int32_t level, bool phoenix,
                                      std::int32_t phoenixPercent) {
    return AtStandardPrecision([&]() -> ExperienceResult {
        // The percentage is the whole multiplier, not a bonus on top: 150 gives 1.5.
        const float factor =
            phoenix ? ToSingle(static_cast<Extended>(phoenixPercent) * 0.01L) : 1.0f;
        // Falls by 20 per level from 1800 at level 9: level 38 gives 1800 - 20 * 29 = 1220, and
        // level 99 gives 0.
        const std::int64_t base = Sub(1800, Mul(20, Sub(level, 9)));
        ExperienceResult result;
        result.experience =
            Trunc(ToSingle(static_cast<Extended>(ToSingle(static_cast<Extended>(base))) * factor));
        // The share is a percentage of 100000 experience, so 1220 becomes 1.22.
        const float share = ToSingle(static_cast<Extended>(Mul(result.experience, 100)) * 0.00001L);
        result.text = IntToStr(result.experience) + u'(' + FormatFixed(share, 2) + u"%)"_s;
        return result;
    });
}

float TotalDurability() {
    return AtStandardPrecision([&]() -> float {
        float sum = 0;
        // Stops at 98, the last level left on the way to 99; at 99 the base would be 0 and the
        // division below would fail.
        for (std::int64_t level = 9; level <= 98; ++level) {
            const float base = ToSingle(static_cast<Extended>(1800 - 20 * (level - 9)));
            // The sum is rounded to single after each addition, so changing the order or the
            // precision can change the last digits of the total.
            sum = ToSingle(static_cast<Extended>(sum) + 100000.0L / base);
        }
        return sum;
    });
}

}  // namespace lanyue
