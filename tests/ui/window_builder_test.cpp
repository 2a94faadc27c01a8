/*
 * Feeds small hand-made window layouts to SettingsOrderMismatch and compares the text it returns
 * with the expected one. Four sample fields serve as building blocks, three of them forming the
 * settings table that every case is checked against. Each case supplies only its rows and the
 * expected text, so a new layout needs no new test body.
 */
#include "ui/windows/window_builder.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace lanyue::ui {
namespace {

using K = ControlKind;
using S = SettingsKind;

constexpr Field kA{u"A", u"edA", S::Edit, ParseRule::Whole, u"甲", "a", u"1"};
constexpr Field kB{u"B", u"cmbB", S::ComboBox, ParseRule::Index, u"乙", "b", u"-1"};
constexpr Field kC{u"C", u"chkC", S::CheckBox, ParseRule::Tick, u"丙", "c", u"0"};
// Kept out of kSettings on purpose: the Extra case needs a complete field that the table does not
// list.
constexpr Field kD{u"D", u"edD", S::Edit, ParseRule::Whole, u"丁", "d", u"0"};
// Holds pointers to the fields above, so their order here is the order the rows must follow.
constexpr std::array<const Field*, 3> kSettings = {&kA, &kB, &kC};

struct OrderCase {
    const char* name;
    std::vector<ControlRow> rows;
    // Compared whole, so rewording a message in the checker means changing it here too.
    const char* mismatch;
};

class SettingsOrder : public ::testing::TestWithParam<OrderCase> {};

// Labels and groups may stand anywhere; the settings controls must stand in
// the table's order with the table's kinds.
TEST_P(SettingsOrder, AgreesOnlyInTheTablesOrder) {
    EXPECT_EQ(SettingsOrderMismatch(GetParam().rows, kSettings),
              QString::fromUtf8(GetParam().mismatch));
}

// Swapped breaks two positions, cmbB at 0 and edA at 1, yet expects only the first to be reported.
INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsOrder,
    ::testing::Values(
        OrderCase{"Agrees",
                  {{K::Group, "grp", nullptr, 0, 0, 1, 1, u"g"},
                   {kA, "grp", 0, 0, 1, 1},
                   {K::Label, "lbl", nullptr, 0, 0, 1, 1, u"l"},
                   {kB, nullptr, 0, 0, 1, 1},
                   {kC, nullptr, 0, 0, 1, 1}},
                  ""},
        OrderCase{"Swapped",
                  {{kB, nullptr, 0, 0, 1, 1}, {kA, nullptr, 0, 0, 1, 1}, {kC, nullptr, 0, 0, 1, 1}},
                  "cmbB stands where the settings table has edA"},
        OrderCase{"ValueControlWithoutField",
                  {{kA, nullptr, 0, 0, 1, 1},
                   {K::Edit, "cmbB", nullptr, 0, 0, 1, 1, nullptr},
                   {kC, nullptr, 0, 0, 1, 1}},
                  "cmbB holds a value but names no field"},
        OrderCase{
            "Missing", {{kA, nullptr, 0, 0, 1, 1}, {kB, nullptr, 0, 0, 1, 1}}, "chkC is missing"},
        OrderCase{"Extra",
                  {{kA, nullptr, 0, 0, 1, 1},
                   {kB, nullptr, 0, 0, 1, 1},
                   {kC, nullptr, 0, 0, 1, 1},
                   {kD, nullptr, 0, 0, 1, 1}},
                  "edD is not in the settings table"}),
    test::RowName());

}  // namespace
}  // namespace lanyue::ui
