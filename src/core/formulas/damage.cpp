/*
 * Estimates the damage against one opponent and words the result as a paragraph. ComputeEstimateYG
 * turns the sheet into elemental bounds; EstimateDamageCore joins these with the physical bounds
 * and the opponent's values into normal and elemental damage; FinishDamageEstimate adds the flat
 * extra damage, takes off the reduction and forms the totals. The steps share no state but the
 * recorder passed through them, and later formula texts name symbols of earlier steps, so a
 * recorded run needs that same order. Where each value is rounded or truncated is part of the
 * result.
 */
#include "core/formulas/damage.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/breakdown.h"
#include "core/formulas/steps.h"

using namespace Qt::StringLiterals;

namespace lanyue {

using namespace formulas;

// Each bound is the amulet and six range values, all scaled by k, plus an unscaled soul bonus.
// With YS 100, k is 1.5 and the lower soul bonus 10; HFX 2 and BGX 11 with the other values at 0
// give 2 × 1.5 + 10 = 13, then 13 + 16.5 = 29.5, truncated to 29.
template <class Rec>
EstimateBounds ComputeEstimateYG(const CharacterSheet& s, Rec& rec) {
    const std::int64_t YS = Input(rec, kDamage, F::YS, s.YS);
    const std::int64_t HFX = Input(rec, kDamageLower, F::HFX, s.HFX);
    const std::int64_t HFS = Input(rec, kDamageUpper, F::HFS, s.HFS);
    // k stays an Extended and is not stored as a float: it multiplies seven values, and a small
    // error in it could carry the sum across a whole number before the truncation.
    const Extended k =
        RealStep<R::None>(rec, kDamage, u"k", u"元神系数", {u"YS × 0.005 + 1", u"{YS} × 0.005 + 1"},
                          X(YS) * kEstimatePerSoul + 1);
    using Term = std::pair<const Field*, std::int64_t CharacterSheet::*>;
    // sums[i] is the text of the step that adds terms[i], so both arrays must keep the same order.
    // The first text also covers the amulet and the soul bonus.
    struct BoundTexts {
        StepFormula soulBonus;
        std::array<StepFormula, 6> sums;  // after each term
        const char16_t* symbol;
        const char16_t* label;
    };
    // s = first × k + (amulet × k + soul bonus), then each further term in turn.
    auto bound = [&](std::int64_t amulet, std::int64_t soulBonus, const std::array<Term, 6>& terms,
                     FigureSet figure, const BoundTexts& texts) {
        // The caller has already done the division; this call is there for the recorder, so its
        // result is dropped.
        WholeStep(rec, figure, u"soulBonus", u"元神加成", texts.soulBonus, soulBonus);
        Extended sum = 0;
        for (std::size_t i = 0; i < terms.size(); ++i) {
            // A term pairs the field shown to the recorder with the sheet member that is read.
            // Nothing checks that the two belong together.
            const auto& [field, value] = terms[i];
            const Extended term = X(Input(rec, figure, *field, s.*value)) * k;
            // The grouping matters, since floating-point addition depends on its order: amulet and
            // soul bonus are added to each other first, then to the first term, and the other
            // terms follow one by one.
            sum = RealStep<R::None>(rec, figure, u"s", u"累加", texts.sums[i],
                                    i == 0 ? term + (X(amulet) * k + X(soulBonus)) : sum + term);
        }
        // This is the only truncation of the sum, so the fractions of all the terms count
        // together.
        return RealStep<R::Trunc>(rec, figure, texts.symbol, texts.label, {u"s", u"{s}"}, sum);
    };
    static constexpr BoundTexts kLowerTexts = {
        {u"YS div 10", u"{YS} 整除 10"},
        {{{u"BGFX × k + (HFX × k + soulBonus)", u"{BGFX} × {k} + ({HFX} × {k} + {soulBonus})"},
          {u"s + HGFX × k", u"{s} + {HGFX} × {k}"},
          {u"s + DGFX × k", u"{s} + {DGFX} × {k}"},
          {u"s + BGX × k", u"{s} + {BGX} × {k}"},
          {u"s + HGX × k", u"{s} + {HGX} × {k}"},
          {u"s + DGX × k", u"{s} + {DGX} × {k}"}}},
        u"EstimateYGLower",
        u"伤害元攻下限"};
    static constexpr BoundTexts kUpperTexts = {
        {u"YS div 5", u"{YS} 整除 5"},
        {{{u"BGFS × k + (HFS × k + soulBonus)", u"{BGFS} × {k} + ({HFS} × {k} + {soulBonus})"},
          {u"s + HGFS × k", u"{s} + {HGFS} × {k}"},
          {u"s + DGFS × k", u"{s} + {DGFS} × {k}"},
          {u"s + BGS × k", u"{s} + {BGS} × {k}"},
          {u"s + HGS × k", u"{s} + {HGS} × {k}"},
          {u"s + DGS × k", u"{s} + {DGS} × {k}"}}},
        u"EstimateYGUpper",
        u"伤害元攻上限"};
    EstimateBounds bounds;
    // The soul bonus is a whole division, by 10 here and by 5 for the upper bound: YS 19 gives 1
    // and 3. The divisor is repeated in the soulBonus text of each bound.
    bounds.lower = bound(HFX, Div(YS, 10),
                         {{{&F::BGFX, &CharacterSheet::BGFX},
                           {&F::HGFX, &CharacterSheet::HGFX},
                           {&F::DGFX, &CharacterSheet::DGFX},
                           {&F::BGX, &CharacterSheet::BGX},
                           {&F::HGX, &CharacterSheet::HGX},
                           {&F::DGX, &CharacterSheet::DGX}}},
                         kDamageLower, kLowerTexts);
    bounds.upper = bound(HFS, Div(YS, 5),
                         {{{&F::BGFS, &CharacterSheet::BGFS},
                           {&F::HGFS, &CharacterSheet::HGFS},
                           {&F::DGFS, &CharacterSheet::DGFS},
                           {&F::BGS, &CharacterSheet::BGS},
                           {&F::HGS, &CharacterSheet::HGS},
                           {&F::DGS, &CharacterSheet::DGS}}},
                         kDamageUpper, kUpperTexts);
    return bounds;
}

// Works out the part of the estimate that needs real arithmetic: the level correction, and normal
// and elemental damage for all hits together. The attack bounds come in ready-made, so the caller
// must compute them from the same sheet as DJ and YS.
template <class Rec>
DamageCore EstimateDamageCore(std::int64_t DJ, std::int64_t YS, std::int64_t PGLower,
                              std::int64_t PGUpper, const EstimateBounds& estimate,
                              const OpponentSheet& opponent, Rec& rec) {
    // These three values are already parameters; the calls only put them before the recorder ahead
    // of the steps that name them.
    Input(rec, kDamage, F::DJ, DJ);
    rec.input(kDamageLower, Figure::PGLower, X(PGLower));
    rec.input(kDamageUpper, Figure::PGUpper, X(PGUpper));
    const std::int64_t DFFY = Input(rec, kDamage, F::DFFY, opponent.DFFY);
    const std::int64_t DFDJ = Input(rec, kDamage, F::DFDJ, opponent.DFDJ);
    const float JNGJ = Input(rec, kDamage, F::JNGJ, opponent.JNGJ);
    const std::int64_t Hit = Input(rec, kDamage, F::Hit, opponent.Hit);
    const float DFYF = Input(rec, kDamage, F::DFYF, opponent.DFYF);
    DamageCore core;
    // The difference is negative against a higher opponent and then lowers the correction: DJ 89
    // against DFDJ 99 gives −10, then −0.1, and a correction of 0.92.
    const float levelDifference = RealStep<R::Single>(
        rec, kDamage, u"d", u"等级差", {u"DJ − DFDJ", u"{DJ} − {DFDJ}"}, X(Sub(DJ, DFDJ)));
    // The symbol d is used a second time, for the scaled value; it is this one that the text 1.02
    // + d means.
    const float scaledDifference = RealStep<R::Single>(
        rec, kDamage, u"d", u"等级差", {u"0.01 × d", u"0.01 × {d}"}, kHundredth * levelDifference);
    core.levelCorrection =
        RealStep<R::Single>(rec, kDamage, u"LevelCorrection", u"等级修正",
                            {u"1.02 + d", u"1.02 + {d}"}, kBaseLevelCorrection + scaledDifference);
    // The percentage is made for the recorder only; the damage formulas use the plain factor.
    RealStep<R::None>(rec, kDamage, u"LevelCorrection%", u"等级修正%",
                      {u"LevelCorrection × 100", u"{LevelCorrection} × 100"},
                      static_cast<Extended>(core.levelCorrection) * 100);
    // One decimal, as DamageParagraph gives the same percentage; change both together.
    rec.shownWith(1);
    // JNGJ is a percentage, so 120 becomes a factor of 1.2.
    const float skillFactor =
        RealStep<R::Single>(rec, kDamage, u"SkillFactor", u"技能系数",
                            {u"0.01 × JNGJ", u"0.01 × {JNGJ}"}, kHundredth * JNGJ);
    const float elementDefenceFactor =
        RealStep<R::Single>(rec, kDamage, u"ElementDefenceFactor", u"元防系数",
                            {u"0.0025 × DFYF", u"0.0025 × {DFYF}"}, kQuarterPercent * DFYF);

    // The hits multiply before the truncation, so fractions of a point add up over them: 7.5 a hit
    // over 5 hits gives 37, not 35.
    const Extended hits = X(Hit);
    struct NormalTexts {
        StepFormula square, divisor;
        const char16_t* symbol;
        const char16_t* label;
    };
    // Normal damage for one physical bound P. With P 50, DFFY 450, a correction of 1.04, JNGJ 120
    // and 5 hits: 2500 ÷ (300 + 50) is about 7.143, times 1.04 × 1.2 × 5 is about 44.57, truncated
    // to 44.
    auto normal = [&](std::int64_t P, FigureSet figure, const NormalTexts& texts) {
        const std::int64_t q = WholeStep(rec, figure, u"q", u"平方", texts.square, Mul(P, P));
        const Extended divisor = RealStep<R::None>(rec, figure, u"divisor", u"除数", texts.divisor,
                                                   X(DFFY) * kTwoThirds + X(P));
        // Defence weakens the attack by a ratio and not by subtraction: when DFFY × 2/3 equals P,
        // the quotient is half of P.
        const Extended quotient =
            RealStep<R::None>(rec, figure, u"q ÷ divisor", u"商", {nullptr, u"{q} ÷ {divisor}"},
                              Divide(X(q), divisor));
        // The product goes through a float before it is truncated. A value a hair below a whole
        // number, such as 43.9999999, becomes 44 in that step, so truncating the wider product
        // directly could give one point less.
        const float v =
            RealStep<R::Single>(rec, figure, u"v", u"普伤",
                                {u"q ÷ divisor × LevelCorrection × SkillFactor × Hit",
                                 u"{q ÷ divisor} × {LevelCorrection} × {SkillFactor} × {Hit}"},
                                quotient * core.levelCorrection * skillFactor * hits);
        return RealStep<R::Trunc>(rec, figure, texts.symbol, texts.label, {u"v", u"{v}"}, v);
    };
    static constexpr NormalTexts kNormalLower = {
        {u"PGLower × PGLower", u"{PGLower} × {PGLower}"},
        {u"DFFY × 2/3 + PGLower", u"{DFFY} × 2/3 + {PGLower}"},
        u"NormalDamageLower",
        u"普伤下限"};
    static constexpr NormalTexts kNormalUpper = {
        {u"PGUpper × PGUpper", u"{PGUpper} × {PGUpper}"},
        {u"DFFY × 2/3 + PGUpper", u"{DFFY} × 2/3 + {PGUpper}"},
        u"NormalDamageUpper",
        u"普伤上限"};
    core.normalLower = normal(PGLower, kDamageLower, kNormalLower);
    core.normalUpper = normal(PGUpper, kDamageUpper, kNormalUpper);

    // The same variable first holds the fraction and then 1 plus the fraction, and is stored as a
    // float both times. YS 100 against DFDJ 50 gives 100 ÷ 250 = 0.4, then 1.4.
    float elementBonus = RealStep<R::Single>(rec, kDamage, u"ElementBonus", u"元伤加成",
                                             {u"YS ÷ (DFDJ + 200)", u"{YS} ÷ ({DFDJ} + 200)"},
                                             Divide(X(YS), X(Add(DFDJ, 200))));
    elementBonus = RealStep<R::Single>(rec, kDamage, u"ElementBonus", u"元伤加成",
                                       {u"1 + ElementBonus", u"1 + {ElementBonus}"},
                                       1 + static_cast<Extended>(elementBonus));
    // The share of elemental damage left after defence: DFYF 95 gives 1 − 0.2375 = 0.7625. It
    // reaches 0 at DFYF 400 and is negative above that; the total treats negative elemental damage
    // as 0.
    const float elementKeep =
        RealStep<R::Single>(rec, kDamage, u"ElementKeep", u"元伤保留",
                            {u"1 − ElementDefenceFactor", u"1 − {ElementDefenceFactor}"},
                            1 - static_cast<Extended>(elementDefenceFactor));
    struct ElementTexts {
        StepFormula third, damage;
        const char16_t* symbol;
        const char16_t* label;
    };
    // Elemental damage for one bound Y; the level correction plays no part in it. With Y 100, a
    // bonus of 1.4, a keep of 0.7625, a skill factor of 1.2 and 5 hits: (140 + 33) × 0.7625 × 1.2
    // × 5 = 791.475, truncated to 791.
    auto element = [&](std::int64_t Y, FigureSet figure, const ElementTexts& texts) {
        // The third is a whole division made before the conversion to float, so 100 adds 33, not
        // 33.33.
        const float t =
            RealStep<R::Single>(rec, figure, u"t", u"三分之一", texts.third, X(Div(Y, 3)));
        const float v =
            RealStep<R::Single>(rec, figure, u"v", u"元伤", texts.damage,
                                (X(Y) * elementBonus + t) * elementKeep * skillFactor * hits);
        return RealStep<R::Trunc>(rec, figure, texts.symbol, texts.label, {u"v", u"{v}"}, v);
    };
    static constexpr ElementTexts kElementLower = {
        {u"EstimateYGLower div 3", u"{EstimateYGLower} 整除 3"},
        {u"(EstimateYGLower × ElementBonus + t) × ElementKeep × SkillFactor × Hit",
         u"({EstimateYGLower} × {ElementBonus} + {t}) × {ElementKeep} × {SkillFactor} × {Hit}"},
        u"ElementDamageLower",
        u"元伤下限"};
    static constexpr ElementTexts kElementUpper = {
        {u"EstimateYGUpper div 3", u"{EstimateYGUpper} 整除 3"},
        {u"(EstimateYGUpper × ElementBonus + t) × ElementKeep × SkillFactor × Hit",
         u"({EstimateYGUpper} × {ElementBonus} + {t}) × {ElementKeep} × {SkillFactor} × {Hit}"},
        u"ElementDamageUpper",
        u"元伤上限"};
    // Elemental damage starts from the estimate's own bounds, not from the AttackBounds that
    // ComputeYG returns.
    core.elementLower = element(estimate.lower, kDamageLower, kElementLower);
    core.elementUpper = element(estimate.upper, kDamageUpper, kElementUpper);
    return core;
}

// Adds the flat amounts to a finished core, using whole numbers only. The opponent must be the one
// the core was made with, because its Hit is used again here.
template <class Rec>
DamageEstimate FinishDamageEstimate(const DamageCore& core, const OpponentSheet& opponent,
                                    Rec& rec) {
    const std::int64_t FJSH = Input(rec, kDamage, F::FJSH, opponent.FJSH);
    const std::int64_t DFSHJM = Input(rec, kDamage, F::DFSHJM, opponent.DFSHJM);
    DamageEstimate result;
    // Copies the core part into the result in one assignment; the actual and total bounds are
    // filled in below.
    static_cast<DamageCore&>(result) = core;
    // The halving comes before the hits: FJSH 5 with 5 hits gives 2 × 5 = 10, not 25 div 2 = 12.
    // Hit is read without Input because EstimateDamageCore has already passed it to the recorder.
    const std::int64_t extraDamage = WholeStep(rec, kDamage, u"ExtraDamage", u"总附加伤害",
                                               {u"(FJSH div 2) × Hit", u"({FJSH} 整除 2) × {Hit}"},
                                               Mul(Div(FJSH, 2), opponent.Hit));
    const std::int64_t damageReduction =
        WholeStep(rec, kDamage, u"DamageReduction", u"总伤害减免",
                  {u"DFSHJM × Hit", u"{DFSHJM} × {Hit}"}, Mul(DFSHJM, opponent.Hit));
    struct ActualTexts {
        StepFormula sum;
        const char16_t* symbol;
        const char16_t* label;
    };
    // Reduction can use up the normal damage but not turn it negative. With 10 extra and 25 off, a
    // normal damage of 44 leaves 29, while 10 would come to −5 and gives 0.
    auto actual = [&](std::int64_t normal, FigureSet figure, const ActualTexts& texts) {
        const std::int64_t a = WholeStep(rec, figure, u"a", u"普伤+附伤-减免", texts.sum,
                                         Sub(Add(normal, extraDamage), damageReduction));
        return WholeStep(rec, figure, texts.symbol, texts.label,
                         {u"a when a > 0, else 0", u"{a}，小于 0 时取 0"},
                         a > 0 ? a : std::int64_t{0});
    };
    static constexpr ActualTexts kLower = {
        {u"NormalDamageLower + ExtraDamage − DamageReduction",
         u"{NormalDamageLower} + {ExtraDamage} − {DamageReduction}"},
        u"ActualNormalDamageLower",
        u"实际普伤下限"};
    static constexpr ActualTexts kUpper = {
        {u"NormalDamageUpper + ExtraDamage − DamageReduction",
         u"{NormalDamageUpper} + {ExtraDamage} − {DamageReduction}"},
        u"ActualNormalDamageUpper",
        u"实际普伤上限"};
    result.actualNormalLower = actual(core.normalLower, kDamageLower, kLower);
    result.actualNormalUpper = actual(core.normalUpper, kDamageUpper, kUpper);
    // Elemental damage is floored at 0 only inside the total. The field in core keeps its sign, so
    // a negative reduction of the normal damage by it cannot occur, yet DamageParagraph prints the
    // negative value itself.
    result.totalLower =
        WholeStep(rec, kDamageLower, u"DamageLower", nullptr,
                  {u"ActualNormalDamageLower + (ElementDamageLower when > 0, else 0)",
                   u"{ActualNormalDamageLower} + ({ElementDamageLower}，小于 0 时取 0)"},
                  Add(result.actualNormalLower, std::max<std::int64_t>(core.elementLower, 0)));
    result.totalUpper =
        WholeStep(rec, kDamageUpper, u"DamageUpper", nullptr,
                  {u"ActualNormalDamageUpper + (ElementDamageUpper when > 0, else 0)",
                   u"{ActualNormalDamageUpper} + ({ElementDamageUpper}，小于 0 时取 0)"},
                  Add(result.actualNormalUpper, std::max<std::int64_t>(core.elementUpper, 0)));
    return result;
}

EstimateBounds ComputeEstimateYG(const CharacterSheet& sheet) {
    return AtStandardPrecision([&] {
        NoRecording none;
        return ComputeEstimateYG(sheet, none);
    });
}

// Runs both stages inside one AtStandardPrecision call, the first stage's result going straight
// into the second.
DamageEstimate ComputeDamageEstimate(std::int64_t DJ, std::int64_t YS, std::int64_t PGLower,
                                     std::int64_t PGUpper, const EstimateBounds& estimate,
                                     const OpponentSheet& opponent) {
    return AtStandardPrecision([&] {
        NoRecording none;
        return FinishDamageEstimate(
            EstimateDamageCore(DJ, YS, PGLower, PGUpper, estimate, opponent, none), opponent, none);
    });
}

// Builds the paragraph from finished numbers, with CRLF between its lines and none after the last.
// The elemental defence is printed from the caller's text and not from o.DFYF, so the caller must
// keep the two in step.
QString DamageParagraph(const OpponentSheet& o, const QString& elementDefenceText,
                        const DamageEstimate& e) {
    // The stored correction is a factor: 0.92 is printed as 92.0.
    const QString levelCorrection = FormatFixed(static_cast<Extended>(e.levelCorrection) * 100, 1);
    QString text;
    // Only a hint that spares reallocations; a longer text still fits.
    text.reserve(160);
    text += u"对"_s + IntToStr(o.DFDJ) + u"级普防"_s + IntToStr(o.DFFY) + u"元防"_s +
            elementDefenceText + u"%造成的伤害为(等级修正："_s + levelCorrection + u"%)：\r\n"_s;
    text += u"普伤："_s + IntToStr(e.normalLower) + u'-' + IntToStr(e.normalUpper) +
            u"；实际普伤："_s + IntToStr(e.actualNormalLower) + u'-' +
            IntToStr(e.actualNormalUpper) + u"(普伤+附伤-对方伤害减免)\r\n"_s;
    text += u"元伤："_s + IntToStr(e.elementLower) + u'-' + IntToStr(e.elementUpper) + u"\r\n"_s;
    text +=
        u"总伤："_s + IntToStr(e.totalLower) + u'-' + IntToStr(e.totalUpper) + u"(输出总伤害)"_s;
    return text;
}

// The two recorders the press runs the steps with.
template EstimateBounds ComputeEstimateYG(const CharacterSheet&, NoRecording&);
// As in attack.cpp, each recorder type needs its own line for each of the three templates, or
// callers in other files fail to link.
template EstimateBounds ComputeEstimateYG(const CharacterSheet&, Breakdown&);
template DamageCore EstimateDamageCore(std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                       const EstimateBounds&, const OpponentSheet&, NoRecording&);
template DamageCore EstimateDamageCore(std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                       const EstimateBounds&, const OpponentSheet&, Breakdown&);
template DamageEstimate FinishDamageEstimate(const DamageCore&, const OpponentSheet&, NoRecording&);
template DamageEstimate FinishDamageEstimate(const DamageCore&, const OpponentSheet&, Breakdown&);

}  // namespace lanyue
