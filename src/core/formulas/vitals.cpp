/*
 * Turns the attributes, the level and the bonuses into the four vitals figures. Life, spirit and
 * stamina share one path: Weighted multiplies the attributes by that vital's weights, Sum joins
 * them with the flat bonus, and WithBonus applies the percentage and truncates. The overload
 * without a recorder runs under AtStandardPrecision; a caller of the template has to set the
 * precision itself.
 */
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
    // Rounding the fraction to single can move the truncated result: 70 percent is held just below
    // 0.7, so a base of 1000 gives 1699, not 1700.
    const float f = RealStep<R::Single>(rec, figure, u"f", u"比例", fraction, percent * kHundredth);
    return RealStep<R::Trunc>(rec, figure, name, nullptr,
                              {u"base × (1 + f)", u"{base} × (1 + {f})"},
                              X(base) * (1 + static_cast<Extended>(f)));
}

namespace {

// The four attributes, and the weighted part of a vital's base: weight ×
// attribute for each of them.
struct WeightedTerms {
    std::int64_t TP, LL, JG, YS;
};
// The result is filled by position, so its order must stay that of the fields; a swap would still
// compile.
WeightedTerms Weighted(const WeightedTerms& attributes, const AttributeWeights& w) {
    return {Mul(w.TP, attributes.TP), Mul(w.LL, attributes.LL), Mul(w.JG, attributes.JG),
            Mul(w.YS, attributes.YS)};
}

}  // namespace

template <class Rec>
Vitals ComputeVitals(const CharacterSheet& s, Rec& rec) {
    // Each input is recorded with the figures it feeds: the attributes reach all but the load, the
    // level only life and load. An input that enters a further formula needs that figure added to
    // its set.
    constexpr FigureSet kAttributes = kLife | kSpirit | kStamina;
    const std::int64_t TP = Input(rec, kAttributes, F::TP, s.TP);
    const std::int64_t LL = Input(rec, kAttributes, F::LL, s.LL);
    const std::int64_t JG = Input(rec, kAttributes, F::JG, s.JG);
    const std::int64_t YS = Input(rec, kAttributes, F::YS, s.YS);
    const std::int64_t DJ = Input(rec, kLife | kLoad, F::DJ, s.DJ);
    const std::int64_t SMS = Input(rec, kLife, F::SMS, s.SMS);
    const Extended SMB = Input(rec, kLife, F::SMB, s.SMB);
    const bool WQCY = Input(rec, kLife, F::WQCY, s.WQCY);
    const std::int64_t JQS = Input(rec, kSpirit, F::JQS, s.JQS);
    const Extended JQB = Input(rec, kSpirit, F::JQB, s.JQB);
    const std::int64_t TLS = Input(rec, kStamina, F::TLS, s.TLS);
    const Extended TLB = Input(rec, kStamina, F::TLB, s.TLB);
    const WeightedTerms attributes{TP, LL, JG, YS};
    Vitals v;
    // Each base adds its terms in the order written, so that an overflow
    // shows where the game's sum would first leave its range.
    const WeightedTerms life = Weighted(attributes, kLifeWeights);
    // The formula texts spell the weights out as digits, so a change to kLifeWeights has to be
    // repeated in them.
    const std::int64_t lifeBase =
        WholeStep(rec, kLife, u"base", u"基数",
                  {u"8 × TP + 2 × DJ + 3 × LL + 3 × JG + YS + SMS",
                   u"8 × {TP} + 2 × {DJ} + 3 × {LL} + 3 × {JG} + {YS} + {SMS}"},
                  Sum({life.TP, Mul(2, DJ), life.LL, life.JG, life.YS, SMS}));
    v.life = WithBonus(lifeBase, SMB, rec, kLife, {u"SMB × 0.01", u"{SMB} × 0.01"}, u"Life");
    // This YS comes on top of the one in the base and is not raised by SMB: with YS 50, a
    // truncated 1126 becomes 1176.
    if (WQCY)  // after the truncation
        v.life = WholeStep(rec, kLife, u"Life", nullptr, {u"Life + YS", u"{Life} + {YS}（{WQCY}）"},
                           Add(v.life, YS));
    const WeightedTerms spirit = Weighted(attributes, kSpiritWeights);
    const std::int64_t spiritBase = WholeStep(
        rec, kSpirit, u"base", u"基数",
        {u"JQS + 2 × LL + TP + 2 × JG + 8 × YS", u"{JQS} + 2 × {LL} + {TP} + 2 × {JG} + 8 × {YS}"},
        Sum({JQS, spirit.LL, spirit.TP, spirit.JG, spirit.YS}));
    v.spirit =
        WithBonus(spiritBase, JQB, rec, kSpirit, {u"JQB × 0.01", u"{JQB} × 0.01"}, u"Spirit");
    const WeightedTerms stamina = Weighted(attributes, kStaminaWeights);
    const std::int64_t staminaBase = WholeStep(
        rec, kStamina, u"base", u"基数",
        {u"TLS + 4 × TP + 2 × LL + 3 × JG + YS", u"{TLS} + 4 × {TP} + 2 × {LL} + 3 × {JG} + {YS}"},
        Sum({TLS, stamina.TP, stamina.LL, stamina.JG, stamina.YS}));
    v.stamina =
        WithBonus(staminaBase, TLB, rec, kStamina, {u"TLB × 0.01", u"{TLB} × 0.01"}, u"Stamina");
    // No attribute or bonus enters here: level 20 gives 250.
    v.load = WholeStep(rec, kLoad, u"Load", nullptr, {u"5 × DJ + 150", u"5 × {DJ} + 150"},
                       Add(Mul(5, DJ), 150));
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
// The template's body is in this source file, so another recorder type needs its own instantiation
// here to link.
template Vitals ComputeVitals(const CharacterSheet&, Breakdown&);

}  // namespace lanyue
