// Life, spirit and stamina: each a weighted sum of the four attributes and
// its flat bonus, raised by its percentage and truncated; and the load, from
// the level alone.
#pragma once

#include <cstdint>

#include "core/formulas/sheet.h"

namespace lanyue {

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

Vitals ComputeVitals(const CharacterSheet& sheet);
template <class Rec>
Vitals ComputeVitals(const CharacterSheet& sheet, Rec& rec);

}  // namespace lanyue
