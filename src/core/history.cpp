#include "core/history.h"

#include <QByteArrayView>
#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "core/character_calc.h"
#include "core/fields.h"
#include "core/file_io.h"
#include "core/green_calc.h"
#include "core/memory_form.h"
#include "core/numeric.h"
#include "core/settings_file.h"

using namespace Qt::StringLiterals;

namespace lanyue {

namespace {

// The first line: the format and its version.
constexpr QByteArrayView kHeader = "LYH1";

QByteArray Encoded(const QString& text) { return text.toUtf8().toPercentEncoding(); }
QString Decoded(QByteArrayView bytes) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes.toByteArray()));
}

QByteArray EntryLine(const HistoryEntry& entry) {
    QByteArrayList values;
    for (const QString& value : entry.values) values << Encoded(value);
    return entry.time.toString(Qt::ISODate).toLatin1() + '\t' + Encoded(entry.what) + '\t' +
           values.join(' ') + '\t' + entry.file.toBase64();
}

std::optional<HistoryEntry> ParseEntry(QByteArrayView line) {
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

// What counts toward the limit: a line of four fields. Checked without
// decoding it, since a write looks at every line of the file.
bool LooksLikeEntry(QByteArrayView line) { return line.count('\t') == 3; }

// The file's lines after its header; none for a missing file.
QList<QByteArray> HistoryLines(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {};
    const QByteArray bytes = ReadTextFile(path);
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.isEmpty()) return {};  // an empty file: a history not yet begun
    if (lines.first() != kHeader) throw Error(CannotOpenFileMessage(path));
    lines.removeFirst();
    return lines;
}

}  // namespace

QString HistoryFileName(ShareWindow window) {
    return window == ShareWindow::Main ? u"config.history"_s : u"GreenConfig.history"_s;
}

QString HistoryPath(ShareWindow window, const QString& folder) {
    return folder + u'/' + HistoryFileName(window);
}

QList<HistoryEntry> ReadHistory(const QString& path) {
    QList<HistoryEntry> entries;
    for (const QByteArray& line : HistoryLines(path))
        if (std::optional<HistoryEntry> entry = ParseEntry(line)) entries.append(*std::move(entry));
    return entries;
}

void AppendHistory(const QString& path, const HistoryEntry& entry, int limit) {
    QList<QByteArray> lines = HistoryLines(path);
    lines.append(EntryLine(entry));
    // The oldest entries go, with whatever unreadable lines stand among them.
    qsizetype entries = std::count_if(lines.begin(), lines.end(), LooksLikeEntry);
    qsizetype drop = 0;
    while (entries > limit && drop < lines.size()) {
        if (LooksLikeEntry(lines[drop])) --entries;
        ++drop;
    }
    if (drop > 0)  // and what stands between them and the first entry kept
        while (drop < lines.size() && !LooksLikeEntry(lines[drop])) ++drop;
    lines.remove(0, drop);
    QByteArray bytes = kHeader.toByteArray() + '\n';
    for (const QByteArray& line : lines) bytes += line + '\n';
    ReplaceTextFile(path, bytes);
}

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
