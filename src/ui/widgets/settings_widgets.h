// A window's components as the settings routines see them. A window registers
// each component as it creates it, so the registration order is the component
// order; the settings controls are the components whose class is exactly
// QLineEdit, QComboBox or QCheckBox.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

#include "core/settings_file.h"

namespace lanyue::ui {

class WidgetSettingsForm : public lanyue::SettingsForm {
public:
    // Appends a component (any QObject with its objectName set) in creation order.
    void registerComponent(QObject* component);
    // The handler that a load runs for a combo box (its change handler).
    void setComboChangeHandler(const QString& comboName, std::function<void()> handler);

    QList<SettingsControl> settingsControls() const override;
    QString editText(QStringView name) const override;
    int comboIndex(QStringView name) const override;
    bool isChecked(QStringView name) const override;
    void setEditText(const QString& name, const QString& text) override;
    void setChecked(const QString& name, bool checked) override;
    void setComboIndex(const QString& name, int index) override;
    void runComboChange(const QString& name) override;

protected:
    // A registered component by name, or nullptr.
    QObject* component(QStringView name) const;

private:
    QList<QPointer<QObject>> components_;
    QHash<QString, QObject*> byName_;
    QHash<QString, std::function<void()>> comboHandlers_;
};

}  // namespace lanyue::ui
