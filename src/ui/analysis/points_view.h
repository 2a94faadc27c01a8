// The "加点" view of "分析": what each attribute point is worth on the main
// window's current sheet (the point values for +1 and +10), and the best way
// to spend the free points (the plan), with "应用到主窗口" to write it there.
//
// Flow: refresh() takes a copy of the main window's values and computes the
// point values and the plan away from the window's thread, each into the
// plain content of its table; the window's thread only swaps each finished
// content into its table's model. A newer refresh supersedes both. Hidden, a
// refresh only marks the view stale: it computes when it shows. What stops a
// figure is said through statusChanged(), never in a box; the window shows it
// in its status line. "应用到主窗口" writes the best split into the main
// window's attribute edits, whose change handlers then recompute the free
// points as usual.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>

#include "core/point_analysis.h"
#include "ui/base/sheet_history.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace lanyue {
class SettingsForm;
}

namespace lanyue::ui {

class BackgroundJob;
class TableModel;
class TableView;
struct PlanAnswer;
struct PointValuesAnswer;

class PointsView : public QWidget {
    Q_OBJECT

public:
    // `form` reads and writes the main window's values.
    explicit PointsView(lanyue::SettingsForm& form, QWidget* parent = nullptr);

    // Computes the point values and the plan again; while hidden, only marks
    // the view stale, so that it computes when it shows.
    void refresh();

    // How 应用到主窗口 replaces the main window's sheet; without one it sets
    // the values directly.
    void setSheetReplacement(SheetReplacement replacement);

signals:
    // What the view has to say: the figures are current, or what stops them.
    void statusChanged(const QString& text);
    // One of the view's own inputs (the points, the objective, a minimum)
    // changed: a refresh is due.
    void inputsChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls();
    void startPointValues();
    // Starts the plan's computation, or says why there is none.
    void startPlan();
    void showPointValues(const PointValuesAnswer& answer);
    void showPlan(const PlanAnswer& answer);
    void clearPlan();
    void showStatus();
    void applyPlan();

    lanyue::SettingsForm& form_;
    TableModel* pointValuesModel_ = nullptr;
    TableView* pointValuesTable_ = nullptr;
    QSpinBox* pointsSpin_ = nullptr;
    QCheckBox* useFreePointsCheck_ = nullptr;
    QComboBox* objectiveCombo_ = nullptr;
    std::array<QLineEdit*, lanyue::kObjectiveCount> minimumEdits_{};
    TableModel* planModel_ = nullptr;
    TableView* planTable_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    BackgroundJob* valuesJob_ = nullptr;
    BackgroundJob* planJob_ = nullptr;

    bool stale_ = true;
    bool slow_ = false;  // an answer of the newest refresh is late
    lanyue::PlanResult plan_;
    QStringList valuesProblems_;  // what stops the point values
    QStringList planProblems_;    // what stops the plan
    SheetReplacement replaceSheet_;
};

}  // namespace lanyue::ui
