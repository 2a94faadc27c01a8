/*
 * Turns a window's table of rows into live Qt widgets and later rescales them. BuildWindow checks
 * the field rows against the settings table, creates the controls in row order, and only then ties
 * labels, adds spinners and chains the tab order, because those steps look controls up by name.
 * NameFieldControl puts the spoken name on a field, and labels and spinners copy it from there.
 * ScaleWindow finds the widgets again by object name, so names must be unique within a window.
 */
#include "ui/windows/window_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "ui/base/app.h"
#include "ui/display/zoom.h"
#include "ui/widgets/spinner.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

// The result still lacks its object name and place, which BuildWindow sets. The Edit and Combo
// cases read row.field unchecked; SettingsOrderMismatch has already turned away such rows without
// a field.
QWidget* CreateControl(const ControlRow& row, QWidget* parent) {
    const QString caption = row.captionText();
    switch (row.kind) {
        case ControlKind::Group:
            return new QGroupBox(caption, parent);
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(parent);
            SetEditText(edit, row.field->designedText());
            return edit;
        }
        case ControlKind::Combo: {
            auto* combo = new QComboBox(parent);
            combo->addItems(row.field->comboItems());
            // Qt selects the first item when items go into an empty combo box, so this has to
            // follow addItems.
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
    // BuildWindow uses the result unchecked, so a new ControlKind needs its own case above.
    return nullptr;
}

}  // namespace

QString ControlRef::name() const { return field_ ? field_->controlName() : QLatin1String(name_); }

// Must choose as ControlRef::name does: byName_ is keyed by this name and searched by that one.
QString ControlRow::objectName() const {
    return field ? field->controlName() : QLatin1String(name);
}

QString ControlRow::captionText() const {
    if (captionField != nullptr) return captionField->captionText() + QLatin1Char(':');
    return caption ? QString::fromUtf16(caption) : QString();
}

QString SpokenName(QStringView caption, QStringView side, QStringView groupTitle) {
    QString text = caption.toString();
    // The colon goes first, or «武器下限:» would not end with its bound below.
    if (text.endsWith(u':') || text.endsWith(u'：')) text.chop(1);
    // A caption equal to the title stays, since removing it would leave no name.
    if (!groupTitle.isEmpty() && text.size() > groupTitle.size() && text.startsWith(groupTitle))
        text.remove(0, groupTitle.size());
    for (QStringView bound : {u"下限", u"上限"}) {
        // «武器下限» has 4 characters and its bound 2, so the blank goes in at index 2; a caption that
        // is only «下限» gets none.
        if (text.size() > bound.size() && text.endsWith(bound)) {
            text.insert(text.size() - bound.size(), u' ');
            break;
        }
    }
    // Tested after the title is gone: «到达等级普攻下限» starts with «到达» only through its title and would
    // otherwise lose its side.
    if (side.isEmpty() || text.startsWith(side)) return text;
    return side.toString() + u' ' + text;
}

// Only the direct parent is looked at, by object name, so the control must already sit in its
// named group. In a group without a side no row matches, and the name comes from the caption
// alone.
void NameFieldControl(QWidget* control, QStringView caption, std::span<const ControlRow> controls) {
    const QString group =
        control->parentWidget() ? control->parentWidget()->objectName() : QString();
    const auto found = std::ranges::find_if(controls, [&group](const ControlRow& row) {
        return row.kind == ControlKind::Group && row.side && row.objectName() == group;
    });
    const QString name = found == controls.end() ? SpokenName(caption)
                                                 : SpokenName(caption, found->side, found->caption);
    control->setAccessibleName(name);
    // On Linux Qt speaks a combo box by its selected item and takes its name
    // from a label beside it; 转生 has none, so the caption comes as its
    // description there.
    if (qobject_cast<QComboBox*>(control)) control->setAccessibleDescription(name);
}

void TieLabel(QLabel* label, QWidget* field) {
    // A mark that only decorates («->» between two bounds, «%» after one)
    // names nothing: a screen reader would speak it for the field.
    const QString text = label->text();
    // An empty text counts as decoration too, as none_of holds for no characters.
    const bool decorates =
        std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
    if (decorates) return;
    // NameLabel reaches the field through the buddy, so this comes first.
    label->setBuddy(field);
    NameLabel(label);
}

void NameLabel(QLabel* label) {
    // Orca speaks a field by the label tied to it, over the field's own name:
    // the label says that whole name («武器 下限», not «武器»).
    if (QWidget* field = label->buddy()) label->setAccessibleName(field->accessibleName());
}

// Walks rows and table together, `next` being the entry due. Fields are compared by address, so an
// equal copy does not match. With a table A, B, C and rows A, C, the second row meets settings[1],
// which is B, and C is reported.
QString SettingsOrderMismatch(std::span<const ControlRow> controls, FieldTable settings) {
    std::size_t next = 0;
    for (const ControlRow& row : controls) {
        const bool holdsValue = row.kind == ControlKind::Edit || row.kind == ControlKind::Combo ||
                                row.kind == ControlKind::Check;
        // Skipped like a label, such a row would leave CreateControl to read a null field.
        if (row.field == nullptr && holdsValue)
            return u"%1 holds a value but names no field"_s.arg(row.objectName());
        if (row.field == nullptr) continue;
        if (next >= settings.size())
            return u"%1 is not in the settings table"_s.arg(row.objectName());
        const Field* expected = settings[next++];
        if (expected != row.field) {
            return u"%1 stands where the settings table has %2"_s.arg(row.objectName(),
                                                                      expected->controlName());
        }
    }
    // Rows that stop early leave `next` at the first entry without a control.
    if (next < settings.size()) return u"%1 is missing"_s.arg(settings[next]->controlName());
    return QString();
}

BuiltControls BuildWindow(QWidget& window, WidgetSettingsForm& form,
                          const WindowDescription& description) {
    const QString mismatch = SettingsOrderMismatch(description.controls, description.settings);
    if (!mismatch.isEmpty())
        qFatal("Window %s: %s", qPrintable(window.objectName()), qPrintable(mismatch));

    BuiltControls built;
    for (const ControlRow& row : description.controls) {
        // byName_ holds just the rows built so far, so a group must stand before its children;
        // otherwise the parent would be null and the control a window of its own.
        QWidget* parent = row.parent ? built.get<QWidget>(row.parent) : &window;
        QWidget* control = CreateControl(row, parent);
        control->setObjectName(row.objectName());
        control->setGeometry(row.left, row.top, row.width, row.height);
        if (row.flags & kHidden) control->setVisible(false);
        if (row.flags & kDisabled) control->setEnabled(false);
        // Inside a group, a control would be spoken as the group's title;
        // each field is spoken by its own caption instead.
        if (row.field) {
            NameFieldControl(
                control, row.caption ? QStringView(row.caption) : QStringView(row.field->caption),
                description.controls);
        }
        if (row.kind == ControlKind::Memo && row.caption)
            control->setAccessibleName(QString::fromUtf16(row.caption));
        built.byName_.insert(control->objectName(), control);
        form.registerComponent(control);
    }
    // A second pass, because a label may stand before its field in the rows, and TieLabel copies
    // the field's finished name.
    for (const ControlRow& row : description.controls)
        if (row.kind == ControlKind::Label && row.buddy)
            TieLabel(built.get<QLabel>(row.name), built.get<QWidget>(*row.buddy));
    for (const SpinnerRow& row : description.spinners) {
        // The cast gives null for anything but a line edit, so a spinner's buddy must be an Edit
        // field.
        auto* buddy = built.get<QLineEdit>(*row.buddy);
        auto* spinner =
            new Spinner(buddy, row.minimum, row.maximum, row.position, buddy->parentWidget());
        spinner->setObjectName(QLatin1String(row.name));
        spinner->setGeometry(row.left, row.top, row.width, row.height);
        spinner->setAccessibleNames(buddy->accessibleName());
        built.byName_.insert(spinner->objectName(), spinner);
        form.registerComponent(spinner);
    }
    QWidget* previous = nullptr;
    for (const ControlRef& control : description.tabOrder) {
        QWidget* next = built.get<QWidget>(control);
        if (previous) QWidget::setTabOrder(previous, next);
        previous = next;
    }
    return built;
}

void ScaleWindow(QWidget& window, const WindowDescription& description, int zoom) {
    // The font goes first: the label widths measured below depend on it.
    window.setFont(ZoomedFont(DesignedFont(), zoom));
    auto place = [&window, zoom](const QString& name, int left, int top, int width, int height) {
        QWidget* control = window.findChild<QWidget*>(name);
        if (control) control->setGeometry(ScaledRect(QRect(left, top, width, height), zoom));
        return control;
    };
    // Labels are widened only after the controls and spinners have their new places, as the
    // overlap test reads the siblings' geometry.
    QList<QLabel*> labels;
    for (const ControlRow& row : description.controls) {
        QWidget* control = place(row.objectName(), row.left, row.top, row.width, row.height);
        if (auto* label = qobject_cast<QLabel*>(control)) labels << label;
    }
    for (const SpinnerRow& row : description.spinners)
        place(QLatin1String(row.name), row.left, row.top, row.width, row.height);
    // Many captions fill their label exactly at 100 %; where rounding leaves
    // a pixel short, the label grows away from its neighbours.
    for (QLabel* label : labels) {
        // A text 61 pixels wide in a label of 60 gives 1: the right edge moves out by 1, or, if
        // that would overlap a sibling that is neither hidden nor a label, the left edge does.
        const int missing = label->fontMetrics().horizontalAdvance(label->text()) - label->width();
        if (missing <= 0) continue;
        const QRect right = label->geometry().adjusted(0, 0, missing, 0);
        bool crowded = false;
        for (const QWidget* sibling :
             label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            crowded |= sibling != label && !sibling->isHidden() &&
                       !qobject_cast<const QLabel*>(sibling) &&
                       sibling->geometry().intersects(right);
        label->setGeometry(crowded ? label->geometry().adjusted(-missing, 0, 0, 0) : right);
    }
}

}  // namespace lanyue::ui
