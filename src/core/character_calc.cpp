#include "core/character_calc.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "core/breakdown.h"
#include "core/formulas/steps.h"

using namespace Qt::StringLiterals;

namespace lanyue {

using namespace formulas;

QString LogEntryText(const QString& entry) {
    QString text = entry;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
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
