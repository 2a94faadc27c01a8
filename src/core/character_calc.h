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

// The character's inputs, each filled at the step that reads it.
struct CharacterSheet {
    std::int64_t TP = 0, LL = 0, JG = 0, YS = 0;
    std::int64_t HFX = 0, HFS = 0, WQX = 0, WQS = 0, DJ = 0;
    std::int64_t BGX = 0, BGS = 0, HGX = 0, HGS = 0, DGX = 0, DGS = 0;
    std::int64_t BGFX = 0, BGFS = 0, HGFX = 0, HGFS = 0, DGFX = 0, DGFS = 0;
    Extended SMB = 0, JQB = 0, TLB = 0;
    std::int64_t SMS = 0, JQS = 0, TLS = 0;
    bool WQCY = false;
    std::int64_t FTK = 0, FKJ = 0, FXZ = 0, FYYD = 0, FYQT = 0;
    bool XZ = false;
};

// The opponent fields of the group "伤害计算", validated.
struct OpponentSheet {
    std::int64_t DFFY = 0;
    std::int64_t DFDJ = 0;
    float JNGJ = 0;
    std::int64_t Hit = 0;
    float DFYF = 0;
    std::int64_t FJSH = 0;
    std::int64_t DFSHJM = 0;
};

struct AttackBounds {
    std::int64_t lower = 0;
    std::int64_t upper = 0;
    float lowerRatio = 0;
    float upperRatio = 0;
};

struct Vitals {
    std::int64_t life = 0, spirit = 0, stamina = 0, load = 0;
};

// What one point of each attribute adds to the base of a vital; the planner
// searches the vitals by these same sums.
struct AttributeWeights {
    std::int64_t TP, LL, JG, YS;
};
inline constexpr AttributeWeights kLifeWeights{8, 3, 3, 1};
inline constexpr AttributeWeights kSpiritWeights{1, 2, 2, 8};
inline constexpr AttributeWeights kStaminaWeights{4, 2, 3, 1};

struct Defence {
    std::int64_t defence = 0;
    float ratio = 0;
};

struct EstimateBounds {
    std::int64_t lower = 0, upper = 0;  // EstimateYGLower, EstimateYGUpper
};

// Normal and elemental damage: the part of the estimate that comes before
// the additional damage and the damage reduction are read.
struct DamageCore {
    float levelCorrection = 0;
    std::int64_t normalLower = 0, normalUpper = 0;
    std::int64_t elementLower = 0, elementUpper = 0;
};

struct DamageEstimate : DamageCore {
    std::int64_t actualNormalLower = 0, actualNormalUpper = 0;
    std::int64_t totalLower = 0, totalUpper = 0;
};

AttackBounds ComputePG(const CharacterSheet& sheet);
AttackBounds ComputeYG(const CharacterSheet& sheet);
Vitals ComputeVitals(const CharacterSheet& sheet);
Defence ComputeDefence(const CharacterSheet& sheet);

// The estimate's elemental bounds, from the soul, the amulet, the elemental
// ranges and the hidden additional ranges of the sheet.
EstimateBounds ComputeEstimateYG(const CharacterSheet& sheet);

// The damage figures for a validated opponent.
DamageEstimate ComputeDamageEstimate(std::int64_t DJ, std::int64_t YS, std::int64_t PGLower,
                                     std::int64_t PGUpper, const EstimateBounds& estimate,
                                     const OpponentSheet& opponent);

// The four-line damage entry; `elementDefenceText` is the text of edDFYF as typed.
QString DamageParagraph(const OpponentSheet& opponent, const QString& elementDefenceText,
                        const DamageEstimate& estimate);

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
