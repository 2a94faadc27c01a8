#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "core/armour_set.h"
#include "core/history.h"
#include "core/numeric.h"
#include "core/text_file.h"
#include "test_support.h"
#include "text_file_fixture.h"

using namespace Qt::StringLiterals;

// The core test binary is linked with --wrap for the two sync calls, so a
// test can make the disk refuse them and see when the folder is synced.
extern "C" int __real_fdatasync(int fd);
extern "C" int __real_fsync(int fd);

namespace {

bool failDataSync = false;
std::function<void()> onFolderSync;

}  // namespace

extern "C" int __wrap_fdatasync(int fd) {
    if (failDataSync) {
        errno = EIO;
        return -1;
    }
    return __real_fdatasync(fd);
}

extern "C" int __wrap_fsync(int fd) {
    struct stat status {};
    if (onFolderSync && ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) onFolderSync();
    return __real_fsync(fd);
}

namespace lanyue {
namespace {

using test::ErrorOf;
using test::kNew;
using test::kOld;

// The wrapped sync calls go back to normal after each test.
class PosixTextFileTest : public test::TextFileTest {
protected:
    void TearDown() override {
        failDataSync = false;
        onFolderSync = nullptr;
    }
};

// A full disk, made without root: the forked child may write only `limit`
// bytes to any file, so the save's write fails with EFBIG part way.
void ReplaceWithFileSizeLimit(const QString& path, const QByteArray& bytes, rlim_t limit) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit fileSize{};
    getrlimit(RLIMIT_FSIZE, &fileSize);
    fileSize.rlim_cur = limit;
    if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) std::_Exit(9);
    try {
        ReplaceTextFile(path, bytes);
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", error.message().toUtf8().constData());
        std::_Exit(1);
    }
    std::_Exit(0);
}

TEST_F(PosixTextFileTest, FullDiskLeavesOldFileAsItWas) {
    // One save that fits in a write buffer, one that does not.
    for (const QByteArray& bytes : {kNew, kNew.repeated(100)}) {
        Write(path_, kOld);
        EXPECT_EXIT(ReplaceWithFileSizeLimit(path_, bytes, 64), ::testing::ExitedWithCode(1),
                    "^Cannot create file " + path_.toStdString() + "\n$");
        EXPECT_EQ(Bytes(path_), kOld);
        EXPECT_EQ(Entries(), QStringList{"config.txt"});
    }
}

TEST_F(PosixTextFileTest, FailedSyncLeavesOldFileAsItWas) {
    Write(path_, kOld);
    failDataSync = true;
    EXPECT_EQ(ErrorOf([&] { ReplaceTextFile(path_, kNew); }), CannotCreate(path_));
    EXPECT_EQ(Bytes(path_), kOld);
    EXPECT_EQ(Entries(), QStringList{"config.txt"});
}

// The history of 历史 on the same faults: a full disk, a sync the disk
// refuses, and a kill at any moment while entries are being written. Each
// keeps every entry listed before it, and no older entry is damaged.
HistoryEntry Numbered(int n) {
    return {QDateTime(QDate(2026, 12, 18), QTime(10, 0), Qt::OffsetFromUTC, 0),
            u"计算"_s,
            {QString::number(n)},
            kOld};
}

int NewestNumber(const QString& path) {
    const QList<HistoryEntry> entries = ReadHistory(path);
    return entries.isEmpty() ? 0 : entries.last().values.value(0).toInt();
}

TEST_F(PosixTextFileTest, HistoryOnAFullDiskOrARefusedSyncKeepsEveryEntry) {
    const QString history = dir_.filePath(u"config.history"_s);
    for (int n = 1; n <= 20; ++n) AppendHistory(history, Numbered(n));
    const QByteArray before = Bytes(history);
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit fileSize{};
            getrlimit(RLIMIT_FSIZE, &fileSize);
            fileSize.rlim_cur = 512;
            if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) std::_Exit(9);
            try {
                AppendHistory(history, Numbered(21));
            } catch (const Error&) {
                std::_Exit(1);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(Bytes(history), before);
    failDataSync = true;
    EXPECT_EQ(ErrorOf([&] { AppendHistory(history, Numbered(21)); }), CannotCreate(history));
    EXPECT_EQ(Bytes(history), before);
    EXPECT_EQ(NewestNumber(history), 20);
}

TEST_F(PosixTextFileTest, HistoryKilledAtAnyMomentKeepsEveryListedEntry) {
    const QString history = dir_.filePath(u"config.history"_s);
    int listed = 0;
    for (int round = 0; round < 8; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = listed + 1;; ++n) AppendHistory(history, Numbered(n), 40);
        }
        ::usleep(useconds_t(20000 + 15000 * round));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Every entry is whole, one after the other, the newest of them at
        // least the newest listed before the kill.
        const QList<HistoryEntry> entries = ReadHistory(history);
        ASSERT_FALSE(entries.isEmpty());
        for (qsizetype i = 1; i < entries.size(); ++i)
            ASSERT_EQ(entries[i].values.value(0).toInt(),
                      entries[i - 1].values.value(0).toInt() + 1);
        for (const HistoryEntry& entry : entries) ASSERT_EQ(entry.file, kOld);
        EXPECT_GE(entries.last().values.value(0).toInt(), listed);
        EXPECT_LE(entries.size(), 40);
        listed = entries.last().values.value(0).toInt();
    }
    EXPECT_GT(listed, 8) << "the child wrote entries between the kills";
}

TEST_F(PosixTextFileTest, FolderIsSyncedAfterTheRename) {
    Write(path_, kOld);
    QByteArray atFolderSync;
    onFolderSync = [&] { atFolderSync = Bytes(path_); };
    ReplaceTextFile(path_, kNew);
    EXPECT_EQ(atFolderSync, kNew);
    EXPECT_EQ(Bytes(path_), kNew);
}

TEST_F(PosixTextFileTest, KeepsPermissionsOfTheOldFile) {
    Write(path_, kOld);
    ASSERT_EQ(::chmod(QFile::encodeName(path_).constData(), 0640), 0);
    ReplaceTextFile(path_, kNew);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(Bytes(path_), kNew);
}

TEST_F(PosixTextFileTest, NewFileTakesTheUmask) {
    const mode_t mask = ::umask(027);
    ReplaceTextFile(path_, kNew);
    ::umask(mask);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(PosixTextFileTest, ReplacesTheFileBehindASymbolicLink) {
    Write(dir_.filePath("real.txt"), kOld);
    ASSERT_TRUE(QFile::link(dir_.filePath("real.txt"), path_));
    ReplaceTextFile(path_, kNew);
    EXPECT_EQ(QFileInfo(path_).symLinkTarget(), dir_.filePath("real.txt"));
    EXPECT_EQ(Bytes(dir_.filePath("real.txt")), kNew);
}

// A FIFO would block the open, /dev/zero never ends.
TEST_F(PosixTextFileTest, RefusesSpecialFiles) {
    const QString fifo = dir_.filePath("fifo.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QString("/dev/zero")}) {
        EXPECT_EQ(ErrorOf([&] { ReadTextFile(path); }), CannotOpen(path));
    }
    EXPECT_EQ(ErrorOf([&] { ReadArmourSetList(fifo); }), CannotOpen(fifo));
}

}  // namespace
}  // namespace lanyue
