#include "ui/analysis/analysis_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/analysis/builds_view.h"
#include "ui/analysis/compare_view.h"
#include "ui/analysis/curve_view.h"
#include "ui/analysis/explain_view.h"
#include "ui/analysis/history_view.h"
#include "ui/analysis/points_view.h"
#include "ui/base/accessibility.h"
#include "ui/display/placement.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

// Long enough to let a number be typed whole, short enough to feel live.
constexpr int kRefreshDelayMs = 150;

}  // namespace

AnalysisWindow::AnalysisWindow(QWidget* source, SettingsForm& form)
    : QWidget(source, Qt::Window), form_(form) {
    setObjectName(u"frmAnalysis"_s);
    setWindowTitle(u"分析"_s);
    buildControls();
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setObjectName(u"tmrRefresh"_s);
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(kRefreshDelayMs);
    connect(refreshTimer_, &QTimer::timeout, this, &AnalysisWindow::refresh);
    watch(source);
    AddMainWindowKeys(this, source);
    resize(sizeHint());
}

void AnalysisWindow::buildControls() {
    auto* tabs = new QTabWidget;
    tabs->setObjectName(u"tabAnalysis"_s);
    // On a small screen the window narrows beside the main window and each
    // page scrolls under the tab bar, which stays in view.
    const auto addPage = [tabs](QWidget* view, const QString& title) {
        auto* page = new ContentScrollArea;
        page->setObjectName(u"scr"_s + view->objectName().mid(3));  // tabPoints: scrPoints
        page->setFrameShape(QFrame::NoFrame);
        page->setWidgetResizable(true);
        page->setWidget(view);
        tabs->addTab(page, title);
    };
    pointsView_ = new PointsView(form_);
    addPage(pointsView_, u"加点"_s);
    explainView_ = new ExplainView(form_);
    explainView_->setObjectName(u"tabExplain"_s);
    addPage(explainView_, u"明细"_s);
    compareView_ = new CompareView(form_);
    compareView_->setObjectName(u"tabCompare"_s);
    addPage(compareView_, u"对比"_s);
    curveView_ = new CurveView(form_);
    curveView_->setObjectName(u"tabCurve"_s);
    addPage(curveView_, u"曲线"_s);
    buildsView_ = new BuildsView(parentWidget(), form_);
    addPage(buildsView_, u"方案"_s);
    historyView_ = new HistoryView(form_);
    addPage(historyView_, u"历史"_s);
    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp turn the tabs from
    // wherever the focus is in the window, as in a browser.
    auto turn = [this, tabs](QKeyCombination keys, int by) {
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
        connect(shortcut, &QShortcut::activated, tabs, [tabs, by] {
            tabs->setCurrentIndex((tabs->currentIndex() + by + tabs->count()) % tabs->count());
        });
    };
    turn(Qt::CTRL | Qt::Key_Tab, 1);
    turn(Qt::CTRL | Qt::Key_PageDown, 1);
    turn(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1);
    turn(Qt::CTRL | Qt::Key_Backtab, -1);
    turn(Qt::CTRL | Qt::Key_PageUp, -1);
    // The tabs out of sight ask for no width, so that a narrow window scrolls
    // sideways only where the tab shown needs it.
    auto widthOfTheShownTab = [tabs](int shown) {
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget* page = tabs->widget(i);
            page->setSizePolicy(i == shown ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                page->sizePolicy().verticalPolicy());
        }
    };
    widthOfTheShownTab(tabs->currentIndex());
    connect(tabs, &QTabWidget::currentChanged, this, widthOfTheShownTab);

    statusLabel_ = new QLabel;
    statusLabel_->setObjectName(u"lblStatus"_s);
    MarkStatusLine(statusLabel_);
    statusLabel_->setWordWrap(true);
    statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addWidget(statusLabel_);

    connect(pointsView_, &PointsView::statusChanged, statusLabel_, &QLabel::setText);
    connect(pointsView_, &PointsView::inputsChanged, this, &AnalysisWindow::scheduleRefresh);
}

// Every value of the main window that a figure can read. This window's own
// controls belong to the main window too; they are connected where they are
// made (the curve tab's redraw only that tab).
void AnalysisWindow::watch(QWidget* source) {
    auto watched = [this](QWidget* control) { return !isAncestorOf(control); };
    for (auto* edit : source->findChildren<QLineEdit*>())
        if (watched(edit))
            connect(edit, &QLineEdit::textChanged, this, &AnalysisWindow::scheduleRefresh);
    for (auto* combo : source->findChildren<QComboBox*>())
        if (watched(combo))
            connect(combo, &QComboBox::currentIndexChanged, this, &AnalysisWindow::scheduleRefresh);
    for (auto* check : source->findChildren<QCheckBox*>())
        if (watched(check))
            connect(check, &QCheckBox::toggled, this, &AnalysisWindow::scheduleRefresh);
}

void AnalysisWindow::scheduleRefresh() { refreshTimer_->start(); }

// A closed window computes nothing; each view computes again when it shows.
void AnalysisWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (isVisible()) return;  // minimised
    // A change not yet refreshed makes the views stale, for their next show.
    if (refreshTimer_->isActive()) refresh();
}

// Each view computes only while it shows, and marks itself stale otherwise;
// the history does not follow the sheet, and watches its own file.
void AnalysisWindow::refresh() {
    refreshTimer_->stop();
    pointsView_->refresh();
    explainView_->refresh();
    compareView_->refresh();
    curveView_->refresh();
    buildsView_->refresh();
}

void AnalysisWindow::setSheetReplacement(SheetReplacement replacement) {
    pointsView_->setSheetReplacement(replacement);
    buildsView_->setSheetReplacement(replacement);
    historyView_->setSheetReplacement(std::move(replacement));
}

}  // namespace lanyue::ui
