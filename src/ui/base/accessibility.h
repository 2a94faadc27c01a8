// What a screen reader needs beyond the controls' own names: lines that
// report a window's state, table rows named as a player reads them, and the
// keys that move between the windows.
#pragma once

#include <QKeySequence>

class QLabel;
class QTableWidget;
class QWidget;

namespace lanyue::ui {

// A line that reports what a window has done or is doing
// ("已按主窗口的当前数据更新。"): a screen reader hears it as a status bar, by
// its text, and is told each time the text changes.
void MarkStatusLine(QLabel* label);

// Names a table's rows by their first column, as a player reads them: the
// row headers, which stay hidden, repeat it. Called after each fill.
void NameRowsByFirstColumn(QTableWidget* table);

// From the main window to 分析, and back from any other window.
QKeySequence OpenAnalysisKeys();
QKeySequence MainWindowKeys();

// Ctrl+Shift+M in `window` brings `main` to the front with the focus.
void AddMainWindowKeys(QWidget* window, QWidget* main);

}  // namespace lanyue::ui
