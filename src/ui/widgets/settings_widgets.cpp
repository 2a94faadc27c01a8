/*
 * Gives the settings routines access by name to a window's controls. Registration fills an ordered
 * list, which settingsControls walks, and a name table, through which the getters and setters find
 * their control. An unknown name or a control of another type is no error: getters return a
 * neutral value and setters do nothing.
 */
#include "ui/widgets/settings_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "ui/base/app.h"

namespace lanyue::ui {

namespace {

// Exact class, not descent: a subclass of an edit is not a settings control.
std::optional<SettingsKind> KindOf(const QObject* object) {
    const QMetaObject* meta = object->metaObject();
    // Each Qt class has a single static meta-object, so comparing addresses tests for exactly that
    // class.
    if (meta == &QLineEdit::staticMetaObject) return SettingsKind::Edit;
    if (meta == &QComboBox::staticMetaObject) return SettingsKind::ComboBox;
    if (meta == &QCheckBox::staticMetaObject) return SettingsKind::CheckBox;
    return std::nullopt;
}

}  // namespace

void WidgetSettingsForm::registerComponent(QObject* component) {
    components_.append(component);
    // The name is read once, here, so it must be set beforehand and later renaming is not noticed.
    // A repeated name replaces the earlier entry in this table, while the list keeps both.
    byName_.insert(component->objectName(), component);
}

void WidgetSettingsForm::setComboChangeHandler(const QString& comboName,
                                               std::function<void()> handler) {
    comboHandlers_.insert(comboName, std::move(handler));
}

// The lookup borrows the name's characters instead of copying them.
QObject* WidgetSettingsForm::component(QStringView name) const {
    // The raw-data string is valid only while the caller's characters are, which suffices because
    // the lookup does not keep its key.
    return byName_.value(QString::fromRawData(name.constData(), name.size()));
}

QList<SettingsControl> WidgetSettingsForm::settingsControls() const {
    QList<SettingsControl> controls;
    for (const QPointer<QObject>& component : components_) {
        // The QPointer becomes null when its object is destroyed.
        if (!component) continue;
        if (auto kind = KindOf(component)) controls.append({component->objectName(), *kind});
    }
    return controls;
}

QString WidgetSettingsForm::editText(QStringView name) const {
    auto* edit = qobject_cast<QLineEdit*>(component(name));
    return edit ? edit->text() : QString();
}

int WidgetSettingsForm::comboIndex(QStringView name) const {
    auto* combo = qobject_cast<QComboBox*>(component(name));
    return combo ? combo->currentIndex() : -1;
}

bool WidgetSettingsForm::isChecked(QStringView name) const {
    auto* box = qobject_cast<QCheckBox*>(component(name));
    return box && box->isChecked();
}

void WidgetSettingsForm::setEditText(const QString& name, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(component(name))) SetEditText(edit, text);
}

void WidgetSettingsForm::setChecked(const QString& name, bool checked) {
    if (auto* box = qobject_cast<QCheckBox*>(component(name))) box->setChecked(checked);
}

void WidgetSettingsForm::setComboIndex(const QString& name, int index) {
    auto* combo = qobject_cast<QComboBox*>(component(name));
    if (!combo) return;
    // An index outside the list clears the selection.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void WidgetSettingsForm::runComboChange(const QString& name) {
    auto handler = comboHandlers_.constFind(name);
    // The second test skips an empty std::function, which would throw when called.
    if (handler != comboHandlers_.constEnd() && *handler) (*handler)();
}

}  // namespace lanyue::ui
