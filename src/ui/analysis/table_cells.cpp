/*
 * Builds the pieces of a results table in the order a caller needs them: an empty table, then the
 * cells to put in it, then the emphasis on a cell already made.
 */
#include "ui/analysis/table_cells.h"

#include <QHeaderView>
#include <QTableWidget>

#include "ui/base/theme.h"

namespace lanyue::ui {

// `headers` must hold at least one text, since the first also becomes the accessible name.
QTableWidget* NewTable(QWidget* parent, const char* name, const QStringList& headers) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setAccessibleName(headers.first());
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // Each column as wide as its texts, none stretched over empty room.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return table;
}

// The new item has no owner until the caller hands it to a table with setItem().
QTableWidgetItem* Cell(const QString& text, bool number) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

void MarkBetter(QTableWidgetItem* item, const QString& why) {
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
    item->setBackground(ToneColour(Tone::Better));
    item->setToolTip(why);
}

}  // namespace lanyue::ui
