#include "core/breakdown.h"

#include <charconv>
#include <cmath>

#include "core/analysis_text.h"

using namespace Qt::StringLiterals;

namespace lanyue {

void Breakdown::input(FigureSet figures, const Field& field, Extended value) {
    BreakdownStep& step = steps_.emplace_back();
    step.figures = figures;
    step.kind = BreakdownStep::Kind::Input;
    step.field = &field;
    step.value = step.rounded = value;
}

void Breakdown::input(FigureSet figures, Figure figure, Extended value) {
    BreakdownStep& step = steps_.emplace_back();
    step.figures = figures;
    step.kind = BreakdownStep::Kind::Input;
    step.inputFigure = figure;
    step.value = step.rounded = value;
}

void Breakdown::whole(FigureSet figures, const char16_t* symbol, const char16_t* label,
                      const char16_t* formula, std::int64_t value) {
    BreakdownStep& step = steps_.emplace_back();
    step.figures = figures;
    step.kind = BreakdownStep::Kind::Whole;
    step.symbol = symbol;
    step.label = label;
    step.formula = formula;
    step.value = step.rounded = static_cast<Extended>(value);
}

void Breakdown::real(FigureSet figures, const char16_t* symbol, const char16_t* label,
                     const char16_t* formula, Extended value, Rounding rounding, Extended rounded) {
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
    std::from_chars(buffer, end, *shown, std::chars_format::general);
    return QString::fromLatin1(buffer, end - buffer);
}

// A whole number, or a value that `RoundTo` would send to an even neighbour.
bool IsWholeOrHalf(Extended value) {
    const Extended twice = value * 2;
    return std::isfinite(twice) && twice == std::trunc(twice);
}

QString WholeText(Extended value) { return IntToStr(static_cast<std::int64_t>(value)); }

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
constexpr Words kChinese = {u"输入",           u"，",      u"单精度舍入", u"截尾取整(trunc)",
                            u"四舍六入五成双", u"显示为 ", u"，显示为 "};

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

// An input's key or figure name, and in Chinese its caption before it.
QString InputName(const BreakdownStep& step, BreakdownLanguage language) {
    const QString name = step.field ? step.field->keyText() : FigureName(step.inputFigure);
    if (language == BreakdownLanguage::English) return name;
    const QString label = step.field ? step.field->captionText() : FigureLabel(step.inputFigure);
    return label + QLatin1Char(' ') + name;
}

// A real read from a field shows as a real; whole numbers, ticks and figures as whole.
bool IsWholeInput(const BreakdownStep& step) {
    return step.field == nullptr || step.field->parse != ParseRule::Real;
}

}  // namespace

QString BreakdownNumber(Extended value) {
    Extended shown = 0;
    QString text = Significant(value, 10, &shown);
    if (shown != value && IsWholeOrHalf(shown)) text = Significant(value, 21, &shown);
    text.replace(QLatin1Char('.'), DecimalSeparator());
    return text;
}

QList<BreakdownRow> BreakdownRows(const Breakdown& breakdown, Figure figure,
                                  BreakdownLanguage language) {
    const Words& words = language == BreakdownLanguage::English ? kEnglish : kChinese;
    const FigureSet mine = FiguresOf(figure);
    QList<BreakdownRow> rows;
    BreakdownRow inputs{QString::fromUtf16(words.inputs), {}, {}, {}, {}};
    QStringList inputKeys;
    for (const BreakdownStep& step : breakdown.steps()) {
        if ((step.figures & mine) == 0) continue;
        if (step.kind == BreakdownStep::Kind::Input) {
            // An input read twice (元神 by the estimate and the damage) is listed once.
            const QString key = InputName(step, BreakdownLanguage::English);
            if (inputKeys.contains(key)) continue;
            inputKeys.append(key);
            if (!inputs.formula.isEmpty())
                inputs.formula += QString::fromUtf16(words.inputSeparator);
            inputs.formula +=
                InputName(step, language) + u" = "_s +
                (IsWholeInput(step) ? WholeText(step.value) : BreakdownNumber(step.value));
            continue;
        }
        BreakdownRow row;
        const QString symbol = QString::fromUtf16(step.symbol);
        row.name = language == BreakdownLanguage::English || step.label == nullptr
                       ? symbol
                       : QString::fromUtf16(step.label) + QLatin1Char(' ') + symbol;
        if (step.formula != nullptr) row.formula = QString::fromUtf16(step.formula);
        if (step.kind == BreakdownStep::Kind::Whole) {
            row.value = WholeText(step.value);
        } else {
            row.value = BreakdownNumber(step.value);
            row.rounding = RoundingWord(step.rounding, words);
            if (step.rounding == Rounding::Trunc || step.rounding == Rounding::RoundHalfEven)
                row.result = WholeText(step.rounded);
            else if (step.rounding == Rounding::Single)
                row.result = BreakdownNumber(step.rounded);
        }
        if (step.shownDecimals >= 0) {
            row.result +=
                QString::fromUtf16(row.result.isEmpty() ? words.shown : words.shownAfterRounding) +
                FormatFixed(step.rounded, step.shownDecimals);
        }
        rows.append(row);
    }
    rows.prepend(inputs);
    return rows;
}

QString BreakdownLine(const BreakdownRow& row) {
    if (row.value.isEmpty()) return row.name + u": "_s + row.formula;  // the inputs row
    QString line = row.name;
    if (!row.formula.isEmpty()) line += u" = "_s + row.formula;
    line += u" = "_s + row.value;
    if (!row.rounding.isEmpty())
        line += u" → "_s + row.rounding + QLatin1Char(' ') + row.result;
    else if (!row.result.isEmpty())
        line += u" → "_s + row.result;
    return line;
}

}  // namespace lanyue
