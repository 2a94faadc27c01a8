// Builds a designed window from its description: the UI's rows (kind, name,
// parent, geometry, caption, hidden or disabled) in component order, the
// core's field table and the focus order. A field's control is named by its
// field, which gives its name, kind, designed text, items and (for a check
// box) caption; the fields' rows must stand in the table's order, which is
// the order of a settings file, so the two cannot drift.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>
#include <span>

#include "core/fields.h"
#include "ui/widgets/settings_widgets.h"

class QLabel;

namespace lanyue::ui {

enum class ControlKind { Group, Edit, Combo, Check, Label, Button, Memo };

enum ControlFlags : unsigned { kNoFlags = 0, kHidden = 1, kDisabled = 2 };

// A control by its own name (a label, a button) or by the field it holds.
class ControlRef {
public:
    constexpr ControlRef(const char* name) : name_(name) {}
    constexpr ControlRef(const Field& field) : field_(&field) {}
    QString name() const;

private:
    const char* name_ = nullptr;
    const Field* field_ = nullptr;
};

struct ControlRow {
    // A group, label, button or memo under its own name. A memo's caption is
    // not shown: it is the name a screen reader gives it.
    constexpr ControlRow(ControlKind kind_, const char* name_, const char* parent_, int left_,
                         int top_, int width_, int height_, const char16_t* caption_,
                         unsigned flags_ = kNoFlags)
        : kind(kind_),
          name(name_),
          parent(parent_),
          left(left_),
          top(top_),
          width(width_),
          height(height_),
          caption(caption_),
          flags(flags_) {}
    // A label that tells what `buddy`'s field holds ("武器", "->", "%").
    constexpr ControlRow(ControlKind kind_, const char* name_, const char* parent_, int left_,
                         int top_, int width_, int height_, const char16_t* caption_,
                         unsigned flags_, const Field& buddy_)
        : ControlRow(kind_, name_, parent_, left_, top_, width_, height_, caption_, flags_) {
        buddy = &buddy_;
    }
    // A group whose window shows the same quantities in another group too:
    // its fields are spoken after `side_` ("当前", "到达").
    constexpr ControlRow(ControlKind kind_, const char* name_, const char* parent_, int left_,
                         int top_, int width_, int height_, const char16_t* caption_,
                         unsigned flags_, const char16_t* side_)
        : ControlRow(kind_, name_, parent_, left_, top_, width_, height_, caption_, flags_) {
        side = side_;
    }
    // A field's edit, combo box or check box; a check box shows the field's
    // caption unless the row gives its own.
    constexpr ControlRow(const Field& field_, const char* parent_, int left_, int top_, int width_,
                         int height_, unsigned flags_ = kNoFlags,
                         const char16_t* caption_ = nullptr)
        : kind(field_.kind == SettingsKind::Edit       ? ControlKind::Edit
               : field_.kind == SettingsKind::ComboBox ? ControlKind::Combo
                                                       : ControlKind::Check),
          field(&field_),
          parent(parent_),
          left(left_),
          top(top_),
          width(width_),
          height(height_),
          caption(caption_ != nullptr || field_.kind != SettingsKind::CheckBox ? caption_
                                                                               : field_.caption),
          flags(flags_) {}

    // A label that shows a field's caption with a colon, under its own name;
    // it tells about that field.
    constexpr ControlRow(const char* name_, const Field& captionOf, const char* parent_, int left_,
                         int top_, int width_, int height_, unsigned flags_ = kNoFlags)
        : kind(ControlKind::Label),
          name(name_),
          captionField(&captionOf),
          parent(parent_),
          left(left_),
          top(top_),
          width(width_),
          height(height_),
          caption(nullptr),
          flags(flags_),
          buddy(&captionOf) {}
    // The same where the caption stands before another field too: it tells
    // about `buddy_`.
    constexpr ControlRow(const char* name_, const Field& captionOf, const char* parent_, int left_,
                         int top_, int width_, int height_, unsigned flags_, const Field& buddy_)
        : ControlRow(name_, captionOf, parent_, left_, top_, width_, height_, flags_) {
        buddy = &buddy_;
    }

    QString objectName() const;
    QString captionText() const;

    ControlKind kind;
    const char* name = nullptr;  // none for a field's control
    const Field* field = nullptr;
    const Field* captionField = nullptr;  // a label's, when it shows a field's caption
    const char* parent;                   // nullptr: the window itself
    int left, top, width, height;
    const char16_t* caption;  // a group's, check box's, label's or button's
    unsigned flags = kNoFlags;
    const Field* buddy = nullptr;    // a label's: the field it tells about
    const char16_t* side = nullptr;  // a group's: what its fields are spoken after
};

// What a screen reader calls a field's control: its caption without a colon
// and with its bound set apart ("武器 下限"). In a group with a `side`, the
// side goes first ("当前 普攻 下限") unless the caption starts with it
// already ("当前等级"), and a caption that repeats the group's title drops
// it ("到达等级普攻下限" in "到达等级" is "到达 普攻 下限").
QString SpokenName(QStringView caption, QStringView side = {}, QStringView groupTitle = {});

// Names a field's control after `caption` as a screen reader should call it in
// its group of `controls` (by SpokenName); again whenever its window changes
// the caption it shows.
void NameFieldControl(QWidget* control, QStringView caption, std::span<const ControlRow> controls);

// Ties a label to the field it tells about, unless it only decorates («->»,
// «%»), and names it by the field's whole spoken name (NameLabel).
void TieLabel(QLabel* label, QWidget* field);
// The label takes its field's spoken name again, after the field's changed.
void NameLabel(QLabel* label);

// A spinner that steps its buddy edit's number within a range.
struct SpinnerRow {
    const char* name;
    const Field* buddy;
    int left, top, width, height;
    int minimum, maximum, position;
};

struct WindowDescription {
    std::span<const ControlRow> controls;  // in component order
    FieldTable settings;                   // the core's table of the same window
    std::span<const SpinnerRow> spinners;  // created after the controls
    std::span<const ControlRef> tabOrder;  // the controls that take focus, in order
};

// The fields' rows of `controls` against the core's table: an empty text
// when they stand in its order, else the first mismatch.
QString SettingsOrderMismatch(std::span<const ControlRow> controls, FieldTable settings);

// The window's controls by name.
class BuiltControls {
public:
    template <typename Widget>
    Widget* get(const ControlRef& control) const {
        return qobject_cast<Widget*>(byName_.value(control.name()));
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

// Sets every control of a window built from `description`, and the window's
// font, to their designed values at `zoom` percent: always from the designed
// rectangles, so that zooming back and forth never drifts.
void ScaleWindow(QWidget& window, const WindowDescription& description, int zoom);

}  // namespace lanyue::ui
