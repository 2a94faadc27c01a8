// What the formula families share: their constants at the precision the
// game uses, the figure sets their steps feed, and the small steps several
// of them take. Only the formulas and the press include this.
#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>

#include "core/breakdown.h"
#include "core/figure.h"
#include "core/numeric.h"

namespace lanyue::formulas {

namespace F = main_field;
using R = Rounding;

// Constants at their stated precision: 0.1, 0.2, 0.01 and 0.0025 are the
// nearest extended values, 1.02 and 0.005 the nearest doubles widened.
inline constexpr Extended kTenth = 0.1L;
inline constexpr Extended kFifth = 0.2L;
inline constexpr Extended kHundredth = 0.01L;
inline constexpr Extended kQuarterPercent = 0.0025L;
inline constexpr Extended kBaseLevelCorrection = static_cast<Extended>(1.02);
inline constexpr Extended kEstimatePerSoul = static_cast<Extended>(0.005);
inline const Extended kTwoThirds = 2.0L / 3.0L;

inline constexpr FigureSet kPGLower = FiguresOf(Figure::PGLower);
inline constexpr FigureSet kPGUpper = FiguresOf(Figure::PGUpper);
inline constexpr FigureSet kPG = kPGLower | kPGUpper;
inline constexpr FigureSet kYGLower = FiguresOf(Figure::YGLower);
inline constexpr FigureSet kYGUpper = FiguresOf(Figure::YGUpper);
inline constexpr FigureSet kYG = kYGLower | kYGUpper;
inline constexpr FigureSet kAttack = FiguresOf(Figure::Attack);
inline constexpr FigureSet kLife = FiguresOf(Figure::Life);
inline constexpr FigureSet kSpirit = FiguresOf(Figure::Spirit);
inline constexpr FigureSet kStamina = FiguresOf(Figure::Stamina);
inline constexpr FigureSet kLoad = FiguresOf(Figure::Load);
inline constexpr FigureSet kDefence = FiguresOf(Figure::Defence);
inline constexpr FigureSet kDamageLower = FiguresOf(Figure::DamageLower);
inline constexpr FigureSet kDamageUpper = FiguresOf(Figure::DamageUpper);
inline constexpr FigureSet kDamage = kDamageLower | kDamageUpper;

inline Extended X(std::int64_t value) { return static_cast<Extended>(value); }

// 1 + A / (2 × level + 100), both steps rounded to single.
template <class Rec>
float AttributeMultiplier(std::int64_t attribute, std::int64_t level, Rec& rec, FigureSet figures,
                          StepFormula quotient) {
    const std::int64_t levelDivisor =
        WholeStep(rec, figures, u"LevelDivisor", u"等级除数", {u"2 × DJ + 100", u"2 × {DJ} + 100"},
                  Add(Mul(2, level), 100));
    const float q = RealStep<R::Single>(rec, figures, u"q", u"商", quotient,
                                        Divide(X(attribute), X(levelDivisor)));
    return RealStep<R::Single>(rec, figures, u"m", u"属性倍率", {u"q + 1", u"{q} + 1"},
                               static_cast<Extended>(q) + 1);
}

// The ratio after "F6显示", written with two decimals.
template <class Rec>
float Ratio(std::int64_t bound, std::int64_t sum, Rec& rec, FigureSet figures,
            StepFormula formula) {
    const float ratio =
        RealStep<R::Single>(rec, figures, u"ratio", u"比率", formula, Divide(X(bound), X(sum)));
    rec.shownWith(2);
    return ratio;
}

inline std::int64_t Sum(std::initializer_list<std::int64_t> terms) {
    std::int64_t total = 0;
    for (std::int64_t term : terms) total = Add(total, term);
    return total;
}

inline QString RatioText(float ratio) { return FormatFixed(ratio, 2); }

}  // namespace lanyue::formulas
