// The "分析" window: what each attribute point is worth on the main window's
// current sheet, and the best way to spend the free points.
//
// Flow: any change of the main window's edits, combo boxes or check boxes
// (and of this window's own inputs) restarts a short timer; when it fires,
// the window reads the main window's values, computes the point values for
// +1 and +10 and fills its tables; the plan, which can take long, is computed
// away from the window's thread on a copy of the values and fills its table
// when it arrives (a newer change drops it). What stops a figure is said in
// the status line, never in a box. "应用到主窗口" writes the best split into
// the main window's attribute edits, whose change handlers then recompute the
// free points as usual.
#pragma once

#include <QString>
#include <QWidget>
#include <array>

#include "core/point_analysis.h"
#include "ui/base/sheet_history.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace lanyue {
class SettingsForm;
}

namespace lanyue::ui {

class BackgroundJob;
class BuildsView;
class CompareView;
class CurveView;
class ExplainView;
class HistoryView;
struct PlanAnswer;

class AnalysisWindow : public QWidget {
    Q_OBJECT

public:
    // `source` is the main window, whose controls signal changes; `form` reads
    // and writes the same window's values. The window belongs to `source`.
    AnalysisWindow(QWidget* source, lanyue::SettingsForm& form);

    // Recomputes at once; the timer calls this after the last change, and
    // each show. A closed window computes nothing.
    void refresh();

    // How 应用到主窗口, 方案's 载入 and 历史's restore replace the main
    // window's sheet; without one they set the values directly.
    void setSheetReplacement(SheetReplacement replacement);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls();
    void watch(QWidget* source);
    void scheduleRefresh();
    void fillPointValues(const lanyue::PointValues& by1, const lanyue::PointValues& by10,
                         QStringList& problems);
    // Starts the plan's computation, or says why there is none.
    void startPlan(QStringList& problems);
    void fillPlan(const PlanAnswer& answer, QStringList& problems);
    void showStatus(const QStringList& problems);
    void applyPlan();

    lanyue::SettingsForm& form_;
    QTimer* refreshTimer_ = nullptr;
    QTableWidget* pointValuesTable_ = nullptr;
    QSpinBox* pointsSpin_ = nullptr;
    QCheckBox* useFreePointsCheck_ = nullptr;
    QComboBox* objectiveCombo_ = nullptr;
    std::array<QLineEdit*, lanyue::kObjectiveCount> minimumEdits_{};
    QTableWidget* planTable_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    ExplainView* explainView_ = nullptr;  // the tab 明细
    CompareView* compareView_ = nullptr;  // the tab 对比
    CurveView* curveView_ = nullptr;      // the tab 曲线
    BuildsView* buildsView_ = nullptr;    // the tab 方案
    HistoryView* historyView_ = nullptr;  // the tab 历史
    BackgroundJob* planJob_ = nullptr;

    lanyue::PlanResult plan_;
    QStringList refreshProblems_;  // the last refresh's, besides the plan's
    SheetReplacement replaceSheet_;
};

}  // namespace lanyue::ui
