/*
 * Evaluates a sheet repeatedly while one input changes, and prepares the ranges such runs take. A
 * range is sized by CurvePointCount before anything is computed; ComputeCurve then passes each x
 * as text through one OverriddenForm into EvaluateSheet, so a point that fails keeps its own stop
 * text and the curve goes on. ComputeCurveSet runs that loop once or twice with the same stop
 * token. The growth table takes a separate path, projecting a green sheet with no form involved.
 */
#include "core/curve.h"

#include <algorithm>

#include "core/numeric.h"

namespace lanyue {

bool IsCurveField(const Field& field) {
    return field.kind == SettingsKind::Edit &&
           (field.parse == ParseRule::Whole || field.parse == ParseRule::Real ||
            field.parse == ParseRule::WholeOrZero);
}

std::vector<const Field*> CurveFields() {
    std::vector<const Field*> fields;
    for (const Field* field : kMainFields)
        if (IsCurveField(*field)) fields.push_back(field);
    return fields;
}

std::int64_t CurvePointCount(const CurveRange& range) {
    if (range.step <= 0 || range.from > range.to) return 0;
    std::int64_t span = 0;
    // A span too wide for 64 bits counts as one point over the limit, so ComputeCurve refuses it
    // like any other overlong range.
    if (__builtin_sub_overflow(range.to, range.from, &span)) return kMaxCurvePoints + 1;
    // The last point may fall short of `to`: 0..10 by 3 gives 10 / 3 + 1 = 4 points, at 0, 3, 6
    // and 9.
    return span / range.step + 1;
}

std::optional<CurveRange> ParseCurveRange(QStringView text) {
    // FROM ends at the first ".." after its first character.
    const qsizetype dots = text.indexOf(u"..", 1);
    if (dots < 0) return std::nullopt;
    std::int32_t from = 0, to = 0;
    if (!TryStrToInt(text.left(dots), from) || !TryStrToInt(text.mid(dots + 2), to))
        return std::nullopt;
    return CurveRange{from, to, 1};
}

QString CurveRangeText(const CurveRange& range) {
    return IntToStr(range.from) + u".." + IntToStr(range.to);
}

QString OverriddenForm::editText(QStringView name) const {
    // The name is matched against the control's name, not the settings key.
    return name == QStringView(field_.control) ? text_ : base_.editText(name);
}

std::vector<CurvePoint> ComputeCurve(const FormValues& form, const Field& field,
                                     const CurveRange& range, std::stop_token stop) {
    const std::int64_t count = CurvePointCount(range);
    std::vector<CurvePoint> points;
    if (count <= 0 || count > kMaxCurvePoints) return points;
    points.reserve(static_cast<std::size_t>(count));
    OverriddenForm at(form, field);
    for (std::int64_t i = 0; i < count && !stop.stop_requested(); ++i) {
        CurvePoint& point = points.emplace_back();
        point.x = range.from + i * range.step;
        // The value as a player would type it, so every check and parse
        // treats it as it treats a typed text.
        at.setText(IntToStr(point.x));
        point.evaluation = EvaluateSheet(at);
    }
    return points;
}

std::vector<GrowthRow> GrowthTable(const GreenWeaponSheet& sheet) {
    std::vector<GrowthRow> rows;
    if (FirstFailingGreenCheck(sheet) != nullptr) return rows;
    GreenWeaponSheet to = sheet;
    // Each row is projected afresh from LevelInit, not from the row before it.
    for (std::int32_t level = sheet.LevelInit; level <= sheet.LevelEnd; ++level) {
        to.LevelEnd = level;
        rows.push_back({level, ProjectGreenGrowth(to)});
    }
    return rows;
}

CurveSet ComputeCurveSet(const MemoryForm& current, const std::optional<MemoryForm>& compared,
                         const Field& field, CurveRange range, std::stop_token stop) {
    CurveSet curves;
    curves.field = &field;
    curves.range = range;
    curves.current = ComputeCurve(current, field, range, stop);
    // A stop during the first curve leaves this one empty, because ComputeCurve tests the token
    // before its first point.
    if (compared) curves.compared = ComputeCurve(*compared, field, range, stop);
    return curves;
}

std::int64_t CurveStepFor(std::int64_t from, std::int64_t to) {
    if (to <= from) return 1;
    const std::int64_t span = to - from;  // the spin boxes hold 32-bit values
    // Rounds up, since n points have n − 1 gaps: a span of 10000 keeps step 1, while 10001 gives
    // (10001 + 9999) / 10000 = 2.
    return std::max<std::int64_t>(1, (span + kMaxCurvePoints - 2) / (kMaxCurvePoints - 1));
}

CurveRange DefaultCurveRange(const Field& field, std::optional<std::int64_t> now) {
    const std::int64_t value = now.value_or(0);
    if (&field == &main_field::DJ) {
        const std::int64_t from = std::clamp<std::int64_t>(value, 1, 99);
        // From 99 the range would be a single point, so it starts at 1 instead.
        return {from == 99 ? 1 : from, 99, 1};
    }
    for (const Field* attribute :
         {&main_field::LL, &main_field::TP, &main_field::JG, &main_field::YS}) {
        if (&field == attribute) return {value, value + 100, 1};
    }
    // For example, 80 gives 0..160 and -40 gives -40..100.
    return {std::min<std::int64_t>(0, value), std::max<std::int64_t>(2 * value, 100), 1};
}

}  // namespace lanyue
