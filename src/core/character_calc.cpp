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

// The recorder of the ordinary runs: every call is empty and inline, so the
// steps compile to the plain calculation. ExplainSheet records into a
// Breakdown, which has the same members.
struct NoRecording {
    void input(FigureSet, const char16_t*, Extended, bool = true) {}
    void whole(FigureSet, const char16_t*, const char16_t*, const char16_t*, std::int64_t) {}
    void real(FigureSet, const char16_t*, const char16_t*, const char16_t*, Extended, Rounding,
              Extended) {}
    void shownWith(int) {}
};

Extended X(std::int64_t value) { return static_cast<Extended>(value); }

// 1 + A / (2 × level + 100), both steps rounded to single.
template <class Rec>
float AttributeMultiplier(std::int64_t attribute, std::int64_t level, Rec& rec, FigureSet figures,
                          const char16_t* quotientFormula) {
    const std::int64_t levelDivisor = Add(Mul(2, level), 100);
    rec.whole(figures, u"LevelDivisor", u"等级除数", u"2 × DJ + 100", levelDivisor);
    const Extended quotient = Divide(X(attribute), X(levelDivisor));
    const float q = ToSingle(quotient);
    rec.real(figures, u"q", u"商", quotientFormula, quotient, Rounding::Single, q);
    const Extended sum = static_cast<Extended>(q) + 1;
    const float m = ToSingle(sum);
    rec.real(figures, u"m", u"属性倍率", u"q + 1", sum, Rounding::Single, m);
    return m;
}

// The ratio after "F6显示", written with two decimals.
template <class Rec>
float Ratio(std::int64_t bound, std::int64_t sum, Rec& rec, FigureSet figures,
            const char16_t* formula) {
    const Extended quotient = Divide(X(bound), X(sum));
    const float ratio = ToSingle(quotient);
    rec.real(figures, u"ratio", u"比率", formula, quotient, Rounding::Single, ratio);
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
    rec.input(kPG, u"LL", X(s.LL));
    rec.input(kPG, u"DJ", X(s.DJ));
    rec.input(kPGLower, u"HFX", X(s.HFX));
    rec.input(kPGLower, u"WQX", X(s.WQX));
    rec.input(kPGUpper, u"HFS", X(s.HFS));
    rec.input(kPGUpper, u"WQS", X(s.WQS));
    const float m = AttributeMultiplier(s.LL, s.DJ, rec, kPG, u"LL ÷ LevelDivisor");
    const std::int64_t lowerSum = Add(s.HFX, s.WQX);
    rec.whole(kPGLower, u"lowerSum", u"下限和", u"HFX + WQX", lowerSum);
    const std::int64_t upperSum = Add(s.HFS, s.WQS);
    rec.whole(kPGUpper, u"upperSum", u"上限和", u"HFS + WQS", upperSum);
    AttackBounds pg;
    const Extended lowerProduct = X(lowerSum) * m;
    const std::int64_t a = Trunc(lowerProduct);
    rec.real(kPGLower, u"a", u"装备部分", u"lowerSum × m", lowerProduct, Rounding::Trunc, X(a));
    const Extended lowerBonusValue = X(s.LL) * kTenth;
    const float lowerBonus = ToSingle(lowerBonusValue);
    rec.real(kPGLower, u"s", u"力量加成", u"LL × 0.1", lowerBonusValue, Rounding::Single,
             lowerBonus);
    const Extended lower = X(a) + lowerBonus;
    pg.lower = Trunc(lower);
    rec.real(kPGLower, u"PGLower", u"PG下限", u"a + s", lower, Rounding::Trunc, X(pg.lower));
    const Extended upperProduct = X(upperSum) * m;
    const std::int64_t b = Trunc(upperProduct);
    rec.real(kPGUpper, u"b", u"装备部分", u"upperSum × m", upperProduct, Rounding::Trunc, X(b));
    const Extended upperBonusValue = X(s.LL) * kFifth;
    const float upperBonus = ToSingle(upperBonusValue);
    rec.real(kPGUpper, u"t", u"力量加成", u"LL × 0.2", upperBonusValue, Rounding::Single,
             upperBonus);
    const Extended upper = X(b) + upperBonus;
    pg.upper = Trunc(upper);
    rec.real(kPGUpper, u"PGUpper", u"PG上限", u"b + t", upper, Rounding::Trunc, X(pg.upper));
    pg.lowerRatio = Ratio(pg.lower, lowerSum, rec, kPGLower, u"PGLower ÷ lowerSum");
    pg.upperRatio = Ratio(pg.upper, upperSum, rec, kPGUpper, u"PGUpper ÷ upperSum");
    return pg;
}

template <class Rec>
AttackBounds ComputeYG(const CharacterSheet& s, Rec& rec) {
    rec.input(kYG, u"YS", X(s.YS));
    rec.input(kYG, u"DJ", X(s.DJ));
    rec.input(kYGLower, u"BGX", X(s.BGX));
    rec.input(kYGLower, u"HGX", X(s.HGX));
    rec.input(kYGLower, u"DGX", X(s.DGX));
    rec.input(kYGUpper, u"BGS", X(s.BGS));
    rec.input(kYGUpper, u"HGS", X(s.HGS));
    rec.input(kYGUpper, u"DGS", X(s.DGS));
    const float m = AttributeMultiplier(s.YS, s.DJ, rec, kYG, u"YS ÷ LevelDivisor");
    const std::int64_t lowerSum = Sum({s.BGX, s.HGX, s.DGX});
    rec.whole(kYGLower, u"lowerSum", u"下限和", u"BGX + HGX + DGX", lowerSum);
    const std::int64_t upperSum = Sum({s.BGS, s.HGS, s.DGS});
    rec.whole(kYGUpper, u"upperSum", u"上限和", u"BGS + HGS + DGS", upperSum);
    AttackBounds yg;
    // Each bound: round(sum × m) + round(u), u the single soul bonus.
    auto bound = [&](std::int64_t sum, Extended bonusFactor, FigureSet figures,
                     const std::array<const char16_t*, 4>& texts) {
        const Extended product = X(sum) * m;
        const std::int64_t element = Round(product);
        rec.real(figures, u"a", u"装备部分", texts[0], product, Rounding::RoundHalfEven,
                 X(element));
        const Extended bonusValue = X(s.YS) * bonusFactor;
        const float bonus = ToSingle(bonusValue);
        rec.real(figures, u"u", u"元神加成", texts[1], bonusValue, Rounding::Single, bonus);
        const std::int64_t roundedBonus = Round(bonus);
        rec.real(figures, u"round(u)", u"元神加成", nullptr, bonus, Rounding::RoundHalfEven,
                 X(roundedBonus));
        const std::int64_t total = Add(element, roundedBonus);
        rec.whole(figures, texts[2], texts[3], u"a + round(u)", total);
        return total;
    };
    // The texts are static so that a run without recording builds nothing.
    static constexpr std::array<const char16_t*, 4> kLowerTexts = {u"lowerSum × m", u"YS × 0.1",
                                                                   u"YGLower", u"YG下限"};
    static constexpr std::array<const char16_t*, 4> kUpperTexts = {u"upperSum × m", u"YS × 0.2",
                                                                   u"YGUpper", u"YG上限"};
    yg.lower = bound(lowerSum, kTenth, kYGLower, kLowerTexts);
    yg.upper = bound(upperSum, kFifth, kYGUpper, kUpperTexts);
    yg.lowerRatio = Ratio(yg.lower, lowerSum, rec, kYGLower, u"YGLower ÷ lowerSum");
    yg.upperRatio = Ratio(yg.upper, upperSum, rec, kYGUpper, u"YGUpper ÷ upperSum");
    return yg;
}

// trunc(base × (1 + f)), f the percentage as a single fraction.
template <class Rec>
std::int64_t WithBonus(std::int64_t base, Extended percent, Rec& rec, FigureSet figure,
                       const char16_t* fractionFormula, const char16_t* name,
                       const char16_t* label) {
    const Extended fraction = percent * kHundredth;
    const float f = ToSingle(fraction);
    rec.real(figure, u"f", u"比例", fractionFormula, fraction, Rounding::Single, f);
    const Extended product = X(base) * (1 + static_cast<Extended>(f));
    const std::int64_t value = Trunc(product);
    rec.real(figure, name, label, u"base × (1 + f)", product, Rounding::Trunc, X(value));
    return value;
}

template <class Rec>
Vitals ComputeVitals(const CharacterSheet& s, Rec& rec) {
    constexpr FigureSet kAttributes = kLife | kSpirit | kStamina;
    rec.input(kAttributes, u"TP", X(s.TP));
    rec.input(kAttributes, u"LL", X(s.LL));
    rec.input(kAttributes, u"JG", X(s.JG));
    rec.input(kAttributes, u"YS", X(s.YS));
    rec.input(kLife | kLoad, u"DJ", X(s.DJ));
    rec.input(kLife, u"SMS", X(s.SMS));
    rec.input(kLife, u"SMB", s.SMB, false);
    rec.input(kLife, u"WQCY", s.WQCY ? 1 : 0);
    rec.input(kSpirit, u"JQS", X(s.JQS));
    rec.input(kSpirit, u"JQB", s.JQB, false);
    rec.input(kStamina, u"TLS", X(s.TLS));
    rec.input(kStamina, u"TLB", s.TLB, false);
    Vitals v;
    const std::int64_t lifeBase =
        Sum({Mul(8, s.TP), Mul(2, s.DJ), Mul(3, s.LL), Mul(3, s.JG), s.YS, s.SMS});
    rec.whole(kLife, u"base", u"基数", u"8 × TP + 2 × DJ + 3 × LL + 3 × JG + YS + SMS", lifeBase);
    v.life = WithBonus(lifeBase, s.SMB, rec, kLife, u"SMB × 0.01", u"Life", u"生命");
    if (s.WQCY) {
        v.life = Add(v.life, s.YS);  // after the truncation
        rec.whole(kLife, u"Life", u"生命", u"Life + YS", v.life);
    }
    const std::int64_t spiritBase = Sum({s.JQS, Mul(2, s.LL), s.TP, Mul(2, s.JG), Mul(8, s.YS)});
    rec.whole(kSpirit, u"base", u"基数", u"JQS + 2 × LL + TP + 2 × JG + 8 × YS", spiritBase);
    v.spirit = WithBonus(spiritBase, s.JQB, rec, kSpirit, u"JQB × 0.01", u"Spirit", u"精气");
    const std::int64_t staminaBase = Sum({s.TLS, Mul(4, s.TP), Mul(2, s.LL), Mul(3, s.JG), s.YS});
    rec.whole(kStamina, u"base", u"基数", u"TLS + 4 × TP + 2 × LL + 3 × JG + YS", staminaBase);
    v.stamina = WithBonus(staminaBase, s.TLB, rec, kStamina, u"TLB × 0.01", u"Stamina", u"体力");
    v.load = Add(Mul(5, s.DJ), 150);
    rec.whole(kLoad, u"Load", u"负重", u"5 × DJ + 150", v.load);
    return v;
}

template <class Rec>
Defence ComputeDefence(const CharacterSheet& s, Rec& rec) {
    rec.input(kDefence, u"JG", X(s.JG));
    rec.input(kDefence, u"FTK", X(s.FTK));
    rec.input(kDefence, u"FKJ", X(s.FKJ));
    rec.input(kDefence, u"FXZ", X(s.FXZ));
    rec.input(kDefence, u"FYYD", X(s.FYYD));
    rec.input(kDefence, u"FYQT", X(s.FYQT));
    rec.input(kDefence, u"XZ", s.XZ ? 1 : 0);
    const std::int64_t armourTotal = Sum({s.FTK, s.FKJ, s.FXZ, s.FYYD, s.FYQT});
    rec.whole(kDefence, u"armourTotal", u"装备防御和", u"FTK + FKJ + FXZ + FYYD + FYQT",
              armourTotal);
    const std::int64_t d = s.XZ ? 180 : 200;
    rec.whole(kDefence, u"d", u"除数", u"XZ ? 180 : 200", d);
    const Extended quotient = Divide(X(s.JG), X(d));
    const float q = ToSingle(quotient);
    rec.real(kDefence, u"q", u"商", u"JG ÷ d", quotient, Rounding::Single, q);
    const Extended sum = static_cast<Extended>(q) + 1;
    const float m = ToSingle(sum);
    rec.real(kDefence, u"m", u"筋骨倍率", u"q + 1", sum, Rounding::Single, m);
    const Extended product = X(armourTotal) * m;
    const float p = ToSingle(product);
    rec.real(kDefence, u"p", u"装备部分", u"armourTotal × m", product, Rounding::Single, p);
    const std::int64_t r = Div(s.JG, 3);
    rec.whole(kDefence, u"r", u"筋骨加成", u"JG div 3", r);
    Defence result;
    const Extended total = static_cast<Extended>(p) + X(r);
    result.defence = Round(total);
    rec.real(kDefence, u"Defence", u"防御", u"p + r", total, Rounding::RoundHalfEven,
             X(result.defence));
    result.ratio = Ratio(result.defence, armourTotal, rec, kDefence, u"Defence ÷ armourTotal");
    return result;
}

template <class Rec>
EstimateBounds ComputeEstimateYG(const FormValues& form, CharacterSheet& s, Rec& rec) {
    rec.input(kDamage, u"YS", X(s.YS));
    rec.input(kDamageLower, u"HFX", X(s.HFX));
    rec.input(kDamageUpper, u"HFS", X(s.HFS));
    const Extended k = X(s.YS) * kEstimatePerSoul + 1;
    rec.real(kDamage, u"k", u"元神系数", u"YS × 0.005 + 1", k, Rounding::None, k);
    using Field = std::pair<const char16_t*, std::int64_t CharacterSheet::*>;
    using Texts = std::array<const char16_t*, 9>;  // the soul bonus, the six sums, the bound
    // s = first × k + (amulet × k + soul bonus), then each further term in
    // turn; every edit is parsed right before its term is added.
    auto bound = [&](std::int64_t amulet, std::int64_t soulBonus,
                     const std::array<Field, 6>& fields, FigureSet figure, const Texts& texts) {
        rec.whole(figure, u"soulBonus", u"元神加成", texts[0], soulBonus);
        Extended sum = 0;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const auto& [edit, field] = fields[i];
            s.*field = StrToInt(form.editText(edit));
            rec.input(figure, edit + 2, X(s.*field));  // the key: the edit's name less "ed"
            const Extended term = X(s.*field) * k;
            sum = i == 0 ? term + (X(amulet) * k + X(soulBonus)) : sum + term;
            rec.real(figure, u"s", u"累加", texts[i + 1], sum, Rounding::None, sum);
        }
        const std::int64_t result = Trunc(sum);
        rec.real(figure, texts[7], texts[8], u"s", sum, Rounding::Trunc, X(result));
        return result;
    };
    static constexpr Texts kLowerTexts = {u"YS div 10",    u"BGFX × k + (HFX × k + soulBonus)",
                                          u"s + HGFX × k", u"s + DGFX × k",
                                          u"s + BGX × k",  u"s + HGX × k",
                                          u"s + DGX × k",  u"EstimateYGLower",
                                          u"伤害元攻下限"};
    static constexpr Texts kUpperTexts = {u"YS div 5",     u"BGFS × k + (HFS × k + soulBonus)",
                                          u"s + HGFS × k", u"s + DGFS × k",
                                          u"s + BGS × k",  u"s + HGS × k",
                                          u"s + DGS × k",  u"EstimateYGUpper",
                                          u"伤害元攻上限"};
    EstimateBounds bounds;
    bounds.lower = bound(s.HFX, Div(s.YS, 10),
                         {{{u"edBGFX", &CharacterSheet::BGFX},
                           {u"edHGFX", &CharacterSheet::HGFX},
                           {u"edDGFX", &CharacterSheet::DGFX},
                           {u"edBGX", &CharacterSheet::BGX},
                           {u"edHGX", &CharacterSheet::HGX},
                           {u"edDGX", &CharacterSheet::DGX}}},
                         kDamageLower, kLowerTexts);
    bounds.upper = bound(s.HFS, Div(s.YS, 5),
                         {{{u"edBGFS", &CharacterSheet::BGFS},
                           {u"edHGFS", &CharacterSheet::HGFS},
                           {u"edDGFS", &CharacterSheet::DGFS},
                           {u"edBGS", &CharacterSheet::BGS},
                           {u"edHGS", &CharacterSheet::HGS},
                           {u"edDGS", &CharacterSheet::DGS}}},
                         kDamageUpper, kUpperTexts);
    return bounds;
}

template <class Rec>
DamageCore EstimateDamageCore(std::int64_t DJ, std::int64_t YS, std::int64_t PGLower,
                              std::int64_t PGUpper, const EstimateBounds& estimate,
                              const OpponentSheet& opponent, Rec& rec) {
    rec.input(kDamage, u"DJ", X(DJ));
    rec.input(kDamageLower, u"PGLower", X(PGLower));
    rec.input(kDamageUpper, u"PGUpper", X(PGUpper));
    rec.input(kDamage, u"DFFY", X(opponent.DFFY));
    rec.input(kDamage, u"DFDJ", X(opponent.DFDJ));
    rec.input(kDamage, u"JNGJ", opponent.JNGJ, false);
    rec.input(kDamage, u"Hit", X(opponent.Hit));
    rec.input(kDamage, u"DFYF", opponent.DFYF, false);
    DamageCore core;
    const Extended difference = X(Sub(DJ, opponent.DFDJ));
    const float levelDifference = ToSingle(difference);
    rec.real(kDamage, u"d", u"等级差", u"DJ − DFDJ", difference, Rounding::Single, levelDifference);
    const Extended scaled = kHundredth * levelDifference;
    const float scaledDifference = ToSingle(scaled);
    rec.real(kDamage, u"d", u"等级差", u"0.01 × d", scaled, Rounding::Single, scaledDifference);
    const Extended correction = kBaseLevelCorrection + scaledDifference;
    core.levelCorrection = ToSingle(correction);
    rec.real(kDamage, u"LevelCorrection", u"等级修正", u"1.02 + d", correction, Rounding::Single,
             core.levelCorrection);
    rec.real(kDamage, u"LevelCorrection%", u"等级修正%", u"LevelCorrection × 100",
             static_cast<Extended>(core.levelCorrection) * 100, Rounding::None,
             static_cast<Extended>(core.levelCorrection) * 100);
    rec.shownWith(1);
    const Extended skill = kHundredth * opponent.JNGJ;
    const float skillFactor = ToSingle(skill);
    rec.real(kDamage, u"SkillFactor", u"技能系数", u"0.01 × JNGJ", skill, Rounding::Single,
             skillFactor);
    const Extended elementDefence = kQuarterPercent * opponent.DFYF;
    const float elementDefenceFactor = ToSingle(elementDefence);
    rec.real(kDamage, u"ElementDefenceFactor", u"元防系数", u"0.0025 × DFYF", elementDefence,
             Rounding::Single, elementDefenceFactor);

    const Extended hits = X(opponent.Hit);
    using Texts = std::array<const char16_t*, 4>;
    auto normal = [&](std::int64_t P, FigureSet figure, const Texts& texts) {
        const std::int64_t q = Mul(P, P);
        rec.whole(figure, u"q", u"平方", texts[0], q);
        const Extended divisor = X(opponent.DFFY) * kTwoThirds + X(P);
        rec.real(figure, u"divisor", u"除数", texts[1], divisor, Rounding::None, divisor);
        const Extended quotient = Divide(X(q), divisor);
        rec.real(figure, u"q ÷ divisor", u"商", nullptr, quotient, Rounding::None, quotient);
        const Extended v = quotient * core.levelCorrection * skillFactor * hits;
        const float single = ToSingle(v);
        rec.real(figure, u"v", u"普伤", u"q ÷ divisor × LevelCorrection × SkillFactor × Hit", v,
                 Rounding::Single, single);
        const std::int64_t damage = Trunc(single);
        rec.real(figure, texts[2], texts[3], u"v", single, Rounding::Trunc, X(damage));
        return damage;
    };
    static constexpr Texts kNormalLower = {u"PGLower × PGLower", u"DFFY × 2/3 + PGLower",
                                           u"NormalDamageLower", u"普伤下限"};
    static constexpr Texts kNormalUpper = {u"PGUpper × PGUpper", u"DFFY × 2/3 + PGUpper",
                                           u"NormalDamageUpper", u"普伤上限"};
    core.normalLower = normal(PGLower, kDamageLower, kNormalLower);
    core.normalUpper = normal(PGUpper, kDamageUpper, kNormalUpper);

    const Extended bonusQuotient = Divide(X(YS), X(Add(opponent.DFDJ, 200)));
    float elementBonus = ToSingle(bonusQuotient);
    rec.real(kDamage, u"ElementBonus", u"元伤加成", u"YS ÷ (DFDJ + 200)", bonusQuotient,
             Rounding::Single, elementBonus);
    const Extended bonusSum = 1 + static_cast<Extended>(elementBonus);
    elementBonus = ToSingle(bonusSum);
    rec.real(kDamage, u"ElementBonus", u"元伤加成", u"1 + ElementBonus", bonusSum, Rounding::Single,
             elementBonus);
    const Extended keep = 1 - static_cast<Extended>(elementDefenceFactor);
    const float elementKeep = ToSingle(keep);
    rec.real(kDamage, u"ElementKeep", u"元伤保留", u"1 − ElementDefenceFactor", keep,
             Rounding::Single, elementKeep);
    auto element = [&](std::int64_t Y, FigureSet figure, const Texts& texts) {
        const std::int64_t third = Div(Y, 3);
        const float t = ToSingle(X(third));
        rec.real(figure, u"t", u"三分之一", texts[0], X(third), Rounding::Single, t);
        const Extended v = (X(Y) * elementBonus + t) * elementKeep * skillFactor * hits;
        const float single = ToSingle(v);
        rec.real(figure, u"v", u"元伤", texts[1], v, Rounding::Single, single);
        const std::int64_t damage = Trunc(single);
        rec.real(figure, texts[2], texts[3], u"v", single, Rounding::Trunc, X(damage));
        return damage;
    };
    static constexpr Texts kElementLower = {
        u"EstimateYGLower div 3",
        u"(EstimateYGLower × ElementBonus + t) × ElementKeep × SkillFactor × Hit",
        u"ElementDamageLower", u"元伤下限"};
    static constexpr Texts kElementUpper = {
        u"EstimateYGUpper div 3",
        u"(EstimateYGUpper × ElementBonus + t) × ElementKeep × SkillFactor × Hit",
        u"ElementDamageUpper", u"元伤上限"};
    core.elementLower = element(estimate.lower, kDamageLower, kElementLower);
    core.elementUpper = element(estimate.upper, kDamageUpper, kElementUpper);
    return core;
}

template <class Rec>
DamageEstimate FinishDamageEstimate(const DamageCore& core, const OpponentSheet& opponent,
                                    Rec& rec) {
    rec.input(kDamage, u"FJSH", X(opponent.FJSH));
    rec.input(kDamage, u"DFSHJM", X(opponent.DFSHJM));
    DamageEstimate result;
    static_cast<DamageCore&>(result) = core;
    const std::int64_t extraDamage = Mul(Div(opponent.FJSH, 2), opponent.Hit);
    rec.whole(kDamage, u"ExtraDamage", u"附加伤害", u"(FJSH div 2) × Hit", extraDamage);
    const std::int64_t damageReduction = Mul(opponent.DFSHJM, opponent.Hit);
    rec.whole(kDamage, u"DamageReduction", u"伤害减免", u"DFSHJM × Hit", damageReduction);
    using Texts = std::array<const char16_t*, 3>;
    auto actual = [&](std::int64_t normal, FigureSet figure, const Texts& texts) {
        const std::int64_t a = Sub(Add(normal, extraDamage), damageReduction);
        rec.whole(figure, u"a", u"普伤+附伤-减免", texts[0], a);
        const std::int64_t value = a > 0 ? a : 0;
        rec.whole(figure, texts[1], texts[2], u"a when a > 0, else 0", value);
        return value;
    };
    static constexpr Texts kLower = {u"NormalDamageLower + ExtraDamage − DamageReduction",
                                     u"ActualNormalDamageLower", u"实际普伤下限"};
    static constexpr Texts kUpper = {u"NormalDamageUpper + ExtraDamage − DamageReduction",
                                     u"ActualNormalDamageUpper", u"实际普伤上限"};
    result.actualNormalLower = actual(core.normalLower, kDamageLower, kLower);
    result.actualNormalUpper = actual(core.normalUpper, kDamageUpper, kUpper);
    result.totalLower = Add(result.actualNormalLower, std::max<std::int64_t>(core.elementLower, 0));
    rec.whole(kDamageLower, u"DamageLower", u"总伤下限",
              u"ActualNormalDamageLower + (ElementDamageLower when > 0, else 0)",
              result.totalLower);
    result.totalUpper = Add(result.actualNormalUpper, std::max<std::int64_t>(core.elementUpper, 0));
    rec.whole(kDamageUpper, u"DamageUpper", u"总伤上限",
              u"ActualNormalDamageUpper + (ElementDamageUpper when > 0, else 0)",
              result.totalUpper);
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
    const StandardFloatingPoint standard;
    NoRecording none;
    return ComputePG(sheet, none);
}

AttackBounds ComputeYG(const CharacterSheet& sheet) {
    const StandardFloatingPoint standard;
    NoRecording none;
    return ComputeYG(sheet, none);
}

Vitals ComputeVitals(const CharacterSheet& sheet) {
    const StandardFloatingPoint standard;
    NoRecording none;
    return ComputeVitals(sheet, none);
}

Defence ComputeDefence(const CharacterSheet& sheet) {
    const StandardFloatingPoint standard;
    NoRecording none;
    return ComputeDefence(sheet, none);
}

EstimateBounds ComputeEstimateYG(const FormValues& form, CharacterSheet& sheet) {
    const StandardFloatingPoint standard;
    NoRecording none;
    return ComputeEstimateYG(form, sheet, none);
}

DamageEstimate ComputeDamageEstimate(std::int64_t DJ, std::int64_t YS, std::int64_t PGLower,
                                     std::int64_t PGUpper, const EstimateBounds& estimate,
                                     const OpponentSheet& opponent) {
    NoRecording none;
    return FinishDamageEstimate(
        EstimateDamageCore(DJ, YS, PGLower, PGUpper, estimate, opponent, none), opponent, none);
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

    std::int64_t wholeNumber(const char16_t* edit) const { return StrToInt(form.editText(edit)); }
    Extended realNumber(const char16_t* edit) const { return StrToFloat(form.editText(edit)); }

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
    // Ends the press at a failed check.
    CalcOutcome stop(const char16_t* message) {
        result.end = SheetEvaluation::End::Message;
        result.stopText = QString::fromUtf16(message);
        if (output != nullptr) output->showMessage(result.stopText);
        return CalcOutcome::Stopped;
    }
    void reach(Figure figure, std::int64_t value) {
        result.figures[static_cast<std::size_t>(figure)] = value;
        result.figuresReached = static_cast<int>(figure) + 1;
    }

    // A check: the field as a 32-bit whole number, or its message.
    bool checkedWholeNumber(const char16_t* edit, std::int64_t& field, const char16_t* message) {
        std::int32_t value = 0;
        if (!TryStrToInt(form.editText(edit), value)) return stop(message), false;
        field = value;
        return true;
    }
    bool checkedRealNumber(const char16_t* edit, float& field, const char16_t* message) {
        Extended value = 0;
        if (!TryStrToFloat(form.editText(edit), value)) return stop(message), false;
        field = ToSingle(value);
        return true;
    }
};

bool CheckCoreFields(Press& press) {
    struct CoreField {
        const char16_t* edit;
        std::int64_t CharacterSheet::*field;
        const char16_t* message;
    };
    static constexpr CoreField kCoreFields[] = {
        {u"edTP", &CharacterSheet::TP, u"体魄值输入有误!"},
        {u"edLL", &CharacterSheet::LL, u"力量值输入有误!"},
        {u"edJG", &CharacterSheet::JG, u"筋骨值输入有误!"},
        {u"edYS", &CharacterSheet::YS, u"元神值输入有误!"},
        {u"edHFX", &CharacterSheet::HFX, u"护符下限值输入有误!"},
        {u"edHFS", &CharacterSheet::HFS, u"护符上限值输入有误!"},
        {u"edWQX", &CharacterSheet::WQX, u"武器下限值输入有误!"},
        {u"edWQS", &CharacterSheet::WQS, u"武器上限值输入有误!"},
        {u"edDJ", &CharacterSheet::DJ, u"等级值输入有误!"},
    };
    for (const CoreField& core : kCoreFields) {
        if (!press.checkedWholeNumber(core.edit, press.sheet.*core.field, core.message))
            return false;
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
    s.BGX = press.wholeNumber(u"edBGX");
    s.HGX = press.wholeNumber(u"edHGX");
    s.DGX = press.wholeNumber(u"edDGX");
    s.BGS = press.wholeNumber(u"edBGS");
    s.HGS = press.wholeNumber(u"edHGS");
    s.DGS = press.wholeNumber(u"edDGS");
}

void ReadVitalsFields(Press& press) {
    CharacterSheet& s = press.sheet;
    s.SMB = press.realNumber(u"edSMB");
    s.SMS = press.wholeNumber(u"edSMS");
    s.JQB = press.realNumber(u"edJQB");
    s.JQS = press.wholeNumber(u"edJQS");
    s.TLB = press.realNumber(u"edTLB");
    s.TLS = press.wholeNumber(u"edTLS");
    s.WQCY = press.form.isChecked(u"chkWQCY");
}

void ReadDefenceFields(Press& press) {
    CharacterSheet& s = press.sheet;
    s.FTK = press.wholeNumber(u"edFTK");
    s.FKJ = press.wholeNumber(u"edFKJ");
    s.FXZ = press.wholeNumber(u"edFXZ");
    s.FYYD = press.wholeNumber(u"edFYYD");
    s.FYQT = press.wholeNumber(u"edFYQT");
    s.XZ = press.form.isChecked(u"chkXZ");
}

// The opponent fields in two parts: the damage's division errors come after
// the first five and before the last two.
bool ReadOpponentBeforeDamage(Press& press, OpponentSheet& o) {
    return press.checkedWholeNumber(u"edDFFY", o.DFFY, u"对方防御输入有误!") &&
           press.checkedWholeNumber(u"edDFDJ", o.DFDJ, u"对方等级输入有误!") &&
           press.checkedRealNumber(u"edJNGJ", o.JNGJ, u"技能攻击输入有误!") &&
           press.checkedWholeNumber(u"edHit", o.Hit, u"技能攻击数输入有误!") &&
           press.checkedRealNumber(u"edDFYF", o.DFYF, u"对方元防输入有误!");
}

bool ReadOpponentAfterDamage(Press& press, OpponentSheet& o) {
    return press.checkedWholeNumber(u"edFJSH", o.FJSH, u"附加伤害输入有误!") &&
           press.checkedWholeNumber(u"edDFSHJM", o.DFSHJM, u"对方伤害减免输入有误!");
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
    rec.input(kAttack, u"PGLower", X(press.result[Figure::PGLower]));
    rec.input(kAttack, u"PGUpper", X(press.result[Figure::PGUpper]));
    rec.input(kAttack, u"YGLower", X(yg.lower));
    rec.input(kAttack, u"YGUpper", X(yg.upper));
    const std::int64_t totalPG = Add(press.result[Figure::PGLower], press.result[Figure::PGUpper]);
    rec.whole(kAttack, u"totalPG", u"总PG", u"PGLower + PGUpper", totalPG);
    const std::int64_t totalYG = Add(yg.lower, yg.upper);
    rec.whole(kAttack, u"totalYG", u"总YG", u"YGLower + YGUpper", totalYG);
    press.reach(Figure::Attack, Add(totalPG, totalYG));
    rec.whole(kAttack, u"Attack", u"总攻", u"totalPG + totalYG", press.result[Figure::Attack]);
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
    press.append(
        [&]() -> QString { return DamageParagraph(o, press.form.editText(u"edDFYF"), damage); });
    return true;
}

template <class Rec>
CalcOutcome Run(Press& press, Rec& rec) {
    if (!CheckCoreFields(press)) return CalcOutcome::Stopped;
    press.append([]() -> QString { return QString::fromUtf16(kSeparatorLine); });
    PhysicalAttackStep(press, rec);
    ElementalAttackStep(press, rec);
    const EstimateBounds estimate = ComputeEstimateYG(press.form, press.sheet, rec);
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
    }
    return press.result;
}

}  // namespace

std::optional<SheetInputs> ReadSheetInputs(const FormValues& form) {
    const StandardFloatingPoint standard;
    Press press{form, nullptr, {}, {}};
    SheetInputs inputs;
    try {
        if (!CheckCoreFields(press)) return std::nullopt;
        ReadElementalFields(press);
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
}

CalcOutcome RunCharacterCalculation(const FormValues& form, CalcOutput& output) {
    const StandardFloatingPoint standard;
    Press press{form, &output, {}, {}};
    NoRecording none;
    return Run(press, none);
}

SheetEvaluation EvaluateSheet(const FormValues& form) {
    const StandardFloatingPoint standard;
    NoRecording none;
    return Evaluate(form, none);
}

// Cold: its instantiation of the steps then sits apart from the ordinary
// runs' code instead of among it.
[[gnu::cold]] SheetEvaluation ExplainSheet(const FormValues& form, Breakdown& breakdown) {
    const StandardFloatingPoint standard;
    return Evaluate(form, breakdown);
}

}  // namespace lanyue
