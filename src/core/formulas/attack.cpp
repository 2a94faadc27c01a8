/*
 * Computes the lower and upper attack bounds, physical and elemental, as a run of small recorded
 * steps. Both templates read their inputs through the recorder, derive one multiplier m from an
 * attribute and the level, apply it to the equipment sums and add a bonus taken from the attribute
 * alone. The overloads without a recorder run the same templates with NoRecording, so there is one
 * set of arithmetic for both uses. The order of the roundings decides the result.
 */
#include "core/formulas/attack.h"

#include "core/breakdown.h"
#include "core/formulas/steps.h"

using namespace Qt::StringLiterals;

namespace lanyue {

using namespace formulas;

// Each bound truncates twice: first the equipment part, then its sum with the strength bonus. With
// an equipment part of 21.7 and a bonus of 0.4, 21 + 0.4 gives 21, where truncating once would
// give 22.
template <class Rec>
AttackBounds ComputePG(const CharacterSheet& s, Rec& rec) {
    // Steps that serve both bounds go under kPG; those of a single bound go under kPGLower or
    // kPGUpper.
    const std::int64_t LL = Input(rec, kPG, F::LL, s.LL);
    const std::int64_t DJ = Input(rec, kPG, F::DJ, s.DJ);
    const std::int64_t HFX = Input(rec, kPGLower, F::HFX, s.HFX);
    const std::int64_t WQX = Input(rec, kPGLower, F::WQX, s.WQX);
    const std::int64_t HFS = Input(rec, kPGUpper, F::HFS, s.HFS);
    const std::int64_t WQS = Input(rec, kPGUpper, F::WQS, s.WQS);
    const float m =
        AttributeMultiplier(LL, DJ, rec, kPG, {u"LL ÷ LevelDivisor", u"{LL} ÷ {LevelDivisor}"});
    const std::int64_t lowerSum = WholeStep(rec, kPGLower, u"lowerSum", u"下限和",
                                            {u"HFX + WQX", u"{HFX} + {WQX}"}, Add(HFX, WQX));
    const std::int64_t upperSum = WholeStep(rec, kPGUpper, u"upperSum", u"上限和",
                                            {u"HFS + WQS", u"{HFS} + {WQS}"}, Add(HFS, WQS));
    AttackBounds pg;
    const std::int64_t a = RealStep<R::Trunc>(
        rec, kPGLower, u"a", u"装备部分", {u"lowerSum × m", u"{lowerSum} × {m}"}, X(lowerSum) * m);
    // The bonus keeps its fraction here and loses it only in the next step, together with the sum.
    const float lowerBonus = RealStep<R::Single>(rec, kPGLower, u"s", u"力量加成",
                                                 {u"LL × 0.1", u"{LL} × 0.1"}, X(LL) * kTenth);
    pg.lower = RealStep<R::Trunc>(rec, kPGLower, u"PGLower", nullptr, {u"a + s", u"{a} + {s}"},
                                  X(a) + lowerBonus);
    const std::int64_t b = RealStep<R::Trunc>(
        rec, kPGUpper, u"b", u"装备部分", {u"upperSum × m", u"{upperSum} × {m}"}, X(upperSum) * m);
    const float upperBonus = RealStep<R::Single>(rec, kPGUpper, u"t", u"力量加成",
                                                 {u"LL × 0.2", u"{LL} × 0.2"}, X(LL) * kFifth);
    pg.upper = RealStep<R::Trunc>(rec, kPGUpper, u"PGUpper", nullptr, {u"b + t", u"{b} + {t}"},
                                  X(b) + upperBonus);
    // The divisor is the bare equipment sum, before the multiplier and the bonus.
    pg.lowerRatio = Ratio(pg.lower, lowerSum, rec, kPGLower,
                          {u"PGLower ÷ lowerSum", u"{PGLower} ÷ {lowerSum}"});
    pg.upperRatio = Ratio(pg.upper, upperSum, rec, kPGUpper,
                          {u"PGUpper ÷ upperSum", u"{PGUpper} ÷ {upperSum}"});
    return pg;
}

// Unlike the physical bounds, equipment part and bonus are each rounded to a whole number before
// they are added, so the last step is plain integer addition.
template <class Rec>
AttackBounds ComputeYG(const CharacterSheet& s, Rec& rec) {
    const std::int64_t YS = Input(rec, kYG, F::YS, s.YS);
    const std::int64_t DJ = Input(rec, kYG, F::DJ, s.DJ);
    const std::int64_t BGX = Input(rec, kYGLower, F::BGX, s.BGX);
    const std::int64_t HGX = Input(rec, kYGLower, F::HGX, s.HGX);
    const std::int64_t DGX = Input(rec, kYGLower, F::DGX, s.DGX);
    const std::int64_t BGS = Input(rec, kYGUpper, F::BGS, s.BGS);
    const std::int64_t HGS = Input(rec, kYGUpper, F::HGS, s.HGS);
    const std::int64_t DGS = Input(rec, kYGUpper, F::DGS, s.DGS);
    const float m =
        AttributeMultiplier(YS, DJ, rec, kYG, {u"YS ÷ LevelDivisor", u"{YS} ÷ {LevelDivisor}"});
    const std::int64_t lowerSum =
        WholeStep(rec, kYGLower, u"lowerSum", u"下限和",
                  {u"BGX + HGX + DGX", u"{BGX} + {HGX} + {DGX}"}, Sum({BGX, HGX, DGX}));
    const std::int64_t upperSum =
        WholeStep(rec, kYGUpper, u"upperSum", u"上限和",
                  {u"BGS + HGS + DGS", u"{BGS} + {HGS} + {DGS}"}, Sum({BGS, HGS, DGS}));
    AttackBounds yg;
    // The texts that differ between the two bounds; symbol is also the name by which the ratio's
    // formula refers to the result.
    struct BoundTexts {
        StepFormula element, bonus;
        const char16_t* symbol;
    };
    // Each bound: round(sum × m) + round(u), u the single soul bonus.
    auto bound = [&](std::int64_t sum, Extended bonusFactor, FigureSet figures,
                     const BoundTexts& texts) {
        const std::int64_t element =
            RealStep<R::RoundHalfEven>(rec, figures, u"a", u"装备部分", texts.element, X(sum) * m);
        // Storing the bonus as a float comes before the rounding and can settle a tie: YS 25 gives
        // exactly 2.5, which rounds half to even, to 2, while YS 35 gives 3.5 and rounds to 4.
        const float bonus =
            RealStep<R::Single>(rec, figures, u"u", u"元神加成", texts.bonus, X(YS) * bonusFactor);
        const std::int64_t roundedBonus = RealStep<R::RoundHalfEven>(
            rec, figures, u"round(u)", u"元神加成取整", {nullptr, u"{u}"}, bonus);
        return WholeStep(rec, figures, texts.symbol, nullptr,
                         {u"a + round(u)", u"{a} + {round(u)}"}, Add(element, roundedBonus));
    };
    // The texts are static so that a run without recording builds nothing.
    static constexpr BoundTexts kLowerTexts = {
        {u"lowerSum × m", u"{lowerSum} × {m}"}, {u"YS × 0.1", u"{YS} × 0.1"}, u"YGLower"};
    static constexpr BoundTexts kUpperTexts = {
        {u"upperSum × m", u"{upperSum} × {m}"}, {u"YS × 0.2", u"{YS} × 0.2"}, u"YGUpper"};
    // The factor is passed apart from the text that shows it, so a change to one needs the same
    // change in the other.
    yg.lower = bound(lowerSum, kTenth, kYGLower, kLowerTexts);
    yg.upper = bound(upperSum, kFifth, kYGUpper, kUpperTexts);
    yg.lowerRatio = Ratio(yg.lower, lowerSum, rec, kYGLower,
                          {u"YGLower ÷ lowerSum", u"{YGLower} ÷ {lowerSum}"});
    yg.upperRatio = Ratio(yg.upper, upperSum, rec, kYGUpper,
                          {u"YGUpper ÷ upperSum", u"{YGUpper} ÷ {upperSum}"});
    return yg;
}

// The template does not enter AtStandardPrecision itself; a caller that runs it directly with a
// recorder has to do so to get the same arithmetic.
AttackBounds ComputePG(const CharacterSheet& sheet) {
    return AtStandardPrecision([&] {
        NoRecording none;
        return ComputePG(sheet, none);
    });
}

AttackBounds ComputeYG(const CharacterSheet& sheet) {
    return AtStandardPrecision([&] {
        NoRecording none;
        return ComputeYG(sheet, none);
    });
}

// The two recorders the press runs the steps with.
template AttackBounds ComputePG(const CharacterSheet&, NoRecording&);
// The template bodies are in this .cpp, so a recorder type without its own line here compiles
// elsewhere but fails to link.
template AttackBounds ComputePG(const CharacterSheet&, Breakdown&);
template AttackBounds ComputeYG(const CharacterSheet&, NoRecording&);
template AttackBounds ComputeYG(const CharacterSheet&, Breakdown&);

}  // namespace lanyue
