// The "明细" view: how each of the twelve figures of the current values
// comes about, step by step, with every rounding named. A tree with one
// entry per figure ("防御 = 55"); opening one closes the others, unless
// "全部展开" is ticked. It reads the values it is given on each refresh()
// and never shows a message box: what stops the calculation goes to its
// status line.
#pragma once

#include <QWidget>
#include <array>

#include "core/form_values.h"

class QCheckBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace lanyue::ui {

class ExplainView : public QWidget {
    Q_OBJECT

public:
    explicit ExplainView(const FormValues& values, QWidget* parent = nullptr);

public slots:
    void refresh();

private:
    class StepTree;

    // Measures the columns' texts, then fits the columns to the view.
    void sizeColumns();
    void fitColumns();
    void figureExpanded(QTreeWidgetItem* item);
    void expandAllChanged(bool all);

    const FormValues& values_;
    StepTree* tree_ = nullptr;
    QCheckBox* expandAll_ = nullptr;
    QLabel* status_ = nullptr;
    bool filling_ = false;
    std::array<int, 5> contentWidths_{};  // each column's texts, measured by sizeColumns
};

}  // namespace lanyue::ui
