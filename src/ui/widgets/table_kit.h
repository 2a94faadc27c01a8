// The tables of the views, on Qt's model/view. A view's content is worked out
// as plain data (TableContent, away from the window's thread where it takes
// long), handed to a TableModel in one reset, and shown by a TableView whose
// sizes are worked out once per reset from its font: rows one line high,
// each column as wide as its widest text, never a cell measured one by one.
//
// What a cell stands for besides its text (the better of two figures, a gain,
// a loss) is a mark, coloured by the theme when the cell is drawn. A screen
// reader gets the Table interface with the column headers and a name for each
// row (the row headers stay hidden where they repeat the first column).
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <cstdint>
#include <optional>

namespace lanyue::ui {

// What a cell stands for besides its text.
enum class CellMark : std::uint8_t {
    None,
    Better,  // the better of several figures: bold on the tone of "better"
    Gain,    // a change for the better: bold, in the tone of a gain
    Loss,    // a change for the worse: in the tone of a loss
};

struct TableCell {
    QString text;
    // Shown on hover and read as the cell's description by a screen reader.
    QString toolTip;
    bool number = false;  // right-aligned
    CellMark mark = CellMark::None;
    std::optional<bool> checked;  // a check box the player ticks

    friend bool operator==(const TableCell&, const TableCell&) = default;
};

// A text's width in half-width characters, counting a wide one (Han, a
// full-width form) as two and a bold one a little wider: enough to find the
// widest of many texts without shaping every one, then measure only those.
int EstimatedWidth(QStringView text, bool bold = false);

// A text's cell, and a number's.
TableCell TextCell(QString text, QString toolTip = {});
TableCell NumberCell(QString text, CellMark mark = CellMark::None);

struct TableContent {
    QStringList columns;            // the column headers
    QList<QList<TableCell>> cells;  // by row, one cell per column (a short row is padded)
    // What a screen reader names each row by; where empty, its first cell's text.
    QStringList rowNames;

    qsizetype rowCount() const { return cells.size(); }
};

class TableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TableModel(QObject* parent = nullptr);

    // Shows `content` in one reset of the model.
    void setContent(TableContent content);
    const TableContent& content() const { return content_; }
    // Null outside the table or past a short row.
    const TableCell* cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // The player ticked or cleared a cell's box.
    void checkToggled(int row, int column, bool checked);

private:
    TableContent content_;
};

// A read-only view of a TableModel (or of a proxy over one, such as a
// QSortFilterProxyModel that filters it).
class TableView : public QTableView {
    Q_OBJECT

public:
    enum class Sizing {
        Scrolls,       // takes the room its layout gives and scrolls within it
        FitsContents,  // asks for exactly its rows and columns; what holds it scrolls
        FitsColumns,   // as wide as its columns, as tall as its layout gives
    };

    // Named `objectName` for the program and `accessibleName` for a screen
    // reader; shows `model`, which stays its caller's.
    TableView(TableModel* model, const QString& objectName, const QString& accessibleName,
              Sizing sizing = Sizing::Scrolls, QWidget* parent = nullptr);

    TableModel* tableModel() const { return model_; }

    // The column that takes the room left over; a text too long for it is
    // cut with "…" (whole in its tooltip, which its content gives).
    void setElidedColumn(int column);
    // A column without a text yet as wide as this one in bold (the width a
    // figure will take, before the first figures arrive); once filled, as
    // wide as its texts.
    void setLeastColumnText(const QString& text);
    // Shows the rows' names as row headers, for a table whose first column
    // does not name its rows.
    void showRowHeaders();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Sizes the rows and columns from the font and the content.
    void fit();
    int fittedWidth(int column) const;

    TableModel* model_;
    Sizing sizing_;
    int elidedColumn_ = -1;
    QString leastColumnText_;
};

}  // namespace lanyue::ui
