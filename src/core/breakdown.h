// How each figure of a sheet came about: the inputs it read and every
// intermediate value in the order computed, with the rounding applied at
// each step. The calculation's own step functions record into a Breakdown
// as they run (ExplainSheet); the ordinary runs record nothing and compile
// to the plain calculation.
//
// A step belongs to the figures it feeds (the attribute multiplier feeds both
// attack bounds), so each figure's block reads on its own. Texts are built
// only when the block is rendered: in English for lanyue-cli, in Chinese for
// the windows.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/character_calc.h"
#include "core/numeric.h"

namespace lanyue {

using FigureSet = std::uint16_t;
constexpr FigureSet FiguresOf(Figure figure) {
    return FigureSet(1u << static_cast<unsigned>(figure));
}
constexpr FigureSet FiguresOf(Figure a, Figure b) { return FiguresOf(a) | FiguresOf(b); }

// The rounding that ends a real step.
enum class Rounding : std::uint8_t {
    None,           // kept at extended precision
    Single,         // to IEEE single, nearest even
    Trunc,          // to a whole number toward zero
    RoundHalfEven,  // RoundTo(x, 0): to double, then nearest, halves to even
};

struct BreakdownStep {
    enum class Kind : std::uint8_t { Input, Whole, Real };
    FigureSet figures = 0;
    Kind kind = Kind::Whole;
    Rounding rounding = Rounding::None;
    bool wholeValue = true;            // an input: a whole number, not a real
    int shownDecimals = -1;            // the log writes the result with this many decimals
    const char16_t* symbol = nullptr;  // a settings key for an input
    const char16_t* label = nullptr;   // Chinese; none for an input
    const char16_t* formula = nullptr;
    Extended value = 0;    // before the rounding
    Extended rounded = 0;  // after it
};

class Breakdown {
public:
    // An input as the step read it (a check box as 1 or 0).
    void input(FigureSet figures, const char16_t* key, Extended value, bool whole = true);
    // An exact whole-number step (sums, products, div).
    void whole(FigureSet figures, const char16_t* symbol, const char16_t* label,
               const char16_t* formula, std::int64_t value);
    // A real step: its value at extended precision, then its rounding.
    void real(FigureSet figures, const char16_t* symbol, const char16_t* label,
              const char16_t* formula, Extended value, Rounding rounding, Extended rounded);
    // The last step's result as the log line writes it, with `decimals` decimals.
    void shownWith(int decimals);

    const QList<BreakdownStep>& steps() const { return steps_; }

private:
    QList<BreakdownStep> steps_;
};

// A real as the breakdown shows it: 10 significant digits, more when 10
// would show a whole or half number that the value is not (so a value just
// below 414 never reads as 414), trailing zeros dropped, the locale's
// decimal separator.
QString BreakdownNumber(Extended value);

enum class BreakdownLanguage { English, Chinese };

// One step of a figure's block, split for a table.
struct BreakdownRow {
    QString name;      // "q", "倍率 m"; "inputs" / "输入" for the inputs row
    QString formula;   // "LL ÷ LevelDivisor"; the inputs and their values for the inputs row
    QString value;     // before the rounding
    QString rounding;  // "single", "trunc", ...; empty for none
    QString result;    // after the rounding, then the shown text
};

// The figure's block: first the inputs it read, then its steps in order.
QList<BreakdownRow> BreakdownRows(const Breakdown& breakdown, Figure figure,
                                  BreakdownLanguage language);

// A row as one line of text: "q = LL ÷ LevelDivisor = 0.09803921569 → single 0.09803921729".
QString BreakdownLine(const BreakdownRow& row);

}  // namespace lanyue
