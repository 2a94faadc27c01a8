#include "core/character_calc.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "core/breakdown.h"

using namespace Qt::StringLiterals;

namespace lanyue {

namespace {

namespace F = main_field;
using R = Rounding;

// Constants at their stated precision: 0.1, 0.2, 0.01 and 0.0025 are the
// nearest extended values, 1.02 and 0.005 the nearest doubles widened.
constexpr Extended kTenth = 0.1L;
constexpr Extended kFifth = 0.2L;
constexpr Extended kHundredth = 0.01L;
constexpr Extended kQuarterPercent = 0.0025L;
constexpr Extended kBaseLevelCorrection = static_cast<Extended>(1.02);
constexpr Extended kEstimatePerSoul = static_cast<Extended>(0.005);
const Extended kTwoThirds = 2.0L / 3.0L;

constexpr FigureSet kPGLower = FiguresOf(Figure::PGLower);
constexpr FigureSet kPGUpper = FiguresOf(Figure::PGUpper);
constexpr FigureSet kPG = kPGLower | kPGUpper;
constexpr FigureSet kYGLower = FiguresOf(Figure::YGLower);
constexpr FigureSet kYGUpper = FiguresOf(Figure::YGUpper);
constexpr FigureSet kYG = kYGLower | kYGUpper;
constexpr FigureSet kAttack = FiguresOf(Figure::Attack);
constexpr FigureSet kLife = FiguresOf(Figure::Life);
constexpr FigureSet kSpirit = FiguresOf(Figure::Spirit);
constexpr FigureSet kStamina = FiguresOf(Figure::Stamina);
constexpr FigureSet kLoad = FiguresOf(Figure::Load);
constexpr FigureSet kDefence = FiguresOf(Figure::Defence);
constexpr FigureSet kDamageLower = FiguresOf(Figure::DamageLower);
constexpr FigureSet kDamageUpper = FiguresOf(Figure::DamageUpper);
constexpr FigureSet kDamage = kDamageLower | kDamageUpper;

Extended X(std::int64_t value) { return static_cast<Extended>(value); }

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

std::int64_t Sum(std::initializer_list<std::int64_t> terms) {
    std::int64_t total = 0;
    for (std::int64_t term : terms) total = Add(total, term);
    return total;
}

QString RatioText(float ratio) { return FormatFixed(ratio, 2); }

template <class Rec>
AttackBounds ComputePG(const CharacterSheet& s, Rec& rec) {
    rec.input(kPG, F::LL, X(s.LL));
    rec.input(kPG, F::DJ, X(s.DJ));
    rec.input(kPGLower, F::HFX, X(s.HFX));
    rec.input(kPGLower, F::WQX, X(s.WQX));
    rec.input(kPGUpper, F::HFS, X(s.HFS));
    rec.input(kPGUpper, F::WQS, X(s.WQS));
    const float m =
        AttributeMultiplier(s.LL, s.DJ, rec, kPG, {u"LL ÷ LevelDivisor", u"{LL} ÷ {LevelDivisor}"});
    const std::int64_t lowerSum = WholeStep(rec, kPGLower, u"lowerSum", u"下限和",
                                            {u"HFX + WQX", u"{HFX} + {WQX}"}, Add(s.HFX, s.WQX));
    const std::int64_t upperSum = WholeStep(rec, kPGUpper, u"upperSum", u"上限和",
                                            {u"HFS + WQS", u"{HFS} + {WQS}"}, Add(s.HFS, s.WQS));
    AttackBounds pg;
    const std::int64_t a = RealStep<R::Trunc>(
        rec, kPGLower, u"a", u"装备部分", {u"lowerSum × m", u"{lowerSum} × {m}"}, X(lowerSum) * m);
    const float lowerBonus = RealStep<R::Single>(rec, kPGLower, u"s", u"力量加成",
                                                 {u"LL × 0.1", u"{LL} × 0.1"}, X(s.LL) * kTenth);
    pg.lower = RealStep<R::Trunc>(rec, kPGLower, u"PGLower", nullptr, {u"a + s", u"{a} + {s}"},
                                  X(a) + lowerBonus);
    const std::int64_t b = RealStep<R::Trunc>(
        rec, kPGUpper, u"b", u"装备部分", {u"upperSum × m", u"{upperSum} × {m}"}, X(upperSum) * m);
    const float upperBonus = RealStep<R::Single>(rec, kPGUpper, u"t", u"力量加成",
                                                 {u"LL × 0.2", u"{LL} × 0.2"}, X(s.LL) * kFifth);
    pg.upper = RealStep<R::Trunc>(rec, kPGUpper, u"PGUpper", nullptr, {u"b + t", u"{b} + {t}"},
                                  X(b) + upperBonus);
    pg.lowerRatio = Ratio(pg.lower, lowerSum, rec, kPGLower,
                          {u"PGLower ÷ lowerSum", u"{PGLower} ÷ {lowerSum}"});
    pg.upperRatio = Ratio(pg.upper, upperSum, rec, kPGUpper,
                          {u"PGUpper ÷ upperSum", u"{PGUpper} ÷ {upperSum}"});
    return pg;
}

template <class Rec>
AttackBounds ComputeYG(const CharacterSheet& s, Rec& rec) {
    rec.input(kYG, F::YS, X(s.YS));
    rec.input(kYG, F::DJ, X(s.DJ));
    rec.input(kYGLower, F::BGX, X(s.BGX));
    rec.input(kYGLower, F::HGX, X(s.HGX));
    rec.input(kYGLower, F::DGX, X(s.DGX));
    rec.input(kYGUpper, F::BGS, X(s.BGS));
    rec.input(kYGUpper, F::HGS, X(s.HGS));
    rec.input(kYGUpper, F::DGS, X(s.DGS));
    const float m =
        AttributeMultiplier(s.YS, s.DJ, rec, kYG, {u"YS ÷ LevelDivisor", u"{YS} ÷ {LevelDivisor}"});
    const std::int64_t lowerSum =
        WholeStep(rec, kYGLower, u"lowerSum", u"下限和",
                  {u"BGX + HGX + DGX", u"{BGX} + {HGX} + {DGX}"}, Sum({s.BGX, s.HGX, s.DGX}));
    const std::int64_t upperSum =
        WholeStep(rec, kYGUpper, u"upperSum", u"上限和",
                  {u"BGS + HGS + DGS", u"{BGS} + {HGS} + {DGS}"}, Sum({s.BGS, s.HGS, s.DGS}));
    AttackBounds yg;
    struct BoundTexts {
        StepFormula element, bonus;
        const char16_t* symbol;
    };
    // Each bound: round(sum × m) + round(u), u the single soul bonus.
    auto bound = [&](std::int64_t sum, Extended bonusFactor, FigureSet figures,
                     const BoundTexts& texts) {
        const std::int64_t element =
            RealStep<R::RoundHalfEven>(rec, figures, u"a", u"装备部分", texts.element, X(sum) * m);
        const float bonus = RealStep<R::Single>(rec, figures, u"u", u"元神加成", texts.bonus,
                                                X(s.YS) * bonusFactor);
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
    yg.lower = bound(lowerSum, kTenth, kYGLower, kLowerTexts);
    yg.upper = bound(upperSum, kFifth, kYGUpper, kUpperTexts);
    yg.lowerRatio = Ratio(yg.lower, lowerSum, rec, kYGLower,
                          {u"YGLower ÷ lowerSum", u"{YGLower} ÷ {lowerSum}"});
    yg.upperRatio = Ratio(yg.upper, upperSum, rec, kYGUpper,
                          {u"YGUpper ÷ upperSum", u"{YGUpper} ÷ {upperSum}"});
    return yg;
}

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
struct WeightedTerms {
    std::int64_t TP, LL, JG, YS;
};
WeightedTerms Weighted(const CharacterSheet& s, const AttributeWeights& w) {
    return {Mul(w.TP, s.TP), Mul(w.LL, s.LL), Mul(w.JG, s.JG), Mul(w.YS, s.YS)};
}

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

template <class Rec>
Defence ComputeDefence(const CharacterSheet& s, Rec& rec) {
    rec.input(kDefence, F::JG, X(s.JG));
    rec.input(kDefence, F::FTK, X(s.FTK));
    rec.input(kDefence, F::FKJ, X(s.FKJ));
    rec.input(kDefence, F::FXZ, X(s.FXZ));
    rec.input(kDefence, F::FYYD, X(s.FYYD));
    rec.input(kDefence, F::FYQT, X(s.FYQT));
    rec.input(kDefence, F::XZ, s.XZ ? 1 : 0);
    const std::int64_t armourTotal =
        WholeStep(rec, kDefence, u"armourTotal", u"装备防御和",
                  {u"FTK + FKJ + FXZ + FYYD + FYQT", u"{FTK} + {FKJ} + {FXZ} + {FYYD} + {FYQT}"},
                  Sum({s.FTK, s.FKJ, s.FXZ, s.FYYD, s.FYQT}));
    const std::int64_t d = WholeStep(rec, kDefence, u"d", u"除数",
                                     {u"XZ ? 180 : 200", u"{XZ} 180，否则 200"}, s.XZ ? 180 : 200);
    const float q = RealStep<R::Single>(rec, kDefence, u"q", u"商", {u"JG ÷ d", u"{JG} ÷ {d}"},
                                        Divide(X(s.JG), X(d)));
    const float m = RealStep<R::Single>(rec, kDefence, u"m", u"筋骨倍率", {u"q + 1", u"{q} + 1"},
                                        static_cast<Extended>(q) + 1);
    const float p =
        RealStep<R::Single>(rec, kDefence, u"p", u"装备部分",
                            {u"armourTotal × m", u"{armourTotal} × {m}"}, X(armourTotal) * m);
    const std::int64_t r =
        WholeStep(rec, kDefence, u"r", u"筋骨加成", {u"JG div 3", u"{JG} 整除 3"}, Div(s.JG, 3));
    Defence result;
    result.defence =
        RealStep<R::RoundHalfEven>(rec, kDefence, u"Defence", nullptr, {u"p + r", u"{p} + {r}"},
                                   static_cast<Extended>(p) + X(r));
    result.ratio = Ratio(result.defence, armourTotal, rec, kDefence,
                         {u"Defence ÷ armourTotal", u"{Defence} ÷ {armourTotal}"});
    return result;
}

template <class Rec>
EstimateBounds ComputeEstimateYG(const CharacterSheet& s, Rec& rec) {
    rec.input(kDamage, F::YS, X(s.YS));
    rec.input(kDamageLower, F::HFX, X(s.HFX));
    rec.input(kDamageUpper, F::HFS, X(s.HFS));
    const Extended k =
        RealStep<R::None>(rec, kDamage, u"k", u"元神系数", {u"YS × 0.005 + 1", u"{YS} × 0.005 + 1"},
                          X(s.YS) * kEstimatePerSoul + 1);
    using Term = std::pair<const Field*, std::int64_t CharacterSheet::*>;
    struct BoundTexts {
        StepFormula soulBonus;
        std::array<StepFormula, 6> sums;  // after each term
        const char16_t* symbol;
        const char16_t* label;
    };
    // s = first × k + (amulet × k + soul bonus), then each further term in turn.
    auto bound = [&](std::int64_t amulet, std::int64_t soulBonus, const std::array<Term, 6>& terms,
                     FigureSet figure, const BoundTexts& texts) {
        WholeStep(rec, figure, u"soulBonus", u"元神加成", texts.soulBonus, soulBonus);
        Extended sum = 0;
        for (std::size_t i = 0; i < terms.size(); ++i) {
            const auto& [field, value] = terms[i];
            rec.input(figure, *field, X(s.*value));
            const Extended term = X(s.*value) * k;
            sum = RealStep<R::None>(rec, figure, u"s", u"累加", texts.sums[i],
                                    i == 0 ? term + (X(amulet) * k + X(soulBonus)) : sum + term);
        }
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
    bounds.lower = bound(s.HFX, Div(s.YS, 10),
                         {{{&F::BGFX, &CharacterSheet::BGFX},
                           {&F::HGFX, &CharacterSheet::HGFX},
                           {&F::DGFX, &CharacterSheet::DGFX},
                           {&F::BGX, &CharacterSheet::BGX},
                           {&F::HGX, &CharacterSheet::HGX},
                           {&F::DGX, &CharacterSheet::DGX}}},
                         kDamageLower, kLowerTexts);
    bounds.upper = bound(s.HFS, Div(s.YS, 5),
                         {{{&F::BGFS, &CharacterSheet::BGFS},
                           {&F::HGFS, &CharacterSheet::HGFS},
                           {&F::DGFS, &CharacterSheet::DGFS},
                           {&F::BGS, &CharacterSheet::BGS},
                           {&F::HGS, &CharacterSheet::HGS},
                           {&F::DGS, &CharacterSheet::DGS}}},
                         kDamageUpper, kUpperTexts);
    return bounds;
}

template <class Rec>
DamageCore EstimateDamageCore(std::int64_t DJ, std::int64_t YS, std::int64_t PGLower,
                              std::int64_t PGUpper, const EstimateBounds& estimate,
                              const OpponentSheet& opponent, Rec& rec) {
    rec.input(kDamage, F::DJ, X(DJ));
    rec.input(kDamageLower, Figure::PGLower, X(PGLower));
    rec.input(kDamageUpper, Figure::PGUpper, X(PGUpper));
    rec.input(kDamage, F::DFFY, X(opponent.DFFY));
    rec.input(kDamage, F::DFDJ, X(opponent.DFDJ));
    rec.input(kDamage, F::JNGJ, opponent.JNGJ);
    rec.input(kDamage, F::Hit, X(opponent.Hit));
    rec.input(kDamage, F::DFYF, opponent.DFYF);
    DamageCore core;
    const float levelDifference = RealStep<R::Single>(
        rec, kDamage, u"d", u"等级差", {u"DJ − DFDJ", u"{DJ} − {DFDJ}"}, X(Sub(DJ, opponent.DFDJ)));
    const float scaledDifference = RealStep<R::Single>(
        rec, kDamage, u"d", u"等级差", {u"0.01 × d", u"0.01 × {d}"}, kHundredth * levelDifference);
    core.levelCorrection =
        RealStep<R::Single>(rec, kDamage, u"LevelCorrection", u"等级修正",
                            {u"1.02 + d", u"1.02 + {d}"}, kBaseLevelCorrection + scaledDifference);
    RealStep<R::None>(rec, kDamage, u"LevelCorrection%", u"等级修正%",
                      {u"LevelCorrection × 100", u"{LevelCorrection} × 100"},
                      static_cast<Extended>(core.levelCorrection) * 100);
    rec.shownWith(1);
    const float skillFactor =
        RealStep<R::Single>(rec, kDamage, u"SkillFactor", u"技能系数",
                            {u"0.01 × JNGJ", u"0.01 × {JNGJ}"}, kHundredth * opponent.JNGJ);
    const float elementDefenceFactor = RealStep<R::Single>(
        rec, kDamage, u"ElementDefenceFactor", u"元防系数", {u"0.0025 × DFYF", u"0.0025 × {DFYF}"},
        kQuarterPercent * opponent.DFYF);

    const Extended hits = X(opponent.Hit);
    struct NormalTexts {
        StepFormula square, divisor;
        const char16_t* symbol;
        const char16_t* label;
    };
    auto normal = [&](std::int64_t P, FigureSet figure, const NormalTexts& texts) {
        const std::int64_t q = WholeStep(rec, figure, u"q", u"平方", texts.square, Mul(P, P));
        const Extended divisor = RealStep<R::None>(rec, figure, u"divisor", u"除数", texts.divisor,
                                                   X(opponent.DFFY) * kTwoThirds + X(P));
        const Extended quotient =
            RealStep<R::None>(rec, figure, u"q ÷ divisor", u"商", {nullptr, u"{q} ÷ {divisor}"},
                              Divide(X(q), divisor));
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

    float elementBonus = RealStep<R::Single>(rec, kDamage, u"ElementBonus", u"元伤加成",
                                             {u"YS ÷ (DFDJ + 200)", u"{YS} ÷ ({DFDJ} + 200)"},
                                             Divide(X(YS), X(Add(opponent.DFDJ, 200))));
    elementBonus = RealStep<R::Single>(rec, kDamage, u"ElementBonus", u"元伤加成",
                                       {u"1 + ElementBonus", u"1 + {ElementBonus}"},
                                       1 + static_cast<Extended>(elementBonus));
    const float elementKeep =
        RealStep<R::Single>(rec, kDamage, u"ElementKeep", u"元伤保留",
                            {u"1 − ElementDefenceFactor", u"1 − {ElementDefenceFactor}"},
                            1 - static_cast<Extended>(elementDefenceFactor));
    struct ElementTexts {
        StepFormula third, damage;
        const char16_t* symbol;
        const char16_t* label;
    };
    auto element = [&](std::int64_t Y, FigureSet figure, const ElementTexts& texts) {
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
    core.elementLower = element(estimate.lower, kDamageLower, kElementLower);
    core.elementUpper = element(estimate.upper, kDamageUpper, kElementUpper);
    return core;
}

template <class Rec>
DamageEstimate FinishDamageEstimate(const DamageCore& core, const OpponentSheet& opponent,
                                    Rec& rec) {
    rec.input(kDamage, F::FJSH, X(opponent.FJSH));
    rec.input(kDamage, F::DFSHJM, X(opponent.DFSHJM));
    DamageEstimate result;
    static_cast<DamageCore&>(result) = core;
    const std::int64_t extraDamage = WholeStep(rec, kDamage, u"ExtraDamage", u"总附加伤害",
                                               {u"(FJSH div 2) × Hit", u"({FJSH} 整除 2) × {Hit}"},
                                               Mul(Div(opponent.FJSH, 2), opponent.Hit));
    const std::int64_t damageReduction =
        WholeStep(rec, kDamage, u"DamageReduction", u"总伤害减免",
                  {u"DFSHJM × Hit", u"{DFSHJM} × {Hit}"}, Mul(opponent.DFSHJM, opponent.Hit));
    struct ActualTexts {
        StepFormula sum;
        const char16_t* symbol;
        const char16_t* label;
    };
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

}  // namespace

QString LogEntryText(const QString& entry) {
    QString text = entry;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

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

Vitals ComputeVitals(const CharacterSheet& sheet) {
    return AtStandardPrecision([&] {
        NoRecording none;
        return ComputeVitals(sheet, none);
    });
}

Defence ComputeDefence(const CharacterSheet& sheet) {
    return AtStandardPrecision([&] {
        NoRecording none;
        return ComputeDefence(sheet, none);
    });
}

EstimateBounds ComputeEstimateYG(const CharacterSheet& sheet) {
    return AtStandardPrecision([&] {
        NoRecording none;
        return ComputeEstimateYG(sheet, none);
    });
}

DamageEstimate ComputeDamageEstimate(std::int64_t DJ, std::int64_t YS, std::int64_t PGLower,
                                     std::int64_t PGUpper, const EstimateBounds& estimate,
                                     const OpponentSheet& opponent) {
    return AtStandardPrecision([&] {
        NoRecording none;
        return FinishDamageEstimate(
            EstimateDamageCore(DJ, YS, PGLower, PGUpper, estimate, opponent, none), opponent, none);
    });
}

QString DamageParagraph(const OpponentSheet& o, const QString& elementDefenceText,
                        const DamageEstimate& e) {
    const QString levelCorrection = FormatFixed(static_cast<Extended>(e.levelCorrection) * 100, 1);
    QString text;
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

namespace {

const QString kLevelWarning = u"不支持低于60J的计算！"_s;

// One press in progress: the form it reads, the output it shows on (none
// for a pure evaluation), the sheet as far as read, and the figures so far.
struct Press {
    const FormValues& form;
    CalcOutput* output;
    CharacterSheet sheet;
    SheetEvaluation result;

    // A field read without a check: a text that does not parse raises its
    // conversion error, which names the field.
    std::int64_t wholeNumber(const Field& field) const {
        try {
            return StrToInt(form.editText(field.control));
        } catch (Error& error) {
            error.setField(field);
            throw;
        }
    }
    Extended realNumber(const Field& field) const {
        try {
            return StrToFloat(form.editText(field.control));
        } catch (Error& error) {
            error.setField(field);
            throw;
        }
    }

    // Lines are built only when someone reads them. A builder returns a
    // QString, not a string-builder expression over its dead temporaries.
    template <typename BuildLine>
    void append(BuildLine&& build) {
        static_assert(std::is_same_v<decltype(build()), QString>);
        if (output != nullptr) output->appendLine(build());
    }
    void warnAboutLevel() {
        if (sheet.DJ <= 60 && output != nullptr) output->showMessage(kLevelWarning);
    }
    // Ends the press at a field's failed check.
    CalcOutcome stop(const Field& field) {
        result.end = SheetEvaluation::End::Message;
        result.stopText = field.checkText();
        result.stopField = &field;
        if (output != nullptr) output->showMessage(result.stopText);
        return CalcOutcome::Stopped;
    }
    void reach(Figure figure, std::int64_t value) {
        result.figures[static_cast<std::size_t>(figure)] = value;
        result.figuresReached = static_cast<int>(figure) + 1;
    }

    // A check: the field as a 32-bit whole number, or its message.
    bool checkedWholeNumber(const Field& field, std::int64_t& into) {
        std::int32_t value = 0;
        if (!TryStrToInt(form.editText(field.control), value)) return stop(field), false;
        into = value;
        return true;
    }
    bool checkedRealNumber(const Field& field, float& into) {
        Extended value = 0;
        if (!TryStrToFloat(form.editText(field.control), value)) return stop(field), false;
        into = ToSingle(value);
        return true;
    }
};

bool CheckCoreFields(Press& press) {
    using CoreField = std::pair<const Field*, std::int64_t CharacterSheet::*>;
    static constexpr CoreField kCoreFields[] = {
        {&F::TP, &CharacterSheet::TP},   {&F::LL, &CharacterSheet::LL},
        {&F::JG, &CharacterSheet::JG},   {&F::YS, &CharacterSheet::YS},
        {&F::HFX, &CharacterSheet::HFX}, {&F::HFS, &CharacterSheet::HFS},
        {&F::WQX, &CharacterSheet::WQX}, {&F::WQS, &CharacterSheet::WQS},
        {&F::DJ, &CharacterSheet::DJ},
    };
    for (const auto& [field, into] : kCoreFields) {
        if (!press.checkedWholeNumber(*field, press.sheet.*into)) return false;
    }
    return true;
}

// The level warning is shown twice before each attack block, not once: a low
// level gives four boxes per press, and a block's lines appear only after its
// two boxes are closed.
template <class Rec>
void PhysicalAttackStep(Press& press, Rec& rec) {
    press.warnAboutLevel();
    press.warnAboutLevel();
    const AttackBounds pg = ComputePG(press.sheet, rec);
    press.reach(Figure::PGLower, pg.lower);
    press.reach(Figure::PGUpper, pg.upper);
    press.append([&]() -> QString {
        return u"PG下限:"_s + IntToStr(pg.lower) + u"  F6显示PG:武器PG下限="_s +
               RatioText(pg.lowerRatio);
    });
    press.append([&]() -> QString {
        return u"PG上限:"_s + IntToStr(pg.upper) + u"  F6显示PG:武器PG上限="_s +
               RatioText(pg.upperRatio);
    });
}

// Each step's own fields, read with that step's parses; a conversion error
// raises. The planner reads a sheet through these same functions.
void ReadElementalFields(Press& press) {
    CharacterSheet& s = press.sheet;
    s.BGX = press.wholeNumber(F::BGX);
    s.HGX = press.wholeNumber(F::HGX);
    s.DGX = press.wholeNumber(F::DGX);
    s.BGS = press.wholeNumber(F::BGS);
    s.HGS = press.wholeNumber(F::HGS);
    s.DGS = press.wholeNumber(F::DGS);
}

void ReadVitalsFields(Press& press) {
    CharacterSheet& s = press.sheet;
    s.SMB = press.realNumber(F::SMB);
    s.SMS = press.wholeNumber(F::SMS);
    s.JQB = press.realNumber(F::JQB);
    s.JQS = press.wholeNumber(F::JQS);
    s.TLB = press.realNumber(F::TLB);
    s.TLS = press.wholeNumber(F::TLS);
    s.WQCY = press.form.isChecked(F::WQCY.control);
}

// The hidden additional ranges, which only the estimate's step reads; the
// elemental ranges it also adds were read by the elemental step before.
void ReadEstimateFields(Press& press) {
    CharacterSheet& s = press.sheet;
    s.BGFX = press.wholeNumber(F::BGFX);
    s.HGFX = press.wholeNumber(F::HGFX);
    s.DGFX = press.wholeNumber(F::DGFX);
    s.BGFS = press.wholeNumber(F::BGFS);
    s.HGFS = press.wholeNumber(F::HGFS);
    s.DGFS = press.wholeNumber(F::DGFS);
}

void ReadDefenceFields(Press& press) {
    CharacterSheet& s = press.sheet;
    s.FTK = press.wholeNumber(F::FTK);
    s.FKJ = press.wholeNumber(F::FKJ);
    s.FXZ = press.wholeNumber(F::FXZ);
    s.FYYD = press.wholeNumber(F::FYYD);
    s.FYQT = press.wholeNumber(F::FYQT);
    s.XZ = press.form.isChecked(F::XZ.control);
}

// The opponent fields in two parts: the damage's division errors come after
// the first five and before the last two.
bool ReadOpponentBeforeDamage(Press& press, OpponentSheet& o) {
    return press.checkedWholeNumber(F::DFFY, o.DFFY) && press.checkedWholeNumber(F::DFDJ, o.DFDJ) &&
           press.checkedRealNumber(F::JNGJ, o.JNGJ) && press.checkedWholeNumber(F::Hit, o.Hit) &&
           press.checkedRealNumber(F::DFYF, o.DFYF);
}

bool ReadOpponentAfterDamage(Press& press, OpponentSheet& o) {
    return press.checkedWholeNumber(F::FJSH, o.FJSH) &&
           press.checkedWholeNumber(F::DFSHJM, o.DFSHJM);
}

template <class Rec>
void ElementalAttackStep(Press& press, Rec& rec) {
    CharacterSheet& s = press.sheet;
    ReadElementalFields(press);
    press.warnAboutLevel();
    press.warnAboutLevel();
    const AttackBounds yg = ComputeYG(s, rec);
    press.reach(Figure::YGLower, yg.lower);
    press.reach(Figure::YGUpper, yg.upper);
    press.append([&]() -> QString {
        return u"YG下限:"_s + IntToStr(yg.lower) + u"  F6显示YG:武器YG下限="_s +
               RatioText(yg.lowerRatio);
    });
    press.append([&]() -> QString {
        return u"YG上限:"_s + IntToStr(yg.upper) + u"  F6显示YG:武器YG上限="_s +
               RatioText(yg.upperRatio);
    });
    rec.input(kAttack, Figure::PGLower, X(press.result[Figure::PGLower]));
    rec.input(kAttack, Figure::PGUpper, X(press.result[Figure::PGUpper]));
    rec.input(kAttack, Figure::YGLower, X(yg.lower));
    rec.input(kAttack, Figure::YGUpper, X(yg.upper));
    const std::int64_t totalPG = WholeStep(
        rec, kAttack, u"totalPG", u"总PG", {u"PGLower + PGUpper", u"{PGLower} + {PGUpper}"},
        Add(press.result[Figure::PGLower], press.result[Figure::PGUpper]));
    const std::int64_t totalYG =
        WholeStep(rec, kAttack, u"totalYG", u"总YG",
                  {u"YGLower + YGUpper", u"{YGLower} + {YGUpper}"}, Add(yg.lower, yg.upper));
    press.reach(Figure::Attack,
                WholeStep(rec, kAttack, u"Attack", nullptr,
                          {u"totalPG + totalYG", u"{totalPG} + {totalYG}"}, Add(totalPG, totalYG)));
    press.append([&]() -> QString {
        return u"总PG:"_s + IntToStr(totalPG) + u"； 总YG:"_s + IntToStr(totalYG) + u"； 总攻:"_s +
               IntToStr(press.result[Figure::Attack]);
    });
}

template <class Rec>
void VitalsStep(Press& press, Rec& rec) {
    ReadVitalsFields(press);
    const Vitals vitals = ComputeVitals(press.sheet, rec);
    press.reach(Figure::Life, vitals.life);
    press.reach(Figure::Spirit, vitals.spirit);
    press.reach(Figure::Stamina, vitals.stamina);
    press.reach(Figure::Load, vitals.load);
    press.append([&]() -> QString { return u"生命:"_s + IntToStr(vitals.life); });
    press.append([&]() -> QString { return u"精气:"_s + IntToStr(vitals.spirit); });
    press.append([&]() -> QString { return u"体力:"_s + IntToStr(vitals.stamina); });
    press.append([&]() -> QString { return u"负重:"_s + IntToStr(vitals.load); });
}

template <class Rec>
void DefenceStep(Press& press, Rec& rec) {
    ReadDefenceFields(press);
    const Defence defence = ComputeDefence(press.sheet, rec);
    press.reach(Figure::Defence, defence.defence);
    press.append([&]() -> QString {
        return u"防御:"_s + IntToStr(defence.defence) + u" F6防御:装备防御比率="_s +
               RatioText(defence.ratio);
    });
}

// The opponent is read one field at a time; the division errors of the
// damage come before the last two fields are read.
template <class Rec>
bool DamageStep(Press& press, const EstimateBounds& estimate, Rec& rec) {
    OpponentSheet o;
    if (!ReadOpponentBeforeDamage(press, o)) return false;
    const DamageCore core =
        EstimateDamageCore(press.sheet.DJ, press.sheet.YS, press.result[Figure::PGLower],
                           press.result[Figure::PGUpper], estimate, o, rec);
    if (!ReadOpponentAfterDamage(press, o)) return false;
    const DamageEstimate damage = FinishDamageEstimate(core, o, rec);
    press.reach(Figure::DamageLower, damage.totalLower);
    press.reach(Figure::DamageUpper, damage.totalUpper);

    press.append([]() -> QString { return QString::fromUtf16(kSeparatorLine); });
    // The element defence shows as typed, not as the parsed number.
    press.append([&]() -> QString {
        return DamageParagraph(o, press.form.editText(F::DFYF.control), damage);
    });
    return true;
}

template <class Rec>
CalcOutcome Run(Press& press, Rec& rec) {
    if (!CheckCoreFields(press)) return CalcOutcome::Stopped;
    press.append([]() -> QString { return QString::fromUtf16(kSeparatorLine); });
    PhysicalAttackStep(press, rec);
    ElementalAttackStep(press, rec);
    ReadEstimateFields(press);
    const EstimateBounds estimate = ComputeEstimateYG(press.sheet, rec);
    VitalsStep(press, rec);
    DefenceStep(press, rec);
    return DamageStep(press, estimate, rec) ? CalcOutcome::Completed : CalcOutcome::Stopped;
}

template <class Rec>
SheetEvaluation Evaluate(const FormValues& form, Rec& rec) {
    Press press{form, nullptr, {}, {}};
    try {
        Run(press, rec);
    } catch (const Error& error) {
        press.result.end = SheetEvaluation::End::Error;
        press.result.stopText = error.message();
        press.result.stopField = error.field();
    }
    return press.result;
}

}  // namespace

std::optional<SheetInputs> ReadSheetInputs(const FormValues& form) {
    return AtStandardPrecision([&]() -> std::optional<SheetInputs> {
        Press press{form, nullptr, {}, {}};
        SheetInputs inputs;
        try {
            if (!CheckCoreFields(press)) return std::nullopt;
            ReadElementalFields(press);
            ReadEstimateFields(press);
            ReadVitalsFields(press);
            ReadDefenceFields(press);
            if (!ReadOpponentBeforeDamage(press, inputs.opponent) ||
                !ReadOpponentAfterDamage(press, inputs.opponent)) {
                return std::nullopt;
            }
        } catch (const Error&) {
            return std::nullopt;
        }
        inputs.sheet = press.sheet;
        return inputs;
    });
}

CalcOutcome RunCharacterCalculation(const FormValues& form, CalcOutput& output) {
    return AtStandardPrecision([&]() -> CalcOutcome {
        Press press{form, &output, {}, {}};
        NoRecording none;
        return Run(press, none);
    });
}

SheetEvaluation EvaluateSheet(const FormValues& form) {
    return AtStandardPrecision([&]() -> SheetEvaluation {
        NoRecording none;
        return Evaluate(form, none);
    });
}

QString StopText(const SheetEvaluation& evaluation, StopWording wording) {
    switch (evaluation.end) {
        case SheetEvaluation::End::Completed:
            return QString();
        case SheetEvaluation::End::Message:
            return evaluation.stopText;
        case SheetEvaluation::End::Error:
            break;
    }
    const QString text = ErrorBoxText(evaluation.stopText);
    if (wording == StopWording::AsShown || evaluation.stopField == nullptr) return text;
    return NotParsedText(*evaluation.stopField) + u"："_s + text;
}

// Cold: its instantiation of the steps then sits apart from the ordinary
// runs' code instead of among it.
[[gnu::cold]] SheetEvaluation ExplainSheet(const FormValues& form, Breakdown& breakdown) {
    return AtStandardPrecision([&]() -> SheetEvaluation { return Evaluate(form, breakdown); });
}

}  // namespace lanyue
