// 历史: every sheet a window wrote to a settings file, and every sheet that
// a load, a 口令, a 方案, the planner or a restore replaced, kept in a file
// beside config.txt (config.history, GreenConfig.history) with its time,
// what wrote it and its figures (the main window's twelve, the green
// window's projected values), the newest kHistoryLimit of them.
//
// An entry goes in as one line appended to the file, with a check of its own
// bytes, so that a line torn by a kill or damaged on the disk is known and
// passed over, and an entry once listed is never lost to a failed write. Now
// and then a compaction drops the oldest by replacing the whole file in one
// step (core/file_io.h). Writers of one file, in any process, take turns by a
// lock beside it; readers take none. The format is in docs/files.md.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/share_code.h"

namespace lanyue {

inline constexpr int kHistoryLimit = 1000;
// The file stays within this many bytes, well under what a read takes in
// (kMaxTextFileBytes); a compaction keeps the newest entries that fit in
// kHistoryKeptBytes, so that one does not follow at each write.
inline constexpr qint64 kHistoryByteCap = 32 * 1024 * 1024;
inline constexpr qint64 kHistoryKeptBytes = 24 * 1024 * 1024;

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

struct HistoryRead {
    QList<HistoryEntry> entries;  // oldest first, the newest kHistoryLimit
    int damaged = 0;              // lines meant as entries that failed their check or parse
};

// The entries of a history file; a missing file holds none. Raises "Cannot
// open file %s" for a file that cannot be read, and a message of its own
// for a file that is no history or that a later version wrote.
HistoryRead ReadHistory(const QString& path);

// «历史中有 N 条记录已损坏，已略过»
QString DamagedEntriesText(int damaged);
// What a window or lanyue-cli says when ReadHistory raised `message`.
QString UnreadableHistoryText(const QString& message);

struct HistoryAppend {
    bool added = false;  // false: the newest entry holds the same settings file already
    QString notice;      // what the player should hear of besides (a file moved aside)
};

// Adds the entry after the others; past `limit` and a tenth, or past
// kHistoryByteCap, the oldest go so that the newest `limit` stay. An entry
// whose settings file is byte for byte the newest entry's adds nothing. A
// file that is no history is moved aside (to «<name>.bad-<time>») and a new
// history begun, said in the notice. Raises, in the player's words and with
// why, «无法写入历史文件 PATH：磁盘已满» when the entry does not reach the disk
// (the file then holds what it held), «无法读取历史文件 PATH：…» when the file
// cannot be read for a compaction, and a message of its own for a later
// version's file (never written over) or a lock that another writer keeps.
HistoryAppend AppendHistory(const QString& path, const HistoryEntry& entry,
                            int limit = kHistoryLimit);

// The entry of a sheet of `window` whose settings file is `file`: its values
// are those of the sheet that file loads onto the designed values.
HistoryEntry SheetHistoryEntry(ShareWindow window, const QString& what, const QByteArray& file,
                               const QDateTime& time = QDateTime::currentDateTime());

// The bytes a save writes for the form into a new file; raises the save's
// error for a value it cannot hold.
QByteArray SheetFileBytes(const class SettingsForm& form);

}  // namespace lanyue
