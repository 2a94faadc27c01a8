// A window held in memory: the settings controls of one of the two windows
// with their values, readable by the calculations and the settings routines.
// lanyue-cli and the tests run the same steps on it as the windows do.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <span>

#include "core/character_calc.h"
#include "core/form_tables.h"
#include "core/settings_file.h"

namespace lanyue {

class MemoryForm : public SettingsForm, public CalcWindow {
public:
    explicit MemoryForm(std::span<const ControlDefault> controls);

    // SettingsForm. Loads run no handlers here: a window in memory shows nothing.
    QList<SettingsControl> settingsControls() const override;
    QString editText(const QString& name) const override;
    int comboIndex(const QString& name) const override;
    bool isChecked(const QString& name) const override;
    void setEditText(const QString& name, const QString& text) override;
    void setChecked(const QString& name, bool checked) override;
    void setComboIndex(const QString& name, int index) override;
    void runComboChange(const QString&) override {}

    // CalcWindow.
    QString text(const char* controlName) const override;
    bool checked(const char* controlName) const override;
    void appendLine(const QString& line) override { log_.append(line); }
    void showMessage(const QString& message) override { messages_.append(message); }

    // The control whose settings key is `key`, or nullptr.
    const SettingsControl* controlForKey(const QString& key) const;
    // Sets a control from a text as a settings value would, without the 10-byte
    // cut: an edit takes it whole, a check box is ticked by "1", a combo box
    // takes the index text.
    void setValue(const SettingsControl& control, const QString& value);

    const QStringList& log() const { return log_; }
    const QStringList& messages() const { return messages_; }

private:
    QList<SettingsControl> controls_;
    QHash<QString, QString> texts_;
    QHash<QString, int> indexes_;
    QHash<QString, int> itemCounts_;
    QHash<QString, bool> checks_;
    QStringList log_;
    QStringList messages_;
};

}  // namespace lanyue
