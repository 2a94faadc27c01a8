// A window held in memory: the settings controls of one of the two windows
// with their values, readable by the calculations and the settings routines.
// lanyue-cli and the tests run the same steps on it as the windows do, with
// a RecordedOutput in place of the result log and the message boxes.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <span>

#include "core/character_calc.h"
#include "core/fields.h"
#include "core/settings_file.h"

namespace lanyue {

class MemoryForm : public SettingsForm {
public:
    explicit MemoryForm(FieldTable fields);

    QString editText(QStringView name) const override;
    bool isChecked(QStringView name) const override;
    int comboIndex(QStringView name) const override;

    // Loads run no handlers here: a window in memory shows nothing.
    QList<SettingsControl> settingsControls() const override;
    void setEditText(const QString& name, const QString& text) override;
    void setChecked(const QString& name, bool checked) override;
    void setComboIndex(const QString& name, int index) override;
    void runComboChange(const QString&) override {}

    // The number of items a combo box holds, for a list that a window fills
    // as it runs (the armour sets).
    void setItemCount(const QString& name, int count);

    // Sets a field from a text as a settings value would, without the 10-byte
    // cut: an edit takes it whole, a check box is ticked by "1", a combo box
    // takes the index text.
    void setValue(const Field& field, const QString& value);

    // DifferingSettings(controls, first, *this) for a form of the same
    // fields, comparing the values in place: a history of a thousand sheets
    // compares each with the one before.
    QList<SettingsDifference> differencesFrom(const MemoryForm& first) const;

private:
    struct Value {
        QString text;       // an edit's
        int index = -1;     // a combo box's
        int itemCount = 0;  // a combo box's
        bool checked = false;
    };
    Value* find(QStringView name);
    const Value* find(QStringView name) const;

    QList<SettingsControl> controls_;
    QList<Value> values_;  // by control, in the same order
    QHash<QString, qsizetype> indexByName_;
};

// The result log and the message boxes of a press, as lists.
class RecordedOutput : public CalcOutput {
public:
    void appendLine(const QString& line) override { log.append(line); }
    void showMessage(const QString& message) override { messages.append(message); }

    QStringList log;
    QStringList messages;
};

// The main window's values held in memory, so that a file can be loaded over
// a copy of them and a computation can read them away from the window. The
// copy cannot see the window's armour set list, so the set choice keeps any
// index; it changes no figure.
MemoryForm CopyOfMainValues(const FormValues& values);

}  // namespace lanyue
