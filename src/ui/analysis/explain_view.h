// The "明细" view: how each of the twelve figures of the current values
// comes about, step by step, with every rounding named. A tree with one
// entry per figure ("防御 = 55"); opening one closes the others, unless
// "全部展开" is ticked. Each refresh() works the steps out from a copy of the
// values away from the window's thread, and the window's thread sets them
// into the tree's model in one go; hidden, a refresh only marks the view
// stale, to be refreshed when it shows. It never shows a message box: what
// stops the calculation goes to its status line.
#pragma once

#include <QWidget>
#include <array>

#include "core/form_values.h"

class QCheckBox;
class QLabel;
class QModelIndex;
class QStandardItemModel;

namespace lanyue::ui {

class BackgroundJob;
struct ExplainAnswer;

class ExplainView : public QWidget {
    Q_OBJECT

public:
    explicit ExplainView(const FormValues& values, QWidget* parent = nullptr);

public slots:
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class StepTree;

    void showSteps(const ExplainAnswer& answer);
    // Measures the columns' widest texts, then fits the columns to the view.
    void sizeColumns();
    void fitColumns();
    void figureExpanded(const QModelIndex& index);
    void expandAllChanged(bool all);

    const FormValues& values_;
    StepTree* tree_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QCheckBox* expandAll_ = nullptr;
    QLabel* status_ = nullptr;
    BackgroundJob* job_ = nullptr;
    bool stale_ = true;
    bool filling_ = false;
    std::array<int, 5> contentWidths_{};  // each column's texts, measured by sizeColumns
};

}  // namespace lanyue::ui
