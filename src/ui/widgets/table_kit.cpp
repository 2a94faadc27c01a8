/*
 * Turns a plain table of cells into Qt model data and sizes the view that shows it. setContent
 * swaps the whole content inside a model reset, and the view answers that reset by running fit,
 * which works out one row height and a width per column. To keep this quick for long tables, a
 * column's texts are first ranked by a rough character count, and only the leading few are
 * measured through the delegate. Size hints are then summed from the header sections, so fit must
 * have run before they mean anything. Marks on cells become fonts and colours only when the view
 * asks for them.
 */
#include "ui/widgets/table_kit.h"

#include <QBrush>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <array>

#include "ui/base/theme.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

// So many of a column's texts are measured: those that look widest.
constexpr std::size_t kMeasured = 3;

// A cell's, by its text and its weight.
int CellWidth(const TableCell& cell) {
    // The same two marks are drawn bold by TableModel::data under Qt::FontRole. If one list
    // changes, the other must follow, or the ranking would underrate bold cells.
    return EstimatedWidth(cell.text, cell.mark == CellMark::Better || cell.mark == CellMark::Gain);
}

}  // namespace

// Gives a ranking figure, not pixels. "总伤12" counts 2+2+1+1 = 6, and in bold 6 + 6/8 + 1 = 7. The
// added 1 keeps a bold text ahead of the same text in normal weight even when the division gives
// 0.
int EstimatedWidth(QStringView text, bool bold) {
    int width = 0;
    // Counts UTF-16 units, so a character stored as a surrogate pair counts as 4: both halves lie
    // above 0x2E80.
    for (const QChar c : text) width += c.unicode() >= 0x2E80 ? 2 : 1;
    return bold ? width + width / 8 + 1 : width;
}

TableCell TextCell(QString text, QString toolTip) {
    TableCell cell;
    cell.text = std::move(text);
    cell.toolTip = std::move(toolTip);
    return cell;
}

TableCell NumberCell(QString text, CellMark mark) {
    TableCell cell;
    cell.text = std::move(text);
    cell.number = true;
    cell.mark = mark;
    return cell;
}

TableModel::TableModel(QObject* parent) : QAbstractTableModel(parent) {}

// The reset drops every index and selection that views hold. Its end raises modelReset, on which
// TableView sizes itself again, so content_ must be fully in place before endResetModel.
void TableModel::setContent(TableContent content) {
    beginResetModel();
    content_ = std::move(content);
    endResetModel();
}

// The column is checked against the length of its own row, not against the headers, which is what
// makes short rows harmless to data, flags and setData. The pointer leads into content_ and must
// not be kept across setContent or setData.
const TableCell* TableModel::cell(int row, int column) const {
    if (row < 0 || row >= content_.cells.size() || column < 0) return nullptr;
    const QList<TableCell>& cells = content_.cells[row];
    return column < cells.size() ? &cells[column] : nullptr;
}

// A valid parent means a cell, and the cells of a flat table have no children, so the answer there
// is 0. columnCount follows the same rule.
int TableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(content_.cells.size());
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(content_.columns.size());
}

// An invalid index has row and column -1, so it ends at the null check together with cells missing
// from a short row; both give an empty variant.
QVariant TableModel::data(const QModelIndex& index, int role) const {
    const TableCell* cell = this->cell(index.row(), index.column());
    if (!cell) return {};
    switch (role) {
        case Qt::DisplayRole:
            return cell->text;
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            return cell->toolTip.isEmpty() ? QVariant() : QVariant(cell->toolTip);
        case Qt::TextAlignmentRole:
            return cell->number ? QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter)
                                : QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::FontRole:
            // Only the weight is set, so the view's (zoomed) font gives the rest.
            if (cell->mark == CellMark::Better || cell->mark == CellMark::Gain) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::ForegroundRole:
            if (cell->mark == CellMark::Gain) return QBrush(ToneColour(Tone::Gain));
            if (cell->mark == CellMark::Loss) return QBrush(ToneColour(Tone::Loss));
            return {};
        case Qt::BackgroundRole:
            if (cell->mark == CellMark::Better) return QBrush(ToneColour(Tone::Better));
            return {};
        // Three states: no value means no box at all, false an empty box, true a ticked one. An
        // empty variant, not Qt::Unchecked, is what keeps the box from being drawn.
        case Qt::CheckStateRole:
            if (!cell->checked) return {};
            return *cell->checked ? Qt::Checked : Qt::Unchecked;
        default:
            return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A caption on two lines ("总伤\n上限") is heard as one word.
    if (role == Qt::AccessibleTextRole && orientation == Qt::Horizontal && section >= 0 &&
        section < content_.columns.size() && content_.columns[section].contains(u'\n'))
        return QString(content_.columns[section]).remove(u'\n');
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal) {
        if (section >= 0 && section < content_.columns.size()) return content_.columns[section];
        return {};
    }
    if (section < 0 || section >= content_.cells.size()) return {};
    // A row is named by its entry in rowNames if there is one and it is not empty, else by the
    // text of its first cell. rowNames may therefore be shorter than the rows.
    if (section < content_.rowNames.size() && !content_.rowNames[section].isEmpty())
        return content_.rowNames[section];
    const TableCell* first = cell(section, 0);
    return first ? first->text : QString();
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    const TableCell* cell = this->cell(index.row(), index.column());
    if (!cell) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only a cell that holds a check value can be ticked; without this flag the delegate ignores
    // clicks on the box.
    if (cell->checked) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// Takes nothing but check states, and only for cells that already have a box, so an edit can never
// add one. Texts change through setContent alone.
bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole) return false;
    const TableCell* found = cell(index.row(), index.column());
    if (!found || !found->checked) return false;
    // Anything other than Qt::Checked, a partial state included, is stored as cleared.
    const bool checked = value.value<Qt::CheckState>() == Qt::Checked;
    content_.cells[index.row()][index.column()].checked = checked;
    // The views are told before the listeners of checkToggled, and the new state is already stored
    // when either signal runs. The indexes are not used to reach content_ after this point.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit checkToggled(index.row(), index.column(), checked);
    return true;
}

// All header modes and policies are set before the first fit, since fit relies on them. After
// that, each reset of the model leads back to fit through the connection made here.
TableView::TableView(TableModel* model, const QString& objectName, const QString& accessibleName,
                     Sizing sizing, QWidget* parent)
    : QTableView(parent), model_(model), sizing_(sizing) {
    setObjectName(objectName);
    setAccessibleName(accessibleName);
    setModel(model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Tab leaves the table, as it leaves any other control; the arrows move
    // between its cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    // The row headers repeat the first column; they stay for a screen reader.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The style's own minimum could be taller than one line and would override the height that fit
    // sets.
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    if (sizing_ != Sizing::Scrolls) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // With the Maximum policy the size hint is also the upper limit, so a layout does not
        // stretch the table past its columns, or past its rows when it fits its contents.
        setSizePolicy(QSizePolicy::Maximum, sizing_ == Sizing::FitsContents
                                                ? QSizePolicy::Maximum
                                                : QSizePolicy::Expanding);
    }
    if (sizing_ == Sizing::FitsContents) setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(model_, &QAbstractItemModel::modelReset, this, &TableView::fit);
    fit();
}

// The default of -1 matches no column. fit also returns a formerly elided column to its measured
// width.
void TableView::setElidedColumn(int column) {
    elidedColumn_ = column;
    fit();
}

void TableView::setLeastColumnText(const QString& text) {
    leastColumnText_ = text;
    fit();
}

void TableView::showRowHeaders() {
    verticalHeader()->show();
    updateGeometry();
}

// The base class handles the event first, so fit measures with the new font or style. fit sets
// fonts on the headers only, not on the view, so it does not raise this event here again.
void TableView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fit();
}

// Takes the largest of the header's hint, the placeholder text while the column has no text, and
// the delegate's hints for the kept candidates. The header's hint depends on the header's font,
// which fit sets first.
int TableView::fittedWidth(int column) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int width = horizontalHeader()->sectionSizeHint(column);
    const QList<QList<TableCell>>& rows = model_->content().cells;
    const bool filled =
        std::any_of(rows.begin(), rows.end(), [column](const QList<TableCell>& row) {
            return column < row.size() && !row[column].text.isEmpty();
        });
    if (!filled && !leastColumnText_.isEmpty()) {
        QStyleOptionViewItem least = option;
        // Measured in bold because the figures to come may be marked bold; a normal weight would
        // leave the column too narrow for them.
        least.font.setBold(true);
        least.fontMetrics = QFontMetrics(least.font);
        least.text = leastColumnText_;
        least.features |= QStyleOptionViewItem::HasDisplay;
        width = std::max(
            width,
            style()->sizeFromContents(QStyle::CT_ItemViewItem, &least, QSize(), this).width());
    }
    // The few texts that look widest, measured as the delegate draws them.
    std::array<std::pair<int, int>, kMeasured> widest{};  // (estimate, row), widest first
    // Row -1 marks an unused place. The estimate of -1 lets even an empty cell, estimated at 0,
    // take one.
    widest.fill({-1, -1});
    for (int row = 0; row < rows.size(); ++row) {
        if (column >= rows[row].size()) continue;
        const std::pair<int, int> candidate{CellWidth(rows[row][column]), row};
        // The last place holds the smallest estimate kept, so one comparison rejects most cells.
        // Estimates 4, 9, 6, 7 leave 9, 7, 6: the 7 replaces the 4. An equal estimate does not
        // replace an earlier one.
        if (candidate.first <= widest.back().first) continue;
        widest.back() = candidate;
        std::sort(widest.begin(), widest.end(), std::greater<>());
    }
    for (const auto& [estimate, row] : widest) {
        // Unused places sort last, so the first one ends the list.
        if (row < 0) break;
        width =
            std::max(width, itemDelegate()->sizeHint(option, model_->index(row, column)).width());
    }
    // The grid's line takes a pixel of each cell: without it the widest text
    // is cut by a pixel and ends in "…".
    return width + (showGrid() ? 1 : 0);
}

// Must run again whenever the font, style, content or elided column changes. The header fonts come
// first, because both the column widths and the size hints are taken from the headers.
void TableView::fit() {
    // Set on the headers themselves: they do not follow the view's font.
    horizontalHeader()->setFont(font());
    verticalHeader()->setFont(font());

    // One line of text, with a check box where a column has one.
    QStyleOptionViewItem line;
    initViewItemOption(&line);
    // A fixed sample of a wide character and a digit stands for all texts, so the row height
    // depends on the font and style and not on the content.
    line.text = u"国0"_s;
    line.features |= QStyleOptionViewItem::HasDisplay;
    bool anyChecked = false;
    for (const QList<TableCell>& row : model_->content().cells) {
        anyChecked = std::any_of(row.begin(), row.end(),
                                 [](const TableCell& cell) { return cell.checked.has_value(); });
        if (anyChecked) break;
    }
    // A check box can be taller than the text. One box anywhere raises all rows, which keeps them
    // equal.
    if (anyChecked) line.features |= QStyleOptionViewItem::HasCheckIndicator;
    const int rowHeight =
        style()->sizeFromContents(QStyle::CT_ItemViewItem, &line, QSize(), this).height() +
        (showGrid() ? 1 : 0);
    verticalHeader()->setDefaultSectionSize(rowHeight);

    QHeaderView* header = horizontalHeader();
    for (int column = 0; column < model_->columnCount(); ++column) {
        if (column == elidedColumn_) {
            header->setSectionResizeMode(column, QHeaderView::Stretch);
            continue;
        }
        // Sets the mode back first, since a column that was elided before is still in Stretch
        // mode, where its width is not its own to set.
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        header->resizeSection(column, fittedWidth(column));
    }
    updateGeometry();
}

QSize TableView::sizeHint() const {
    if (sizing_ == Sizing::Scrolls) return QTableView::sizeHint();
    // From the headers' own hints, not their geometry nor their visibility,
    // which are only set once the view is first shown: the window sizes itself
    // by this before then.
    const int frame = 2 * frameWidth();
    // The sum of the column widths that fit has set. With the frame, and the row headers when they
    // are shown, this is the whole width.
    int width = frame + horizontalHeader()->length();
    if (!verticalHeader()->isHidden()) width += verticalHeader()->sizeHint().width();
    if (sizing_ == Sizing::FitsColumns) {
        // Room for the scroll bar is kept even when it is not showing, so its appearance does not
        // cover part of the last column.
        return QSize(width + verticalScrollBar()->sizeHint().width(),
                     QTableView::sizeHint().height());
    }
    // With a frame of 1, 20 rows of 24 and a header of 30, the height is 2 + 480 + 30 = 512.
    int height = frame + verticalHeader()->length();
    if (!horizontalHeader()->isHidden()) height += horizontalHeader()->sizeHint().height();
    return QSize(width, height);
}

QSize TableView::minimumSizeHint() const {
    // Both scroll bars are off in this mode, so a smaller table would hide rows with no way to
    // reach them.
    if (sizing_ == Sizing::FitsContents) return sizeHint();
    return QTableView::minimumSizeHint();
}

}  // namespace lanyue::ui
