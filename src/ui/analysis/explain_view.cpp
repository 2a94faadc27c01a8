#include "ui/analysis/explain_view.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QList>
#include <QSet>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "core/analysis_text.h"
#include "core/breakdown.h"
#include "core/character_calc.h"
#include "core/memory_form.h"
#include "core/numeric.h"
#include "ui/analysis/background_job.h"
#include "ui/base/accessibility.h"
#include "ui/widgets/table_kit.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

enum Column { kName, kFormula, kValue, kRounding, kResult, kColumnCount };

// The figure an entry stands for, kept with the entry so that a refresh
// opens the same figures again.
constexpr int kFigureRole = Qt::UserRole;

// So many of a column's texts are measured: those that look widest.
constexpr std::size_t kMeasured = 3;

}  // namespace

// What a refresh works out away from the window's thread: each figure
// reached, with its steps in a player's words, and the status line's text.
struct ExplainAnswer {
    struct Entry {
        QString title;  // "防御 = 55"
        QList<BreakdownRow> steps;
    };
    QList<Entry> entries;
    QString status;
};

namespace {

ExplainAnswer Explain(const MemoryForm& values) {
    ExplainAnswer answer;
    Breakdown breakdown;
    const SheetEvaluation evaluation = ExplainSheet(values, breakdown);
    for (int i = 0; i < evaluation.figuresReached; ++i) {
        const auto figure = static_cast<Figure>(i);
        answer.entries.append({FigureLabel(figure) + u" = "_s + IntToStr(evaluation[figure]),
                               BreakdownRows(breakdown, figure, BreakdownLanguage::Chinese)});
    }
    answer.status = evaluation.completed()
                        ? u"十二项数值均已算出。"_s
                        : u"计算在此停止："_s + StopText(evaluation, StopWording::NamingField);
    return answer;
}

// The inputs' row: one line across the columns.
bool IsInputsRow(const BreakdownRow& row) { return row.value.isEmpty(); }

}  // namespace

// The tree of steps, which tells when the room for its columns changes.
class ExplainView::StepTree : public QTreeView {
public:
    using QTreeView::QTreeView;

    // Called whenever the room for the columns changes: the view's width, or
    // the vertical scroll bar coming or going.
    std::function<void()> viewportResized;

    bool viewportEvent(QEvent* event) override {
        const bool handled = QTreeView::viewportEvent(event);
        if (event->type() == QEvent::Resize && viewportResized) viewportResized();
        return handled;
    }

    // The width the column's widest texts need in any row, open or not, and
    // its header's: the steps are hidden until their figure opens, and a
    // view measures only the rows it shows.
    int contentWidth(int column) const {
        ensurePolished();
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        int width = header()->sectionSizeHint(column);
        const QAbstractItemModel* steps = model();
        std::array<std::pair<int, QModelIndex>, kMeasured> widest{};  // widest first
        widest.fill({-1, QModelIndex()});
        for (int i = 0; i < steps->rowCount(); ++i) {
            const QModelIndex entry = steps->index(i, 0);
            // The entries and the rows of inputs span the columns: no measure of one.
            for (int j = 0; j < steps->rowCount(entry); ++j) {
                if (isFirstColumnSpanned(j, entry)) continue;
                const QModelIndex index = steps->index(j, column, entry);
                const int estimate = EstimatedWidth(index.data().toString());
                if (estimate <= widest.back().first) continue;
                widest.back() = {estimate, index};
                std::sort(widest.begin(), widest.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
            }
        }
        for (const auto& [estimate, index] : widest) {
            if (!index.isValid()) break;
            int needed = itemDelegateForIndex(index)->sizeHint(option, index).width();
            // The first column's text starts after the indentation of its level.
            if (column == 0) needed += indentation() * (rootIsDecorated() ? 2 : 1);
            width = std::max(width, needed);
        }
        return width;
    }
};

ExplainView::ExplainView(const FormValues& values, QWidget* parent)
    : QWidget(parent), values_(values) {
    tree_ = new StepTree(this);
    tree_->setObjectName(u"treeSteps"_s);
    tree_->setAccessibleName(u"计算明细"_s);
    tree_->setAlternatingRowColors(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row one line high: a formula too long for its column is cut with
    // "…" (fitColumns), whole in its tooltip.
    tree_->setUniformRowHeights(true);
    tree_->setWordWrap(false);
    tree_->setTextElideMode(Qt::ElideRight);
    tree_->viewportResized = [this] { fitColumns(); };
    model_ = new QStandardItemModel(0, kColumnCount, this);
    model_->setHorizontalHeaderLabels({u"项目"_s, u"算式"_s, u"值"_s, u"舍入"_s, u"结果"_s});
    tree_->setModel(model_);
    // Sized to their contents at each refresh (sizeColumns), not by the view.
    tree_->header()->setSectionResizeMode(QHeaderView::Interactive);
    tree_->header()->setSectionResizeMode(kResult, QHeaderView::Stretch);

    expandAll_ = new QCheckBox(u"全部展开"_s, this);
    expandAll_->setObjectName(u"chkExpandAll"_s);
    status_ = new QLabel(this);
    status_->setObjectName(u"lblStatus"_s);
    MarkStatusLine(status_);
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);

    auto* hint = new QLabel(
        u"每项数值的输入与每一步中间值，按计算顺序；舍入：单精度舍入、"
        "截尾取整、四舍六入五成双；整除舍去余数。"_s,
        this);
    hint->setObjectName(u"lblHint"_s);
    hint->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->addWidget(hint, 1);
    top->addWidget(expandAll_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tree_, 1);
    layout->addWidget(status_);

    job_ = new BackgroundJob(this);
    job_->setObjectName(u"jobSteps"_s);
    connect(job_, &BackgroundJob::slow, this, [this] { status_->setText(BusyText()); });
    connect(job_, &BackgroundJob::failed, this,
            [this](const QString& message) { status_->setText(u"无法计算明细："_s + message); });
    connect(tree_, &QTreeView::expanded, this, &ExplainView::figureExpanded);
    connect(expandAll_, &QCheckBox::toggled, this, &ExplainView::expandAllChanged);
}

void ExplainView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) refresh();
}

void ExplainView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (isVisible()) return;  // minimised
    if (job_->isBusy()) stale_ = true;
    job_->cancel();
}

void ExplainView::refresh() {
    if (!isVisible()) {
        job_->cancel();
        stale_ = true;
        return;
    }
    stale_ = false;
    job_->start([values = CopyOfMainValues(values_)](std::stop_token) { return Explain(values); },
                [this](const ExplainAnswer& answer) { showSteps(answer); });
}

// The steps set into a new model in one go, which replaces the shown one.
void ExplainView::showSteps(const ExplainAnswer& answer) {
    QSet<int> open;
    for (int i = 0; i < model_->rowCount(); ++i) {
        const QModelIndex entry = model_->index(i, kName);
        if (tree_->isExpanded(entry)) open.insert(entry.data(kFigureRole).toInt());
    }

    auto* model = new QStandardItemModel(0, kColumnCount, this);
    QStringList headers;
    for (int column = 0; column < kColumnCount; ++column)
        headers << model_->headerData(column, Qt::Horizontal).toString();
    model->setHorizontalHeaderLabels(headers);
    QList<QStandardItem*> entries;
    for (qsizetype i = 0; i < answer.entries.size(); ++i) {
        const ExplainAnswer::Entry& figure = answer.entries[i];
        auto* entry = new QStandardItem(figure.title);
        entry->setData(int(i), kFigureRole);
        QFont bold;
        bold.setBold(true);
        entry->setFont(bold);
        QList<QList<QStandardItem*>> rows;
        for (const BreakdownRow& row : figure.steps) {
            if (IsInputsRow(row)) {
                auto* inputs = new QStandardItem(row.name + u"："_s + row.formula);
                inputs->setToolTip(row.formula);
                rows.append({inputs});
                continue;
            }
            QList<QStandardItem*> cells;
            for (const QString& text : {row.name, row.formula, row.value, row.rounding, row.result})
                cells << new QStandardItem(text);
            cells[kFormula]->setToolTip(row.formula);
            rows.append(cells);
        }
        for (const QList<QStandardItem*>& row : rows) entry->appendRow(row);
        entries << entry;
    }
    for (QStandardItem* entry : entries) model->appendRow(entry);

    filling_ = true;
    QItemSelectionModel* oldSelection = tree_->selectionModel();
    tree_->setModel(model);
    delete oldSelection;
    delete model_;
    model_ = model;
    // A new model's columns take the view's rules afresh.
    tree_->header()->setSectionResizeMode(kResult, QHeaderView::Stretch);
    for (int i = 0; i < model_->rowCount(); ++i) {
        const QModelIndex entry = model_->index(i, kName);
        tree_->setFirstColumnSpanned(i, QModelIndex(), true);
        // The inputs row spans the columns too.
        const QList<BreakdownRow>& steps = answer.entries[i].steps;
        for (int j = 0; j < steps.size(); ++j)
            if (IsInputsRow(steps[j])) tree_->setFirstColumnSpanned(j, entry, true);
        tree_->setExpanded(entry, expandAll_->isChecked() || open.contains(i));
    }
    filling_ = false;
    sizeColumns();
    status_->setText(answer.status);
}

void ExplainView::sizeColumns() {
    static_assert(std::tuple_size_v<decltype(contentWidths_)> == kColumnCount);
    for (int column = 0; column < kColumnCount; ++column)
        contentWidths_[std::size_t(column)] = tree_->contentWidth(column);
    fitColumns();
}

// Every column as wide as its texts while the view has room; where it has
// not, the formulas (the longest texts) are cut, down to four characters,
// so that the values and results stay in sight.
void ExplainView::fitColumns() {
    int others = 0;
    for (int column = 0; column < kColumnCount; ++column)
        if (column != kFormula) others += contentWidths_[std::size_t(column)];
    const int whole = contentWidths_[kFormula];
    const int least = std::min(whole, tree_->fontMetrics().horizontalAdvance(u"筋骨倍率"_s));
    const int formula = std::clamp(tree_->viewport()->width() - others, least, whole);
    for (int column = 0; column < kResult; ++column)
        tree_->header()->resizeSection(
            column, column == kFormula ? formula : contentWidths_[std::size_t(column)]);
}

void ExplainView::figureExpanded(const QModelIndex& index) {
    if (filling_ || expandAll_->isChecked() || index.parent().isValid()) return;
    for (int i = 0; i < model_->rowCount(); ++i) {
        const QModelIndex other = model_->index(i, kName);
        if (other != index) tree_->collapse(other);
    }
}

void ExplainView::expandAllChanged(bool all) {
    if (all) {
        tree_->expandAll();
    } else {
        QModelIndex current = tree_->currentIndex();
        while (current.parent().isValid()) current = current.parent();
        current = current.siblingAtColumn(kName);
        for (int i = 0; i < model_->rowCount(); ++i) {
            const QModelIndex entry = model_->index(i, kName);
            tree_->setExpanded(entry, entry == current);
        }
    }
}

}  // namespace lanyue::ui
