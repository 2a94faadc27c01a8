// Builds a designed window from its description: the UI's rows (kind, name,
// parent, geometry, caption, hidden or disabled) in component order, the
// core's settings table (an edit's designed text, a combo box's items) and
// the focus order by name. Each settings control of the rows must stand in
// the core table's place, name and kind alike, so the two cannot drift.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>
#include <span>

#include "core/fields.h"
#include "ui/settings_widgets.h"

namespace lanyue::ui {

enum class ControlKind { Group, Edit, Combo, Check, Label, Button, Memo };

enum ControlFlags : unsigned { kNoFlags = 0, kHidden = 1, kDisabled = 2 };

struct ControlRow {
    ControlKind kind;
    const char* name;
    const char* parent;  // nullptr: the window itself
    int left, top, width, height;
    const char16_t* caption;  // a group's, check box's, label's or button's
    unsigned flags = kNoFlags;
};

// A spinner that steps its buddy edit's number within a range.
struct SpinnerRow {
    const char* name;
    const char* buddy;
    int left, top, width, height;
    int minimum, maximum, position;
};

struct WindowDescription {
    std::span<const ControlRow> controls;   // in component order
    FieldTable settings;                    // the core's table of the same window
    std::span<const SpinnerRow> spinners;   // created after the controls
    std::span<const char* const> tabOrder;  // the controls that take focus, in order
};

// The settings rows of `controls` (edits, combo boxes, check boxes) against
// the core's table: an empty text when they agree, else the first mismatch.
QString SettingsOrderMismatch(std::span<const ControlRow> controls, FieldTable settings);

// The window's controls by name.
class BuiltControls {
public:
    template <typename Widget>
    Widget* get(const char* name) const {
        return qobject_cast<Widget*>(byName_.value(QLatin1String(name)));
    }

private:
    friend BuiltControls BuildWindow(QWidget&, WidgetSettingsForm&, const WindowDescription&);
    QHash<QString, QWidget*> byName_;
};

// Creates every control on `window` in order and registers it with `form`;
// a description whose settings rows disagree with the core's table is a
// programming error and stops the program.
BuiltControls BuildWindow(QWidget& window, WidgetSettingsForm& form,
                          const WindowDescription& description);

}  // namespace lanyue::ui
