/*
 * Turns a sheet into a history entry and appends it to the window's history file; a write that
 * fails with an Error comes back as text for the caller to show.
 */
#include "ui/base/sheet_history.h"

#include "core/history.h"
#include "core/numeric.h"
#include "core/settings_file.h"
#include "core/settings_location.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

QString Record(ShareWindow window, const HistoryEntry& entry) {
    try {
        return AppendHistory(HistoryPath(window, SettingsFolder()), entry).notice;
    } catch (const Error& error) {
        return u"历史记录未能写入："_s + ErrorBoxText(error.message());
    }
}

}  // namespace

QString RecordWrittenSheet(ShareWindow window, const QString& what, const QByteArray& written) {
    return Record(window, SheetHistoryEntry(window, what, written));
}

QString RecordReplacedSheet(ShareWindow window, const QString& what, const SettingsForm& form) {
    QByteArray bytes;
    // Making the bytes can fail before Record() and its own try are reached, so the Error is
    // caught here with the same wording, and nothing is recorded.
    try {
        bytes = SheetFileBytes(form);
    } catch (const Error& error) {
        return u"历史记录未能写入："_s + ErrorBoxText(error.message());
    }
    return Record(window, SheetHistoryEntry(window, what + u"前"_s, bytes));
}

}  // namespace lanyue::ui
