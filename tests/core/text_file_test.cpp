#include "core/text_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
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
#include "core/numeric.h"
#include "test_support.h"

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

// A settings file of the usual size, well under any write buffer.
const QByteArray kOld = QByteArray("LL=10\r\nTP=10\r\n").repeated(25);
const QByteArray kNew = QByteArray("LL=99\r\nTP=99\r\n").repeated(25);

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath("config.txt");
    }
    void TearDown() override {
        failDataSync = false;
        onFolderSync = nullptr;
    }
    void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray Bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    QStringList Entries() const {
        QStringList names =
            QDir(dir_.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::NoSort);
        names.sort();
        return names;
    }
    QTemporaryDir dir_;
    QString path_;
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

TEST_F(TextFileTest, FullDiskLeavesOldFileAsItWas) {
    // One save that fits in a write buffer, one that does not.
    for (const QByteArray& bytes : {kNew, kNew.repeated(100)}) {
        Write(path_, kOld);
        EXPECT_EXIT(ReplaceWithFileSizeLimit(path_, bytes, 64), ::testing::ExitedWithCode(1),
                    "^Cannot create file " + path_.toStdString() + "\n$");
        EXPECT_EQ(Bytes(path_), kOld);
        EXPECT_EQ(Entries(), QStringList{"config.txt"});
    }
}

TEST_F(TextFileTest, FailedSyncLeavesOldFileAsItWas) {
    Write(path_, kOld);
    failDataSync = true;
    EXPECT_EQ(ErrorOf([&] { ReplaceTextFile(path_, kNew); }), "Cannot create file " + path_);
    EXPECT_EQ(Bytes(path_), kOld);
    EXPECT_EQ(Entries(), QStringList{"config.txt"});
}

TEST_F(TextFileTest, FolderIsSyncedAfterTheRename) {
    Write(path_, kOld);
    QByteArray atFolderSync;
    onFolderSync = [&] { atFolderSync = Bytes(path_); };
    ReplaceTextFile(path_, kNew);
    EXPECT_EQ(atFolderSync, kNew);
    EXPECT_EQ(Bytes(path_), kNew);
}

TEST_F(TextFileTest, KeepsPermissionsOfTheOldFile) {
    Write(path_, kOld);
    ASSERT_EQ(::chmod(QFile::encodeName(path_).constData(), 0640), 0);
    ReplaceTextFile(path_, kNew);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(Bytes(path_), kNew);
}

TEST_F(TextFileTest, NewFileTakesTheUmask) {
    const mode_t mask = ::umask(027);
    ReplaceTextFile(path_, kNew);
    ::umask(mask);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// Even for root, whom the permissions would let through.
TEST_F(TextFileTest, ReadOnlyFileIsNotReplaced) {
    Write(path_, kOld);
    ASSERT_EQ(::chmod(QFile::encodeName(path_).constData(), 0444), 0);
    EXPECT_EQ(ErrorOf([&] { ReplaceTextFile(path_, kNew); }), "Cannot create file " + path_);
    EXPECT_EQ(Bytes(path_), kOld);
}

TEST_F(TextFileTest, RemovesOnlyLeftoversOfTheSameFile) {
    const QStringList kept = {"config.txt.lanyue-save-abc.tmp", "config.txt.lanyue-save-abcdef",
                              "config.txt.lanyue-save-abcdefg.tmp", "config.txt.orig",
                              "other.txt.lanyue-save-abcdef.tmp"};
    for (const QString& name : kept) Write(dir_.filePath(name), "x");
    Write(dir_.filePath("config.txt.lanyue-save-a1B2c3.tmp"), kNew.left(9));
    Write(dir_.filePath("config.txt.lanyue-save-XXXXXX.tmp"), "");
    ReplaceTextFile(path_, kNew);
    QStringList expected = kept + QStringList{"config.txt"};
    expected.sort();
    EXPECT_EQ(Entries(), expected);
}

TEST_F(TextFileTest, ReplacesTheFileBehindASymbolicLink) {
    Write(dir_.filePath("real.txt"), kOld);
    ASSERT_TRUE(QFile::link(dir_.filePath("real.txt"), path_));
    ReplaceTextFile(path_, kNew);
    EXPECT_EQ(QFileInfo(path_).symLinkTarget(), dir_.filePath("real.txt"));
    EXPECT_EQ(Bytes(dir_.filePath("real.txt")), kNew);
}

// What is not a regular file of sane size is refused at once: a FIFO would
// block the open, /dev/zero never ends.
TEST_F(TextFileTest, ReadsOnlyRegularFilesOfSaneSize) {
    const QString fifo = dir_.filePath("fifo.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir_.filePath("huge.txt");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kMaxTextFileBytes + 1));  // sparse: costs no disk
    }
    for (const QString& path :
         {fifo, QString("/dev/zero"), huge, dir_.path(), dir_.filePath("missing.txt"), QString()}) {
        EXPECT_EQ(ErrorOf([&] { ReadTextFile(path); }), "Cannot open file " + path);
    }
    EXPECT_EQ(ErrorOf([&] { ReadArmourSetList(fifo); }), "Cannot open file " + fifo);
}

TEST_F(TextFileTest, ReadsWholeFile) {
    Write(path_, kOld);
    EXPECT_EQ(ReadTextFile(path_), kOld);
    Write(path_, "");
    EXPECT_EQ(ReadTextFile(path_), QByteArray(""));
}

}  // namespace
}  // namespace lanyue
