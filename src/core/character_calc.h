// The character calculation behind the main window's "计算".
//
// Flow: the nine core fields are checked (the first bad one shows its message
// and ends the press) → separator → level warnings and the two PG lines →
// the six elemental fields, level warnings, the two YG lines and the total
// line → the estimate's own elemental bounds → life, spirit, stamina, load →
// defence → the opponent fields, the damage estimate, a separator and the
// damage entry. Each field is read from the window at its own step, so a bad
// text ends the press exactly where it is first needed and the lines already
// appended stay. The window saves its inputs only when the run completes.
#pragma once

#include "core/numeric.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace lanyue {

// What the calculation needs of a window.
class CalcWindow {
public:
    virtual ~CalcWindow() = default;
    virtual QString text(const char* controlName) const = 0;    // an edit's text
    virtual bool checked(const char* controlName) const = 0;    // a check box's state
    virtual void appendLine(const QString& line) = 0;           // one entry of the result log
    virtual void showMessage(const QString& message) = 0;       // a modal box with one OK button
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

struct Defence {
    std::int64_t defence = 0;
    float ratio = 0;
};

struct EstimateBounds {
    std::int64_t lower = 0, upper = 0;  // EstimateYGLower, EstimateYGUpper
};

struct DamageEstimate {
    float levelCorrection = 0;
    std::int64_t normalLower = 0, normalUpper = 0;
    std::int64_t actualNormalLower = 0, actualNormalUpper = 0;
    std::int64_t elementLower = 0, elementUpper = 0;
    std::int64_t totalLower = 0, totalUpper = 0;
};

// Shows "不支持低于60J的计算！" when the level is 60 or less.
void CheckLevel(CalcWindow& window, std::int64_t level);

AttackBounds ComputePG(const CharacterSheet& sheet);
AttackBounds ComputeYG(const CharacterSheet& sheet);
Vitals ComputeVitals(const CharacterSheet& sheet);
Defence ComputeDefence(const CharacterSheet& sheet);

// Parses the hidden additional ranges and the elemental edits into the sheet
// as it goes, each right before its term, and gives the estimate's bounds.
EstimateBounds ComputeEstimateYG(CalcWindow& window, CharacterSheet& sheet);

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

// Runs one press of "计算" against the window. Errors (conversion, division,
// overflow) propagate as `Error` after the lines appended so far.
CalcOutcome RunCharacterCalculation(CalcWindow& window);

}  // namespace lanyue
