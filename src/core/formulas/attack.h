// The attack bounds: physical (PG) from strength, level, amulet and weapon;
// elemental (YG) from the soul, level and the three elements' ranges. Each
// bound with the ratio "F6显示" shows beside it.
#pragma once

#include <cstdint>

#include "core/formulas/sheet.h"

namespace lanyue {

struct AttackBounds {
    std::int64_t lower = 0;
    std::int64_t upper = 0;
    float lowerRatio = 0;
    float upperRatio = 0;
};

AttackBounds ComputePG(const CharacterSheet& sheet);
AttackBounds ComputeYG(const CharacterSheet& sheet);

// The same, recording each step in `rec` (core/breakdown.h); the press runs
// these with no recording and with a Breakdown.
template <class Rec>
AttackBounds ComputePG(const CharacterSheet& sheet, Rec& rec);
template <class Rec>
AttackBounds ComputeYG(const CharacterSheet& sheet, Rec& rec);

}  // namespace lanyue
