// The tables of 分析's views: a read-only table with its columns as wide as
// their texts, its cells (numbers to the right), and the mark of the better
// figure, in bold on the tone of "better" and said in its tooltip.
#pragma once

#include <QString>
#include <QStringList>

class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace lanyue::ui {

// Named for a screen reader after its first column's header.
QTableWidget* NewTable(QWidget* parent, const char* name, const QStringList& headers);
QTableWidgetItem* Cell(const QString& text, bool number = false);
// `why` is what the tooltip says of it ("较高").
void MarkBetter(QTableWidgetItem* item, const QString& why);

}  // namespace lanyue::ui
