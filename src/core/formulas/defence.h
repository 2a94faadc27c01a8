// The defence: the armour pieces' total scaled by constitution, plus a third
// of it; the immortal race divides by 180 instead of 200.
#pragma once

#include <cstdint>

#include "core/formulas/sheet.h"

namespace lanyue {

struct Defence {
    std::int64_t defence = 0;
    float ratio = 0;
};

Defence ComputeDefence(const CharacterSheet& sheet);
template <class Rec>
Defence ComputeDefence(const CharacterSheet& sheet, Rec& rec);

}  // namespace lanyue
