// The file operations on Windows.
#include <windows.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <string>

#include "core/file_io.h"
#include "core/numeric.h"

namespace lanyue {

using file_io::IsTemporaryOf;
using file_io::kTemporaryInfix;
using file_io::kTemporaryRandom;
using file_io::kTemporarySuffix;
using file_io::ResolveSymbolicLinks;

namespace {

std::wstring NativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // Closes now, so that an error the file system reports only at the close
    // is seen, and so that the file can be deleted: a file open without
    // sharing refuses even its own process's DeleteFileW.
    bool close() {
        if (!valid()) return true;
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

bool WriteAll(HANDLE file, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(left, 1 << 30));
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        left -= written;
    }
    return true;
}

// A save killed between creating its temporary file and renaming it leaves
// the file behind; a later save of the same file clears them away, once they
// are old enough that no living save is still writing them.
void RemoveLeftoverTemporaries(const QString& folder, const QString& name) {
    const QByteArray utf8Name = name.toUtf8();
    const QDir dir(folder);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kLeftoverAgeSeconds);
    for (const QString& entry :
         dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
        if (!IsTemporaryOf(entry.toUtf8(), utf8Name)) continue;
        if (QFileInfo(dir.filePath(entry)).lastModified().toUTC() >= before) continue;
        // As on POSIX, where the file's own mode does not stop the unlink,
        // a read-only attribute does not keep a leftover.
        const std::wstring leftover = NativePath(dir.filePath(entry));
        if (!::DeleteFileW(leftover.c_str()) && ::GetLastError() == ERROR_ACCESS_DENIED &&
            ::SetFileAttributesW(leftover.c_str(), FILE_ATTRIBUTE_NORMAL)) {
            ::DeleteFileW(leftover.c_str());
        }
    }
}

QString RandomSuffix() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (qsizetype i = 0; i < kTemporaryRandom; ++i)
        suffix +=
            QLatin1Char(kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))]);
    return suffix;
}

HANDLE HandleOf(qintptr handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

// Windows has no file size signal.
void IgnoreFileSizeSignal() {}

struct WriterLock::Held {
    explicit Held(HANDLE handle) : file(handle) {}
    Handle file;
};

WriterLock::WriterLock(const QString& path) : path_(path) {}

// The close lets go of the lock and deletes the file, unless another writer
// has it open.
WriterLock::~WriterLock() = default;

WriterLock::Result WriterLock::lock(int timeoutMs) {
    const std::wstring native = NativePath(path_);
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // A file that another writer's close is deleting cannot be opened
        // until it is gone: that writer is as good as done.
        const HANDLE file =
            ::CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            // A folder that refuses the file says no the same way, where no
            // file stands.
            if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
                (::GetFileAttributesW(native.c_str()) == INVALID_FILE_ATTRIBUTES &&
                 ::GetLastError() == ERROR_FILE_NOT_FOUND))
                return Result::Failed;
        } else {
            held_ = std::make_unique<Held>(file);
            OVERLAPPED whole{};
            if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                             MAXDWORD, &whole))
                return Result::Locked;
            held_.reset();
        }
        if (deadline.hasExpired()) return Result::Busy;
        QThread::msleep(2);
    }
}

AppendFile::AppendFile(const QString& path) : path_(path) {
    const std::wstring native = NativePath(path);
    const DWORD attributes =
        path.isEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (!path.isEmpty() && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND))
            return;
        throw Error(CannotCreateFileMessage(path));
    }
    // A read-only file stays as it is, as for a save.
    if ((attributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        throw Error(CannotCreateFileMessage(path));
    }
    const HANDLE file = ::CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw Error(CannotCreateFileMessage(path));
    handle_ = reinterpret_cast<qintptr>(file);
    BY_HANDLE_FILE_INFORMATION information{};
    LARGE_INTEGER size{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size) ||
        !::GetFileInformationByHandle(file, &information)) {
        close();
        throw Error(CannotCreateFileMessage(path));
    }
    size_ = size.QuadPart;
    identity_ =
        QByteArray::number(quint64(information.dwVolumeSerialNumber)) + ':' +
        QByteArray::number((quint64(information.nFileIndexHigh) << 32) | information.nFileIndexLow);
}

AppendFile::~AppendFile() { close(); }

bool AppendFile::isOpen() const { return handle_ != -1; }

void AppendFile::close() {
    if (handle_ != -1) ::CloseHandle(HandleOf(handle_));
    handle_ = -1;
}

QByteArray AppendFile::read(qint64 offset, qint64 length) const {
    QByteArray bytes(qsizetype(std::max<qint64>(0, std::min(length, size_ - offset))),
                     Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        OVERLAPPED at{};
        const quint64 position = quint64(offset + got);
        at.Offset = DWORD(position & 0xFFFFFFFFu);
        at.OffsetHigh = DWORD(position >> 32);
        DWORD read = 0;
        const auto want = static_cast<DWORD>(std::min<qsizetype>(bytes.size() - got, 1 << 30));
        if (!::ReadFile(HandleOf(handle_), bytes.data() + got, want, &read, &at)) {
            if (::GetLastError() == ERROR_HANDLE_EOF) break;
            throw Error(CannotOpenFileMessage(path_));
        }
        if (read == 0) break;
        got += read;
    }
    bytes.truncate(got);
    return bytes;
}

namespace {

bool CutTo(HANDLE file, qint64 size) {
    LARGE_INTEGER at{};
    at.QuadPart = size;
    return ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(file) &&
           ::FlushFileBuffers(file);
}

}  // namespace

void AppendFile::append(QByteArrayView bytes) {
    const HANDLE file = HandleOf(handle_);
    LARGE_INTEGER end{};
    end.QuadPart = size_;
    if (!::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) || !WriteAll(file, bytes) ||
        !::FlushFileBuffers(file)) {
        // What part of the bytes went in goes again; the cut is what the
        // file held before, which every reader already knew.
        CutTo(file, size_);
        throw Error(CannotCreateFileMessage(path_));
    }
    size_ += bytes.size();
}

void AppendFile::truncate(qint64 size) {
    if (!CutTo(HandleOf(handle_), size)) throw Error(CannotCreateFileMessage(path_));
    size_ = size;
}

// Only a file on a disk: a directory does not open without backup
// semantics, and pipes, consoles and devices such as NUL are not disk files.
QByteArray ReadTextFile(const QString& path) {
    const Handle file(path.isEmpty()
                          ? INVALID_HANDLE_VALUE
                          : ::CreateFileW(NativePath(path).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK ||
        !::GetFileSizeEx(file.get(), &size) || size.QuadPart > kMaxTextFileBytes) {
        throw Error(CannotOpenFileMessage(path));
    }

    // The file may grow while it is read: the cap holds for what is read.
    QByteArray bytes(static_cast<qsizetype>(size.QuadPart) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > kMaxTextFileBytes) throw Error(CannotOpenFileMessage(path));
            bytes.resize(std::min<qsizetype>(got * 2 + 4096, kMaxTextFileBytes + 1));
        }
        DWORD read = 0;
        const auto want = static_cast<DWORD>(bytes.size() - got);
        if (!::ReadFile(file.get(), bytes.data() + got, want, &read, nullptr)) {
            throw Error(CannotOpenFileMessage(path));
        }
        if (read == 0) break;
        got += read;
    }
    bytes.truncate(got);
    return bytes;
}

void ReplaceTextFile(const QString& path, const QByteArray& bytes) {
    const auto fail = [&path] { throw Error(CannotCreateFileMessage(path)); };

    const QFileInfo target(ResolveSymbolicLinks(path));
    const QString folder = target.absolutePath();
    const QString name = target.fileName();
    if (path.isEmpty() || name.isEmpty()) fail();
    const std::wstring targetName = NativePath(target.absoluteFilePath());

    // A read-only file stays as it is, as the Windows file dialogs treat it.
    const DWORD attributes = ::GetFileAttributesW(targetName.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND) fail();
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY |
                                 FILE_ATTRIBUTE_DEVICE)) != 0) {
        fail();
    }

    RemoveLeftoverTemporaries(folder, name);
    std::wstring temporary;
    HANDLE created = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = NativePath(folder + u'/' + name + QLatin1String(kTemporaryInfix) +
                               RandomSuffix() + QLatin1String(kTemporarySuffix));
        created = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    Handle file(created);
    if (!file.valid()) fail();
    bool renamed = false;
    // A write or flush that fails (a full disk) leaves the file open.
    const auto removeTemporary = qScopeGuard([&] {
        if (renamed) return;
        file.close();
        ::DeleteFileW(temporary.c_str());
    });

    if (!WriteAll(file.get(), bytes) || !::FlushFileBuffers(file.get()) || !file.close()) fail();
    // Write-through: the call returns once the rename is on the disk.
    if (!::MoveFileExW(temporary.c_str(), targetName.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fail();
    }
    renamed = true;
}

}  // namespace lanyue
