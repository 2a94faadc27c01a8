#include "core/character_calc.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <type_traits>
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
    static_cast<DamageCore&>(result) = core;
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

EstimateBounds ComputeEstimateYG(const FormValues& form, CharacterSheet& s) {
    const Extended k = X(s.YS) * kEstimatePerSoul + 1;
    using Field = std::pair<const char16_t*, std::int64_t CharacterSheet::*>;
    // s = first × k + (amulet × k + soul bonus), then each further term in
    // turn; every edit is parsed right before its term is added.
    auto bound = [&](std::int64_t amulet, std::int64_t soulBonus,
                     const std::array<Field, 6>& fields) {
        Extended sum = 0;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const auto& [edit, field] = fields[i];
            s.*field = StrToInt(form.editText(edit));
            const Extended term = X(s.*field) * k;
            sum = i == 0 ? term + (X(amulet) * k + X(soulBonus)) : sum + term;
        }
        return Trunc(sum);
    };
    EstimateBounds bounds;
    bounds.lower = bound(s.HFX, Div(s.YS, 10),
                         {{{u"edBGFX", &CharacterSheet::BGFX},
                           {u"edHGFX", &CharacterSheet::HGFX},
                           {u"edDGFX", &CharacterSheet::DGFX},
                           {u"edBGX", &CharacterSheet::BGX},
                           {u"edHGX", &CharacterSheet::HGX},
                           {u"edDGX", &CharacterSheet::DGX}}});
    bounds.upper = bound(s.HFS, Div(s.YS, 5),
                         {{{u"edBGFS", &CharacterSheet::BGFS},
                           {u"edHGFS", &CharacterSheet::HGFS},
                           {u"edDGFS", &CharacterSheet::DGFS},
                           {u"edBGS", &CharacterSheet::BGS},
                           {u"edHGS", &CharacterSheet::HGS},
                           {u"edDGS", &CharacterSheet::DGS}}});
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
    const QString levelCorrection = FormatFixed(static_cast<Extended>(e.levelCorrection) * 100, 1);
    QString text;
    text.reserve(160);
    text += u"对"_qs + IntToStr(o.DFDJ) + u"级普防"_qs + IntToStr(o.DFFY) + u"元防"_qs +
            elementDefenceText + u"%造成的伤害为(等级修正："_qs + levelCorrection + u"%)：\r\n"_qs;
    text += u"普伤："_qs + IntToStr(e.normalLower) + u'-' + IntToStr(e.normalUpper) +
            u"；实际普伤："_qs + IntToStr(e.actualNormalLower) + u'-' +
            IntToStr(e.actualNormalUpper) + u"(普伤+附伤-对方伤害减免)\r\n"_qs;
    text += u"元伤："_qs + IntToStr(e.elementLower) + u'-' + IntToStr(e.elementUpper) + u"\r\n"_qs;
    text +=
        u"总伤："_qs + IntToStr(e.totalLower) + u'-' + IntToStr(e.totalUpper) + u"(输出总伤害)"_qs;
    return text;
}

namespace {

const QString kLevelWarning = QStringLiteral("不支持低于60J的计算！");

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
void PhysicalAttackStep(Press& press) {
    press.warnAboutLevel();
    press.warnAboutLevel();
    const AttackBounds pg = ComputePG(press.sheet);
    press.reach(Figure::PGLower, pg.lower);
    press.reach(Figure::PGUpper, pg.upper);
    press.append([&]() -> QString {
        return u"PG下限:"_qs + IntToStr(pg.lower) + u"  F6显示PG:武器PG下限="_qs +
               RatioText(pg.lowerRatio);
    });
    press.append([&]() -> QString {
        return u"PG上限:"_qs + IntToStr(pg.upper) + u"  F6显示PG:武器PG上限="_qs +
               RatioText(pg.upperRatio);
    });
}

void ElementalAttackStep(Press& press) {
    CharacterSheet& s = press.sheet;
    s.BGX = press.wholeNumber(u"edBGX");
    s.HGX = press.wholeNumber(u"edHGX");
    s.DGX = press.wholeNumber(u"edDGX");
    s.BGS = press.wholeNumber(u"edBGS");
    s.HGS = press.wholeNumber(u"edHGS");
    s.DGS = press.wholeNumber(u"edDGS");
    press.warnAboutLevel();
    press.warnAboutLevel();
    const AttackBounds yg = ComputeYG(s);
    press.reach(Figure::YGLower, yg.lower);
    press.reach(Figure::YGUpper, yg.upper);
    press.append([&]() -> QString {
        return u"YG下限:"_qs + IntToStr(yg.lower) + u"  F6显示YG:武器YG下限="_qs +
               RatioText(yg.lowerRatio);
    });
    press.append([&]() -> QString {
        return u"YG上限:"_qs + IntToStr(yg.upper) + u"  F6显示YG:武器YG上限="_qs +
               RatioText(yg.upperRatio);
    });
    const std::int64_t totalPG = Add(press.result[Figure::PGLower], press.result[Figure::PGUpper]);
    const std::int64_t totalYG = Add(yg.lower, yg.upper);
    press.reach(Figure::Attack, Add(totalPG, totalYG));
    press.append([&]() -> QString {
        return u"总PG:"_qs + IntToStr(totalPG) + u"； 总YG:"_qs + IntToStr(totalYG) +
               u"； 总攻:"_qs + IntToStr(press.result[Figure::Attack]);
    });
}

void VitalsStep(Press& press) {
    CharacterSheet& s = press.sheet;
    s.SMB = press.realNumber(u"edSMB");
    s.SMS = press.wholeNumber(u"edSMS");
    s.JQB = press.realNumber(u"edJQB");
    s.JQS = press.wholeNumber(u"edJQS");
    s.TLB = press.realNumber(u"edTLB");
    s.TLS = press.wholeNumber(u"edTLS");
    s.WQCY = press.form.isChecked(u"chkWQCY");
    const Vitals vitals = ComputeVitals(s);
    press.reach(Figure::Life, vitals.life);
    press.reach(Figure::Spirit, vitals.spirit);
    press.reach(Figure::Stamina, vitals.stamina);
    press.reach(Figure::Load, vitals.load);
    press.append([&]() -> QString { return u"生命:"_qs + IntToStr(vitals.life); });
    press.append([&]() -> QString { return u"精气:"_qs + IntToStr(vitals.spirit); });
    press.append([&]() -> QString { return u"体力:"_qs + IntToStr(vitals.stamina); });
    press.append([&]() -> QString { return u"负重:"_qs + IntToStr(vitals.load); });
}

void DefenceStep(Press& press) {
    CharacterSheet& s = press.sheet;
    s.FTK = press.wholeNumber(u"edFTK");
    s.FKJ = press.wholeNumber(u"edFKJ");
    s.FXZ = press.wholeNumber(u"edFXZ");
    s.FYYD = press.wholeNumber(u"edFYYD");
    s.FYQT = press.wholeNumber(u"edFYQT");
    s.XZ = press.form.isChecked(u"chkXZ");
    const Defence defence = ComputeDefence(s);
    press.reach(Figure::Defence, defence.defence);
    press.append([&]() -> QString {
        return u"防御:"_qs + IntToStr(defence.defence) + u" F6防御:装备防御比率="_qs +
               RatioText(defence.ratio);
    });
}

// The opponent is read one field at a time; the division errors of the
// damage come before the last two fields are read.
bool DamageStep(Press& press, const EstimateBounds& estimate) {
    OpponentSheet o;
    if (!press.checkedWholeNumber(u"edDFFY", o.DFFY, u"对方防御输入有误!")) return false;
    if (!press.checkedWholeNumber(u"edDFDJ", o.DFDJ, u"对方等级输入有误!")) return false;
    if (!press.checkedRealNumber(u"edJNGJ", o.JNGJ, u"技能攻击输入有误!")) return false;
    if (!press.checkedWholeNumber(u"edHit", o.Hit, u"技能攻击数输入有误!")) return false;
    if (!press.checkedRealNumber(u"edDFYF", o.DFYF, u"对方元防输入有误!")) return false;
    const DamageCore core =
        EstimateDamageCore(press.sheet.DJ, press.sheet.YS, press.result[Figure::PGLower],
                           press.result[Figure::PGUpper], estimate, o);
    if (!press.checkedWholeNumber(u"edFJSH", o.FJSH, u"附加伤害输入有误!")) return false;
    if (!press.checkedWholeNumber(u"edDFSHJM", o.DFSHJM, u"对方伤害减免输入有误!")) return false;
    const DamageEstimate damage = FinishDamageEstimate(core, o);
    press.reach(Figure::DamageLower, damage.totalLower);
    press.reach(Figure::DamageUpper, damage.totalUpper);

    press.append([]() -> QString { return QString::fromUtf16(kSeparatorLine); });
    // The element defence shows as typed, not as the parsed number.
    press.append(
        [&]() -> QString { return DamageParagraph(o, press.form.editText(u"edDFYF"), damage); });
    return true;
}

CalcOutcome Run(Press& press) {
    if (!CheckCoreFields(press)) return CalcOutcome::Stopped;
    press.append([]() -> QString { return QString::fromUtf16(kSeparatorLine); });
    PhysicalAttackStep(press);
    ElementalAttackStep(press);
    const EstimateBounds estimate = ComputeEstimateYG(press.form, press.sheet);
    VitalsStep(press);
    DefenceStep(press);
    return DamageStep(press, estimate) ? CalcOutcome::Completed : CalcOutcome::Stopped;
}

}  // namespace

CalcOutcome RunCharacterCalculation(const FormValues& form, CalcOutput& output) {
    Press press{form, &output, {}, {}};
    return Run(press);
}

SheetEvaluation EvaluateSheet(const FormValues& form) {
    Press press{form, nullptr, {}, {}};
    try {
        Run(press);
    } catch (const Error& error) {
        press.result.end = SheetEvaluation::End::Error;
        press.result.stopText = error.message();
    }
    return press.result;
}

}  // namespace lanyue
