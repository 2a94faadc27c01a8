#include "core/history.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/character_calc.h"
#include "core/memory_form.h"
#include "core/settings_file.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace lanyue {
namespace {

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

class HistoryTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    QString path_ = dir_.filePath(u"config.history"_s);
};

// The documented example, byte for byte.
TEST_F(HistoryTest, WritesItsDocumentedFormat) {
    AppendHistory(path_,
                  {QDateTime(QDate(2026, 12, 18), QTime(10, 40, 5), Qt::OffsetFromUTC, 8 * 3600),
                   u"计算"_s,
                   {u"16"_s, u"x"_s, u"a b\t%"_s},
                   "DJ=99\r\n"});
    EXPECT_EQ(Read(path_),
              "LYH1\n2026-12-18T10:40:05+08:00\t%E8%AE%A1%E7%AE%97\t16 x a%20b%09%25\t"
              "REo9OTkNCg==\n");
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
    for (const HistoryEntry& entry : written) AppendHistory(path_, entry);
    EXPECT_EQ(ReadHistory(path_), written);
    EXPECT_TRUE(ReadHistory(dir_.filePath(u"none.history"_s)).isEmpty());
}

TEST_F(HistoryTest, KeepsTheNewestUpToItsLimit) {
    for (int n = 1; n <= 5; ++n) AppendHistory(path_, Entry(n), 3);
    const QList<HistoryEntry> kept = ReadHistory(path_);
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept[0], Entry(3));
    EXPECT_EQ(kept[2], Entry(5));
}

// A line a hand damaged is passed over, and goes with the oldest entries.
TEST_F(HistoryTest, PassesOverLinesThatAreNoEntries) {
    AppendHistory(path_, Entry(1));
    Write(path_, Read(path_) + "garbage\n2026-13-01T00:00:00Z\tx\t\tAA\n");
    AppendHistory(path_, Entry(2));
    EXPECT_EQ(ReadHistory(path_), (QList<HistoryEntry>{Entry(1), Entry(2)}));
    AppendHistory(path_, Entry(3), 2);
    EXPECT_EQ(Read(path_).count('\n'), 3) << Read(path_).toStdString();
}

// A history that this version cannot read is never written over.
TEST_F(HistoryTest, LeavesAHistoryOfALaterVersionAlone) {
    Write(path_, "LYH2\nsomething new\n");
    EXPECT_THROW(ReadHistory(path_), Error);
    EXPECT_THROW(AppendHistory(path_, Entry(1)), Error);
    EXPECT_EQ(Read(path_), "LYH2\nsomething new\n");
}

// A write that fails (here the file is read-only) keeps every entry listed.
TEST_F(HistoryTest, AFailedWriteKeepsEveryEntry) {
    for (int n = 1; n <= 3; ++n) AppendHistory(path_, Entry(n));
    const QByteArray before = Read(path_);
    ASSERT_TRUE(QFile::setPermissions(path_, QFile::ReadOwner | QFile::ReadUser));
    EXPECT_THROW(AppendHistory(path_, Entry(4)), Error);
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(Read(path_), before);
    EXPECT_EQ(ReadHistory(path_).size(), 3);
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

}  // namespace
}  // namespace lanyue
