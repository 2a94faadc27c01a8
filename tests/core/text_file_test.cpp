#include "core/text_file.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include "core/file_io.h"
#include "core/numeric.h"
#include "test_support.h"
#include "text_file_fixture.h"

namespace lanyue {
namespace {

using test::ErrorOf;
using test::kNew;
using test::kOld;
using test::TextFileTest;

// Even for root, whom the permissions would let through; on Windows, the
// read-only attribute.
TEST_F(TextFileTest, ReadOnlyFileIsNotReplaced) {
    Write(path_, kOld);
    ASSERT_TRUE(QFile::setPermissions(
        path_, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(ErrorOf([&] { ReplaceTextFile(path_, kNew); }), CannotCreate(path_));
    EXPECT_EQ(Bytes(path_), kOld);
    EXPECT_EQ(Entries(), QStringList{"config.txt"});
}

TEST_F(TextFileTest, ReplacesAndCreates) {
    Write(path_, kOld);
    ReplaceTextFile(path_, kNew);
    EXPECT_EQ(Bytes(path_), kNew);
    const QString other = dir_.filePath("新配置.txt");
    ReplaceTextFile(other, kOld);
    EXPECT_EQ(Bytes(other), kOld);
    EXPECT_EQ(Entries(), (QStringList{"config.txt", "新配置.txt"}));
}

TEST_F(TextFileTest, MissingFolderIsNotCreated) {
    const QString path = dir_.filePath("missing/config.txt");
    EXPECT_EQ(ErrorOf([&] { ReplaceTextFile(path, kNew); }), CannotCreate(path));
    EXPECT_EQ(ErrorOf([&] { ReplaceTextFile(dir_.path(), kNew); }), CannotCreate(dir_.path()));
    EXPECT_EQ(Entries(), QStringList{});
}

// Leftovers of the same file go once they are a minute old; a younger one
// may be another window's save under way, and stays.
TEST_F(TextFileTest, RemovesOnlyOldLeftoversOfTheSameFile) {
    const QStringList kept = {
        "config.txt.lanyue-save-abc.tmp",     "config.txt.lanyue-save-abcdef",
        "config.txt.lanyue-save-abcdefg.tmp", "config.txt.orig",
        "other.txt.lanyue-save-abcdef.tmp",   "config.txt.lanyue-save-Young1.tmp"};
    for (const QString& name : kept) Write(dir_.filePath(name), "x");
    Write(dir_.filePath("config.txt.lanyue-save-a1B2c3.tmp"), kNew.left(9));
    Write(dir_.filePath("config.txt.lanyue-save-XXXXXX.tmp"), "");
    const QDateTime old = QDateTime::currentDateTime().addSecs(-2 * kLeftoverAgeSeconds);
    for (const QString& name : QDir(dir_.path()).entryList(QDir::Files)) {
        if (name.contains(QStringLiteral("Young"))) continue;
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ReplaceTextFile(path_, kNew);
    QStringList expected = kept + QStringList{"config.txt"};
    expected.sort();
    EXPECT_EQ(Entries(), expected);
}

// The writers' lock: one holder at a time (a second open of the file, even
// in the same process, waits for it), its file gone with it; a folder that
// cannot hold the file fails at once.
TEST_F(TextFileTest, AWriterLockHasOneHolderAndGoesWithIt) {
    const QString lockFile = dir_.filePath("config.history.lock");
    {
        WriterLock first(lockFile);
        ASSERT_EQ(first.lock(0), WriterLock::Result::Locked);
        WriterLock second(lockFile);
        EXPECT_EQ(second.lock(50), WriterLock::Result::Busy);
        EXPECT_TRUE(QFile::exists(lockFile));
    }
    EXPECT_EQ(Entries(), QStringList{});
    WriterLock again(lockFile);
    EXPECT_EQ(again.lock(0), WriterLock::Result::Locked);
    WriterLock nowhere(dir_.filePath("missing/config.history.lock"));
    EXPECT_EQ(nowhere.lock(5000), WriterLock::Result::Failed);
}

// What is not a regular file of sane size is refused at once.
TEST_F(TextFileTest, ReadsOnlyRegularFilesOfSaneSize) {
    const QString huge = dir_.filePath("huge.txt");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kMaxTextFileBytes + 1));  // sparse where it can be
    }
    for (const QString& path : {huge, dir_.path(), dir_.filePath("missing.txt"), QString()}) {
        EXPECT_EQ(ErrorOf([&] { ReadTextFile(path); }), CannotOpen(path));
    }
}

#ifdef Q_OS_WIN
// A device name opens anywhere on Windows; NUL would read as an empty file.
TEST_F(TextFileTest, RefusesDeviceNames) {
    for (const QString& path : {QString("NUL"), dir_.filePath("NUL")}) {
        EXPECT_EQ(ErrorOf([&] { ReadTextFile(path); }), CannotOpen(path));
    }
}
#endif

TEST_F(TextFileTest, ReadsWholeFile) {
    Write(path_, kOld);
    EXPECT_EQ(ReadTextFile(path_), kOld);
    Write(path_, "");
    EXPECT_EQ(ReadTextFile(path_), QByteArray(""));
}

}  // namespace
}  // namespace lanyue
