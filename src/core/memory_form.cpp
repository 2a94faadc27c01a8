/*
 * Holds a window's controls as two parallel lists, descriptors and values, plus a hash from
 * control name to position. The constructor fills all three from a field table. Reads and writes
 * by name then go through the two find overloads, so an unknown name reads as empty text, -1 or
 * false, and a write to it does nothing. setValue turns a text into the matching setter call, and
 * CopyOfMainValues uses it to fill a new form from another source of values.
 */
#include "core/memory_form.h"

#include <limits>

#include "core/numeric.h"

namespace lanyue {

MemoryForm::MemoryForm(FieldTable fields) {
    for (const Field* field : fields) {
        const QString name = field->controlName();
        const QString value = field->designedText();
        // Must run before the append: the size at this moment is the position that both the
        // control and its value are about to take.
        indexByName_.insert(name, controls_.size());
        controls_.append({name, field->kind});
        Value& stored = values_.emplace_back();
        switch (field->kind) {
            case SettingsKind::Edit:
                stored.text = value;
                break;
            case SettingsKind::ComboBox:
                stored.itemCount = static_cast<int>(field->comboItems().size());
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
    // The offset is taken while the storage may still be shared; the subscript then detaches, and
    // the same index finds the entry in the new storage.
    return value == nullptr ? nullptr : &values_[value - values_.constData()];
}

QList<SettingsControl> MemoryForm::settingsControls() const { return controls_; }

QList<SettingsDifference> MemoryForm::differencesFrom(const MemoryForm& first) const {
    // Comparing by position needs identical control lists; otherwise the general routine does the
    // work.
    if (first.controls_ != controls_) return DifferingSettings(controls_, first, *this);
    QList<SettingsDifference> differences;
    for (qsizetype i = 0; i < controls_.size(); ++i) {
        const Value& a = first.values_[i];
        const Value& b = values_[i];
        // A cheap first test that spares building settings texts for unchanged controls. itemCount
        // is left out because it only limits setComboIndex.
        const bool same = a.text == b.text && a.index == b.index && a.checked == b.checked;
        if (same) continue;
        QString before = ControlSettingsValue(first, controls_[i]);
        QString after = ControlSettingsValue(*this, controls_[i]);
        // Raw values can differ while their settings texts agree, so the texts decide.
        if (before != after)
            differences.append({SettingsKey(controls_[i]), std::move(before), std::move(after)});
    }
    return differences;
}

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
    // With itemCount 3, indexes 0 to 2 are kept, while 3 or -5 become -1.
    if (Value* value = find(name))
        value->index = index >= 0 && index < value->itemCount ? index : -1;
}

void MemoryForm::setItemCount(const QString& name, int count) {
    // The stored index is not checked again, so a new count affects only later setComboIndex
    // calls.
    if (Value* value = find(name)) value->itemCount = count;
}

void MemoryForm::setValue(const Field& field, const QString& value) {
    const QString name = field.controlName();
    switch (field.kind) {
        case SettingsKind::Edit:
            setEditText(name, value);
            break;
        case SettingsKind::ComboBox:
            setComboIndex(name, StrToIntOr(value, -1));
            break;
        case SettingsKind::CheckBox:
            setChecked(name, value == u"1");
            break;
    }
}

MemoryForm CopyOfMainValues(const FormValues& values) {
    MemoryForm copy(kMainFields);
    // Must come before the loop, whose setValue calls check the index against this count.
    copy.setItemCount(main_field::TZFY.controlName(), std::numeric_limits<int>::max());
    for (const Field* field : kMainFields)
        copy.setValue(*field, ControlSettingsValue(values, {field->controlName(), field->kind}));
    return copy;
}

}  // namespace lanyue
