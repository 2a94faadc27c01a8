/*
 * Creates a window's controls from rows of data and registers them with the settings form. The
 * rows and the settings table are compared first, because the build then walks both side by side
 * with a single counter and no lookup by name. Controls come first, then the spinners that attach
 * to them, and last the focus chain, which needs every named widget to exist.
 */
#include "ui/window_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <optional>

#include "ui/app.h"
#include "ui/spinner.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

// The kinds that hold a stored value have a counterpart; the rest give nullopt, which both the
// comparison and the build take to mean "uses no settings entry".
std::optional<SettingsKind> SettingsKindOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::Edit:
            return SettingsKind::Edit;
        case ControlKind::Combo:
            return SettingsKind::ComboBox;
        case ControlKind::Check:
            return SettingsKind::CheckBox;
        default:
            return std::nullopt;
    }
}

// `settings` is null for kinds without a settings entry. The edit and combo box cases read it
// unchecked, relying on BuildWindow to pass one for them.
QWidget* CreateControl(const ControlRow& row, const Field* settings, QWidget* parent) {
    const QString caption = row.caption ? QString::fromUtf16(row.caption) : QString();
    switch (row.kind) {
        case ControlKind::Group:
            return new QGroupBox(caption, parent);
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(parent);
            SetEditText(edit, settings->designedText());
            return edit;
        }
        case ControlKind::Combo: {
            auto* combo = new QComboBox(parent);
            combo->addItems(settings->comboItems());
            combo->setCurrentIndex(-1);  // the layout selects nothing
            return combo;
        }
        case ControlKind::Check:
            return new QCheckBox(caption, parent);
        case ControlKind::Label:
            return new QLabel(caption, parent);
        case ControlKind::Button: {
            auto* button = new QPushButton(caption, parent);
            // Enter and Esc press no button of a designed window.
            button->setAutoDefault(false);
            return button;
        }
        case ControlKind::Memo: {
            auto* memo = new QPlainTextEdit(parent);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            memo->setTabChangesFocus(true);  // Tab moves on, as in every other field
            return memo;
        }
    }
    return nullptr;
}

}  // namespace

// `next` moves only on settings rows. With rows Label, Edit A, Check B against a table A, B, the
// label is skipped, A meets entry 0 and B entry 1. Rows left over, entries left over, and a
// differing name or kind each give a text.
QString SettingsOrderMismatch(std::span<const ControlRow> controls, FieldTable settings) {
    std::size_t next = 0;
    for (const ControlRow& row : controls) {
        const std::optional<SettingsKind> kind = SettingsKindOf(row.kind);
        if (!kind) continue;
        if (next >= settings.size()) return u"%1 is not in the settings table"_s.arg(row.name);
        const Field& expected = *settings[next++];
        if (expected.controlName() != QLatin1String(row.name) || expected.kind != *kind) {
            return u"%1 stands where the settings table has %2"_s.arg(QLatin1String(row.name),
                                                                      expected.controlName());
        }
    }
    if (next < settings.size()) return u"%1 is missing"_s.arg(settings[next]->controlName());
    return QString();
}

BuiltControls BuildWindow(QWidget& window, WidgetSettingsForm& form,
                          const WindowDescription& description) {
    // Must come before the loop: it proves that the settings rows and the table have equal length
    // and order, so description.settings[nextSetting++] stays in range and belongs to its row.
    const QString mismatch = SettingsOrderMismatch(description.controls, description.settings);
    if (!mismatch.isEmpty())
        qFatal("Window %s: %s", qPrintable(window.objectName()), qPrintable(mismatch));

    BuiltControls built;
    std::size_t nextSetting = 0;
    for (const ControlRow& row : description.controls) {
        const Field* settings =
            SettingsKindOf(row.kind) ? description.settings[nextSetting++] : nullptr;
        // The parent is looked up among the controls built so far, so a group's row must stand
        // before the rows inside it.
        QWidget* parent = row.parent ? built.get<QWidget>(row.parent) : &window;
        QWidget* control = CreateControl(row, settings, parent);
        control->setObjectName(QLatin1String(row.name));
        control->setGeometry(row.left, row.top, row.width, row.height);
        if (row.flags & kHidden) control->setVisible(false);
        if (row.flags & kDisabled) control->setEnabled(false);
        built.byName_.insert(control->objectName(), control);
        // Registration follows the row order, spinners after all controls. The name is set
        // beforehand, so the form receives a control that already carries it.
        form.registerComponent(control);
    }
    for (const SpinnerRow& row : description.spinners) {
        auto* buddy = built.get<QLineEdit>(row.buddy);
        // The spinner shares its buddy's parent, so its row's coordinates are relative to the same
        // group box as the edit's.
        auto* spinner =
            new Spinner(buddy, row.minimum, row.maximum, row.position, buddy->parentWidget());
        spinner->setObjectName(QLatin1String(row.name));
        spinner->setGeometry(row.left, row.top, row.width, row.height);
        built.byName_.insert(spinner->objectName(), spinner);
        form.registerComponent(spinner);
    }
    QWidget* previous = nullptr;
    for (const char* name : description.tabOrder) {
        QWidget* next = built.get<QWidget>(name);
        // Qt links focus in pairs: names A, B, C give the calls (A, B) and (B, C). The pairs must
        // be set in this order for the chain to hold.
        if (previous) QWidget::setTabOrder(previous, next);
        previous = next;
    }
    return built;
}

}  // namespace lanyue::ui
