// How each figure of a sheet came about: the inputs it read and every
// intermediate value in the order computed, with the rounding applied at
// each step. The calculation's own step functions record into a Breakdown
// as they run (ExplainSheet); the ordinary runs record nothing and compile
// to the plain calculation.
//
// A step belongs to the figures it feeds (the attribute multiplier feeds both
// attack bounds), so each figure's block reads on its own. Texts are built
// only when the block is rendered: in symbols and settings keys for
// lanyue-cli, in a player's words for the windows.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <type_traits>

#include "core/fields.h"
#include "core/figure.h"
#include "core/numeric.h"

namespace lanyue {

// A step's formula twice, written side by side where the step is computed:
// in symbols and settings keys as lanyue-cli prints it ("JG div 3"), and in a
// player's words ("{JG} 整除 3"). In the words, {name} stands for the name of
// the block's latest earlier step of that symbol, else for the caption of the
// main window's field of that key, else for the label of the figure of that
// name; so a caption is spelt only in the field registry.
struct StepFormula {
    const char16_t* code = nullptr;  // none for a step that only rounds
    const char16_t* words = nullptr;
};

struct BreakdownStep {
    enum class Kind : std::uint8_t { Input, Whole, Real };
    FigureSet figures = 0;
    Kind kind = Kind::Whole;
    Rounding rounding = Rounding::None;
    int shownDecimals = -1;                // the log writes the result with this many decimals
    const Field* field = nullptr;          // an input read from a field
    Figure inputFigure = Figure::PGLower;  // an input that is an earlier figure
    const char16_t* symbol = nullptr;      // none for an input
    // The step's name for a player; none for an input, and none for a step
    // that yields a figure, whose name is the figure's label.
    const char16_t* label = nullptr;
    StepFormula formula;
    Extended value = 0;    // before the rounding
    Extended rounded = 0;  // after it
};

class Breakdown {
public:
    // An input as the step read it (a check box as 1 or 0), from a field or
    // an earlier figure.
    void input(FigureSet figures, const Field& field, Extended value);
    void input(FigureSet figures, Figure figure, Extended value);
    // An exact whole-number step (sums, products, div).
    void whole(FigureSet figures, const char16_t* symbol, const char16_t* label,
               StepFormula formula, std::int64_t value);
    // A real step: its value at extended precision, then its rounding.
    void real(FigureSet figures, const char16_t* symbol, const char16_t* label, StepFormula formula,
              Extended value, Rounding rounding, Extended rounded);
    // The last step's result as the log line writes it, with `decimals` decimals.
    void shownWith(int decimals);

    const QList<BreakdownStep>& steps() const { return steps_; }

private:
    QList<BreakdownStep> steps_;
};

// The recorder of the ordinary runs: every call is empty and inline, so the
// steps compile to the plain calculation.
struct NoRecording {
    void input(FigureSet, const Field&, Extended) {}
    void input(FigureSet, Figure, Extended) {}
    void whole(FigureSet, const char16_t*, const char16_t*, StepFormula, std::int64_t) {}
    void real(FigureSet, const char16_t*, const char16_t*, StepFormula, Extended, Rounding,
              Extended) {}
    void shownWith(int) {}
};

// A step's result type after its rounding.
template <Rounding R>
using Rounded = std::conditional_t<R == Rounding::None, Extended,
                                   std::conditional_t<R == Rounding::Single, float, std::int64_t>>;

// Performs a rounding: the one place where each rounding of a step is done.
template <Rounding R>
Rounded<R> ApplyRounding(Extended value) {
    if constexpr (R == Rounding::None)
        return value;
    else if constexpr (R == Rounding::Single)
        return ToSingle(value);
    else if constexpr (R == Rounding::Trunc)
        return Trunc(value);
    else
        return Round(value);
}

// A real step of a calculation: rounds `value` as R says and records both
// values under the step's symbol, name and formula, so what is computed and
// what is explained cannot differ.
template <Rounding R, class Recorder>
Rounded<R> RealStep(Recorder& rec, FigureSet figures, const char16_t* symbol, const char16_t* label,
                    StepFormula formula, Extended value) {
    const Rounded<R> result = ApplyRounding<R>(value);
    rec.real(figures, symbol, label, formula, value, R, static_cast<Extended>(result));
    return result;
}

// An input of a step, recorded as the step reads it and handed back, so that
// the formula computes with exactly what is recorded (a check box as 1 or 0).
template <class Recorder, class T>
T Input(Recorder& rec, FigureSet figures, const Field& field, T value) {
    if constexpr (std::is_same_v<T, bool>)
        rec.input(figures, field, value ? 1 : 0);
    else
        rec.input(figures, field, static_cast<Extended>(value));
    return value;
}

// An exact whole-number step (sums, products, div), recorded as it is.
template <class Recorder>
std::int64_t WholeStep(Recorder& rec, FigureSet figures, const char16_t* symbol,
                       const char16_t* label, StepFormula formula, std::int64_t value) {
    rec.whole(figures, symbol, label, formula, value);
    return value;
}

// English: symbols, settings keys and English roundings, as lanyue-cli
// prints them. Chinese: a player's words, with names, captions and roundings
// in Chinese and no identifier of the code.
enum class BreakdownLanguage { English, Chinese };

// A real as the breakdown shows it: 10 significant digits, more when 10
// would show a whole or half number that the value is not (so a value just
// below 414 never reads as 414), trailing zeros dropped, the locale's
// decimal separator; a power of ten as "1e-32" in English, "1×10⁻³²" in Chinese.
QString BreakdownNumber(Extended value, BreakdownLanguage language = BreakdownLanguage::English);

// One step of a figure's block, split for a table.
struct BreakdownRow {
    QString name;     // "q", "商"; "inputs" / "输入" for the inputs row
    QString formula;  // "LL ÷ LevelDivisor", "力量 ÷ 等级除数"; the inputs and their values
                      // for the inputs row
    QString value;    // before the rounding
    QString rounding;  // "single", "单精度舍入", ...; empty for none
    QString result;    // after the rounding, then the shown text
};

// The figure's block: first the inputs it read, then its steps in order.
QList<BreakdownRow> BreakdownRows(const Breakdown& breakdown, Figure figure,
                                  BreakdownLanguage language);

// A row as one line of text: "q = LL ÷ LevelDivisor = 0.09803921569 → single 0.09803921729".
QString BreakdownLine(const BreakdownRow& row);

}  // namespace lanyue
