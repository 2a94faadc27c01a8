#include "core/character_calc.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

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

Extended X(std::int64_t value) { return static_cast<Extended>(value); }

QString Str(const char16_t* text) { return QString::fromUtf16(text); }

// 1 + A / (2 × level + 100), both steps rounded to single.
float AttributeMultiplier(std::int64_t attribute, std::int64_t level) {
    const std::int64_t levelDivisor = Add(Mul(2, level), 100);
    const float q = ToSingle(Divide(X(attribute), X(levelDivisor)));
    return ToSingle(static_cast<Extended>(q) + 1);
}

float Ratio(std::int64_t bound, std::int64_t sum) { return ToSingle(Divide(X(bound), X(sum))); }

float PercentFraction(Extended percent) { return ToSingle(percent * kHundredth); }

std::int64_t Sum(std::initializer_list<std::int64_t> terms) {
    std::int64_t total = 0;
    for (std::int64_t term : terms) total = Add(total, term);
    return total;
}

QString RatioText(float ratio) { return FormatFixed(ratio, 2); }

// Normal and elemental damage: the part of the estimate that comes before
// the additional damage and the damage reduction are read.
struct DamageCore {
    float levelCorrection = 0;
    std::int64_t normalLower = 0, normalUpper = 0;
    std::int64_t elementLower = 0, elementUpper = 0;
};

DamageCore EstimateDamageCore(std::int64_t DJ, std::int64_t YS, std::int64_t PGLower,
                              std::int64_t PGUpper, const EstimateBounds& estimate,
                              const OpponentSheet& opponent) {
    DamageCore core;
    const float levelDifference = ToSingle(X(Sub(DJ, opponent.DFDJ)));
    const float scaledDifference = ToSingle(kHundredth * levelDifference);
    core.levelCorrection = ToSingle(kBaseLevelCorrection + scaledDifference);
    const float skillFactor = ToSingle(kHundredth * opponent.JNGJ);
    const float elementDefenceFactor = ToSingle(kQuarterPercent * opponent.DFYF);

    const Extended hits = X(opponent.Hit);
    auto normal = [&](std::int64_t P) {
        const std::int64_t q = Mul(P, P);
        const Extended divisor = X(opponent.DFFY) * kTwoThirds + X(P);
        const Extended v = Divide(X(q), divisor) * core.levelCorrection * skillFactor * hits;
        return Trunc(ToSingle(v));
    };
    core.normalLower = normal(PGLower);
    core.normalUpper = normal(PGUpper);

    float elementBonus = ToSingle(Divide(X(YS), X(Add(opponent.DFDJ, 200))));
    elementBonus = ToSingle(1 + static_cast<Extended>(elementBonus));
    const float elementKeep = ToSingle(1 - static_cast<Extended>(elementDefenceFactor));
    auto element = [&](std::int64_t Y) {
        const float t = ToSingle(X(Div(Y, 3)));
        const Extended v = (X(Y) * elementBonus + t) * elementKeep * skillFactor * hits;
        return Trunc(ToSingle(v));
    };
    core.elementLower = element(estimate.lower);
    core.elementUpper = element(estimate.upper);
    return core;
}

DamageEstimate FinishDamageEstimate(const DamageCore& core, const OpponentSheet& opponent) {
    DamageEstimate result;
    result.levelCorrection = core.levelCorrection;
    result.normalLower = core.normalLower;
    result.normalUpper = core.normalUpper;
    result.elementLower = core.elementLower;
    result.elementUpper = core.elementUpper;
    const std::int64_t extraDamage = Mul(Div(opponent.FJSH, 2), opponent.Hit);
    const std::int64_t damageReduction = Mul(opponent.DFSHJM, opponent.Hit);
    auto actual = [&](std::int64_t normal) {
        const std::int64_t a = Sub(Add(normal, extraDamage), damageReduction);
        return a > 0 ? a : 0;
    };
    result.actualNormalLower = actual(core.normalLower);
    result.actualNormalUpper = actual(core.normalUpper);
    result.totalLower = Add(result.actualNormalLower, std::max<std::int64_t>(core.elementLower, 0));
    result.totalUpper = Add(result.actualNormalUpper, std::max<std::int64_t>(core.elementUpper, 0));
    return result;
}

}  // namespace

QString LogEntryText(const QString& entry) {
    QString text = entry;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void CheckLevel(CalcWindow& window, std::int64_t level) {
    if (level <= 60) window.showMessage(Str(u"不支持低于60J的计算！"));
}

AttackBounds ComputePG(const CharacterSheet& s) {
    const float m = AttributeMultiplier(s.LL, s.DJ);
    const std::int64_t lowerSum = Add(s.HFX, s.WQX);
    const std::int64_t upperSum = Add(s.HFS, s.WQS);
    AttackBounds pg;
    const std::int64_t a = Trunc(X(lowerSum) * m);
    const float lowerBonus = ToSingle(X(s.LL) * kTenth);
    pg.lower = Trunc(X(a) + lowerBonus);
    const std::int64_t b = Trunc(X(upperSum) * m);
    const float upperBonus = ToSingle(X(s.LL) * kFifth);
    pg.upper = Trunc(X(b) + upperBonus);
    pg.lowerRatio = Ratio(pg.lower, lowerSum);
    pg.upperRatio = Ratio(pg.upper, upperSum);
    return pg;
}

AttackBounds ComputeYG(const CharacterSheet& s) {
    const float m = AttributeMultiplier(s.YS, s.DJ);
    const std::int64_t lowerSum = Sum({s.BGX, s.HGX, s.DGX});
    const std::int64_t upperSum = Sum({s.BGS, s.HGS, s.DGS});
    AttackBounds yg;
    yg.lower = Add(Round(X(lowerSum) * m), Round(ToSingle(X(s.YS) * kTenth)));
    yg.upper = Add(Round(X(upperSum) * m), Round(ToSingle(X(s.YS) * kFifth)));
    yg.lowerRatio = Ratio(yg.lower, lowerSum);
    yg.upperRatio = Ratio(yg.upper, upperSum);
    return yg;
}

Vitals ComputeVitals(const CharacterSheet& s) {
    auto withBonus = [](std::int64_t base, Extended percent) {
        const float f = PercentFraction(percent);
        return Trunc(X(base) * (1 + static_cast<Extended>(f)));
    };
    Vitals v;
    const std::int64_t lifeBase =
        Sum({Mul(8, s.TP), Mul(2, s.DJ), Mul(3, s.LL), Mul(3, s.JG), s.YS, s.SMS});
    v.life = withBonus(lifeBase, s.SMB);
    if (s.WQCY) v.life = Add(v.life, s.YS);  // after the truncation
    v.spirit = withBonus(Sum({s.JQS, Mul(2, s.LL), s.TP, Mul(2, s.JG), Mul(8, s.YS)}), s.JQB);
    v.stamina = withBonus(Sum({s.TLS, Mul(4, s.TP), Mul(2, s.LL), Mul(3, s.JG), s.YS}), s.TLB);
    v.load = Add(Mul(5, s.DJ), 150);
    return v;
}

Defence ComputeDefence(const CharacterSheet& s) {
    const std::int64_t armourTotal = Sum({s.FTK, s.FKJ, s.FXZ, s.FYYD, s.FYQT});
    const std::int64_t d = s.XZ ? 180 : 200;
    const float q = ToSingle(Divide(X(s.JG), X(d)));
    const float m = ToSingle(static_cast<Extended>(q) + 1);
    const float p = ToSingle(X(armourTotal) * m);
    const std::int64_t r = Div(s.JG, 3);
    Defence result;
    result.defence = Round(static_cast<Extended>(p) + X(r));
    result.ratio = Ratio(result.defence, armourTotal);
    return result;
}

EstimateBounds ComputeEstimateYG(CalcWindow& window, CharacterSheet& s) {
    const Extended k = X(s.YS) * kEstimatePerSoul + 1;
    using Field = std::pair<const char*, std::int64_t CharacterSheet::*>;
    // s = first × k + (amulet × k + soul bonus), then each further term in
    // turn; every edit is parsed right before its term is added.
    auto bound = [&](std::int64_t amulet, std::int64_t soulBonus, const std::array<Field, 6>& fields) {
        Extended sum = 0;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const auto& [edit, field] = fields[i];
            s.*field = StrToInt(window.text(edit));
            const Extended term = X(s.*field) * k;
            sum = i == 0 ? term + (X(amulet) * k + X(soulBonus)) : sum + term;
        }
        return Trunc(sum);
    };
    EstimateBounds bounds;
    bounds.lower = bound(s.HFX, Div(s.YS, 10),
                         {{{"edBGFX", &CharacterSheet::BGFX},
                           {"edHGFX", &CharacterSheet::HGFX},
                           {"edDGFX", &CharacterSheet::DGFX},
                           {"edBGX", &CharacterSheet::BGX},
                           {"edHGX", &CharacterSheet::HGX},
                           {"edDGX", &CharacterSheet::DGX}}});
    bounds.upper = bound(s.HFS, Div(s.YS, 5),
                         {{{"edBGFS", &CharacterSheet::BGFS},
                           {"edHGFS", &CharacterSheet::HGFS},
                           {"edDGFS", &CharacterSheet::DGFS},
                           {"edBGS", &CharacterSheet::BGS},
                           {"edHGS", &CharacterSheet::HGS},
                           {"edDGS", &CharacterSheet::DGS}}});
    return bounds;
}

DamageEstimate ComputeDamageEstimate(std::int64_t DJ, std::int64_t YS, std::int64_t PGLower,
                                     std::int64_t PGUpper, const EstimateBounds& estimate,
                                     const OpponentSheet& opponent) {
    return FinishDamageEstimate(EstimateDamageCore(DJ, YS, PGLower, PGUpper, estimate, opponent),
                                opponent);
}

QString DamageParagraph(const OpponentSheet& o, const QString& elementDefenceText,
                        const DamageEstimate& e) {
    const QString levelCorrection =
        FormatFixed(static_cast<Extended>(e.levelCorrection) * 100, 1);
    QString text;
    text.reserve(160);
    text += u"对"_qs + IntToStr(o.DFDJ) + u"级普防"_qs + IntToStr(o.DFFY) + u"元防"_qs + elementDefenceText +
            u"%造成的伤害为(等级修正："_qs + levelCorrection + u"%)：\r\n"_qs;
    text += u"普伤："_qs + IntToStr(e.normalLower) + u'-' + IntToStr(e.normalUpper) + u"；实际普伤："_qs +
            IntToStr(e.actualNormalLower) + u'-' + IntToStr(e.actualNormalUpper) +
            u"(普伤+附伤-对方伤害减免)\r\n"_qs;
    text += u"元伤："_qs + IntToStr(e.elementLower) + u'-' + IntToStr(e.elementUpper) + u"\r\n"_qs;
    text += u"总伤："_qs + IntToStr(e.totalLower) + u'-' + IntToStr(e.totalUpper) + u"(输出总伤害)"_qs;
    return text;
}

CalcOutcome RunCharacterCalculation(CalcWindow& window) {
    CharacterSheet s;

    // Step 1: the nine core fields, each with its own message.
    struct CoreField {
        const char* edit;
        std::int64_t CharacterSheet::*field;
        const char16_t* message;
    };
    static constexpr CoreField kCoreFields[] = {
        {"edTP", &CharacterSheet::TP, u"体魄值输入有误!"},
        {"edLL", &CharacterSheet::LL, u"力量值输入有误!"},
        {"edJG", &CharacterSheet::JG, u"筋骨值输入有误!"},
        {"edYS", &CharacterSheet::YS, u"元神值输入有误!"},
        {"edHFX", &CharacterSheet::HFX, u"护符下限值输入有误!"},
        {"edHFS", &CharacterSheet::HFS, u"护符上限值输入有误!"},
        {"edWQX", &CharacterSheet::WQX, u"武器下限值输入有误!"},
        {"edWQS", &CharacterSheet::WQS, u"武器上限值输入有误!"},
        {"edDJ", &CharacterSheet::DJ, u"等级值输入有误!"},
    };
    for (const CoreField& core : kCoreFields) {
        std::int32_t value = 0;
        if (!TryStrToInt(window.text(core.edit), value)) {
            window.showMessage(Str(core.message));
            return CalcOutcome::Stopped;
        }
        s.*core.field = value;
    }
    const QString separator = Str(kSeparatorLine);
    window.appendLine(separator);

    // Step 3: physical attack.
    CheckLevel(window, s.DJ);
    CheckLevel(window, s.DJ);
    const AttackBounds pg = ComputePG(s);
    window.appendLine(u"PG下限:"_qs + IntToStr(pg.lower) + u"  F6显示PG:武器PG下限="_qs + RatioText(pg.lowerRatio));
    window.appendLine(u"PG上限:"_qs + IntToStr(pg.upper) + u"  F6显示PG:武器PG上限="_qs + RatioText(pg.upperRatio));

    // Step 4: elemental attack.
    s.BGX = StrToInt(window.text("edBGX"));
    s.HGX = StrToInt(window.text("edHGX"));
    s.DGX = StrToInt(window.text("edDGX"));
    s.BGS = StrToInt(window.text("edBGS"));
    s.HGS = StrToInt(window.text("edHGS"));
    s.DGS = StrToInt(window.text("edDGS"));
    CheckLevel(window, s.DJ);
    CheckLevel(window, s.DJ);
    const AttackBounds yg = ComputeYG(s);
    window.appendLine(u"YG下限:"_qs + IntToStr(yg.lower) + u"  F6显示YG:武器YG下限="_qs + RatioText(yg.lowerRatio));
    window.appendLine(u"YG上限:"_qs + IntToStr(yg.upper) + u"  F6显示YG:武器YG上限="_qs + RatioText(yg.upperRatio));
    const std::int64_t totalPG = Add(pg.lower, pg.upper);
    const std::int64_t totalYG = Add(yg.lower, yg.upper);
    window.appendLine(u"总PG:"_qs + IntToStr(totalPG) + u"； 总YG:"_qs + IntToStr(totalYG) + u"； 总攻:"_qs +
                      IntToStr(Add(totalPG, totalYG)));

    // Step 5: the estimate's own elemental bounds.
    const EstimateBounds estimate = ComputeEstimateYG(window, s);

    // Step 6: vitals and load.
    s.SMB = StrToFloat(window.text("edSMB"));
    s.SMS = StrToInt(window.text("edSMS"));
    s.JQB = StrToFloat(window.text("edJQB"));
    s.JQS = StrToInt(window.text("edJQS"));
    s.TLB = StrToFloat(window.text("edTLB"));
    s.TLS = StrToInt(window.text("edTLS"));
    s.WQCY = window.checked("chkWQCY");
    const Vitals vitals = ComputeVitals(s);
    window.appendLine(u"生命:"_qs + IntToStr(vitals.life));
    window.appendLine(u"精气:"_qs + IntToStr(vitals.spirit));
    window.appendLine(u"体力:"_qs + IntToStr(vitals.stamina));
    window.appendLine(u"负重:"_qs + IntToStr(vitals.load));

    // Step 7: defence.
    s.FTK = StrToInt(window.text("edFTK"));
    s.FKJ = StrToInt(window.text("edFKJ"));
    s.FXZ = StrToInt(window.text("edFXZ"));
    s.FYYD = StrToInt(window.text("edFYYD"));
    s.FYQT = StrToInt(window.text("edFYQT"));
    s.XZ = window.checked("chkXZ");
    const Defence defence = ComputeDefence(s);
    window.appendLine(u"防御:"_qs + IntToStr(defence.defence) + u" F6防御:装备防御比率="_qs +
                      RatioText(defence.ratio));

    // Step 8: the opponent, read one field at a time; the division errors of
    // the damage come before the last two fields are read.
    OpponentSheet o;
    auto wholeNumber = [&](const char* edit, std::int64_t& field, const char16_t* message) {
        std::int32_t value = 0;
        if (!TryStrToInt(window.text(edit), value)) {
            window.showMessage(Str(message));
            return false;
        }
        field = value;
        return true;
    };
    auto realNumber = [&](const char* edit, float& field, const char16_t* message) {
        Extended value = 0;
        if (!TryStrToFloat(window.text(edit), value)) {
            window.showMessage(Str(message));
            return false;
        }
        field = ToSingle(value);
        return true;
    };
    if (!wholeNumber("edDFFY", o.DFFY, u"对方防御输入有误!")) return CalcOutcome::Stopped;
    if (!wholeNumber("edDFDJ", o.DFDJ, u"对方等级输入有误!")) return CalcOutcome::Stopped;
    if (!realNumber("edJNGJ", o.JNGJ, u"技能攻击输入有误!")) return CalcOutcome::Stopped;
    if (!wholeNumber("edHit", o.Hit, u"技能攻击数输入有误!")) return CalcOutcome::Stopped;
    const QString elementDefenceText = window.text("edDFYF");
    if (!realNumber("edDFYF", o.DFYF, u"对方元防输入有误!")) return CalcOutcome::Stopped;
    const DamageCore core = EstimateDamageCore(s.DJ, s.YS, pg.lower, pg.upper, estimate, o);
    if (!wholeNumber("edFJSH", o.FJSH, u"附加伤害输入有误!")) return CalcOutcome::Stopped;
    if (!wholeNumber("edDFSHJM", o.DFSHJM, u"对方伤害减免输入有误!")) return CalcOutcome::Stopped;
    const DamageEstimate damage = FinishDamageEstimate(core, o);

    window.appendLine(separator);
    window.appendLine(DamageParagraph(o, elementDefenceText, damage));
    return CalcOutcome::Completed;
}

}  // namespace lanyue
