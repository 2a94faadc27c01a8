// The tables' kit: a cell's roles as a view draws and a screen reader reads
// them, a box the player ticks, and sizes that follow the widest text and
// the font (a zoom), headers included.
#include "ui/widgets/table_kit.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStyle>

#include "ui/base/theme.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {
namespace {

TableContent Sample() {
    TableContent content;
    content.columns = {u"方案"_s, u"生命"_s, u"变化"_s};
    TableCell name = TextCell(u"当前"_s, u"主窗口的当前数据"_s);
    name.checked = true;
    content.cells = {
        {name, NumberCell(u"1242"_s, CellMark::Better), NumberCell(u"+12"_s, CellMark::Gain)},
        {TextCell(u"一个很长很长的方案名字"_s), NumberCell(u"75"_s),
         NumberCell(u"-3"_s, CellMark::Loss)},
    };
    return content;
}

TEST(TableKitTest, CellsGiveTheirRolesAndTheirMarks) {
    TableModel model;
    model.setContent(Sample());
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 3);
    const QModelIndex name = model.index(0, 0);
    EXPECT_EQ(name.data().toString(), u"当前"_s);
    EXPECT_EQ(name.data(Qt::ToolTipRole).toString(), u"主窗口的当前数据"_s);
    EXPECT_EQ(name.data(Qt::AccessibleDescriptionRole).toString(), u"主窗口的当前数据"_s);
    EXPECT_EQ(name.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    EXPECT_TRUE(model.flags(name) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.index(0, 1).data(Qt::CheckStateRole).isValid());

    const QModelIndex best = model.index(0, 1);
    EXPECT_TRUE(best.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(best.data(Qt::BackgroundRole).value<QBrush>().color(), ToneColour(Tone::Better));
    EXPECT_EQ(best.data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(model.index(0, 2).data(Qt::ForegroundRole).value<QBrush>().color(),
              ToneColour(Tone::Gain));
    EXPECT_EQ(model.index(1, 2).data(Qt::ForegroundRole).value<QBrush>().color(),
              ToneColour(Tone::Loss));
    EXPECT_FALSE(model.index(1, 2).data(Qt::FontRole).isValid());
    // Only the weight is set: the view's font gives the family and the size.
    QFont zoomed(u"Sans"_s, 20);
    EXPECT_EQ(best.data(Qt::FontRole).value<QFont>().resolve(zoomed).pointSize(), 20);

    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), u"生命"_s);
    // Rows are named by their first cell unless named otherwise.
    EXPECT_EQ(model.headerData(1, Qt::Vertical, Qt::DisplayRole).toString(),
              u"一个很长很长的方案名字"_s);
    TableContent named = Sample();
    named.rowNames = {u"甲"_s};
    model.setContent(named);
    EXPECT_EQ(model.headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), u"甲"_s);
    EXPECT_EQ(model.headerData(1, Qt::Vertical, Qt::DisplayRole).toString(),
              u"一个很长很长的方案名字"_s);
    // Outside the table, and past a short row: nothing, never a crash.
    named.cells[1].resize(1);
    model.setContent(named);
    EXPECT_FALSE(model.index(1, 2).data().isValid());
    EXPECT_FALSE(model.headerData(5, Qt::Vertical, Qt::DisplayRole).isValid());
}

TEST(TableKitTest, ATickIsKeptAndSaid) {
    TableModel model;
    model.setContent(Sample());
    QList<QVariantList> toggled;
    QObject::connect(&model, &TableModel::checkToggled, [&](int row, int column, bool checked) {
        toggled.append({row, column, checked});
    });
    EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    ASSERT_EQ(toggled.size(), 1);
    EXPECT_EQ(toggled[0], (QVariantList{0, 0, false}));
    EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    // A cell without a box takes no tick.
    EXPECT_FALSE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(toggled.size(), 1);
}

// Each column holds its widest text whole, at 100 % and after a zoom,
// and the headers take the view's font.
TEST(TableKitTest, ColumnsHoldTheirWidestTextAndFollowTheFont) {
    TableModel model;
    TableView view(&model, u"tblSample"_s, u"样例"_s, TableView::Sizing::FitsContents);
    model.setContent(Sample());
    for (const int pointSize : {9, 18}) {
        QFont font = view.font();
        font.setPointSize(pointSize);
        view.setFont(font);
        EXPECT_EQ(view.horizontalHeader()->font().pointSize(), pointSize);
        const QFontMetrics metrics(view.font());
        const int nameWidth = metrics.horizontalAdvance(u"一个很长很长的方案名字"_s);
        EXPECT_GT(view.columnWidth(0), nameWidth) << pointSize;
        // Whole as drawn: inside its margins and beside the grid's line.
        const int margins =
            2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) +
            (view.showGrid() ? 1 : 0);
        const int checkBox = view.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &view);
        EXPECT_GE(view.columnWidth(0), nameWidth + margins) << pointSize;
        EXPECT_GE(view.columnWidth(0), metrics.horizontalAdvance(u"当前"_s) + checkBox + margins)
            << pointSize;
        EXPECT_GE(view.columnWidth(2), metrics.horizontalAdvance(u"-3"_s) + margins) << pointSize;
        EXPECT_GE(view.horizontalHeader()->sectionSize(0),
                  view.horizontalHeader()->sectionSizeHint(0));
        EXPECT_GE(view.rowHeight(0), metrics.height()) << pointSize;
        EXPECT_EQ(view.rowHeight(0), view.rowHeight(1));
        // The view asks for all of its rows and columns.
        EXPECT_GE(view.sizeHint().width(), view.horizontalHeader()->length());
        EXPECT_GE(view.sizeHint().height(), 2 * view.rowHeight(0));
    }
    // An empty table keeps its headers and counts each column as a figure.
    view.setLeastColumnText(u"+0000"_s);
    model.setContent(TableContent{Sample().columns, {}, {}});
    QFont bold = view.font();
    bold.setBold(true);
    const int least = QFontMetrics(bold).horizontalAdvance(u"+0000"_s);
    EXPECT_GT(view.columnWidth(1), least);
    // Filled, a column of short figures is as narrow as they are (and its
    // header), whatever the least text would ask for.
    view.setLeastColumnText(u"+00000000000000"_s);
    TableContent shortFigures{{u"甲"_s}, {{NumberCell(u"+1"_s)}}, {}};
    model.setContent(shortFigures);
    EXPECT_LT(view.columnWidth(0), QFontMetrics(bold).horizontalAdvance(u"+00000000000000"_s));
}

// Before it is first shown (when its window sizes itself by it), a table
// that fits its contents asks for its headers too: the row names where it
// shows them, and the column headers.
TEST(TableKitTest, AFittedTableAsksForItsHeadersBeforeItShows) {
    TableModel model;
    TableView view(&model, u"tblSample"_s, u"样例"_s, TableView::Sizing::FitsContents);
    TableContent content = Sample();
    content.rowNames = {u"一个很长很长的行名"_s, u"乙"_s};
    model.setContent(content);
    const QSize bare = view.sizeHint();
    EXPECT_GE(bare.height(), view.horizontalHeader()->sizeHint().height() + 2 * view.rowHeight(0));
    view.showRowHeaders();
    ASSERT_FALSE(view.isVisible());
    const int names = view.fontMetrics().horizontalAdvance(u"一个很长很长的行名"_s);
    EXPECT_GE(view.sizeHint().width(), bare.width() + names);
    EXPECT_EQ(view.minimumSizeHint(), view.sizeHint());
}

// A screen reader reads the table with its column headers and row names,
// through a filter too; Tab leaves the table instead of walking its cells.
TEST(TableKitTest, AScreenReaderGetsTheTableWithItsHeaders) {
    TableModel model;
    model.setContent(Sample());
    QSortFilterProxyModel filter;
    filter.setSourceModel(&model);
    TableView view(&model, u"tblSample"_s, u"样例"_s);
    view.setModel(&filter);
    EXPECT_FALSE(view.tabKeyNavigation());
    view.show();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->text(QAccessible::Name), u"样例"_s);
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->rowCount(), 2);
    EXPECT_EQ(cells->columnCount(), 3);
    EXPECT_EQ(cells->columnDescription(1), u"生命"_s);
    EXPECT_EQ(cells->rowDescription(1), u"一个很长很长的方案名字"_s);
    QAccessibleInterface* cell = cells->cellAt(0, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), u"1242"_s);
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(test::HeaderName(place->columnHeaderCells()), u"生命"_s);
    EXPECT_EQ(test::HeaderName(place->rowHeaderCells()), u"当前"_s);
}

// A caption shown on two lines ("总伤\n上限") is heard as one word.
TEST(TableKitTest, ATwoLineCaptionIsHeardAsOne) {
    TableModel model;
    TableContent twoLines = Sample();
    twoLines.columns[1] = u"总伤\n上限"_s;
    model.setContent(twoLines);
    TableView view(&model, u"tblSample"_s, u"样例"_s);
    view.show();
    QAccessibleTableCellInterface* cell = QAccessible::queryAccessibleInterface(&view)
                                              ->tableInterface()
                                              ->cellAt(0, 1)
                                              ->tableCellInterface();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(test::HeaderName(cell->columnHeaderCells()), u"总伤上限"_s);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), u"总伤\n上限"_s);
}

}  // namespace
}  // namespace lanyue::ui
