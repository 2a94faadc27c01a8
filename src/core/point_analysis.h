// What the four attributes 体魄 TP, 力量 LL, 筋骨 JG and 元神 YS are worth on a
// sheet: the change of every figure when one of them alone is raised (point
// values), and the best way to spend P points among them (the planner).
//
// Both rest on the pure evaluation of a sheet. Point values evaluate the
// sheet with one attribute edit raised. The planner never evaluates millions
// of sheets: each figure depends on the attributes in a fixed way (PG on LL,
// YG on YS, defence on JG, load on none, attack and damage on an LL part
// plus a YS part, life, spirit and stamina on one weighted sum of all four),
// so it tabulates every part once per value with the calculation's own step
// functions and then searches the splits over the tables, exactly and in
// O(P²) on every sheet: negative percentages and armour totals, values at the
// 32- and 64-bit edges included.
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

#include "core/analysis_text.h"
#include "core/character_calc.h"
#include "core/form_values.h"

namespace lanyue {

enum class Attribute { TP, LL, JG, YS };
inline constexpr int kAttributeCount = 4;
inline constexpr std::array<Attribute, kAttributeCount> kAttributes = {
    Attribute::TP, Attribute::LL, Attribute::JG, Attribute::YS};

// The main window's field of each attribute, in the order of `Attribute`.
inline constexpr std::array<const Field*, kAttributeCount> kAttributeFields = {
    &main_field::TP, &main_field::LL, &main_field::JG, &main_field::YS};
const Field& AttributeField(Attribute attribute);

// A form that shows other texts in some of the four attribute edits and the
// base form's values everywhere else.
class RaisedForm : public FormValues {
public:
    explicit RaisedForm(const FormValues& base) : base_(base) {}
    void setAttribute(Attribute attribute, std::int64_t value);

    QString editText(QStringView name) const override;
    bool isChecked(QStringView name) const override { return base_.isChecked(name); }
    int comboIndex(QStringView name) const override { return base_.comboIndex(name); }

private:
    const FormValues& base_;
    std::array<std::optional<QString>, kAttributeCount> texts_;
};

struct AttributeRaise {
    SheetEvaluation raised;  // the sheet with this attribute alone raised
    // Raised minus current, exactly; none where the raised sheet does not complete.
    std::array<std::optional<FigureChange>, kFigureCount> change{};
};

struct PointValues {
    SheetEvaluation current;
    std::array<AttributeRaise, kAttributeCount>
        raises;  // TP, LL, JG, YS; empty unless current completes
};

// The change of every figure when each attribute alone is raised by `by`
// (negative lowers it). A raise that leaves 32 bits fails the attribute's check.
PointValues ComputePointValues(const FormValues& form, std::int64_t by);

enum class Objective { Damage, Attack, Life, Spirit, Stamina, Load, Defence };
inline constexpr int kObjectiveCount = 7;

// "damage", "attack", … as lanyue-cli names them.
QString ObjectiveName(Objective objective);
std::optional<Objective> ObjectiveFromName(QStringView name);
// The objective's value among the figures: damage is DamageLower + DamageUpper;
// none when that sum leaves 64 bits.
std::optional<std::int64_t> ObjectiveValue(const SheetFigures& figures, Objective objective);

struct PlanMinimum {
    Objective figure;
    std::int64_t value;  // the figure must be at least this
};

// More points than this are not planned: the search grows with the square of
// the points.
inline constexpr std::int64_t kMaxPlanPoints = 2000;

struct PlanRequest {
    std::int64_t points = 0;  // 0 … kMaxPlanPoints, all of them spent
    Objective objective = Objective::Damage;
    std::vector<PlanMinimum> minimums;
};

// The free points (属性点) of the sheet, with its rebirth tier: the planner's
// default.
std::int64_t FreePoints(const FormValues& form);

struct PlanResult {
    enum class Status {
        Found,
        NoneQualifies,  // no split completes and meets the minimums
        BadAttributes,  // an attribute edit is not a 32-bit whole number
        BadPoints,      // the points are negative or above kMaxPlanPoints
        Stopped,        // the caller asked the search to stop before it ended
    };
    Status status = Status::NoneQualifies;
    // BadAttributes: the attribute's check message. NoneQualifies: what stops
    // the current sheet, when it does not complete.
    QString stopText;
    std::array<std::int64_t, kAttributeCount> current{};  // TP, LL, JG, YS before the split
    std::array<std::int64_t, kAttributeCount> added{};    // the split
    std::array<std::int64_t, kAttributeCount> values{};   // current + added
    SheetFigures figures{};                               // of the split's sheet
    std::int64_t objectiveValue = 0;

    bool found() const { return status == Status::Found; }
};

enum class PlanSearch {
    Structured,  // the search by the figures' structure (the default)
    Enumerate,   // every split over the tables: the reference that tests hold it to
};

// Spends exactly `request.points` on TP, LL, JG and YS on top of their current
// values so that the split's sheet completes, every minimum holds and the
// objective is as high as any such split gives. Ties go to the split with the
// fewest points on TP, then on LL, then on JG (the rest go to YS).
// The search looks at `stop` often enough to end within milliseconds of a
// request, with Status::Stopped and no split.
PlanResult PlanPoints(const FormValues& form, const PlanRequest& request,
                      PlanSearch search = PlanSearch::Structured, std::stop_token stop = {});

}  // namespace lanyue
