/*
 * Computes the free points in one pass, with the rebirth tier deciding both the bonus points and
 * the enlightenment maximum.
 */
#include "core/attribute_budget.h"

#include "core/numeric.h"

namespace lanyue {

AttributeBudget ComputeAttributeBudget(const AttributeBudgetInput& in) {
    // Unparsable texts count as 0; exact 64-bit sums of 32-bit values cannot overflow.
    const std::int64_t level = StrToIntOr(in.level, 0);
    const std::int64_t enlightenment = StrToIntOr(in.enlightenment, 0);
    // Level 1 without enlightenment gives 30, and each further level adds 5.
    std::int64_t budget = (level - 1) * 5 + 30 + enlightenment;

    AttributeBudget result;
    switch (in.rebirthIndex) {
        case 1:
            // Counts from level 65 on: at 65 the budget is 64 * 5 + 30 + 1 = 351 before
            // enlightenment.
            if (level >= 65) budget += level - 64;
            result.enlightenmentMaximum = 30;
            break;
        case 2:
            if (level >= 35) budget += level - 34;
            result.enlightenmentMaximum = 40;
            break;
        default:
            result.enlightenmentMaximum = 20;
            break;
    }
    const std::int64_t spent = std::int64_t{StrToIntOr(in.TP, 0)} + StrToIntOr(in.LL, 0) +
                               StrToIntOr(in.JG, 0) + StrToIntOr(in.YS, 0);
    // Goes negative when more is spent than granted.
    result.freePoints = budget - spent;
    result.freePointsText = IntToStr(result.freePoints);
    return result;
}

}  // namespace lanyue
