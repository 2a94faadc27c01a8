// The "成长表" window of the green weapon window: the projection to every
// level from the weapon's level now to the target level, as a table of the
// texts the projection writes and as a chart of chosen quantities. It follows
// the green window's values as they change; when the window's checks fail
// it says "输入有误!" in its status line, never in a box.
#pragma once

#include <QWidget>
#include <vector>

#include "core/curve.h"
#include "core/form_values.h"

class QLabel;
class QListWidget;

namespace lanyue::ui {

class ChartWidget;
class TableModel;
class TableView;

class GrowthWindow : public QWidget {
    Q_OBJECT

public:
    // `source` is the green weapon window, whose controls signal changes and
    // which `form` reads; the growth window belongs to it.
    GrowthWindow(QWidget* source, const FormValues& form);

    const std::vector<lanyue::GrowthRow>& rows() const { return rows_; }

public slots:
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showChart();
    // The quantity list's width for the font (the zoom's); the table sizes
    // itself.
    void fitToFont();

    const FormValues& form_;
    std::vector<lanyue::GrowthRow> rows_;
    TableModel* model_ = nullptr;
    TableView* table_ = nullptr;
    QListWidget* quantityList_ = nullptr;
    ChartWidget* chart_ = nullptr;
    QLabel* statusLabel_ = nullptr;
};

}  // namespace lanyue::ui
