// The Windows file layer where Windows refuses: the read-only attribute, a
// file another process holds without sharing, and a full disk (which
// tests/windows/full_disk.sh makes and names in LANYUE_FULL_DISK_FILE).
#include <gtest/gtest.h>
#include <windows.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <string>

#include "core/file_io.h"
#include "core/history.h"
#include "core/numeric.h"
#include "core/text_file.h"
#include "test_support.h"
#include "text_file_fixture.h"

namespace lanyue {
namespace {

using test::ErrorOf;
using test::kNew;
using test::kOld;

std::wstring Native(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

class WindowsTextFileTest : public test::TextFileTest {
protected:
    // QTemporaryDir would leave a read-only file behind.
    void TearDown() override {
        for (const QString& name : Entries())
            ::SetFileAttributesW(Native(dir_.filePath(name)).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    void SetReadOnly(const QString& path) {
        ASSERT_TRUE(::SetFileAttributesW(Native(path).c_str(), FILE_ATTRIBUTE_READONLY));
    }
};

TEST_F(WindowsTextFileTest, ReadOnlyAttributeRefusesTheSave) {
    Write(path_, kOld);
    SetReadOnly(path_);
    EXPECT_EQ(ErrorOf([&] { ReplaceTextFile(path_, kNew); }), CannotCreate(path_));
    EXPECT_EQ(Bytes(path_), kOld);
    EXPECT_EQ(ReadTextFile(path_), kOld);
    EXPECT_EQ(Entries(), QStringList{"config.txt"});
}

// A save killed part way leaves its temporary as it was, attributes and
// all; the next save sweeps it as POSIX does, whatever its mode.
TEST_F(WindowsTextFileTest, ReadOnlyLeftoverIsSwept) {
    const QString leftover = dir_.filePath("config.txt.lanyue-save-a1B2c3.tmp");
    Write(leftover, kNew.left(9));
    {
        QFile file(leftover);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-2 * kLeftoverAgeSeconds),
                                     QFileDevice::FileModificationTime));
    }
    SetReadOnly(leftover);
    ReplaceTextFile(path_, kNew);
    EXPECT_EQ(Bytes(path_), kNew);
    EXPECT_EQ(Entries(), QStringList{"config.txt"});
}

// Another process that holds the file with share mode 0 (the helper beside
// the tests) until the test lets it go.
class HeldFile {
public:
    explicit HeldFile(const QString& path) {
        const QString tag = QUuid::createUuid().toString(QUuid::Id128);
        readyName_ = ("lanyue-held-ready-" + tag).toStdWString();
        releaseName_ = ("lanyue-held-release-" + tag).toStdWString();
        ready_ = ::CreateEventW(nullptr, TRUE, FALSE, readyName_.c_str());
        release_ = ::CreateEventW(nullptr, TRUE, FALSE, releaseName_.c_str());
        wchar_t self[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        const QString helper =
            QFileInfo(QString::fromWCharArray(self)).absolutePath() + "/hold_file.exe";
        std::wstring command = L"\"" + Native(helper) + L"\" \"" + Native(path) + L"\" " +
                               readyName_ + L" " + releaseName_;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (ready_ != nullptr && release_ != nullptr &&
            ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process_)) {
            ::CloseHandle(process_.hThread);
            const HANDLE waits[] = {ready_, process_.hProcess};
            held_ = ::WaitForMultipleObjects(2, waits, FALSE, 30 * 1000) == WAIT_OBJECT_0;
        }
    }
    ~HeldFile() {
        release();
        if (ready_ != nullptr) ::CloseHandle(ready_);
        if (release_ != nullptr) ::CloseHandle(release_);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool held() const { return held_; }
    // Lets the file go and waits until the helper has closed it.
    void release() {
        if (process_.hProcess == nullptr) return;
        ::SetEvent(release_);
        if (::WaitForSingleObject(process_.hProcess, 30 * 1000) != WAIT_OBJECT_0)
            ::TerminateProcess(process_.hProcess, 3);
        ::CloseHandle(process_.hProcess);
        process_.hProcess = nullptr;
        held_ = false;
    }

private:
    std::wstring readyName_, releaseName_;
    HANDLE ready_ = nullptr, release_ = nullptr;
    PROCESS_INFORMATION process_{};
    bool held_ = false;
};

TEST_F(WindowsTextFileTest, FileHeldWithoutSharingIsLeftAsItWas) {
    Write(path_, kOld);
    HeldFile holder(path_);
    ASSERT_TRUE(holder.held()) << "hold_file.exe did not take the file";
    for (const QByteArray& bytes : {kNew, kNew.repeated(100)})
        EXPECT_EQ(ErrorOf([&] { ReplaceTextFile(path_, bytes); }), CannotCreate(path_));
    EXPECT_EQ(ErrorOf([&] { ReadTextFile(path_); }), CannotOpen(path_));
    EXPECT_EQ(Entries(), QStringList{"config.txt"});
    holder.release();
    EXPECT_EQ(Bytes(path_), kOld);
    ReplaceTextFile(path_, kNew);
    EXPECT_EQ(Bytes(path_), kNew);
}

// config.txt on a disk with no room left: one save that fits in a write
// buffer, one that does not. The folder keeps what it had, byte for byte.
TEST_F(WindowsTextFileTest, FullDiskLeavesOldFileAsItWas) {
    const QString path = qEnvironmentVariable("LANYUE_FULL_DISK_FILE");
    if (path.isEmpty())
        GTEST_SKIP() << "no full disk at hand: tests/windows/full_disk.sh makes one";
    const QByteArray old = Bytes(path);
    ASSERT_FALSE(old.isEmpty());
    const QDir folder = QFileInfo(path).absoluteDir();
    const QStringList before = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QByteArray& bytes : {kNew, kNew.repeated(100)}) {
        EXPECT_EQ(ErrorOf([&] { ReplaceTextFile(path, bytes); }), CannotCreate(path));
        EXPECT_EQ(Bytes(path), old);
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::System), before);
    }
    // 历史 on the same disk: the entry does not go in, and the one listed stays.
    const QString history = folder.filePath(QStringLiteral("config.history"));
    const QByteArray oldHistory = Bytes(history);
    const QList<HistoryEntry> listed = ReadHistory(history).entries;
    ASSERT_EQ(listed.size(), 1);
    HistoryEntry another = listed.first();
    another.file += "LL=1\r\n";
    // Why is the disk's to say: Wine reports the free room of its drive Z:'s
    // host folder, not of the full disk mounted under it.
    EXPECT_TRUE(ErrorOf([&] {
                    AppendHistory(history, another);
                }).startsWith(HistoryNotWritten(history, QString())));
    EXPECT_EQ(Bytes(history), oldHistory);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::System), before);
}

}  // namespace
}  // namespace lanyue
