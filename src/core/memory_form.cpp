#include "core/memory_form.h"

#include "core/numeric.h"

namespace lanyue {

MemoryForm::MemoryForm(std::span<const ControlDefault> controls) {
    for (const ControlDefault& control : controls) {
        const QString name = QString::fromLatin1(control.name);
        const QString value = QString::fromUtf16(control.value);
        controls_.append({name, control.kind});
        switch (control.kind) {
            case SettingsKind::Edit:
                texts_.insert(name, value);
                break;
            case SettingsKind::ComboBox:
                itemCounts_.insert(name, control.itemCount);
                indexes_.insert(name, StrToIntOr(value, -1));
                break;
            case SettingsKind::CheckBox:
                checks_.insert(name, value == u"1");
                break;
        }
    }
}

QList<SettingsControl> MemoryForm::settingsControls() const { return controls_; }

QString MemoryForm::editText(const QString& name) const { return texts_.value(name); }

int MemoryForm::comboIndex(const QString& name) const { return indexes_.value(name, -1); }

bool MemoryForm::isChecked(const QString& name) const { return checks_.value(name, false); }

void MemoryForm::setEditText(const QString& name, const QString& text) {
    if (texts_.contains(name)) texts_[name] = text;
}

void MemoryForm::setChecked(const QString& name, bool checked) {
    if (checks_.contains(name)) checks_[name] = checked;
}

void MemoryForm::setComboIndex(const QString& name, int index) {
    if (!indexes_.contains(name)) return;
    indexes_[name] = index >= 0 && index < itemCounts_.value(name) ? index : -1;
}

QString MemoryForm::text(const char* controlName) const {
    return texts_.value(QString::fromLatin1(controlName));
}

bool MemoryForm::checked(const char* controlName) const {
    return checks_.value(QString::fromLatin1(controlName), false);
}

const SettingsControl* MemoryForm::controlForKey(const QString& key) const {
    for (const SettingsControl& control : controls_)
        if (SettingsKey(control) == key) return &control;
    return nullptr;
}

void MemoryForm::setValue(const SettingsControl& control, const QString& value) {
    switch (control.kind) {
        case SettingsKind::Edit:
            setEditText(control.name, value);
            break;
        case SettingsKind::ComboBox:
            setComboIndex(control.name, StrToIntOr(value, -1));
            break;
        case SettingsKind::CheckBox:
            setChecked(control.name, value == u"1");
            break;
    }
}

}  // namespace lanyue
