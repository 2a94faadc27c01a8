// The "对比" view: the current values against a settings file, either one
// chosen with the open dialog or config.txt (the last complete calculation).
// The file is loaded onto a copy of the current values by the settings-load
// rules, as "装载配置" would load it, and both are evaluated: the inputs
// whose values differ with their captions, then the twelve figures side by
// side with the change from the file to the current values, the higher of
// each pair marked. Each refresh() reads the file again and compares away
// from the window's thread, which only sets the finished tables; hidden, a
// refresh only marks the view stale, to be refreshed when it shows. What
// cannot be read or computed goes to the status line, never to a message box.
#pragma once

#include <QString>
#include <QWidget>

#include "core/form_values.h"

class QLabel;
class QPushButton;

namespace lanyue::ui {

class BackgroundJob;
class TableModel;
class TableView;
struct Comparison;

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

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showComparison(const Comparison& comparison);

    const FormValues& values_;
    QString path_;
    QString lastChosen_;
    QLabel* fileLabel_ = nullptr;
    QPushButton* chooseButton_ = nullptr;
    QPushButton* configButton_ = nullptr;
    TableModel* inputsModel_ = nullptr;
    TableView* inputsTable_ = nullptr;
    TableModel* figuresModel_ = nullptr;
    TableView* figuresTable_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    BackgroundJob* job_ = nullptr;
    bool stale_ = true;
};

}  // namespace lanyue::ui
