#include "core/history.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <algorithm>
#include <optional>

#include "core/character_calc.h"
#include "core/failure_reason.h"
#include "core/fields.h"
#include "core/file_io.h"
#include "core/green_calc.h"
#include "core/memory_form.h"
#include "core/numeric.h"
#include "core/settings_file.h"

using namespace Qt::StringLiterals;

namespace lanyue {

namespace {

// The first line: the format and its version. Version 1 (no checks, each
// write a whole-file replace) is still read; its first write turns it into
// version 2.
constexpr QByteArrayView kHeader = "LYH2\n";
constexpr QByteArrayView kVersion1 = "LYH1";
constexpr QByteArrayView kVersion2 = "LYH2";
constexpr int kVersion = 2;
// Enough of the file's start to know what it is.
constexpr qint64 kHeadBytes = 32;

// An entry line's check: the first 16 hex digits (64 bits) of the BLAKE2b
// (256) of the bytes after it. A line cut short or changed on the disk
// passes with a chance of one in 2^64; a CRC-16 (qChecksum) would let one
// in 65,536 through, too many for a history cut at any byte. BLAKE2b is
// the fastest of Qt's hashes of that strength here: a compaction checks
// 1,100 lines in 1.5 ms, where SHA-256 takes 4 ms.
constexpr qsizetype kCheckDigits = 16;

// How long a writer waits for another one (a compaction takes milliseconds);
// the lock of a process that died goes at once (core/file_io.h).
constexpr int kLockWaitMs = 5000;

// The file holds up to a tenth more than the limit between compactions.
int CompactionAt(int limit) { return limit + std::max(1, limit / 10); }

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

QString LaterVersionMessage(const QString& path) {
    return u"历史文件 %1 由较新版本的澜岳写成"_s.arg(Native(path));
}

QString NotHistoryMessage(const QString& path) {
    return u"历史文件 %1 已损坏（不是澜岳的历史），下一次记录时会移到一旁"_s.arg(Native(path));
}

QByteArray Encoded(const QString& text) { return text.toUtf8().toPercentEncoding(); }
QString Decoded(QByteArrayView bytes) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes.toByteArray()));
}

// An entry's four fields, as version 1 wrote a whole line.
QByteArray EntryFields(const HistoryEntry& entry) {
    QByteArrayList values;
    for (const QString& value : entry.values) values << Encoded(value);
    return entry.time.toString(Qt::ISODate).toLatin1() + '\t' + Encoded(entry.what) + '\t' +
           values.join(' ') + '\t' + entry.file.toBase64();
}

std::optional<HistoryEntry> ParseFields(QByteArrayView line) {
    const QList<QByteArray> fields = line.toByteArray().split('\t');
    if (fields.size() != 4) return std::nullopt;
    HistoryEntry entry;
    entry.time = QDateTime::fromString(QString::fromLatin1(fields[0]), Qt::ISODate);
    if (!entry.time.isValid()) return std::nullopt;
    entry.what = Decoded(fields[1]);
    if (!fields[2].isEmpty())
        for (const QByteArray& value : fields[2].split(' ')) entry.values << Decoded(value);
    const auto file =
        QByteArray::fromBase64Encoding(fields[3], QByteArray::AbortOnBase64DecodingErrors);
    if (!file) return std::nullopt;
    entry.file = *file;
    return entry;
}

QByteArray Check(QByteArrayView fields) {
    return QCryptographicHash::hash(fields, QCryptographicHash::Blake2b_256)
        .toHex()
        .first(kCheckDigits);
}

// A version 2 line, without its line feed.
QByteArray EntryLine(const HistoryEntry& entry) {
    const QByteArray fields = EntryFields(entry);
    return Check(fields) + '\t' + fields;
}

bool PassesItsCheck(QByteArrayView line) {
    return line.size() > kCheckDigits && line[kCheckDigits] == '\t' &&
           line.first(kCheckDigits) == Check(line.sliced(kCheckDigits + 1));
}

std::optional<HistoryEntry> ParseLine(QByteArrayView line) {
    if (!PassesItsCheck(line)) return std::nullopt;
    return ParseFields(line.sliced(kCheckDigits + 1));
}

enum class Kind { Empty, Version1, Version2, Later, NotHistory };

// What a file is, from its first kHeadBytes (or the whole of a shorter one).
// A start of the header and no more is a first write cut short: a history
// not yet begun.
Kind KindOf(QByteArrayView head) {
    const qsizetype end = head.indexOf('\n');
    if (end < 0 && kHeader.startsWith(head)) return Kind::Empty;
    const QByteArrayView first = end < 0 ? head : head.first(end);
    if (first == kVersion1) return Kind::Version1;
    if (first == kVersion2) return Kind::Version2;
    const QByteArrayView number = first.startsWith("LYH") ? first.sliced(3) : QByteArrayView();
    const bool digits =
        !number.isEmpty() && number[0] != '0' &&
        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits && (number.size() > 4 || number.toInt() > kVersion)) return Kind::Later;
    return Kind::NotHistory;
}

// Version 1: lines of four fields; others (a hand's edit) are passed over.
// The lines of a body, newest last, without their line feeds.
QList<QByteArrayView> BodyLines(QByteArrayView body) {
    QList<QByteArrayView> lines;
    for (qsizetype at = 0; at < body.size();) {
        const qsizetype end = body.indexOf('\n', at);
        lines.append(body.sliced(at, (end < 0 ? body.size() : end) - at));
        if (end < 0) break;
        at = end + 1;
    }
    return lines;
}

// The newest kHistoryLimit entries that `parse` makes of the lines, read
// from the newest back: a file of many more costs what the listed ones do.
// Lines it leaves (nullopt from `counts`) are no entries at all.
template <typename Counts, typename Parse>
void ReadNewest(QByteArrayView body, HistoryRead* read, Counts counts, Parse parse) {
    const QList<QByteArrayView> lines = BodyLines(body);
    for (qsizetype i = lines.size() - 1; i >= 0 && read->entries.size() < kHistoryLimit; --i) {
        if (!counts(lines[i])) continue;
        if (std::optional<HistoryEntry> entry = parse(lines[i]))
            read->entries.append(*std::move(entry));
        else
            ++read->damaged;
    }
    std::reverse(read->entries.begin(), read->entries.end());
}

void ReadVersion1(QByteArrayView body, HistoryRead* read) {
    ReadNewest(
        body, read, [](QByteArrayView line) { return line.count('\t') == 3; },
        [](QByteArrayView line) { return ParseFields(line); });
}

// Version 2: each line an entry that passes its check. The last line may
// lack its line feed: a write cut short, listed only when it is whole but
// for that line feed.
template <typename Take>
void ForEachLine(QByteArrayView body, Take take) {
    for (qsizetype at = 0; at < body.size();) {
        const qsizetype end = body.indexOf('\n', at);
        const QByteArrayView line = body.sliced(at, (end < 0 ? body.size() : end) - at);
        if (!line.isEmpty()) take(line);
        if (end < 0) break;
        at = end + 1;
    }
}

void ReadVersion2(QByteArrayView body, HistoryRead* read) {
    ReadNewest(
        body, read, [](QByteArrayView line) { return !line.isEmpty(); },
        [](QByteArrayView line) { return ParseLine(line); });
}

// What a compaction keeps of version 2: the lines that pass their check
// (which this program wrote whole), each with its line feed.
QList<QByteArray> CheckedLines(QByteArrayView body) {
    QList<QByteArray> lines;
    ForEachLine(body, [&lines](QByteArrayView line) {
        if (PassesItsCheck(line)) lines.append(line.toByteArray() + '\n');
    });
    return lines;
}

// The lines after the header, of at most what a read takes in: of a larger
// file (a hand's doing, or version 1 grown past it), the newest lines.
QByteArray Body(const AppendFile& file) {
    const qint64 from = std::max<qint64>(0, file.size() - kMaxTextFileBytes);
    const QByteArray bytes = file.read(from, file.size() - from);
    return bytes.sliced(bytes.indexOf('\n') + 1);
}

// The newest of `lines` (each with its line feed) up to `limit` and
// kHistoryKeptBytes, as a whole file.
QByteArray KeptFile(const QList<QByteArray>& lines, int limit) {
    qsizetype first = lines.size();
    qint64 bytes = kHeader.size();
    while (first > 0 && lines.size() - first < limit &&
           bytes + lines[first - 1].size() <= kHistoryKeptBytes)
        bytes += lines[--first].size();
    QByteArray file = kHeader.toByteArray();
    file.reserve(bytes);
    for (qsizetype i = first; i < lines.size(); ++i) file += lines[i];
    return file;
}

// Where the file's last line feed ends, the line before it, and what follows
// it (nothing, unless a write was cut short).
struct Tail {
    qint64 end = 0;
    QByteArray last;
    QByteArray after;
};

Tail ReadTail(const AppendFile& file) {
    for (qint64 chunk = 4096;; chunk *= 2) {
        const qint64 from = std::max<qint64>(0, file.size() - chunk);
        const QByteArray bytes = file.read(from, file.size() - from);
        const qsizetype last = bytes.lastIndexOf('\n');
        const qsizetype before = last > 0 ? bytes.lastIndexOf('\n', last - 1) : -1;
        if (before < 0 && from > 0) continue;
        if (last < 0) return {0, {}, bytes};
        return {from + last + 1, bytes.sliced(before + 1, last - before - 1),
                bytes.sliced(last + 1)};
    }
}

// The line feeds in the file up to `end`, counted once and then only in
// what the same file gained since, so that an append reads just its own
// line. Another file under the name (a compaction) is counted afresh; a
// count gone wrong (a hand's edit) only moves the next compaction.
qint64 LineFeeds(const QString& path, const AppendFile& file, qint64 end) {
    struct Counted {
        QByteArray identity;
        qint64 size = 0;
        qint64 lineFeeds = 0;
    };
    static QMutex mutex;
    static QHash<QString, Counted> counts;
    const QMutexLocker locker(&mutex);
    Counted& counted = counts[path];
    if (counted.identity != file.identity() || counted.size > end)
        counted = {file.identity(), 0, 0};
    while (counted.size < end) {
        const QByteArray bytes =
            file.read(counted.size, std::min<qint64>(end - counted.size, 1 << 20));
        if (bytes.isEmpty()) break;
        counted.lineFeeds += bytes.count('\n');
        counted.size += bytes.size();
    }
    return counted.lineFeeds;
}

// A file that is no history keeps its bytes under a name of its own beside it.
QString MoveAside(const QString& path) {
    const QString stem =
        path + u".bad-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    for (int n = 1; n <= 100; ++n) {
        const QString aside = n == 1 ? stem : stem + u'-' + QString::number(n);
        const QFileInfo taken(aside);
        if (!taken.exists() && !taken.isSymLink() && QFile::rename(path, aside)) return aside;
    }
    throw Error(CannotCreateFileMessage(path));
}

HistoryAppend AppendVersion2(const QString& path, AppendFile& file, const QByteArray& line,
                             const HistoryEntry& entry, int limit) {
    const Tail tail = ReadTail(file);
    // A last line cut short is cut away before the new one, unless it lacks
    // only its line feed: then it is listed, and the new line gets its own.
    const bool wholeAfter = !tail.after.isEmpty() && PassesItsCheck(tail.after);
    if (const std::optional<HistoryEntry> newest = ParseLine(wholeAfter ? tail.after : tail.last))
        if (newest->file == entry.file) return {};
    // The header's line feed and one for each line after it, the new one too.
    const qint64 lines = LineFeeds(path, file, tail.end) + (wholeAfter ? 1 : 0);
    if (lines > CompactionAt(limit) || file.size() + line.size() + 1 > kHistoryByteCap) {
        QList<QByteArray> kept = CheckedLines(Body(file));
        kept.append(line);
        file.close();
        ReplaceTextFile(path, KeptFile(kept, limit));
        return {true, {}};
    }
    if (wholeAfter) {
        file.append(QByteArray('\n' + line));
    } else {
        if (!tail.after.isEmpty()) file.truncate(tail.end);
        file.append(line);
    }
    LineFeeds(path, file, file.size());
    return {true, {}};
}

HistoryAppend ConvertVersion1(const QString& path, AppendFile& file, const QByteArray& line,
                              const HistoryEntry& entry, int limit) {
    HistoryRead read;
    ReadVersion1(Body(file), &read);
    file.close();
    if (!read.entries.isEmpty() && read.entries.last().file == entry.file) return {};
    QList<QByteArray> lines;
    for (const HistoryEntry& old : read.entries) lines.append(EntryLine(old) + '\n');
    lines.append(line);
    ReplaceTextFile(path, KeptFile(lines, limit));
    return {true, {}};
}

}  // namespace

QString HistoryFileName(ShareWindow window) {
    return window == ShareWindow::Main ? u"config.history"_s : u"GreenConfig.history"_s;
}

QString HistoryPath(ShareWindow window, const QString& folder) {
    return folder + u'/' + HistoryFileName(window);
}

QString DamagedEntriesText(int damaged) {
    return u"历史中有 %1 条记录已损坏，已略过"_s.arg(damaged);
}

QString UnreadableHistoryText(const QString& message) {
    return u"无法读取历史："_s + ErrorBoxText(message);
}

HistoryRead ReadHistory(const QString& path) {
    HistoryRead read;
    if (!QFileInfo::exists(path)) return read;
    QByteArray bytes;
    try {
        bytes = ReadTextFile(path);
    } catch (const Error&) {
        throw Error(u"历史文件 %1：%2"_s.arg(Native(path), ReadProblem(path)));
    }
    const QByteArrayView body = QByteArrayView(bytes).sliced(bytes.indexOf('\n') + 1);
    switch (KindOf(bytes)) {
        case Kind::Empty:
            return read;
        case Kind::Later:
            throw Error(LaterVersionMessage(path));
        case Kind::NotHistory:
            throw Error(NotHistoryMessage(path));
        case Kind::Version1:
            ReadVersion1(body, &read);
            break;
        case Kind::Version2:
            ReadVersion2(body, &read);
            break;
    }
    if (read.entries.size() > kHistoryLimit)
        read.entries.remove(0, read.entries.size() - kHistoryLimit);
    return read;
}

namespace {

HistoryAppend Append(const QString& path, const HistoryEntry& entry, int limit);

}  // namespace

HistoryAppend AppendHistory(const QString& path, const HistoryEntry& entry, int limit) {
    try {
        return Append(path, entry, limit);
    } catch (const Error& error) {
        // The file layer's words are those of the settings files; 历史 says why.
        const std::optional<FileFailure> failure = FileFailureOf(error.message(), path);
        if (!failure) throw;
        throw Error((failure->reading ? u"无法读取历史文件 %1：%2"_s : u"无法写入历史文件 %1：%2"_s)
                        .arg(Native(path), failure->reason));
    }
}

namespace {

HistoryAppend Append(const QString& path, const HistoryEntry& entry, int limit) {
    const QByteArray line = EntryLine(entry) + '\n';
    if (kHeader.size() + line.size() > kHistoryKeptBytes)
        throw Error(u"这张表的设置文件太大，历史记不下"_s);
    WriterLock lock(path + u".lock"_s);
    switch (lock.lock(kLockWaitMs)) {
        case WriterLock::Result::Locked:
            break;
        case WriterLock::Result::Busy:
            throw Error(u"历史文件 %1 正由另一个澜岳写入"_s.arg(Native(path)));
        case WriterLock::Result::Failed:
            throw Error(CannotCreateFileMessage(path));
    }
    AppendFile file(path);
    if (!file.isOpen()) {
        ReplaceTextFile(path, kHeader.toByteArray() + line);
        return {true, {}};
    }
    switch (KindOf(file.read(0, kHeadBytes))) {
        case Kind::Later:
            throw Error(LaterVersionMessage(path));
        case Kind::NotHistory: {
            file.close();
            const QString aside = MoveAside(path);
            ReplaceTextFile(path, kHeader.toByteArray() + line);
            return {true, u"历史文件已损坏，已移到 %1，新的历史已开始"_s.arg(
                              QFileInfo(aside).fileName())};
        }
        case Kind::Empty:
            file.close();
            ReplaceTextFile(path, kHeader.toByteArray() + line);
            return {true, {}};
        case Kind::Version1:
            return ConvertVersion1(path, file, line, entry, limit);
        case Kind::Version2:
            break;
    }
    return AppendVersion2(path, file, line, entry, limit);
}

}  // namespace

HistoryEntry SheetHistoryEntry(ShareWindow window, const QString& what, const QByteArray& file,
                               const QDateTime& time) {
    HistoryEntry entry;
    // To the second, with the offset written out: what the file keeps.
    const QDateTime local = time.toLocalTime();
    entry.time = QDateTime(local.date(),
                           QTime(local.time().hour(), local.time().minute(), local.time().second()),
                           Qt::OffsetFromUTC, local.offsetFromUtc());
    entry.what = what;
    entry.file = file;
    MemoryForm sheet(ShareFields(window));
    ApplySettingsBytes(&sheet, file);
    if (window == ShareWindow::Main) {
        const SheetEvaluation evaluation = EvaluateSheet(sheet);
        for (const std::int64_t figure : evaluation.figures)
            entry.values << (evaluation.completed() ? IntToStr(figure) : u"x"_s);
    } else {
        for (const Field* field : kGreenResultFields)
            entry.values << sheet.editText(field->controlName());
    }
    return entry;
}

QByteArray SheetFileBytes(const SettingsForm& form) {
    return SettingsFileBytes(MergeSettingsEntries({}, FormSettingsEntries(form)));
}

}  // namespace lanyue
