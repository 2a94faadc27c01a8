#include "sheet_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <array>

#include "core/attribute_budget.h"
#include "core/builds.h"
#include "core/fields.h"
#include "core/file_io.h"
#include "core/history.h"
#include "core/memory_form.h"
#include "core/numeric.h"
#include "core/share_code.h"

using namespace Qt::StringLiterals;

namespace lanyue::bench {

namespace {

// Sheet number i of a player who levels, spends points and swaps gear: each
// next sheet differs from the one before in several values.
MemoryForm VariedSheet(int i) {
    namespace f = main_field;
    MemoryForm sheet(kMainFields);
    const QString level = IntToStr(80 + i % 20);
    const QString enlightenment = IntToStr(1 + (i / 7) % 20);
    const int rebirth = (i / 20) % 3;
    sheet.setValue(f::DJ, level);
    sheet.setValue(f::CW, enlightenment);
    sheet.setValue(f::ZS, IntToStr(rebirth));

    // The free points spent in one of five leanings, a few left over.
    std::array<int, 4> attributes{4, 3, 7, 4};  // 力量 体魄 筋骨 元神 as designed
    const auto budget = [&] {
        const std::array<QString, 4> texts{IntToStr(attributes[0]), IntToStr(attributes[1]),
                                           IntToStr(attributes[2]), IntToStr(attributes[3])};
        return ComputeAttributeBudget(
            {level, enlightenment, rebirth, texts[1], texts[0], texts[2], texts[3]});
    };
    const std::int64_t free = budget().freePoints;
    if (free > 0) {
        static constexpr std::array<std::array<int, 4>, 5> kLeanings{
            {{6, 2, 1, 1}, {3, 5, 1, 1}, {2, 2, 5, 1}, {4, 3, 2, 1}, {1, 6, 2, 1}}};
        const std::array<int, 4>& lean = kLeanings[std::size_t(i % 5)];
        const std::int64_t spent = free - i % 4;
        for (std::size_t a = 0; a < 4; ++a) attributes[a] += int(spent * lean[a] / 10);
    }
    sheet.setValue(f::LL, IntToStr(attributes[0]));
    sheet.setValue(f::TP, IntToStr(attributes[1]));
    sheet.setValue(f::JG, IntToStr(attributes[2]));
    sheet.setValue(f::YS, IntToStr(attributes[3]));
    sheet.setValue(f::SXD, budget().freePointsText);

    const int weapon = 180 + (i * 13) % 150;
    sheet.setValue(f::WQX, IntToStr(weapon));
    sheet.setValue(f::WQS, IntToStr(weapon + 40 + (i % 9) * 5));
    sheet.setValue(f::BGX, IntToStr(10 + (i / 3) % 30));
    sheet.setValue(f::BGS, IntToStr(22 + (i / 3) % 30 + 10));
    sheet.setValue(f::SMB, IntToStr(20 + (i / 11 % 4) * 5));
    sheet.setValue(f::FKJ, IntToStr(136 + (i / 5 % 8) * 12));
    sheet.setValue(f::JNGJ, IntToStr(120 + (i / 13 % 6) * 10));
    sheet.setValue(f::DFFY, IntToStr(450 + (i / 17 % 11) * 30));
    return sheet;
}

// What wrote each entry, in turn.
const QStringList& Whats() {
    static const QStringList whats{u"计算"_s, u"计算"_s,       u"保存配置"_s,   u"计算"_s,
                                   u"计算"_s, u"装载配置前"_s, u"方案载入前"_s, u"计算"_s};
    return whats;
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush())
        throw Error(CannotCreateFileMessage(path));
}

// The history file of the entries, oldest first, in the format the core
// writes today: each entry's line is the core's own (the only line of a
// history that holds it alone), joined under one header, so that even ten
// thousand entries take one write instead of a rewrite per entry.
void WriteHistory(const QString& path, const QList<HistoryEntry>& entries) {
    const QString single = path + u".one"_s;
    QByteArray header;
    QByteArray lines;
    for (const HistoryEntry& entry : entries) {
        QFile::remove(single);
        AppendHistory(single, entry, 1);
        const QByteArray bytes = ReadTextFile(single);
        const qsizetype end = bytes.indexOf('\n');
        if (end < 0) throw Error(CannotOpenFileMessage(single));
        header = bytes.first(end + 1);
        lines += bytes.sliced(end + 1);
    }
    QFile::remove(single);
    WriteBytes(path, header + lines);
}

}  // namespace

void WriteSheetFolder(const QString& folder, int historyEntries) {
    const QDir dir(folder);
    const QString builds = dir.filePath(QString::fromUtf16(kBuildsFolderName));
    const QString opponents = dir.filePath(QString::fromUtf16(kOpponentsFolderName));
    if (!QDir().mkpath(builds) || !QDir().mkpath(opponents))
        throw Error(CannotCreateFileMessage(builds));

    // One entry every seven minutes, the newest a minute ago.
    const QDateTime newest = QDateTime::currentDateTime().addSecs(-60);
    QList<HistoryEntry> entries;
    entries.reserve(historyEntries);
    QByteArray current;
    for (int i = 0; i < historyEntries; ++i) {
        current = SheetFileBytes(VariedSheet(i));
        entries.append(SheetHistoryEntry(ShareWindow::Main, Whats()[i % Whats().size()], current,
                                         newest.addSecs(-7 * 60 * (historyEntries - 1 - i))));
    }
    const QString history = HistoryPath(ShareWindow::Main, folder);
    WriteHistory(history, entries);
    // A history lists its newest kHistoryLimit entries, whatever the file holds.
    if (ReadHistory(history).entries.size() != std::min<qsizetype>(historyEntries, kHistoryLimit))
        throw Error(u"the history written to %1 does not read back whole"_s.arg(history));
    if (current.isEmpty()) current = SheetFileBytes(VariedSheet(0));
    WriteBytes(dir.filePath(u"config.txt"_s), current);
    WriteBytes(dir.filePath(u"GreenConfig.txt"_s), SheetFileBytes(MemoryForm(kGreenFields)));

    for (int b = 0; b < kBuilds; ++b)
        WriteBytes(KeptFilePath(builds, u"方案%1"_s.arg(b + 1)),
                   SheetFileBytes(VariedSheet(997 + 37 * b)));
    for (int o = 0; o < kOpponents; ++o) {
        const QByteArray bytes =
            "DFFY=" + QByteArray::number(400 + 75 * o) + "\r\nDFDJ=" + QByteArray::number(90 + o) +
            "\r\nJNGJ=" + QByteArray::number(100 + 15 * o) +
            "\r\nHit=" + QByteArray::number(1 + o % 5) +
            "\r\nDFYF=" + QByteArray::number(50 + 6 * o) + "\r\nFJSH=" + QByteArray::number(3 * o) +
            "\r\nDFSHJM=" + QByteArray::number(2 * o) + "\r\n";
        WriteBytes(KeptFilePath(opponents, u"对手%1"_s.arg(o + 1)), bytes);
    }
}

}  // namespace lanyue::bench
