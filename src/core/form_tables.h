// The settings controls of the two windows in their component order, with
// their designed values and combo box items: the one description of what a
// window holds. The windows place and caption their controls in the UI and
// take names, kinds, values and items from here; lanyue-cli and the tests
// start from the same values.
#pragma once

#include <array>
#include <span>

#include "core/settings_file.h"

namespace lanyue {

struct ControlDefault {
    const char* name;
    SettingsKind kind;
    // An edit's text; a combo box's index as text ("-1" for none); a check box's "1" or "0".
    const char16_t* value;
    // A combo box's designed items, separated by "\n"; empty for a list that
    // the program fills.
    const char16_t* items = u"";
};

// A combo box's designed items as a list.
QStringList ComboItems(const ControlDefault& control);

// The main window: 45 controls. "未转" is selected by the first show, so the
// rebirth list starts at index 0 here; the armour set list has no items
// until the set list file fills it.
extern const std::array<ControlDefault, 45> kMainSettingsControls;

// The green weapon window: 29 controls; no weapon type selected.
extern const std::array<ControlDefault, 29> kGreenSettingsControls;

// The designed value of the named control in one window's table.
QString DesignedValue(std::span<const ControlDefault> table, const char* name);

}  // namespace lanyue
