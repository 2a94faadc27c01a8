/*
 * Records the steps of a calculation and later lays them out as rows for one figure. The
 * calculation calls input, whole and real in the order it works, each appending a step tagged with
 * the figures it serves. BreakdownRows then filters the steps by figure and words them in English
 * or Chinese, and BreakdownLine joins a row into one line of text. The order of recording matters,
 * since names in a formula are looked up among earlier steps.
 */
#include "core/breakdown.h"

#include <QStringView>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/analysis_text.h"

using namespace Qt::StringLiterals;

namespace lanyue {

// Keeps a pointer to the field, not a copy, so the field must outlive the breakdown.
void Breakdown::input(FigureSet figures, const Field& field, Extended value) {
    BreakdownStep& step = steps_.emplace_back();
    step.figures = figures;
    step.kind = BreakdownStep::Kind::Input;
    step.field = &field;
    step.value = step.rounded = value;
}

// An input that is itself a figure. The field is left unset, which is how the wording functions
// tell the two sorts of input apart.
void Breakdown::input(FigureSet figures, Figure figure, Extended value) {
    BreakdownStep& step = steps_.emplace_back();
    step.figures = figures;
    step.kind = BreakdownStep::Kind::Input;
    step.inputFigure = figure;
    step.value = step.rounded = value;
}

// The symbol and label are stored as bare pointers, so the caller must pass text that outlives the
// steps, such as literals.
void Breakdown::whole(FigureSet figures, const char16_t* symbol, const char16_t* label,
                      StepFormula formula, std::int64_t value) {
    BreakdownStep& step = steps_.emplace_back();
    step.figures = figures;
    step.kind = BreakdownStep::Kind::Whole;
    step.symbol = symbol;
    step.label = label;
    step.formula = formula;
    step.value = step.rounded = static_cast<Extended>(value);
}

// Takes both the value before rounding and the one after it from the caller. Nothing is rounded
// here, so the record shows what the calculation really used.
void Breakdown::real(FigureSet figures, const char16_t* symbol, const char16_t* label,
                     StepFormula formula, Extended value, Rounding rounding, Extended rounded) {
    BreakdownStep& step = steps_.emplace_back();
    step.figures = figures;
    step.kind = BreakdownStep::Kind::Real;
    step.rounding = rounding;
    step.symbol = symbol;
    step.label = label;
    step.formula = formula;
    step.value = value;
    step.rounded = rounded;
}

// Applies to the step recorded last, so it has to be called directly after that step; with no
// steps yet it does nothing.
void Breakdown::shownWith(int decimals) {
    if (!steps_.isEmpty()) steps_.last().shownDecimals = decimals;
}

namespace {

// Shortest "%g"-style text with `digits` significant digits, locale-free.
QString Significant(Extended value, int digits, Extended* shown) {
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    if (ec != std::errc()) return u"?"_s;
    // Reads the text back so that the caller can compare what a reader would see with the true
    // value.
    std::from_chars(buffer, end, *shown, std::chars_format::general);
    return QString::fromLatin1(buffer, end - buffer);
}

// A whole number, or a value that `RoundTo` would send to an even neighbour.
bool IsWholeOrHalf(Extended value) {
    // Doubling turns halves into whole numbers: 2.5 gives 5 and passes, 2.25 gives 4.5 and does
    // not. Infinity and NaN are ruled out first.
    const Extended twice = value * 2;
    return std::isfinite(twice) && twice == std::trunc(twice);
}

QString WholeText(Extended value) { return IntToStr(static_cast<std::int64_t>(value)); }

// "1e-32" as a player writes it: "1×10⁻³²".
QString WithPowerOfTen(QString number) {
    const qsizetype e = number.indexOf(u'e');
    if (e < 0) return number;
    static constexpr char16_t kSuperscripts[] = u"⁰¹²³⁴⁵⁶⁷⁸⁹";
    QString power = u"×10"_s;
    // Going through an integer drops the plus sign and leading zeros of the exponent: "1e+20"
    // becomes "1×10²⁰".
    for (const QChar c : QString::number(QStringView(number).sliced(e + 1).toInt()))
        power += c == u'-' ? QChar(u'⁻') : QChar(kSuperscripts[c.digitValue()]);
    number.truncate(e);
    return number + power;
}

struct Words {
    const char16_t* inputs;
    const char16_t* inputSeparator;
    const char16_t* single;
    const char16_t* trunc;
    const char16_t* roundHalfEven;
    const char16_t* shown;
    const char16_t* shownAfterRounding;
};

constexpr Words kEnglish = {u"inputs", u", ",      u"single", u"trunc", u"round half to even",
                            u"shown ", u", shown "};
constexpr Words kChinese = {u"输入",           u"，",      u"单精度舍入", u"截尾取整",
                            u"四舍六入五成双", u"显示为 ", u"，显示为 "};

// No rounding gives an empty word, which BreakdownLine takes as the sign to leave the rounding
// out.
QString RoundingWord(Rounding rounding, const Words& words) {
    switch (rounding) {
        case Rounding::None:
            return QString();
        case Rounding::Single:
            return QString::fromUtf16(words.single);
        case Rounding::Trunc:
            return QString::fromUtf16(words.trunc);
        case Rounding::RoundHalfEven:
            return QString::fromUtf16(words.roundHalfEven);
    }
    return QString();
}

// An input's key or figure name; in Chinese its caption or label.
QString InputName(const BreakdownStep& step, BreakdownLanguage language) {
    if (language == BreakdownLanguage::English)
        return step.field ? step.field->keyText() : FigureName(step.inputFigure);
    return step.field ? step.field->captionText() : FigureLabel(step.inputFigure);
}

// A real read from a field shows as a real; whole numbers, ticks and figures as whole.
bool IsWholeInput(const BreakdownStep& step) {
    return step.field == nullptr || step.field->parse != ParseRule::Real;
}

QString InputValue(const BreakdownStep& step, BreakdownLanguage language) {
    // Ticks get a word in Chinese only; in English they fall through and show as a whole number.
    if (language == BreakdownLanguage::Chinese && step.field != nullptr &&
        step.field->parse == ParseRule::Tick)
        return TickText(step.value != 0);
    return IsWholeInput(step) ? WholeText(step.value) : BreakdownNumber(step.value, language);
}

// A step's name for a player: its label, or the label of the figure it yields.
QString StepName(const BreakdownStep& step) {
    if (step.label != nullptr) return QString::fromUtf16(step.label);
    const QStringView symbol(step.symbol);
    if (const std::optional<Figure> figure = FigureNamed(symbol)) return FigureLabel(*figure);
    return symbol.toString();
}

// What {name} in the words of step `at` of a block stands for (see StepFormula).
QString NamedIn(const QList<BreakdownStep>& steps, qsizetype at, FigureSet block,
                QStringView name) {
    // Searches backwards, so when a symbol was recorded more than once the nearest earlier step
    // gives the name. Inputs and steps of other figures are passed over; a name not found here is
    // tried as a settings key, then as a figure, and at last stands as it is.
    for (qsizetype i = at - 1; i >= 0; --i) {
        const BreakdownStep& earlier = steps[i];
        if ((earlier.figures & block) != 0 && earlier.kind != BreakdownStep::Kind::Input &&
            name == QStringView(earlier.symbol))
            return StepName(earlier);
    }
    if (const Field* field = FieldForKey(kMainFields, name)) return field->captionText();
    if (const std::optional<Figure> figure = FigureNamed(name)) return FigureLabel(*figure);
    return name.toString();
}

// The formula of step `at` in a player's words, each {name} replaced.
QString WordedFormula(const QList<BreakdownStep>& steps, qsizetype at, FigureSet block) {
    const QStringView words(steps[at].formula.words);
    QString text;
    qsizetype from = 0;
    for (qsizetype open = words.indexOf(u'{'); open >= 0; open = words.indexOf(u'{', from)) {
        const qsizetype close = words.indexOf(u'}', open);
        // An opening brace without its closing one ends the replacing, and the rest is copied as
        // written.
        if (close < 0) break;
        text += words.sliced(from, open - from);
        text += NamedIn(steps, at, block, words.sliced(open + 1, close - open - 1));
        // The search resumes behind the closing brace in the original words, so replaced text is
        // never scanned again.
        from = close + 1;
    }
    return text + words.sliced(from);
}

}  // namespace

QString BreakdownNumber(Extended value, BreakdownLanguage language) {
    Extended shown = 0;
    QString text = Significant(value, 10, &shown);
    // Ten digits can hide why a value was rounded as it was. 2.50000000001 would show as 2.5, a
    // tie that goes to 2 under half-to-even, though the true value goes to 3; so it is written
    // again with 21 digits. An exact 2.5 equals its shown text and stays short.
    if (shown != value && IsWholeOrHalf(shown)) text = Significant(value, 21, &shown);
    // The separator is swapped after the text has been read back, because from_chars accepts only
    // a point.
    text.replace(QLatin1Char('.'), DecimalSeparator());
    return language == BreakdownLanguage::English ? text : WithPowerOfTen(text);
}

QList<BreakdownRow> BreakdownRows(const Breakdown& breakdown, Figure figure,
                                  BreakdownLanguage language) {
    const bool english = language == BreakdownLanguage::English;
    const Words& words = english ? kEnglish : kChinese;
    // A step can serve several figures at once, so it is matched by overlap of the sets rather
    // than by equality.
    const FigureSet mine = FiguresOf(figure);
    const QList<BreakdownStep>& steps = breakdown.steps();
    QList<BreakdownRow> rows;
    // Collects all inputs in a single row while the loop runs. Its value stays empty, and
    // BreakdownLine recognises the row by that.
    BreakdownRow inputs{QString::fromUtf16(words.inputs), {}, {}, {}, {}};
    QStringList inputKeys;
    for (qsizetype at = 0; at < steps.size(); ++at) {
        const BreakdownStep& step = steps[at];
        if ((step.figures & mine) == 0) continue;
        if (step.kind == BreakdownStep::Kind::Input) {
            // An input read twice (元神 by the estimate and the damage) is listed once.
            const QString key = InputName(step, BreakdownLanguage::English);
            // The first reading is the one listed. The English key is compared in both languages,
            // so two different fields are kept apart even if their captions are alike.
            if (inputKeys.contains(key)) continue;
            inputKeys.append(key);
            if (!inputs.formula.isEmpty())
                inputs.formula += QString::fromUtf16(words.inputSeparator);
            inputs.formula += InputName(step, language) + u" = "_s + InputValue(step, language);
            continue;
        }
        BreakdownRow row;
        if (english) {
            row.name = QString::fromUtf16(step.symbol);
            if (step.formula.code != nullptr) row.formula = QString::fromUtf16(step.formula.code);
        } else {
            row.name = StepName(step);
            // Passes the step's place in the full list, since the names in its words refer to
            // steps before it.
            if (step.formula.words != nullptr) row.formula = WordedFormula(steps, at, mine);
        }
        if (step.kind == BreakdownStep::Kind::Whole) {
            row.value = WholeText(step.value);
        } else {
            row.value = BreakdownNumber(step.value, language);
            row.rounding = RoundingWord(step.rounding, words);
            // These two roundings yield whole numbers and show as such; rounding to single leaves
            // a real, which is written like the value before it.
            if (step.rounding == Rounding::Trunc || step.rounding == Rounding::RoundHalfEven)
                row.result = WholeText(step.rounded);
            else if (step.rounding == Rounding::Single)
                row.result = BreakdownNumber(step.rounded, language);
        }
        // A negative count means the step has no shown form. The text joins on to a rounding
        // result with a separator, or stands alone when there is none.
        if (step.shownDecimals >= 0) {
            row.result +=
                QString::fromUtf16(row.result.isEmpty() ? words.shown : words.shownAfterRounding) +
                FormatFixed(step.rounded, step.shownDecimals);
        }
        rows.append(row);
    }
    // Placed first even when no input was found; its formula is then empty.
    rows.prepend(inputs);
    return rows;
}

QString BreakdownLine(const BreakdownRow& row) {
    if (row.value.isEmpty()) return row.name + u": "_s + row.formula;  // the inputs row
    QString line = row.name;
    if (!row.formula.isEmpty()) line += u" = "_s + row.formula;
    line += u" = "_s + row.value;
    // Gives, for instance, "X = a / b = 2.5 → trunc 2". With a shown form but no rounding, the
    // arrow is followed by the result alone.
    if (!row.rounding.isEmpty())
        line += u" → "_s + row.rounding + QLatin1Char(' ') + row.result;
    else if (!row.result.isEmpty())
        line += u" → "_s + row.result;
    return line;
}

}  // namespace lanyue
