#include "ui/analysis/points_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <functional>

#include "core/memory_form.h"
#include "core/numeric.h"
#include "core/settings_file.h"
#include "ui/analysis/background_job.h"
#include "ui/widgets/table_kit.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

// What the point values' computation hands back: the table's content and
// what stops a figure.
struct PointValuesAnswer {
    TableContent content;
    QStringList problems;
};

// What the plan's computation hands back: the split, the table's content
// (the split's figures beside those of the sheet it starts from) and what
// stops it, all of one copy of the main window's values.
struct PlanAnswer {
    PlanResult plan;
    TableContent content;
    QStringList problems;
};

namespace {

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

// A change with its sign; gains and losses marked, as the theme colours them.
TableCell ChangeCell(FigureChange change) {
    return NumberCell(SignedChange(change), change.sign > 0   ? CellMark::Gain
                                            : change.sign < 0 ? CellMark::Loss
                                                              : CellMark::None);
}

// A caption of four characters or more on two lines ("总伤\n上限"), so that a
// column is as wide as its figures rather than as its caption.
QString TwoLineCaption(const QString& caption) {
    if (caption.size() < 4) return caption;
    return caption.left(caption.size() / 2) + u'\n' + caption.mid(caption.size() / 2);
}

QStringList FigureColumns() {
    QStringList columns;
    for (int i = 0; i < kFigureCount; ++i) columns << FigureLabel(static_cast<Figure>(i));
    return columns;
}

// A table's columns, captioned on two lines, and its rows by name, empty.
TableContent EmptyContent(const QStringList& rows, const QStringList& columns) {
    TableContent content;
    for (const QString& column : columns) content.columns << TwoLineCaption(column);
    content.rowNames = rows;
    content.cells.resize(rows.size());
    return content;
}

TableContent EmptyPointValues() {
    QStringList rows;
    for (int step : kSteps)
        for (const QString& name : AttributeCaptions()) rows << u"%1 +%2"_s.arg(name).arg(step);
    return EmptyContent(rows, FigureColumns());
}

TableContent EmptyPlan() {
    return EmptyContent({u"当前"_s, u"最佳加点后"_s, u"变化"_s}, AttributeCaptions()
                                                                     << FigureColumns());
}

// The point values of `form` for +1 and +10 of each attribute.
PointValuesAnswer ComputePointValuesAnswer(const MemoryForm& form) {
    PointValuesAnswer answer;
    answer.content = EmptyPointValues();
    std::array<PointValues, kSteps.size()> values;
    for (std::size_t s = 0; s < kSteps.size(); ++s) values[s] = ComputePointValues(form, kSteps[s]);
    if (!values[0].current.completed()) {
        answer.problems << u"当前数据无法计算："_s +
                               StopText(values[0].current, StopWording::NamingField);
        return answer;
    }
    for (std::size_t s = 0; s < kSteps.size(); ++s) {
        for (std::size_t a = 0; a < kAttributeCount; ++a) {
            const AttributeRaise& raise = values[s].raises[a];
            QList<TableCell>& row = answer.content.cells[qsizetype(s * kAttributeCount + a)];
            for (const std::optional<FigureChange>& change : raise.change) {
                if (change) {
                    row << ChangeCell(*change);
                } else {
                    TableCell none = NumberCell(u"—"_s);
                    none.toolTip = StopText(raise.raised, StopWording::NamingField);
                    row << none;
                }
            }
            if (!raise.raised.completed()) {
                answer.problems << u"%1 +%2 无法计算：%3"_s.arg(kAttributeFields[a]->captionText())
                                       .arg(kSteps[s])
                                       .arg(StopText(raise.raised, StopWording::NamingField));
            }
        }
    }
    return answer;
}

// The plan of `request` on `form`, with the figures of the sheet it starts from.
PlanAnswer ComputePlanAnswer(const MemoryForm& form, const PlanRequest& request,
                             std::stop_token stop) {
    PlanAnswer answer;
    answer.content = EmptyPlan();
    answer.plan = PlanPoints(form, request, PlanSearch::Structured, stop);
    const PlanResult& plan = answer.plan;
    switch (plan.status) {
        case PlanResult::Status::BadAttributes:
            answer.problems << u"无法加点："_s + plan.stopText;
            return answer;
        case PlanResult::Status::BadPoints:
            answer.problems << (request.points < 0
                                    ? u"剩余属性点为 %1，没有可分配的点数"_s.arg(request.points)
                                    : u"最多分配 %1 点，剩余属性点为 %2"_s.arg(kMaxPlanPoints)
                                          .arg(request.points));
            return answer;
        case PlanResult::Status::NoneQualifies:
            answer.problems << u"%1 点的任何分配都达不到最低要求或无法计算"_s.arg(request.points);
            return answer;
        case PlanResult::Status::Stopped:  // a stopped search was superseded: never shown
            return answer;
        case PlanResult::Status::Found:
            break;
    }

    const SheetEvaluation now = EvaluateSheet(form);
    QList<QList<TableCell>>& rows = answer.content.cells;
    auto addColumn = [&rows](std::optional<std::int64_t> before, std::int64_t after) {
        rows[0] << NumberCell(before ? IntToStr(*before) : u"—"_s);
        rows[1] << NumberCell(IntToStr(after));
        rows[2] << (before ? ChangeCell(FigureChange::Between(*before, after)) : NumberCell({}));
    };
    for (std::size_t a = 0; a < kAttributeCount; ++a) addColumn(plan.current[a], plan.values[a]);
    for (std::size_t f = 0; f < kFigureCount; ++f)
        addColumn(now.completed() ? std::optional(now.figures[f]) : std::nullopt, plan.figures[f]);
    return answer;
}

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

// A table as large as its rows and columns, which are as large as their
// figures: it asks for no less, so that a small window scrolls rather than
// cutting a row or column off, and for no more, so that no column stretches
// over empty room. Until the figures arrive each column counts as wide as a
// four-digit gain with its sign, in the bold that gains are shown in.
TableView* FittedTable(TableModel* model, const QString& name, const QString& accessibleName) {
    auto* table = new TableView(model, name, accessibleName, TableView::Sizing::FitsContents);
    table->showRowHeaders();
    table->setLeastColumnText(u"+0000"_s);
    return table;
}

}  // namespace

PointsView::PointsView(SettingsForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName(u"tabPoints"_s);
    buildControls();
    valuesJob_ = new BackgroundJob(this);
    valuesJob_->setObjectName(u"jobPointValues"_s);
    planJob_ = new BackgroundJob(this);
    planJob_->setObjectName(u"jobPlan"_s);
    // Late, the status says so, and no stale split stands beside it.
    const auto late = [this] {
        slow_ = true;
        if (planJob_->isBusy()) clearPlan();
        showStatus();
    };
    connect(valuesJob_, &BackgroundJob::slow, this, late);
    connect(planJob_, &BackgroundJob::slow, this, late);
    connect(valuesJob_, &BackgroundJob::failed, this, [this](const QString& message) {
        valuesProblems_ = QStringList{message};
        showStatus();
    });
    connect(planJob_, &BackgroundJob::failed, this, [this](const QString& message) {
        planProblems_ = QStringList{u"无法加点："_s + message};
        showStatus();
    });
}

void PointsView::buildControls() {
    pointValuesModel_ = new TableModel(this);
    pointValuesModel_->setContent(EmptyPointValues());
    auto* valuesGroup = new QGroupBox(u"单项加点的收益"_s);
    valuesGroup->setObjectName(u"grpPointValues"_s);
    pointValuesTable_ = FittedTable(pointValuesModel_, u"tblPointValues"_s, valuesGroup->title());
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
    planModel_ = new TableModel(this);
    planModel_->setContent(EmptyPlan());
    auto* planGroup = new QGroupBox(u"最佳加点"_s);
    planGroup->setObjectName(u"grpPlan"_s);
    planTable_ = FittedTable(planModel_, u"tblPlan"_s, planGroup->title());
    applyButton_ = new QPushButton(u"应用到主窗口"_s);
    applyButton_->setObjectName(u"btnApply"_s);
    applyButton_->setEnabled(false);
    auto* applyRow = new QHBoxLayout;
    applyRow->addStretch();
    applyRow->addWidget(applyButton_);

    auto* planLayout = new QVBoxLayout(planGroup);
    planLayout->addLayout(requestRow);
    planLayout->addLayout(minimumsRow);
    planLayout->addWidget(planTable_);
    planLayout->addLayout(applyRow);

    auto* pointsLayout = new QVBoxLayout(this);
    pointsLayout->addWidget(valuesGroup);
    pointsLayout->addWidget(planGroup);
    pointsLayout->addStretch();

    connect(applyButton_, &QPushButton::clicked, this, &PointsView::applyPlan);
    connect(useFreePointsCheck_, &QCheckBox::toggled, this, [this](bool useFree) {
        pointsSpin_->setEnabled(!useFree);
        emit inputsChanged();
    });
    connect(pointsSpin_, &QSpinBox::valueChanged, this, &PointsView::inputsChanged);
    connect(objectiveCombo_, &QComboBox::currentIndexChanged, this, &PointsView::inputsChanged);
    for (QLineEdit* edit : minimumEdits_)
        connect(edit, &QLineEdit::textChanged, this, &PointsView::inputsChanged);
}

void PointsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) refresh();
}

// Out of sight, the view computes nothing: what is on its way is dropped, and
// computed again when it shows.
void PointsView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (isVisible()) return;  // minimised
    if (valuesJob_->isBusy() || planJob_->isBusy()) stale_ = true;
    valuesJob_->cancel();
    planJob_->cancel();
}

void PointsView::refresh() {
    // Whatever stops this refresh, the answers on their way are stale.
    valuesJob_->cancel();
    planJob_->cancel();
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    stale_ = false;
    slow_ = false;
    startPointValues();
    startPlan();
    showStatus();
}

void PointsView::startPointValues() {
    valuesJob_->start([form = CopyOfMainValues(form_)](
                          std::stop_token) { return ComputePointValuesAnswer(form); },
                      [this](const PointValuesAnswer& answer) { showPointValues(answer); });
}

void PointsView::showPointValues(const PointValuesAnswer& answer) {
    pointValuesModel_->setContent(answer.content);
    valuesProblems_ = answer.problems;
    showStatus();
}

void PointsView::startPlan() {
    applyButton_->setEnabled(false);
    plan_ = PlanResult();
    planProblems_.clear();

    PlanRequest request;
    request.objective = Objective(std::max(0, objectiveCombo_->currentIndex()));
    try {
        if (useFreePointsCheck_->isChecked()) {
            request.points = FreePoints(form_);
            const QSignalBlocker quiet(pointsSpin_);
            pointsSpin_->setValue(int(std::clamp<std::int64_t>(request.points, 0, kMaxPlanPoints)));
        } else {
            request.points = pointsSpin_->value();
        }
    } catch (const std::exception& error) {
        clearPlan();
        planProblems_ << QString::fromUtf8(error.what());
        return;
    }
    for (int i = 0; i < kObjectiveCount; ++i) {
        const QString text = minimumEdits_[std::size_t(i)]->text().trimmed();
        if (text.isEmpty()) continue;
        std::int32_t value = 0;
        if (!TryStrToInt(text, value)) {
            clearPlan();
            planProblems_ << u"最低%1不是整数"_s.arg(kObjectiveNames[std::size_t(i)]);
            return;
        }
        request.minimums.push_back({Objective(i), value});
    }

    planJob_->start([form = CopyOfMainValues(form_), request](
                        std::stop_token stop) { return ComputePlanAnswer(form, request, stop); },
                    [this](const PlanAnswer& answer) { showPlan(answer); });
}

void PointsView::showPlan(const PlanAnswer& answer) {
    plan_ = answer.plan;
    planModel_->setContent(answer.content);
    planProblems_ = answer.problems;
    applyButton_->setEnabled(plan_.found() &&
                             plan_.added != std::array<std::int64_t, kAttributeCount>{});
    showStatus();
}

void PointsView::clearPlan() {
    plan_ = PlanResult();
    applyButton_->setEnabled(false);
    planModel_->setContent(EmptyPlan());
}

// With an answer on its way, the status line waits for it, unless it is late.
void PointsView::showStatus() {
    const bool busy = valuesJob_->isBusy() || planJob_->isBusy();
    if (busy && !slow_) return;
    QStringList problems = valuesProblems_ + planProblems_;
    if (busy) problems << BusyText();
    emit statusChanged(problems.isEmpty() ? u"已按主窗口的当前数据更新。"_s
                                          : problems.join(u"；"_s));
}

void PointsView::setSheetReplacement(SheetReplacement replacement) {
    replaceSheet_ = std::move(replacement);
}

void PointsView::applyPlan() {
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
