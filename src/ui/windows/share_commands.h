// 复制口令, 粘贴口令 and 复制结果: a window's sheet to the clipboard as its
// 配置口令 (or, for the main window, as a summary of its results), and a
// code from the clipboard back into the window once the player has seen
// what it changes. Each command answers with the line its window's status
// shows; nothing here opens a box but the confirmation.
#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/share_code.h"
#include "ui/base/sheet_history.h"

class QWidget;

namespace lanyue {
class SettingsForm;
}

namespace lanyue::ui {

// The sheet of one window as the share commands see it.
struct SharedSheet {
    ShareWindow window;
    SettingsForm& form;
    QStringList armourSets;    // the main window's set list; empty for the green window
    SheetReplacement replace;  // how the window replaces its sheet (and records the old one)
};

// Puts the sheet's code on the clipboard.
QString CopyShareCode(const SharedSheet& sheet);
// Finds a code in the clipboard's text, asks whether to apply what it changes
// (through the confirmation hook) and applies it as a load does; a text
// without a code, a damaged code or a cancel changes nothing.
QString PasteShareCode(QWidget* window, const SharedSheet& sheet);
// Puts the main window's summary of its results, with its code, on the clipboard.
QString CopyResultSummary(const SharedSheet& sheet);

// The commands' keys.
QKeySequence CopyShareCodeKeys();
QKeySequence PasteShareCodeKeys();
QKeySequence CopyResultSummaryKeys();

// Adds 复制口令 and 粘贴口令… (with `summary`, 复制结果 too) to the window's
// right-click menu and keys; each command asks `sheet` for the window's
// sheet as it is then and says what it did through `say`.
void AddShareActions(QWidget* window, std::function<SharedSheet()> sheet,
                     std::function<void(const QString&)> say, bool summary);

}  // namespace lanyue::ui
