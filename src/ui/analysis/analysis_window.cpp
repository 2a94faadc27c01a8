#include "ui/analysis/analysis_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <functional>

#include "core/numeric.h"
#include "core/settings_file.h"
#include "ui/analysis/background_job.h"
#include "ui/analysis/builds_view.h"
#include "ui/analysis/compare_view.h"
#include "ui/analysis/curve_view.h"
#include "ui/analysis/explain_view.h"
#include "ui/analysis/history_view.h"
#include "ui/base/accessibility.h"
#include "ui/base/theme.h"
#include "ui/display/placement.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

// What the plan's computation hands back: the split, and the sheet it starts
// from, both of one copy of the main window's values.
struct PlanAnswer {
    PlanRequest request;
    PlanResult plan;
    SheetEvaluation now;
};

namespace {

// Long enough to let a number be typed whole, short enough to feel live.
constexpr int kRefreshDelayMs = 150;

// The attributes' captions, in the order of `Attribute`.
QStringList AttributeCaptions() {
    QStringList captions;
    for (Attribute attribute : kAttributes) captions << AttributeField(attribute).captionText();
    return captions;
}

// The objectives in the order of `Objective`, by the figures' own labels;
// damage is the "总伤：" line's two numbers together.
const std::array<QString, kObjectiveCount> kObjectiveNames = {u"总伤"_s,
                                                              FigureLabel(Figure::Attack),
                                                              FigureLabel(Figure::Life),
                                                              FigureLabel(Figure::Spirit),
                                                              FigureLabel(Figure::Stamina),
                                                              FigureLabel(Figure::Load),
                                                              FigureLabel(Figure::Defence)};

constexpr std::array<int, 2> kSteps = {1, 10};

QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// A change with its sign; gains in green, losses in red, as the theme has them.
QTableWidgetItem* ChangeCell(FigureChange change) {
    auto* item = Cell(SignedChange(change));
    if (change.sign > 0) {
        item->setForeground(ToneColour(Tone::Gain));
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    } else if (change.sign < 0) {
        item->setForeground(ToneColour(Tone::Loss));
    }
    return item;
}

// Fills a table whose rows are as high as their contents, measuring them once
// at the end: while they follow their contents, every new cell would measure
// all the rows again (tens of milliseconds for the point values).
class TableFill {
public:
    explicit TableFill(QTableWidget* table) : header_(table->verticalHeader()) {
        header_->setSectionResizeMode(QHeaderView::Fixed);
    }
    ~TableFill() { header_->setSectionResizeMode(QHeaderView::ResizeToContents); }
    TableFill(const TableFill&) = delete;
    TableFill& operator=(const TableFill&) = delete;

private:
    QHeaderView* header_;
};

// Sizes worked out from a widget's font, and again whenever its font changes
// (a zoom), so they grow with the text instead of clipping it.
class FontSized : public QObject {
public:
    FontSized(QWidget* widget, std::function<void(QWidget*)> fit)
        : QObject(widget), fit_(std::move(fit)) {
        fit_(widget);
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FontChange) fit_(static_cast<QWidget*>(watched));
        return false;
    }

private:
    std::function<void(QWidget*)> fit_;
};

// A caption of four characters or more on two lines ("总伤\n上限"), so that a
// column is as wide as its figures rather than as its caption.
QString TwoLineCaption(const QString& caption) {
    if (caption.size() < 4) return caption;
    return caption.left(caption.size() / 2) + u'\n' + caption.mid(caption.size() / 2);
}

// A table as large as its rows and columns, which are as large as their
// figures: it asks for no less, so that a small window scrolls rather than
// cutting a row or column off, and for no more, so that no column stretches
// over empty room. Measured from the headers, which know their size before
// the table is first shown (the window sizes itself by it then).
class FittedTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    QSize sizeHint() const override { return contentSize(); }
    QSize minimumSizeHint() const override { return contentSize(); }

private:
    QSize contentSize() const {
        // An empty table (the plan before its first answer) counts each
        // column at least as wide as a figure will make it.
        int width = horizontalHeader()->length();
        if (rowCount() > 0 && item(0, 0) == nullptr) {
            width = 0;
            for (int column = 0; column < columnCount(); ++column)
                width += std::max(horizontalHeader()->sectionSize(column),
                                  horizontalHeader()->defaultSectionSize());
        }
        return QSize(verticalHeader()->sizeHint().width() + width,
                     horizontalHeader()->sizeHint().height() + verticalHeader()->length()) +
               2 * QSize(frameWidth(), frameWidth());
    }
};

QTableWidget* Table(const QString& name, const QStringList& rows, const QStringList& columns) {
    auto* table = new FittedTable(int(rows.size()), int(columns.size()));
    table->setObjectName(name);
    table->setVerticalHeaderLabels(rows);
    QStringList captions;
    for (const QString& column : columns) captions << TwoLineCaption(column);
    table->setHorizontalHeaderLabels(captions);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    // Until the figures arrive (when the window sizes itself) each column
    // counts as wide as a four-digit gain with its sign, in the bold that
    // gains are shown in; then as its figures.
    new FontSized(table, [](QWidget* widget) {
        auto* sized = static_cast<QTableWidget*>(widget);
        QFont bold = sized->font();
        bold.setBold(true);
        sized->horizontalHeader()->setDefaultSectionSize(
            QFontMetrics(bold).horizontalAdvance(u"+0000"_s) + 8);
        sized->updateGeometry();
    });
    return table;
}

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
    planJob_ = new BackgroundJob(this);
    connect(planJob_, &BackgroundJob::slow, this, [this] {
        planTable_->clearContents();  // no stale split beside the sign
        showStatus(refreshProblems_ + QStringList{BusyText()});
    });
    connect(planJob_, &BackgroundJob::failed, this, [this](const QString& message) {
        showStatus(refreshProblems_ + QStringList{u"无法加点："_s + message});
    });
    watch(source);
    AddMainWindowKeys(this, source);
    resize(sizeHint());
    refresh();
}

void AnalysisWindow::buildControls() {
    auto* tabs = new QTabWidget;
    tabs->setObjectName(u"tabAnalysis"_s);
    auto* pointsTab = new QWidget;
    pointsTab->setObjectName(u"tabPoints"_s);
    tabs->addTab(pointsTab, u"加点"_s);
    explainView_ = new ExplainView(form_);
    tabs->addTab(explainView_, u"明细"_s);
    compareView_ = new CompareView(form_);
    tabs->addTab(compareView_, u"对比"_s);
    curveView_ = new CurveView(form_);
    curveView_->setObjectName(u"tabCurve"_s);
    tabs->addTab(curveView_, u"曲线"_s);
    buildsView_ = new BuildsView(parentWidget(), form_);
    tabs->addTab(buildsView_, u"方案"_s);
    historyView_ = new HistoryView(form_);
    tabs->addTab(historyView_, u"历史"_s);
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

    QStringList valueRows;
    for (int step : kSteps)
        for (const QString& name : AttributeCaptions())
            valueRows << u"%1 +%2"_s.arg(name).arg(step);
    QStringList figureColumns;
    for (int i = 0; i < kFigureCount; ++i)
        figureColumns.append(FigureLabel(static_cast<Figure>(i)));
    pointValuesTable_ = Table(u"tblPointValues"_s, valueRows, figureColumns);
    auto* valuesGroup = new QGroupBox(u"单项加点的收益"_s);
    pointValuesTable_->setAccessibleName(valuesGroup->title());
    valuesGroup->setObjectName(u"grpPointValues"_s);
    auto* valuesLayout = new QVBoxLayout(valuesGroup);
    valuesLayout->addWidget(pointValuesTable_);

    pointsSpin_ = new QSpinBox;
    pointsSpin_->setObjectName(u"spnPoints"_s);
    pointsSpin_->setRange(0, int(kMaxPlanPoints));
    useFreePointsCheck_ = new QCheckBox(u"使用剩余属性点"_s);
    useFreePointsCheck_->setObjectName(u"chkFreePoints"_s);
    useFreePointsCheck_->setChecked(true);
    pointsSpin_->setEnabled(false);
    objectiveCombo_ = new QComboBox;
    objectiveCombo_->setObjectName(u"cmbObjective"_s);
    for (const QString& name : kObjectiveNames) objectiveCombo_->addItem(name);
    auto* pointsLabel = new QLabel(u"分配点数:"_s);
    pointsLabel->setBuddy(pointsSpin_);
    auto* objectiveLabel = new QLabel(u"目标:"_s);
    objectiveLabel->setBuddy(objectiveCombo_);
    auto* requestRow = new QHBoxLayout;
    requestRow->addWidget(pointsLabel);
    requestRow->addWidget(pointsSpin_);
    requestRow->addWidget(useFreePointsCheck_);
    requestRow->addSpacing(24);
    requestRow->addWidget(objectiveLabel);
    requestRow->addWidget(objectiveCombo_);
    requestRow->addStretch();

    // Four minimums to a row: seven in one would be the widest line of the
    // tab, and make a zoomed window scroll sideways for them alone.
    constexpr int kMinimumsPerRow = 4;
    auto* minimumsRow = new QGridLayout;
    minimumsRow->addWidget(new QLabel(u"最低要求:"_s), 0, 0);
    for (int i = 0; i < kObjectiveCount; ++i) {
        auto* edit = new QLineEdit;
        edit->setObjectName(u"edMin"_s + ObjectiveName(Objective(i)));
        edit->setPlaceholderText(u"不限"_s);
        new FontSized(edit, [](QWidget* widget) {
            widget->setMinimumWidth(widget->fontMetrics().horizontalAdvance(u"000000"_s));
            widget->setMaximumWidth(widget->fontMetrics().horizontalAdvance(u"000000000"_s));
        });
        auto* label = new QLabel(kObjectiveNames[std::size_t(i)] + u"≥"_s);
        label->setBuddy(edit);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int row = i / kMinimumsPerRow;
        const int column = 1 + 2 * (i % kMinimumsPerRow);
        minimumsRow->addWidget(label, row, column);
        minimumsRow->addWidget(edit, row, column + 1);
        minimumEdits_[std::size_t(i)] = edit;
    }
    minimumsRow->setColumnStretch(1 + 2 * kMinimumsPerRow, 1);

    // The split and its figures side by side with the current ones.
    QStringList planColumns = AttributeCaptions();
    planColumns << figureColumns;
    planTable_ = Table(u"tblPlan"_s, {u"当前"_s, u"最佳加点后"_s, u"变化"_s}, planColumns);
    applyButton_ = new QPushButton(u"应用到主窗口"_s);
    applyButton_->setObjectName(u"btnApply"_s);
    applyButton_->setEnabled(false);
    auto* applyRow = new QHBoxLayout;
    applyRow->addStretch();
    applyRow->addWidget(applyButton_);

    auto* planGroup = new QGroupBox(u"最佳加点"_s);
    planTable_->setAccessibleName(planGroup->title());
    planGroup->setObjectName(u"grpPlan"_s);
    auto* planLayout = new QVBoxLayout(planGroup);
    planLayout->addLayout(requestRow);
    planLayout->addLayout(minimumsRow);
    planLayout->addWidget(planTable_);
    planLayout->addLayout(applyRow);

    auto* pointsLayout = new QVBoxLayout(pointsTab);
    pointsLayout->addWidget(valuesGroup);
    pointsLayout->addWidget(planGroup);
    pointsLayout->addStretch();

    statusLabel_ = new QLabel;
    statusLabel_->setObjectName(u"lblStatus"_s);
    MarkStatusLine(statusLabel_);
    statusLabel_->setWordWrap(true);
    statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // On a small screen the window narrows beside the main window and scrolls.
    auto* scroller = new ContentScrollArea;
    scroller->setObjectName(u"scrAnalysis"_s);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(tabs);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroller, 1);
    layout->addWidget(statusLabel_);

    connect(applyButton_, &QPushButton::clicked, this, &AnalysisWindow::applyPlan);
    connect(useFreePointsCheck_, &QCheckBox::toggled, this, [this](bool useFree) {
        pointsSpin_->setEnabled(!useFree);
        scheduleRefresh();
    });
    connect(pointsSpin_, &QSpinBox::valueChanged, this, &AnalysisWindow::scheduleRefresh);
    connect(objectiveCombo_, &QComboBox::currentIndexChanged, this,
            &AnalysisWindow::scheduleRefresh);
    for (QLineEdit* edit : minimumEdits_)
        connect(edit, &QLineEdit::textChanged, this, &AnalysisWindow::scheduleRefresh);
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

void AnalysisWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

// A closed window plans nothing; it plans again when it shows.
void AnalysisWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (isVisible()) return;  // minimised
    refreshTimer_->stop();
    planJob_->cancel();
}

void AnalysisWindow::refresh() {
    refreshTimer_->stop();
    if (!isVisible()) return;
    planJob_->cancel();  // whatever stops this refresh, the old plan is stale
    QStringList problems;
    try {
        const PointValues by1 = ComputePointValues(form_, kSteps[0]);
        const PointValues by10 = ComputePointValues(form_, kSteps[1]);
        fillPointValues(by1, by10, problems);
        startPlan(problems);
        explainView_->refresh();
        compareView_->refresh();
        curveView_->refresh();
        buildsView_->refresh();
        historyView_->refresh();
    } catch (const std::exception& error) {
        problems << QString::fromUtf8(error.what());
    }
    refreshProblems_ = problems;
    // With a plan on its way, the status line waits for it.
    if (!planJob_->isBusy()) showStatus(problems);
}

void AnalysisWindow::showStatus(const QStringList& problems) {
    statusLabel_->setText(problems.isEmpty() ? u"已按主窗口的当前数据更新。"_s
                                             : problems.join(u"；"_s));
}

void AnalysisWindow::fillPointValues(const PointValues& by1, const PointValues& by10,
                                     QStringList& problems) {
    const TableFill filling(pointValuesTable_);
    pointValuesTable_->clearContents();
    if (!by1.current.completed()) {
        problems << u"当前数据无法计算："_s + StopText(by1.current, StopWording::NamingField);
        return;
    }
    for (std::size_t s = 0; s < kSteps.size(); ++s) {
        const PointValues& values = s == 0 ? by1 : by10;
        for (std::size_t a = 0; a < kAttributeCount; ++a) {
            const AttributeRaise& raise = values.raises[a];
            const int row = int(s * kAttributeCount + a);
            for (std::size_t f = 0; f < raise.change.size(); ++f) {
                QTableWidgetItem* item =
                    raise.change[f] ? ChangeCell(*raise.change[f]) : Cell(u"—"_s);
                if (!raise.change[f])
                    item->setToolTip(StopText(raise.raised, StopWording::NamingField));
                pointValuesTable_->setItem(row, int(f), item);
            }
            if (!raise.raised.completed()) {
                problems << u"%1 +%2 无法计算：%3"_s.arg(kAttributeFields[a]->captionText())
                                .arg(kSteps[s])
                                .arg(StopText(raise.raised, StopWording::NamingField));
            }
        }
    }
}

void AnalysisWindow::startPlan(QStringList& problems) {
    applyButton_->setEnabled(false);
    plan_ = PlanResult();

    PlanRequest request;
    request.objective = Objective(std::max(0, objectiveCombo_->currentIndex()));
    if (useFreePointsCheck_->isChecked()) {
        request.points = FreePoints(form_);
        const QSignalBlocker quiet(pointsSpin_);
        pointsSpin_->setValue(int(std::clamp<std::int64_t>(request.points, 0, kMaxPlanPoints)));
    } else {
        request.points = pointsSpin_->value();
    }
    for (int i = 0; i < kObjectiveCount; ++i) {
        const QString text = minimumEdits_[std::size_t(i)]->text().trimmed();
        if (text.isEmpty()) continue;
        std::int32_t value = 0;
        if (!TryStrToInt(text, value)) {
            planTable_->clearContents();
            problems << u"最低%1不是整数"_s.arg(kObjectiveNames[std::size_t(i)]);
            return;
        }
        request.minimums.push_back({Objective(i), value});
    }

    planJob_->start(
        [form = CopyOfMainValues(form_), request](std::stop_token stop) {
            return PlanAnswer{request, PlanPoints(form, request, PlanSearch::Structured, stop),
                              EvaluateSheet(form)};
        },
        [this](const PlanAnswer& answer) {
            QStringList shown = refreshProblems_;
            fillPlan(answer, shown);
            showStatus(shown);
        });
}

void AnalysisWindow::fillPlan(const PlanAnswer& answer, QStringList& problems) {
    const TableFill filling(planTable_);
    planTable_->clearContents();
    plan_ = answer.plan;
    const PlanRequest& request = answer.request;
    switch (plan_.status) {
        case PlanResult::Status::BadAttributes:
            problems << u"无法加点："_s + plan_.stopText;
            return;
        case PlanResult::Status::BadPoints:
            problems << (request.points < 0
                             ? u"剩余属性点为 %1，没有可分配的点数"_s.arg(request.points)
                             : u"最多分配 %1 点，剩余属性点为 %2"_s.arg(kMaxPlanPoints)
                                   .arg(request.points));
            return;
        case PlanResult::Status::NoneQualifies:
            problems << u"%1 点的任何分配都达不到最低要求或无法计算"_s.arg(request.points);
            return;
        case PlanResult::Status::Stopped:  // a stopped search was superseded: never shown
            return;
        case PlanResult::Status::Found:
            break;
    }

    const SheetEvaluation& now = answer.now;
    auto fillColumn = [this](int column, std::optional<std::int64_t> before, std::int64_t after) {
        planTable_->setItem(0, column, before ? Cell(IntToStr(*before)) : Cell(u"—"_s));
        planTable_->setItem(1, column, Cell(IntToStr(after)));
        if (before)
            planTable_->setItem(2, column, ChangeCell(FigureChange::Between(*before, after)));
    };
    for (std::size_t a = 0; a < kAttributeCount; ++a)
        fillColumn(int(a), plan_.current[a], plan_.values[a]);
    for (std::size_t f = 0; f < kFigureCount; ++f) {
        fillColumn(int(kAttributeCount + f),
                   now.completed() ? std::optional(now.figures[f]) : std::nullopt,
                   plan_.figures[f]);
    }
    applyButton_->setEnabled(plan_.added != std::array<std::int64_t, kAttributeCount>{});
}

void AnalysisWindow::setSheetReplacement(SheetReplacement replacement) {
    replaceSheet_ = replacement;
    buildsView_->setSheetReplacement(replacement);
    historyView_->setSheetReplacement(std::move(replacement));
}

void AnalysisWindow::applyPlan() {
    if (!plan_.found()) return;
    const PlanResult plan = plan_;  // the first edit's change handlers may refresh
    const auto apply = [this, &plan] {
        for (Attribute attribute : kAttributes)
            form_.setEditText(AttributeField(attribute).controlName(),
                              IntToStr(plan.values[static_cast<std::size_t>(attribute)]));
    };
    if (replaceSheet_)
        replaceSheet_(u"加点"_s, apply);
    else
        apply();
}

}  // namespace lanyue::ui
