/*
 * Checks the free points and the spinner maximum that ComputeAttributeBudget derives from six
 * texts and a rebirth number, one table row per case.
 */
#include "core/attribute_budget.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace lanyue {
namespace {

struct BudgetCase {
    const char* name;
    const char16_t *level, *enlightenment;
    int rebirth;
    const char16_t *TP, *LL, *JG, *YS;
    // Held as text, like the result it is compared with; the largest, 12884901907, does not fit in
    // 32 bits.
    const char* freePoints;
    int maximum;
};

class AttributeBudgetCases : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(AttributeBudgetCases, FreePointsAndSpinnerMaximum) {
    const BudgetCase& c = GetParam();
    // The braces go by position and the texts share one type, so a swapped pair would still
    // compile.
    const AttributeBudget budget =
        ComputeAttributeBudget({c.level, c.enlightenment, c.rebirth, c.TP, c.LL, c.JG, c.YS});
    EXPECT_EQ(budget.freePointsText, QString::fromLatin1(c.freePoints));
    EXPECT_EQ(budget.enlightenmentMaximum, c.maximum);
}

// The rows fit 5 × level + enlightenment + 25, less the four other numbers: 5 + 1 + 25 - 18 = 13
// for Defaults. Rebirth 1 adds the levels above 64 and rebirth 2 those above 34, so level 99 gains
// 35 or 65. A rebirth of -1 gives the same as 0, and a text that is empty or no number counts as
// zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttributeBudgetCases,
    ::testing::Values(
        BudgetCase{"Defaults", u"1", u"1", 0, u"3", u"4", u"7", u"4", "13", 20},
        BudgetCase{"NoRebirth99", u"99", u"20", 0, u"125", u"125", u"125", u"125", "40", 20},
        BudgetCase{"FirstRebirth99", u"99", u"20", 1, u"125", u"125", u"125", u"125", "75", 30},
        BudgetCase{"SecondRebirth99", u"99", u"20", 2, u"125", u"125", u"125", u"125", "105", 40},
        BudgetCase{"FirstRebirth64NoBonus", u"64", u"0", 1, u"0", u"0", u"0", u"0", "345", 30},
        BudgetCase{"FirstRebirth65Bonus1", u"65", u"0", 1, u"0", u"0", u"0", u"0", "351", 30},
        BudgetCase{"SecondRebirth34NoBonus", u"34", u"0", 2, u"0", u"0", u"0", u"0", "195", 40},
        BudgetCase{"SecondRebirth35Bonus1", u"35", u"0", 2, u"0", u"0", u"0", u"0", "201", 40},
        BudgetCase{"NoSelection", u"99", u"0", -1, u"0", u"0", u"0", u"0", "520", 20},
        BudgetCase{"TypedAboveSpinnerCounts", u"1", u"40", 0, u"3", u"4", u"7", u"4", "52", 20},
        BudgetCase{"Overspent", u"1", u"1", 0, u"3", u"4", u"7", u"22", "-5", 20},
        BudgetCase{"EmptyCountsZero", u"1", u"1", 0, u"3", u"", u"7", u"4", "17", 20},
        BudgetCase{"BadTextCountsZero", u"1", u"1", 0, u"3", u"12a", u"7", u"4", "17", 20},
        BudgetCase{"LevelZero", u"0", u"3", 0, u"0", u"0", u"0", u"0", "28", 20},
        BudgetCase{"ExactNotWrapped", u"2147483647", u"2147483647", 0, u"0", u"0", u"0", u"0",
                   "12884901907", 20}),
    test::RowName());

}  // namespace
}  // namespace lanyue
