// The settings controls of the two windows in their component order, with
// their designed values. The windows create their controls from these
// values; lanyue-cli and the tests start from them.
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
    int itemCount = 0;  // combo boxes: the number of items in the designed list
};

// The main window: 45 controls. "未转" is selected by the first show, so the
// rebirth list starts at index 0 here; the armour set list has no items
// until the set list file fills it.
extern const std::array<ControlDefault, 45> kMainSettingsControls;

// The green weapon window: 29 controls; no weapon type selected.
extern const std::array<ControlDefault, 29> kGreenSettingsControls;

// The designed value of the named control in one window's table.
QString DesignedValue(std::span<const ControlDefault> table, const char* name);

}  // namespace lanyue
