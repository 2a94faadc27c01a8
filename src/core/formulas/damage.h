// One skill's damage against an opponent: the estimate's own elemental
// bounds, the normal and elemental damage by the level correction, the
// skill and the opponent's defences, then the additional damage and the
// damage reduction; and the four-line entry of the log.
#pragma once

#include <QString>
#include <cstdint>

#include "core/formulas/sheet.h"

namespace lanyue {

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

// The same steps, recording each in `rec`. The damage comes in two parts:
// the press reads the last two opponent fields between them.
template <class Rec>
EstimateBounds ComputeEstimateYG(const CharacterSheet& sheet, Rec& rec);
template <class Rec>
DamageCore EstimateDamageCore(std::int64_t DJ, std::int64_t YS, std::int64_t PGLower,
                              std::int64_t PGUpper, const EstimateBounds& estimate,
                              const OpponentSheet& opponent, Rec& rec);
template <class Rec>
DamageEstimate FinishDamageEstimate(const DamageCore& core, const OpponentSheet& opponent,
                                    Rec& rec);

}  // namespace lanyue
