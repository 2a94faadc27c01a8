#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "core/armour_set.h"
#include "core/file_io.h"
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
// bytes to any file, so the save's write fails with EFBIG part way. The
// programs ignore SIGXFSZ as the child does here, or the write would kill
// them instead of failing.
void LimitFileSize(rlim_t limit) {
    IgnoreFileSizeSignal();
    rlimit fileSize{};
    getrlimit(RLIMIT_FSIZE, &fileSize);
    fileSize.rlim_cur = limit;
    if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) std::_Exit(9);
}

void ReplaceWithFileSizeLimit(const QString& path, const QByteArray& bytes, rlim_t limit) {
    LimitFileSize(limit);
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
// refuses, a kill at any moment while entries are being written, and two
// writers at once. Each keeps every entry listed before it, and no older
// entry is damaged.
HistoryEntry Numbered(int n, int writer = 0) {
    return {QDateTime(QDate(2026, 12, 18), QTime(10, 0), Qt::OffsetFromUTC, 0),
            u"计算"_s,
            {QString::number(n), QString::number(writer)},
            kOld + "N=" + QByteArray::number(writer) + '-' + QByteArray::number(n) + "\r\n"};
}

int NewestNumber(const QString& path) {
    const QList<HistoryEntry> entries = ReadHistory(path).entries;
    return entries.isEmpty() ? 0 : entries.last().values.value(0).toInt();
}

// Polls until `done`, for at most a minute however busy the machine.
bool WaitFor(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(60 * 1000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

TEST_F(PosixTextFileTest, HistoryOnAFullDiskOrARefusedSyncKeepsEveryEntry) {
    const QString history = dir_.filePath(u"config.history"_s);
    for (int n = 1; n <= 20; ++n) AppendHistory(history, Numbered(n));
    const QByteArray before = Bytes(history);
    // Room for part of the entry: the part that went in is cut away again.
    EXPECT_EXIT(
        {
            LimitFileSize(rlim_t(before.size() + 100));
            try {
                AppendHistory(history, Numbered(21));
            } catch (const Error& error) {
                std::fprintf(stderr, "%s\n", error.message().toUtf8().constData());
                std::_Exit(1);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1),
        "^" + HistoryNotWritten(history, u"无法写入"_s).toStdString() + "\n$");
    EXPECT_EQ(Bytes(history), before);
    failDataSync = true;
    EXPECT_EQ(ErrorOf([&] { AppendHistory(history, Numbered(21)); }),
              HistoryNotWritten(history, u"无法写入"_s));
    EXPECT_EQ(Bytes(history), before);
    failDataSync = false;
    EXPECT_EQ(NewestNumber(history), 20);
    EXPECT_EQ(ReadHistory(history).damaged, 0);
    AppendHistory(history, Numbered(21));
    EXPECT_EQ(NewestNumber(history), 21);
}

// A child writes entries one after the other (compactions among them, at
// 40 and a tenth) and is killed once it has listed a few more, at whatever
// it is doing then.
TEST_F(PosixTextFileTest, HistoryKilledAtAnyMomentKeepsEveryListedEntry) {
    const QString history = dir_.filePath(u"config.history"_s);
    int listed = 0;
    for (int round = 0; round < 8; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = listed + 1;; ++n) AppendHistory(history, Numbered(n), 40);
        }
        const int awaited = listed + 1 + 3 * round;
        const bool reached = WaitFor([&] { return NewestNumber(history) >= awaited; });
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ASSERT_TRUE(reached) << "the child never listed entry " << awaited;
        // Every entry is whole, one after the other, the newest of them at
        // least the newest listed before the kill.
        const QList<HistoryEntry> entries = ReadHistory(history).entries;
        ASSERT_FALSE(entries.isEmpty());
        for (qsizetype i = 1; i < entries.size(); ++i)
            ASSERT_EQ(entries[i].values.value(0).toInt(),
                      entries[i - 1].values.value(0).toInt() + 1);
        for (const HistoryEntry& entry : entries)
            ASSERT_EQ(entry, Numbered(entry.values.value(0).toInt()));
        EXPECT_GE(entries.last().values.value(0).toInt(), awaited);
        EXPECT_LE(entries.size(), 44);
        listed = entries.last().values.value(0).toInt();
    }
}

// Two windows of one folder (two processes), each writing 200 entries at
// once, with `limit` entries kept.
HistoryRead TwoWriters(const QString& history, int each, int limit) {
    pid_t writers[2] = {};
    for (int writer = 0; writer < 2; ++writer) {
        writers[writer] = ::fork();
        if (writers[writer] == 0) {
            try {
                for (int n = 1; n <= each; ++n) AppendHistory(history, Numbered(n, writer), limit);
            } catch (const Error& error) {
                std::fprintf(stderr, "%s\n", error.message().toUtf8().constData());
                std::_Exit(1);
            }
            std::_Exit(0);
        }
    }
    for (const pid_t writer : writers) {
        int status = 0;
        EXPECT_EQ(::waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    return ReadHistory(history);
}

// The lock beside the file makes them take turns, and none is lost.
TEST_F(PosixTextFileTest, TwoWritersOfOneHistoryLoseNoEntry) {
    const QString history = dir_.filePath(u"config.history"_s);
    const HistoryRead read = TwoWriters(history, 200, kHistoryLimit);
    EXPECT_EQ(read.damaged, 0);
    ASSERT_EQ(read.entries.size(), 400);
    int next[2] = {1, 1};
    for (const HistoryEntry& entry : read.entries) {
        const int writer = entry.values.value(1).toInt();
        ASSERT_TRUE(writer == 0 || writer == 1);
        ASSERT_EQ(entry, Numbered(next[writer], writer)) << "each writer's in its order";
        ++next[writer];
    }
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"config.history"_s})
        << "the lock goes with the last write";
}

// Compactions among the appends (40 kept): a compaction that read the file
// before another writer's append would drop that entry while keeping older
// ones. Each writer's entries that stay are its newest, without a gap.
TEST_F(PosixTextFileTest, TwoWritersCompactingLoseNoNewerEntry) {
    const QString history = dir_.filePath(u"config.history"_s);
    const HistoryRead read = TwoWriters(history, 200, 40);
    EXPECT_EQ(read.damaged, 0);
    EXPECT_GE(read.entries.size(), 40);
    EXPECT_LE(read.entries.size(), 44);
    QList<int> numbers[2];
    for (const HistoryEntry& entry : read.entries) {
        const int writer = entry.values.value(1).toInt();
        ASSERT_TRUE(writer == 0 || writer == 1);
        ASSERT_EQ(entry, Numbered(entry.values.value(0).toInt(), writer));
        numbers[writer].append(entry.values.value(0).toInt());
    }
    for (const QList<int>& kept : numbers) {
        for (qsizetype i = 0; i < kept.size(); ++i)
            ASSERT_EQ(kept[i], 200 - kept.size() + 1 + i) << "a gap before the newest";
    }
}

// A writer that died holding the lock (its lock file left behind) does not
// hold up the next; one that lives and keeps it makes the next give up with
// a message, never hang.
TEST_F(PosixTextFileTest, HistoryLockOfADeadWriterIsTakenOver) {
    const QString history = dir_.filePath(u"config.history"_s);
    const QString lockFile = history + u".lock"_s;
    const pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) {
        WriterLock lock(lockFile);
        std::_Exit(lock.lock(0) == WriterLock::Result::Locked ? 0 : 1);  // without its unlock
    }
    int status = 0;
    ASSERT_EQ(::waitpid(dead, &status, 0), dead);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(lockFile));
    EXPECT_TRUE(AppendHistory(history, Numbered(1)).added);
    EXPECT_FALSE(QFile::exists(lockFile));

    int pipeEnds[2] = {};
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::close(pipeEnds[1]);
        WriterLock lock(lockFile);
        if (lock.lock(60 * 1000) != WriterLock::Result::Locked) std::_Exit(1);
        char byte = 0;
        [[maybe_unused]] const ssize_t ignored = ::read(pipeEnds[0], &byte, 1);  // until released
        std::_Exit(0);
    }
    ::close(pipeEnds[0]);
    ASSERT_TRUE(WaitFor([&] { return WriterLock(lockFile).lock(0) == WriterLock::Result::Busy; }));
    EXPECT_EQ(ErrorOf([&] { AppendHistory(history, Numbered(2)); }),
              u"历史文件 %1 正由另一个澜岳写入"_s.arg(history));
    ::close(pipeEnds[1]);
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(AppendHistory(history, Numbered(2)).added);
    EXPECT_EQ(NewestNumber(history), 2);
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
