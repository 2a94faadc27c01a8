#include "core/history.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/character_calc.h"
#include "core/file_io.h"
#include "core/memory_form.h"
#include "core/settings_file.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace lanyue {
namespace {

using test::ErrorOf;

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

HistoryEntry Entry(int n) {
    return {QDateTime(QDate(2026, 12, 18), QTime(10, 40, n % 60), Qt::OffsetFromUTC, 8 * 3600),
            u"计算"_s,
            {QString::number(n)},
            "DJ=" + QByteArray::number(n) + "\r\n"};
}

QList<HistoryEntry> Entries(std::initializer_list<int> numbers) {
    QList<HistoryEntry> entries;
    for (const int n : numbers) entries.append(Entry(n));
    return entries;
}

// A version 1 file as the calculator wrote it before entries had checks:
// two entries, a hand's line, and a line of four fields that is no entry.
const QByteArray kVersion1File =
    "LYH1\n"
    "2026-12-18T10:40:01+08:00\t%E8%AE%A1%E7%AE%97\t1\tREo9MQ0K\n"
    "not an entry\n"
    "2026-13-01T00:00:00Z\tx\t\tAA\n"
    "2026-12-18T10:40:03+08:00\t%E8%AE%A1%E7%AE%97\t3\tREo9Mw0K\n";

class HistoryTest : public ::testing::Test {
protected:
    QStringList Names() const {
        QStringList names = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    }
    QString Native(const QString& path) const { return QDir::toNativeSeparators(path); }

    QTemporaryDir dir_;
    QString path_ = dir_.filePath(u"config.history"_s);
};

// The documented example, byte for byte: the check is the first 16 hex
// digits of the BLAKE2b-256 of the line after it.
TEST_F(HistoryTest, WritesItsDocumentedFormat) {
    AppendHistory(path_,
                  {QDateTime(QDate(2026, 12, 18), QTime(10, 40, 5), Qt::OffsetFromUTC, 8 * 3600),
                   u"计算"_s,
                   {u"16"_s, u"x"_s, u"a b\t%"_s},
                   "DJ=99\r\n"});
    EXPECT_EQ(Read(path_),
              "LYH2\ncfb9ce11100fd7c0\t2026-12-18T10:40:05+08:00\t%E8%AE%A1%E7%AE%97\t16 x "
              "a%20b%09%25\tREo9OTkNCg==\n");
    EXPECT_EQ(Names(), QStringList{u"config.history"_s}) << "the lock goes with the write";
}

// Any bytes of a settings file, any values and words come back as they went.
TEST_F(HistoryTest, EntriesComeBackAsTheyWent) {
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b) everyByte += char(b);
    const QList<HistoryEntry> written = {
        Entry(1),
        {QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, -5 * 3600),
         u"装载配置前"_s,
         {u""_s, u"人王 套装"_s, u"\t\n"_s},
         everyByte},
        {QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, 0), u"保存配置"_s, {}, {}},
    };
    for (const HistoryEntry& entry : written) EXPECT_TRUE(AppendHistory(path_, entry).added);
    const HistoryRead read = ReadHistory(path_);
    EXPECT_EQ(read.entries, written);
    EXPECT_EQ(read.damaged, 0);
    EXPECT_TRUE(ReadHistory(dir_.filePath(u"none.history"_s)).entries.isEmpty());
}

TEST_F(HistoryTest, KeepsTheNewestUpToItsLimit) {
    for (int n = 1; n <= 5; ++n) AppendHistory(path_, Entry(n), 3);
    EXPECT_EQ(ReadHistory(path_).entries, Entries({3, 4, 5}));
}

// Between compactions the file holds up to a tenth more; a compaction keeps
// the newest 1,000, and the list never shows more than those.
TEST_F(HistoryTest, ACompactionKeepsTheNewestThousand) {
    QByteArray version1 = "LYH1\n";
    QList<HistoryEntry> all;
    for (int n = 1; n <= 1100; ++n) {
        HistoryEntry entry = Entry(n);
        version1 += entry.time.toString(Qt::ISODate).toLatin1() + "\t%E8%AE%A1%E7%AE%97\t" +
                    QByteArray::number(n) + '\t' + entry.file.toBase64() + '\n';
        all.append(entry);
    }
    Write(path_, version1);
    EXPECT_EQ(ReadHistory(path_).entries, all.mid(100));
    // The first write turns it into version 2, the newest 1,000 kept.
    for (int n = 1101; n <= 1202; ++n) {
        AppendHistory(path_, Entry(n));
        all.append(Entry(n));
        const qsizetype entries = Read(path_).count('\n') - 1;
        ASSERT_EQ(entries, n == 1202 ? 1000 : n - 101) << "after entry " << n;
    }
    EXPECT_TRUE(Read(path_).startsWith("LYH2\n"));
    const HistoryRead read = ReadHistory(path_);
    EXPECT_EQ(read.entries, all.mid(202));
    EXPECT_EQ(read.damaged, 0);
}

// Entries that keep large files: the file stays within its byte cap, the
// newest kept; a sheet whose entry alone would not fit is refused.
TEST_F(HistoryTest, StaysWithinItsByteCap) {
    const auto large = [](int n) {
        HistoryEntry entry = Entry(n);
        entry.file = QByteArray(3 * 1024 * 1024, char('a' + n));
        return entry;
    };
    for (int n = 1; n <= 12; ++n) {
        AppendHistory(path_, large(n));
        ASSERT_LE(QFileInfo(path_).size(), kHistoryByteCap) << "after entry " << n;
    }
    const QList<HistoryEntry> kept = ReadHistory(path_).entries;
    ASSERT_GE(kept.size(), 5);
    EXPECT_EQ(kept.last(), large(12));
    EXPECT_EQ(kept.first(), large(12 - int(kept.size()) + 1));

    const QByteArray before = Read(path_);
    HistoryEntry huge = Entry(13);
    huge.file = QByteArray(20 * 1024 * 1024, 'z');
    EXPECT_EQ(ErrorOf([&] { AppendHistory(path_, huge); }), u"这张表的设置文件太大，历史记不下"_s);
    EXPECT_EQ(Read(path_), before);
}

// The same sheet is its settings file's bytes, whoever wrote it: a 计算 then
// a save of it, or a load's sheet before, add nothing the list lacks.
TEST_F(HistoryTest, TheNewestSheetAgainAddsNothing) {
    EXPECT_TRUE(AppendHistory(path_, Entry(1)).added);
    HistoryEntry saved = Entry(1);
    saved.what = u"保存配置"_s;
    saved.time = saved.time.addSecs(30);
    EXPECT_FALSE(AppendHistory(path_, Entry(1)).added);
    EXPECT_FALSE(AppendHistory(path_, saved).added);
    EXPECT_TRUE(AppendHistory(path_, Entry(2)).added);
    EXPECT_TRUE(AppendHistory(path_, Entry(1)).added) << "only the newest counts";
    EXPECT_EQ(ReadHistory(path_).entries, Entries({1, 2, 1}));

    Write(path_, kVersion1File);
    EXPECT_FALSE(AppendHistory(path_, Entry(3)).added);
    EXPECT_EQ(Read(path_), kVersion1File) << "nothing to add, nothing rewritten";
}

// A kill part way through a write leaves the entry's line cut at some byte:
// the entries before it are listed, the cut line counted as damaged, and the
// next entry goes on a line of its own. Cut just before its line feed, the
// entry is whole and listed.
TEST_F(HistoryTest, AnEntryCutAtAnyByteIsPassedOver) {
    AppendHistory(path_, Entry(1));
    AppendHistory(path_, Entry(2));
    const qint64 whole = QFileInfo(path_).size();
    AppendHistory(path_, Entry(3));
    const QByteArray full = Read(path_);
    for (qint64 cut = whole; cut < full.size() - 1; ++cut) {
        Write(path_, full.first(cut));
        const HistoryRead read = ReadHistory(path_);
        ASSERT_EQ(read.entries, Entries({1, 2})) << "cut at " << cut;
        ASSERT_EQ(read.damaged, cut > whole ? 1 : 0) << "cut at " << cut;
        ASSERT_TRUE(AppendHistory(path_, Entry(4)).added);
        const HistoryRead after = ReadHistory(path_);
        ASSERT_EQ(after.entries, Entries({1, 2, 4})) << "cut at " << cut;
        ASSERT_EQ(after.damaged, 0) << "cut at " << cut;
    }
    Write(path_, full.first(full.size() - 1));
    EXPECT_EQ(ReadHistory(path_).entries, Entries({1, 2, 3}));
    EXPECT_FALSE(AppendHistory(path_, Entry(3)).added) << "the newest, though cut";
    EXPECT_TRUE(AppendHistory(path_, Entry(4)).added);
    EXPECT_TRUE(Read(path_).startsWith(full)) << "the line feed it lacked, then the new line";
    const HistoryRead after = ReadHistory(path_);
    EXPECT_EQ(after.entries, Entries({1, 2, 3, 4}));
    EXPECT_EQ(after.damaged, 0);
}

// A bit changed anywhere in an entry: that entry is passed over and said.
TEST_F(HistoryTest, AnEntryChangedOnTheDiskIsPassedOver) {
    for (int n = 1; n <= 3; ++n) AppendHistory(path_, Entry(n));
    const QByteArray full = Read(path_);
    const qsizetype first = full.indexOf('\n', 5) + 1;
    const qsizetype last = full.indexOf('\n', first);  // the second entry's line feed
    for (qsizetype at = first; at < last; ++at) {
        for (const char bit : {char(0x01), char(0x20), char(0x80)}) {
            QByteArray changed = full;
            changed[at] = char(changed[at] ^ bit);
            Write(path_, changed);
            const HistoryRead read = ReadHistory(path_);
            ASSERT_EQ(read.entries, Entries({1, 3})) << "byte " << at << " bit " << int(bit);
            ASSERT_GE(read.damaged, 1) << "byte " << at;
        }
    }
    EXPECT_EQ(DamagedEntriesText(1), u"历史中有 1 条记录已损坏，已略过"_s);
    EXPECT_EQ(DamagedEntriesText(12), u"历史中有 12 条记录已损坏，已略过"_s);
}

// Version 1 files are read, and their first write turns them into version 2
// with every entry kept.
TEST_F(HistoryTest, ReadsAndConvertsVersionOne) {
    Write(path_, kVersion1File);
    HistoryRead read = ReadHistory(path_);
    EXPECT_EQ(read.entries, Entries({1, 3}));
    EXPECT_EQ(read.damaged, 1) << "the line of four fields that does not parse";
    AppendHistory(path_, Entry(4));
    EXPECT_TRUE(Read(path_).startsWith("LYH2\n"));
    read = ReadHistory(path_);
    EXPECT_EQ(read.entries, Entries({1, 3, 4}));
    EXPECT_EQ(read.damaged, 0);
    EXPECT_EQ(Read(path_).count('\n'), 4);
}

// A version 1 file that grew past what a read takes in (entries that keep
// large files) is unreadable until the next write, which keeps its newest
// entries within the byte cap.
TEST_F(HistoryTest, AVersionOneFileTooLargeToReadIsHealedByTheNextWrite) {
    const auto large = [](int n) {
        HistoryEntry entry = Entry(n);
        entry.file = QByteArray(14 * 1024 * 1024, char('a' + n));
        return entry;
    };
    {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("LYH1\n");
        for (int n = 1; n <= 5; ++n) {
            const HistoryEntry entry = large(n);
            file.write(entry.time.toString(Qt::ISODate).toLatin1() + "\t%E8%AE%A1%E7%AE%97\t" +
                       QByteArray::number(n) + '\t' + entry.file.toBase64() + '\n');
        }
    }
    ASSERT_GT(QFileInfo(path_).size(), kMaxTextFileBytes);
    EXPECT_EQ(ErrorOf([&] { ReadHistory(path_); }), u"历史文件 %1：文件太大"_s.arg(Native(path_)));
    AppendHistory(path_, Entry(6));
    EXPECT_LE(QFileInfo(path_).size(), kHistoryByteCap);
    EXPECT_EQ(ReadHistory(path_).entries, (QList<HistoryEntry>{large(5), Entry(6)}));
}

// A file that is no history is refused by a read, and moved aside (never
// deleted) by the next write, which begins a new history and says so.
TEST_F(HistoryTest, AFileThatIsNoHistoryIsMovedAside) {
    const QList<std::pair<const char*, QByteArray>> rows = {
        {"garbage", "garbage\n"},
        {"byte order mark", "\xEF\xBB\xBFLYH2\n"},
        {"CR LF", "LYH1\r\n2026-12-18T10:40:05+08:00\t%E8%AE%A1%E7%AE%97\t1\tREo9MQ0K\r\n"},
        {"blank lines", "\n\n"},
        {"version 0", "LYH0\n"},
        {"header run on", "LYH2x\n"},
        {"long first line", QByteArray(100, 'L')},
    };
    for (const auto& [name, bytes] : rows) {
        SCOPED_TRACE(name);
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
        Write(path_, bytes);
        EXPECT_EQ(
            ErrorOf([&] { ReadHistory(path_); }),
            u"历史文件 %1 已损坏（不是澜岳的历史），下一次记录时会移到一旁"_s.arg(Native(path_)));
        const QString notice = AppendHistory(path_, Entry(1)).notice;
        const QStringList names = Names();
        ASSERT_EQ(names.size(), 2) << names.join(u' ').toStdString();
        EXPECT_TRUE(QRegularExpression(u"^config\\.history\\.bad-\\d{8}-\\d{6}$"_s)
                        .match(names[1])
                        .hasMatch())
            << names[1].toStdString();
        EXPECT_EQ(notice, u"历史文件已损坏，已移到 %1，新的历史已开始"_s.arg(names[1]));
        EXPECT_EQ(Read(dir_.filePath(names[1])), bytes);
        EXPECT_EQ(ReadHistory(path_).entries, Entries({1}));
    }
}

// An empty file, or a first write cut inside its header, is a history not
// yet begun.
TEST_F(HistoryTest, AHeaderCutShortIsAHistoryNotBegun) {
    for (const QByteArray& bytes : {QByteArray(), QByteArray("L"), QByteArray("LYH2")}) {
        Write(path_, bytes);
        EXPECT_TRUE(ReadHistory(path_).entries.isEmpty());
        EXPECT_EQ(AppendHistory(path_, Entry(1)).notice, QString());
        EXPECT_EQ(ReadHistory(path_).entries, Entries({1}));
        EXPECT_EQ(Names(), QStringList{u"config.history"_s});
    }
}

// A history that a later version wrote is neither read nor written over.
TEST_F(HistoryTest, LeavesAHistoryOfALaterVersionAlone) {
    for (const QByteArray& bytes :
         {QByteArray("LYH3\nsomething new\n"), QByteArray("LYH10\n"), QByteArray("LYH3")}) {
        Write(path_, bytes);
        const QString message = u"历史文件 %1 由较新版本的澜岳写成"_s.arg(Native(path_));
        EXPECT_EQ(ErrorOf([&] { ReadHistory(path_); }), message);
        EXPECT_EQ(ErrorOf([&] { AppendHistory(path_, Entry(1)); }), message);
        EXPECT_EQ(Read(path_), bytes);
        EXPECT_EQ(Names(), QStringList{u"config.history"_s});
    }
    EXPECT_EQ(UnreadableHistoryText(u"历史文件 x 由较新版本的澜岳写成"_s),
              u"无法读取历史：历史文件 x 由较新版本的澜岳写成."_s);
}

// A write that fails (here the file is read-only) keeps every entry listed.
TEST_F(HistoryTest, AFailedWriteKeepsEveryEntry) {
    for (int n = 1; n <= 3; ++n) AppendHistory(path_, Entry(n));
    const QByteArray before = Read(path_);
    ASSERT_TRUE(QFile::setPermissions(path_, QFile::ReadOwner | QFile::ReadUser));
    EXPECT_EQ(ErrorOf([&] { AppendHistory(path_, Entry(4)); }),
              u"无法写入历史文件 %1：权限不足"_s.arg(Native(path_)));
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(Read(path_), before);
    EXPECT_EQ(ReadHistory(path_).entries.size(), 3);
}

// An entry's values are its sheet's: the main window's twelve figures (x
// for each when a check stops it), the green window's projected values.
TEST_F(HistoryTest, AnEntryCarriesItsSheetsValues) {
    const QDateTime now = QDateTime::currentDateTime();
    const HistoryEntry main = SheetHistoryEntry(ShareWindow::Main, u"计算"_s, "DJ=99\r\n", now);
    MemoryForm sheet(kMainFields);
    sheet.setEditText(u"edDJ"_s, u"99"_s);
    const SheetEvaluation evaluation = EvaluateSheet(sheet);
    QStringList figures;
    for (const std::int64_t figure : evaluation.figures) figures << IntToStr(figure);
    EXPECT_EQ(main.values, figures);
    EXPECT_EQ(main.file, "DJ=99\r\n");
    EXPECT_EQ(main.time.offsetFromUtc(), now.offsetFromUtc());
    EXPECT_EQ(main.time.time().msec(), 0);
    EXPECT_TRUE(
        QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d([+-]\\d\\d:\\d\\d|Z)$"_s)
            .match(main.time.toString(Qt::ISODate))
            .hasMatch())
        << main.time.toString(Qt::ISODate).toStdString();

    EXPECT_EQ(SheetHistoryEntry(ShareWindow::Main, u"装载配置前"_s, "LL=x\r\n").values,
              QStringList(12, u"x"_s));
    const HistoryEntry green =
        SheetHistoryEntry(ShareWindow::Green, u"计算"_s, "PGXEnd=120\r\nXiEnd=a b\r\n");
    ASSERT_EQ(green.values.size(), 11);
    EXPECT_EQ(green.values.first(), u"120"_s);
    EXPECT_EQ(green.values.last(), u"a b"_s);
    EXPECT_EQ(green.values[1], u"0"_s) << "a value the file lacks is the designed one";
}

// 历史 words each sheet's change from the one before by comparing the two
// forms' values in place; that agrees with the settings' comparison of
// every control, whatever differs (edits, combo boxes, check boxes, none).
TEST(SheetDifferences, InPlaceAgreesWithEveryControlCompared) {
    const MemoryForm designed(kMainFields);
    QList<MemoryForm> sheets{designed};
    for (const QByteArray& file :
         {QByteArray("LL=300\r\n"), QByteArray("LL=300\r\nZS=2\r\nXZ=1\r\n"),
          QByteArray("DJ=99\r\nTZFY=3\r\nSXD=\r\n"), QByteArray("")}) {
        MemoryForm sheet = designed;
        ApplySettingsBytes(&sheet, file);
        sheets.append(sheet);
    }
    for (const MemoryForm& first : sheets)
        for (const MemoryForm& second : sheets) {
            const QList<SettingsDifference> inPlace = second.differencesFrom(first);
            const QList<SettingsDifference> compared =
                DifferingSettings(second.settingsControls(), first, second);
            ASSERT_EQ(inPlace.size(), compared.size());
            for (qsizetype i = 0; i < inPlace.size(); ++i) {
                EXPECT_EQ(inPlace[i].key, compared[i].key);
                EXPECT_EQ(inPlace[i].first, compared[i].first);
                EXPECT_EQ(inPlace[i].second, compared[i].second);
            }
        }
}

}  // namespace
}  // namespace lanyue
