#include "core/formulas/vitals.h"

#include "core/breakdown.h"
#include "core/formulas/steps.h"

using namespace Qt::StringLiterals;

namespace lanyue {

using namespace formulas;

// trunc(base × (1 + f)), f the percentage as a single fraction; the step
// yields the figure named `name`.
template <class Rec>
std::int64_t WithBonus(std::int64_t base, Extended percent, Rec& rec, FigureSet figure,
                       StepFormula fraction, const char16_t* name) {
    const float f = RealStep<R::Single>(rec, figure, u"f", u"比例", fraction, percent * kHundredth);
    return RealStep<R::Trunc>(rec, figure, name, nullptr,
                              {u"base × (1 + f)", u"{base} × (1 + {f})"},
                              X(base) * (1 + static_cast<Extended>(f)));
}

// The weighted part of a vital's base: weight × attribute for each of the four.
namespace {

struct WeightedTerms {
    std::int64_t TP, LL, JG, YS;
};
WeightedTerms Weighted(const CharacterSheet& s, const AttributeWeights& w) {
    return {Mul(w.TP, s.TP), Mul(w.LL, s.LL), Mul(w.JG, s.JG), Mul(w.YS, s.YS)};
}

}  // namespace

template <class Rec>
Vitals ComputeVitals(const CharacterSheet& s, Rec& rec) {
    constexpr FigureSet kAttributes = kLife | kSpirit | kStamina;
    rec.input(kAttributes, F::TP, X(s.TP));
    rec.input(kAttributes, F::LL, X(s.LL));
    rec.input(kAttributes, F::JG, X(s.JG));
    rec.input(kAttributes, F::YS, X(s.YS));
    rec.input(kLife | kLoad, F::DJ, X(s.DJ));
    rec.input(kLife, F::SMS, X(s.SMS));
    rec.input(kLife, F::SMB, s.SMB);
    rec.input(kLife, F::WQCY, s.WQCY ? 1 : 0);
    rec.input(kSpirit, F::JQS, X(s.JQS));
    rec.input(kSpirit, F::JQB, s.JQB);
    rec.input(kStamina, F::TLS, X(s.TLS));
    rec.input(kStamina, F::TLB, s.TLB);
    Vitals v;
    // Each base adds its terms in the order written, so that an overflow
    // shows where the game's sum would first leave its range.
    const WeightedTerms life = Weighted(s, kLifeWeights);
    const std::int64_t lifeBase =
        WholeStep(rec, kLife, u"base", u"基数",
                  {u"8 × TP + 2 × DJ + 3 × LL + 3 × JG + YS + SMS",
                   u"8 × {TP} + 2 × {DJ} + 3 × {LL} + 3 × {JG} + {YS} + {SMS}"},
                  Sum({life.TP, Mul(2, s.DJ), life.LL, life.JG, life.YS, s.SMS}));
    v.life = WithBonus(lifeBase, s.SMB, rec, kLife, {u"SMB × 0.01", u"{SMB} × 0.01"}, u"Life");
    if (s.WQCY)  // after the truncation
        v.life = WholeStep(rec, kLife, u"Life", nullptr, {u"Life + YS", u"{Life} + {YS}（{WQCY}）"},
                           Add(v.life, s.YS));
    const WeightedTerms spirit = Weighted(s, kSpiritWeights);
    const std::int64_t spiritBase = WholeStep(
        rec, kSpirit, u"base", u"基数",
        {u"JQS + 2 × LL + TP + 2 × JG + 8 × YS", u"{JQS} + 2 × {LL} + {TP} + 2 × {JG} + 8 × {YS}"},
        Sum({s.JQS, spirit.LL, spirit.TP, spirit.JG, spirit.YS}));
    v.spirit =
        WithBonus(spiritBase, s.JQB, rec, kSpirit, {u"JQB × 0.01", u"{JQB} × 0.01"}, u"Spirit");
    const WeightedTerms stamina = Weighted(s, kStaminaWeights);
    const std::int64_t staminaBase = WholeStep(
        rec, kStamina, u"base", u"基数",
        {u"TLS + 4 × TP + 2 × LL + 3 × JG + YS", u"{TLS} + 4 × {TP} + 2 × {LL} + 3 × {JG} + {YS}"},
        Sum({s.TLS, stamina.TP, stamina.LL, stamina.JG, stamina.YS}));
    v.stamina =
        WithBonus(staminaBase, s.TLB, rec, kStamina, {u"TLB × 0.01", u"{TLB} × 0.01"}, u"Stamina");
    v.load = WholeStep(rec, kLoad, u"Load", nullptr, {u"5 × DJ + 150", u"5 × {DJ} + 150"},
                       Add(Mul(5, s.DJ), 150));
    return v;
}

Vitals ComputeVitals(const CharacterSheet& sheet) {
    return AtStandardPrecision([&] {
        NoRecording none;
        return ComputeVitals(sheet, none);
    });
}

// The two recorders the press runs the steps with.
template Vitals ComputeVitals(const CharacterSheet&, NoRecording&);
template Vitals ComputeVitals(const CharacterSheet&, Breakdown&);

}  // namespace lanyue
