#include "core/memory_form.h"

#include "core/numeric.h"

namespace lanyue {

MemoryForm::MemoryForm(std::span<const ControlDefault> controls) {
    for (const ControlDefault& control : controls) {
        const QString name = QString::fromLatin1(control.name);
        const QString value = QString::fromUtf16(control.value);
        indexByName_.insert(name, controls_.size());
        controls_.append({name, control.kind});
        Value& stored = values_.emplace_back();
        switch (control.kind) {
            case SettingsKind::Edit:
                stored.text = value;
                break;
            case SettingsKind::ComboBox:
                stored.itemCount = static_cast<int>(ComboItems(control).size());
                stored.index = StrToIntOr(value, -1);
                break;
            case SettingsKind::CheckBox:
                stored.checked = value == u"1";
                break;
        }
    }
}

// The lookup borrows the name's characters instead of copying them.
const MemoryForm::Value* MemoryForm::find(QStringView name) const {
    const qsizetype index =
        indexByName_.value(QString::fromRawData(name.constData(), name.size()), -1);
    return index < 0 ? nullptr : &values_[index];
}

// Through the non-const subscript, so that a copy of the form detaches its
// values before a setter changes them instead of changing the original too.
MemoryForm::Value* MemoryForm::find(QStringView name) {
    const Value* value = std::as_const(*this).find(name);
    return value == nullptr ? nullptr : &values_[value - values_.constData()];
}

QList<SettingsControl> MemoryForm::settingsControls() const { return controls_; }

QString MemoryForm::editText(QStringView name) const {
    const Value* value = find(name);
    return value ? value->text : QString();
}

int MemoryForm::comboIndex(QStringView name) const {
    const Value* value = find(name);
    return value ? value->index : -1;
}

bool MemoryForm::isChecked(QStringView name) const {
    const Value* value = find(name);
    return value && value->checked;
}

void MemoryForm::setEditText(const QString& name, const QString& text) {
    if (Value* value = find(name)) value->text = text;
}

void MemoryForm::setChecked(const QString& name, bool checked) {
    if (Value* value = find(name)) value->checked = checked;
}

void MemoryForm::setComboIndex(const QString& name, int index) {
    if (Value* value = find(name))
        value->index = index >= 0 && index < value->itemCount ? index : -1;
}

void MemoryForm::setItemCount(const QString& name, int count) {
    if (Value* value = find(name)) value->itemCount = count;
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
