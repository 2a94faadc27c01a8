// The one read-only view of a window's controls by name, shared by the
// calculations, the settings routines, the window in memory and both windows.
#pragma once

#include <QString>
#include <QStringView>

namespace lanyue {

class FormValues {
public:
    virtual ~FormValues() = default;
    // An edit's text; empty for a name the window does not have.
    virtual QString editText(QStringView name) const = 0;
    // A check box's state; false for a name the window does not have.
    virtual bool isChecked(QStringView name) const = 0;
    // A combo box's selected index; -1 when nothing is selected.
    virtual int comboIndex(QStringView name) const = 0;
};

}  // namespace lanyue
