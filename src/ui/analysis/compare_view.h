// The "对比" view: the current values against a settings file, either one
// chosen with the open dialog or config.txt (the last complete calculation).
// The file is loaded onto a copy of the current values by the settings-load
// rules, as "装载配置" would load it, and both are evaluated: the inputs
// whose values differ with their captions, then the twelve figures side by
// side with the change from the file to the current values, the higher of
// each pair marked. Each refresh() reads the file again; what cannot be
// read or computed goes to the status line, never to a message box.
#pragma once

#include <QString>
#include <QWidget>

#include "core/form_values.h"
#include "core/memory_form.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace lanyue::ui {

class CompareView : public QWidget {
    Q_OBJECT

public:
    explicit CompareView(const FormValues& values, QWidget* parent = nullptr);

    // The file compared against; config.txt in the settings folder until
    // another is chosen.
    QString comparedFile() const { return path_; }

public slots:
    void refresh();
    void chooseFile();
    void compareWithConfig();

private:
    const FormValues& values_;
    QString path_;
    QString lastChosen_;
    QLabel* fileLabel_ = nullptr;
    QPushButton* chooseButton_ = nullptr;
    QPushButton* configButton_ = nullptr;
    QTableWidget* inputsTable_ = nullptr;
    QTableWidget* figuresTable_ = nullptr;
    QLabel* statusLabel_ = nullptr;
};

}  // namespace lanyue::ui
