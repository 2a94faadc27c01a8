#include "ui/analysis/explain_view.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "core/analysis_text.h"
#include "core/breakdown.h"
#include "core/character_calc.h"
#include "core/numeric.h"
#include "ui/base/accessibility.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

enum Column { kName, kFormula, kValue, kRounding, kResult, kColumnCount };

// The figure an entry stands for, kept with the entry so that a refresh
// opens the same figures again.
constexpr int kFigureRole = Qt::UserRole;

}  // namespace

// The tree of steps, which measures its columns over every row. A view sizes
// a column to the rows it shows, and the steps are hidden until their figure
// opens: it would open with the columns as narrow as their headers.
class ExplainView::StepTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

    // Called whenever the room for the columns changes: the view's width, or
    // the vertical scroll bar coming or going.
    std::function<void()> viewportResized;

    bool viewportEvent(QEvent* event) override {
        const bool handled = QTreeWidget::viewportEvent(event);
        if (event->type() == QEvent::Resize && viewportResized) viewportResized();
        return handled;
    }

    // The width the column's texts need in any row, open or not, and its header's.
    int contentWidth(int column) const {
        ensurePolished();
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        int width = header()->sectionSizeHint(column);
        for (int i = 0; i < topLevelItemCount(); ++i) {
            const QTreeWidgetItem* entry = topLevelItem(i);
            // The entries and the rows of inputs span the columns: no measure of one.
            for (int j = 0; j < entry->childCount(); ++j) {
                const QTreeWidgetItem* step = entry->child(j);
                if (step->isFirstColumnSpanned()) continue;
                const QModelIndex index = indexFromItem(step, column);
                int needed = itemDelegateForIndex(index)->sizeHint(option, index).width();
                // The first column's text starts after the indentation of its level.
                if (column == 0) needed += indentation() * (rootIsDecorated() ? 2 : 1);
                width = std::max(width, needed);
            }
        }
        return width;
    }
};

ExplainView::ExplainView(const FormValues& values, QWidget* parent)
    : QWidget(parent), values_(values) {
    tree_ = new StepTree(this);
    tree_->setObjectName(u"treeSteps"_s);
    tree_->setAccessibleName(u"计算明细"_s);
    tree_->setColumnCount(kColumnCount);
    tree_->setHeaderLabels({u"项目"_s, u"算式"_s, u"值"_s, u"舍入"_s, u"结果"_s});
    tree_->setAlternatingRowColors(true);
    // A formula wraps where the view is too narrow for it (fitColumns).
    tree_->setWordWrap(true);
    tree_->viewportResized = [this] { fitColumns(); };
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

    connect(tree_, &QTreeWidget::itemExpanded, this, &ExplainView::figureExpanded);
    connect(expandAll_, &QCheckBox::toggled, this, &ExplainView::expandAllChanged);
    refresh();
}

void ExplainView::refresh() {
    QSet<int> open;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree_->topLevelItem(i);
        if (item->isExpanded()) open.insert(item->data(kName, kFigureRole).toInt());
    }

    Breakdown breakdown;
    const SheetEvaluation evaluation = ExplainSheet(values_, breakdown);
    filling_ = true;
    tree_->clear();
    for (int i = 0; i < evaluation.figuresReached; ++i) {
        const auto figure = static_cast<Figure>(i);
        auto* entry = new QTreeWidgetItem(tree_);
        entry->setText(kName, FigureLabel(figure) + u" = "_s + IntToStr(evaluation[figure]));
        entry->setData(kName, kFigureRole, i);
        QFont bold = entry->font(kName);
        bold.setBold(true);
        entry->setFont(kName, bold);
        entry->setFirstColumnSpanned(true);
        for (const BreakdownRow& row :
             BreakdownRows(breakdown, figure, BreakdownLanguage::Chinese)) {
            auto* step = new QTreeWidgetItem(entry);
            if (row.value.isEmpty()) {
                // The inputs: one line across the columns.
                step->setText(kName, row.name + u"："_s + row.formula);
                step->setToolTip(kName, row.formula);
                continue;
            }
            step->setText(kName, row.name);
            step->setText(kFormula, row.formula);
            step->setText(kValue, row.value);
            step->setText(kRounding, row.rounding);
            step->setText(kResult, row.result);
        }
        // The inputs row spans the columns; spanning needs the row in the tree.
        if (entry->childCount() > 0) entry->child(0)->setFirstColumnSpanned(true);
        entry->setExpanded(expandAll_->isChecked() || open.contains(i));
    }
    filling_ = false;
    sizeColumns();

    status_->setText(evaluation.completed()
                         ? u"十二项数值均已算出。"_s
                         : u"计算在此停止："_s + StopText(evaluation, StopWording::NamingField));
}

void ExplainView::sizeColumns() {
    static_assert(std::tuple_size_v<decltype(contentWidths_)> == kColumnCount);
    for (int column = 0; column < kColumnCount; ++column)
        contentWidths_[std::size_t(column)] = tree_->contentWidth(column);
    fitColumns();
}

// Every column as wide as its texts while the view has room; where it has
// not, the formulas (the longest texts) wrap, down to four characters a
// line, so that the values and results stay in sight.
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

void ExplainView::figureExpanded(QTreeWidgetItem* item) {
    if (filling_ || expandAll_->isChecked() || item->parent() != nullptr) return;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* other = tree_->topLevelItem(i);
        if (other != item) other->setExpanded(false);
    }
}

void ExplainView::expandAllChanged(bool all) {
    if (all) {
        tree_->expandAll();
    } else {
        QTreeWidgetItem* current = tree_->currentItem();
        while (current != nullptr && current->parent() != nullptr) current = current->parent();
        for (int i = 0; i < tree_->topLevelItemCount(); ++i)
            tree_->topLevelItem(i)->setExpanded(tree_->topLevelItem(i) == current);
    }
}

}  // namespace lanyue::ui
