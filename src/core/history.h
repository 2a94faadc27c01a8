// 历史: every sheet a window wrote to a settings file, and every sheet that
// a load, a 口令, a 方案, the planner or a restore replaced, kept in a file
// beside config.txt (config.history, GreenConfig.history) with its time,
// what wrote it and its figures (the main window's twelve, the green
// window's projected values), the newest kHistoryLimit of them.
//
// Each write replaces the whole file in one step (core/file_io.h), so a kill
// or a full disk at any moment leaves either the old history or the new one,
// never a damaged one, and an entry once listed is never lost to a failed
// write. The format is in docs/files.md.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/share_code.h"

namespace lanyue {

inline constexpr int kHistoryLimit = 1000;

// "config.history" or "GreenConfig.history".
QString HistoryFileName(ShareWindow window);
// The history of a window in `folder`.
QString HistoryPath(ShareWindow window, const QString& folder);

struct HistoryEntry {
    QDateTime time;      // local, with its offset from UTC, to the second
    QString what;        // what wrote it: "计算", "保存配置", "装载配置前", ...
    QStringList values;  // the twelve figures (x for each when the sheet stops), or the eleven
                         // projected values
    QByteArray file;     // the settings file's bytes, as written (GBK, CR LF)

    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

// The entries of a history file, oldest first; a missing file holds none.
// Lines that are not entries (a hand's edit) are passed over. Raises
// "Cannot open file %s" for a file that cannot be read, or that a later
// version of the program wrote.
QList<HistoryEntry> ReadHistory(const QString& path);

// Adds the entry after the others, dropping the oldest beyond `limit`, and
// replaces the file in one step. Raises "Cannot open file %s" as ReadHistory
// does (the file then stays as it is), or "Cannot create file %s".
void AppendHistory(const QString& path, const HistoryEntry& entry, int limit = kHistoryLimit);

// The entry of a sheet of `window` whose settings file is `file`: its values
// are those of the sheet that file loads onto the designed values.
HistoryEntry SheetHistoryEntry(ShareWindow window, const QString& what, const QByteArray& file,
                               const QDateTime& time = QDateTime::currentDateTime());

// The bytes a save writes for the form into a new file; raises the save's
// error for a value it cannot hold.
QByteArray SheetFileBytes(const class SettingsForm& form);

}  // namespace lanyue
