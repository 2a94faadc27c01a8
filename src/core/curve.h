// Curves: the twelve figures of a sheet for each value x of one of its
// inputs, from FROM to TO by STEP, each point evaluated exactly as "计算"
// evaluates the sheet with x typed into that input; and the growth table of a
// green weapon, its projection to every level from its level now to the
// target level.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

#include "core/character_calc.h"
#include "core/fields.h"
#include "core/form_values.h"
#include "core/green_calc.h"
#include "core/memory_form.h"

namespace lanyue {

// More points than this are not drawn or printed.
inline constexpr std::int64_t kMaxCurvePoints = 10001;

// The main-window fields a curve may run over: the edits whose text is a
// number (whole or real), not the free points the window computes.
bool IsCurveField(const Field& field);
// Those fields in component order.
std::vector<const Field*> CurveFields();

struct CurveRange {
    std::int64_t from = 0, to = 0, step = 1;
};

// The number of points of a range: 0 when it is empty or malformed (step not
// positive, from above to), else (to − from) div step + 1, which may be more
// than kMaxCurvePoints.
std::int64_t CurvePointCount(const CurveRange& range);

// A range as lanyue-cli's curve takes it, "FROM..TO": two whole numbers by the
// program's whole-number rule (TryStrToInt), FROM possibly negative, with step
// 1; nothing when the text is not that. FROM above TO parses: the caller
// refuses it with a message that names both.
std::optional<CurveRange> ParseCurveRange(QStringView text);
// "FROM..TO" in the canonical spelling, which ParseCurveRange reads back.
QString CurveRangeText(const CurveRange& range);

struct CurvePoint {
    std::int64_t x = 0;
    SheetEvaluation evaluation;  // the figures when it completes, else what stopped it
};

// The curve of `field` over `range` on the form's values; empty when the range
// is malformed or longer than kMaxCurvePoints. A stop request ends it between
// two points, with the points evaluated so far.
std::vector<CurvePoint> ComputeCurve(const FormValues& form, const Field& field,
                                     const CurveRange& range, std::stop_token stop = {});

// A form that shows one field's text in place of the base form's.
class OverriddenForm : public FormValues {
public:
    OverriddenForm(const FormValues& base, const Field& field) : base_(base), field_(field) {}
    void setText(const QString& text) { text_ = text; }

    QString editText(QStringView name) const override;
    bool isChecked(QStringView name) const override { return base_.isChecked(name); }
    int comboIndex(QStringView name) const override { return base_.comboIndex(name); }

private:
    const FormValues& base_;
    const Field& field_;
    QString text_;
};

// The curves of one refresh: every figure at each point, for the current
// values and, when a file is compared, for the file's.
struct CurveSet {
    const Field* field = nullptr;
    CurveRange range;
    std::vector<CurvePoint> current;
    std::vector<CurvePoint> compared;  // empty without a compared file
};

// The one computation behind the view, on values held in memory so that it
// runs away from the window; a stop request ends it with the points so far.
CurveSet ComputeCurveSet(const MemoryForm& current, const std::optional<MemoryForm>& compared,
                         const Field& field, CurveRange range, std::stop_token stop = {});

// The smallest step that keeps FROM..TO within kMaxCurvePoints points.
std::int64_t CurveStepFor(std::int64_t from, std::int64_t to);

// The range a curve over `field` starts with: the level from its value now
// to 99, an attribute 100 points up from its value now, any other input from
// 0 (or its value, when negative) to twice its value, at least 100.
CurveRange DefaultCurveRange(const Field& field, std::optional<std::int64_t> now);

struct GrowthRow {
    std::int32_t level = 0;
    GreenProjection values;  // as the projection to this level writes them
};

// The projection to every level from sheet.LevelInit to sheet.LevelEnd, for a
// sheet that passes the green window's checks (at most 91 rows); empty for
// one that does not.
std::vector<GrowthRow> GrowthTable(const GreenWeaponSheet& sheet);

}  // namespace lanyue
