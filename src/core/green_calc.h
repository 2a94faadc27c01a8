// The green weapon window's computations: the growth projection from the
// current level to a target level, its input checks, the experience one point
// of durability gives, and the durability spent from level 9 to 99.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "core/fields.h"
#include "core/form_values.h"
#include "core/numeric.h"

namespace lanyue {

inline constexpr int kGreenTypeCount = 7;

struct GreenCaptions {
    const char16_t* extraDamage;  // lblFJSH, lblFJEnd
    const char16_t* bodySize;     // lblFJTX, lblFJTXEnd
    const char16_t* drain;        // lblXi, lblXiEnd
};
// The captions of a type; nullptr outside 0 to 6 (the captions stay as they are).
const GreenCaptions* GreenCaptionsFor(int typeIndex);

struct GrowthRule {
    std::int32_t step = 0;  // 0: never grows
    std::int32_t increment = 0;
};

// The projected quantities in the order of the result edits.
enum GreenQuantity { PGX, PGS, HGX, HGS, BGX, BGS, DGX, DGS, FJ, FJTX, Xi, kGreenQuantityCount };

using GreenRow = std::array<GrowthRule, kGreenQuantityCount>;

// The growth rules of a type; every index outside 0 to 6 gives the row of no type.
const GreenRow& GreenGrowthTable(int typeIndex);

// `increment` times the count of levels L with from < L <= to that are whole
// multiples of `step`; 0 for step 0 or when to <= from.
std::int64_t GrowthStepSum(std::int64_t from, std::int64_t to, std::int64_t step,
                           std::int64_t increment);

struct GreenWeaponSheet {
    int WeaponType = -1;
    std::int32_t LevelInit = 0, LevelEnd = 0;
    std::array<std::int32_t, kGreenQuantityCount> current{};  // by GreenQuantity
};

using GreenProjection = std::array<QString, kGreenQuantityCount>;

GreenProjection ProjectGreenGrowth(const GreenWeaponSheet& sheet);

// The fields of the current values and of the results, by GreenQuantity.
inline constexpr std::array<const Field*, kGreenQuantityCount> kGreenInputFields = {
    &green_field::PGX, &green_field::PGS,  &green_field::HGX, &green_field::HGS,
    &green_field::BGX, &green_field::BGS,  &green_field::DGX, &green_field::DGS,
    &green_field::FJ,  &green_field::FJTX, &green_field::Xi};
inline constexpr std::array<const Field*, kGreenQuantityCount> kGreenResultFields = {
    &green_field::PGXEnd, &green_field::PGSEnd,  &green_field::HGXEnd, &green_field::HGSEnd,
    &green_field::BGXEnd, &green_field::BGSEnd,  &green_field::DGXEnd, &green_field::DGSEnd,
    &green_field::FJEnd,  &green_field::FJTXEnd, &green_field::XiEnd};

// Reads the type (cmbType's index) and the edits; unparsable texts count as 0.
GreenWeaponSheet ReadGreenSheet(const FormValues& form);
// The field of the first failing check in check order, or nullptr when all
// pass; its check message is the window's "输入有误!".
const Field* FirstFailingGreenCheck(const GreenWeaponSheet& sheet);

struct ExperienceResult {
    std::int64_t experience = 0;  // E
    QString text;                 // e.g. «1220(1.22%)»
};

// Experience of one durability point at weapon level `level`, with the
// phoenix percentage when `phoenix` is set.
ExperienceResult DurabilityExperience(std::int32_t level, bool phoenix,
                                      std::int32_t phoenixPercent);

// Durability spent from level 9 to 99, single precision; 25412.8515625.
float TotalDurability();

}  // namespace lanyue
