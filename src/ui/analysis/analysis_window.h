// The "分析" window: the tabs 加点 (what each attribute point is worth, and
// the best way to spend the free points), 明细, 对比, 曲线, 方案 and 历史,
// each a view of its own.
//
// Flow: any change of the main window's edits, combo boxes or check boxes
// (and of 加点's own inputs) restarts a short timer; when it fires, every
// view that follows the sheet is refreshed. A view out of sight only marks
// itself stale and computes when it shows, so a key costs no more than the
// tab in front; its slow work runs away from the window's thread. The
// history does not follow the sheet: it watches its own file. The status
// line under the tabs says what 加点 has to say, never in a box.
#pragma once

#include <QWidget>

#include "ui/base/sheet_history.h"

class QLabel;
class QTimer;

namespace lanyue {
class SettingsForm;
}

namespace lanyue::ui {

class BuildsView;
class CompareView;
class CurveView;
class ExplainView;
class HistoryView;
class PointsView;

class AnalysisWindow : public QWidget {
    Q_OBJECT

public:
    // `source` is the main window, whose controls signal changes; `form` reads
    // and writes the same window's values. The window belongs to `source`.
    AnalysisWindow(QWidget* source, lanyue::SettingsForm& form);

    // Refreshes every view that follows the sheet at once (each computes only
    // if it shows); the timer calls this after the last change.
    void refresh();

    // How 应用到主窗口, 方案's 载入 and 历史's restore replace the main
    // window's sheet; without one they set the values directly.
    void setSheetReplacement(SheetReplacement replacement);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls();
    void watch(QWidget* source);
    void scheduleRefresh();

    lanyue::SettingsForm& form_;
    QTimer* refreshTimer_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    PointsView* pointsView_ = nullptr;    // the tab 加点
    ExplainView* explainView_ = nullptr;  // the tab 明细
    CompareView* compareView_ = nullptr;  // the tab 对比
    CurveView* curveView_ = nullptr;      // the tab 曲线
    BuildsView* buildsView_ = nullptr;    // the tab 方案
    HistoryView* historyView_ = nullptr;  // the tab 历史
};

}  // namespace lanyue::ui
