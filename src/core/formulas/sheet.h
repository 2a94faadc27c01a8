// The sheets the formulas work on: the character's inputs and the opponent's,
// each field named after its control without the kind prefix.
#pragma once

#include <cstdint>

#include "core/numeric.h"

namespace lanyue {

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

}  // namespace lanyue
