// The character calculation behind the main window's "计算".
//
// Flow, as named steps: the nine core fields are checked (the first bad one
// shows its message and ends the press) → separator → physical attack (level
// warnings, the two PG lines) → elemental attack (the six elemental fields,
// level warnings, the two YG lines, the total line) → the estimate's own
// elemental bounds → vitals (life, spirit, stamina, load) → defence → the
// damage estimate (the opponent fields, a separator, the damage entry). Each
// field is read from the window at its own step, so a bad text ends the press
// exactly where it is first needed and the lines already appended stay. The
// window saves its inputs only when the run completes.
//
// The same steps run without any output as a pure evaluation of a sheet:
// its figures, or the message or error that ends it; and once more as an
// evaluation that records how each figure came about (core/breakdown.h).
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "core/fields.h"
#include "core/figure.h"
#include "core/form_values.h"
#include "core/formulas/attack.h"
#include "core/formulas/damage.h"
#include "core/formulas/defence.h"
#include "core/formulas/vitals.h"
#include "core/numeric.h"

namespace lanyue {

// Where a press of "计算" shows what it finds.
class CalcOutput {
public:
    virtual ~CalcOutput() = default;
    virtual void appendLine(const QString& line) = 0;      // one entry of the result log
    virtual void showMessage(const QString& message) = 0;  // a modal box with one OK button
};

inline constexpr char16_t kSeparatorLine[] = u"--------------------------------------";

// A log entry as the lines it shows: the damage entry's CR LF pairs (and any
// lone CR) become "\n".
QString LogEntryText(const QString& entry);

enum class CalcOutcome {
    Completed,  // every line appended; the window saves its inputs now
    Stopped,    // a check showed its message
};

// Runs one press of "计算" on the form's values. Errors (conversion, division,
// overflow) propagate as `Error` after the lines appended so far.
CalcOutcome RunCharacterCalculation(const FormValues& form, CalcOutput& output);

struct SheetEvaluation {
    enum class End { Completed, Message, Error };
    End end = End::Completed;
    QString stopText;  // the check's message or the error's, when it did not complete
    const Field* stopField = nullptr;  // the field whose check failed or whose text did not parse
    int figuresReached = 0;            // figures computed, in order, before it ended
    SheetFigures figures{};            // those reached; the others 0

    bool completed() const { return end == End::Completed; }
    std::int64_t operator[](Figure figure) const {
        return figures[static_cast<std::size_t>(figure)];
    }
};

// How a window or lanyue-cli words what stopped an evaluation: a check's
// message as its box shows it, an error as the error box shows it. Naming
// the field, a text that did not parse is named first: "冰攻下限不是整数：'x'
// is not a valid integer value."
enum class StopWording { AsShown, NamingField };
QString StopText(const SheetEvaluation& evaluation, StopWording wording = StopWording::AsShown);

// The fields a press reads, through the same reads as its steps; nullopt
// when a check fails or a conversion raises. The planner reads the fields
// that no attribute changes once through this.
struct SheetInputs {
    CharacterSheet sheet;
    OpponentSheet opponent;
};
std::optional<SheetInputs> ReadSheetInputs(const FormValues& form);

// The same steps as a press, with no output: no line is formatted, no box
// shown. The level warnings, which end nothing, are not part of the result.
SheetEvaluation EvaluateSheet(const FormValues& form);

class Breakdown;
// The same evaluation, recording how each figure came about (core/breakdown.h).
SheetEvaluation ExplainSheet(const FormValues& form, Breakdown& breakdown);

}  // namespace lanyue
