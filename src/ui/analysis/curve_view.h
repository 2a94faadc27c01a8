// The "曲线" view: chosen figures of the main window's sheet against one of
// its number inputs over a range, as a chart and as a table of the exact
// values, both from one data set. The current value of the input is marked.
// Optionally a settings file loaded over the current values (as "对比" loads
// it) gives a second, dashed set of curves, and the x where a figure's two
// curves cross are marked. The chart exports as PNG, the table as CSV.
// Each refresh() reads the main window's values again and computes the
// curves (and reads the compared file) away from the window's thread, and
// the table's content too; the curves shown stay until the newest ones
// replace them. Hidden, a refresh only marks the view stale, to be
// refreshed when it shows. What cannot be read, computed or written goes to
// the status line, never to a message box.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "core/curve.h"
#include "core/figure.h"
#include "core/form_values.h"
#include "core/memory_form.h"

class QBoxLayout;
class QComboBox;
class QFormLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace lanyue::ui {

class BackgroundJob;
class ChartWidget;
class TableModel;
class TableView;

class CurveView : public QWidget {
    Q_OBJECT

public:
    explicit CurveView(const FormValues& values, QWidget* parent = nullptr);

    // The curves shown: those of the newest refresh once its computation is done.
    const CurveSet& curves() const;
    // The table as CSV text: a header row of captions, then one row a point,
    // each cell as the table shows it; CRLF line ends.
    QString tableCsv() const;

public slots:
    void refresh();
    void chooseComparedFile();
    void clearComparedFile();
    void exportImage();
    void exportTable();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const lanyue::Field& field() const;
    std::optional<std::int64_t> currentValue() const;
    void resetRange();
    // Draws the chosen figures of curves_ and says what stops them.
    void showCurves();
    std::vector<lanyue::Figure> chosenFigures() const;

    const FormValues& values_;
    std::vector<const lanyue::Field*> fields_;
    QString comparedPath_;
    QString lastChosen_;
    // Shared with the computation of the table's content.
    std::shared_ptr<const CurveSet> curves_;
    QStringList readProblems_;  // what the refresh of curves_ could not read
    BackgroundJob* job_ = nullptr;
    BackgroundJob* tableJob_ = nullptr;
    bool stale_ = true;

    QBoxLayout* columns_ = nullptr;  // the controls and the chart
    QBoxLayout* side_ = nullptr;     // the choices and the list of figures
    QFormLayout* choices_ = nullptr;
    QComboBox* fieldCombo_ = nullptr;
    QSpinBox* fromSpin_ = nullptr;
    QSpinBox* toSpin_ = nullptr;
    QLabel* stepLabel_ = nullptr;
    QListWidget* figureList_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    ChartWidget* chart_ = nullptr;
    TableModel* model_ = nullptr;
    TableView* table_ = nullptr;
    QLabel* statusLabel_ = nullptr;
};

}  // namespace lanyue::ui
