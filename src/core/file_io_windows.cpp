// The file operations on Windows.
#include <windows.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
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
// the file behind; the next save of the same file clears them away.
void RemoveLeftoverTemporaries(const QString& folder, const QString& name) {
    const QByteArray utf8Name = name.toUtf8();
    const QDir dir(folder);
    for (const QString& entry :
         dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
        if (!IsTemporaryOf(entry.toUtf8(), utf8Name)) continue;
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

}  // namespace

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
