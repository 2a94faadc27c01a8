// The file operations on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>  // mkostemps
#include <ctime>

#include "core/file_io.h"
#include "core/numeric.h"

namespace lanyue {

using file_io::IsTemporaryOf;
using file_io::kTemporaryInfix;
using file_io::kTemporaryRandom;
using file_io::kTemporarySuffix;
using file_io::ResolveSymbolicLinks;

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Closes now, so that an error the file system reports only at the close
    // (a network file system) is seen.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// A save killed between creating its temporary file and renaming it leaves
// the file behind; a later save of the same file clears them away, once they
// are old enough that no living save is still writing them.
void RemoveLeftoverTemporaries(const QByteArray& folder, const QByteArray& name) {
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr) return;
    const std::time_t before = std::time(nullptr) - kLeftoverAgeSeconds;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat status {};
        if (IsTemporaryOf(entry->d_name, name) &&
            ::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            status.st_mtime < before) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool SyncData(int fd) {
    while (::fdatasync(fd) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

struct WriterLock::Held {
    explicit Held(int fd) : file(fd) {}
    Descriptor file;
};

WriterLock::WriterLock(const QString& path) : path_(path) {}

// The name goes while the lock is held, so that a writer that opened the
// file meanwhile finds, once it holds the lock, that it locked no file of
// that name, and tries again.
WriterLock::~WriterLock() {
    if (held_) ::unlink(QFile::encodeName(path_).constData());
}

WriterLock::Result WriterLock::lock(int timeoutMs) {
    const QByteArray native = QFile::encodeName(path_);
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        auto held = std::make_unique<Held>(
            ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666));
        const int fd = held->file.get();
        if (fd < 0) {
            if (errno == EINTR) continue;
            return Result::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat locked {};
            struct stat named {};
            if (::fstat(fd, &locked) == 0 && ::stat(native.constData(), &named) == 0 &&
                locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
                held_ = std::move(held);
                return Result::Locked;
            }
            continue;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) return Result::Failed;
        if (deadline.hasExpired()) return Result::Busy;
        QThread::msleep(1);
    }
}

AppendFile::AppendFile(const QString& path) : path_(path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = native.isEmpty() ? -1
                                    : ::open(native.constData(),
                                             O_RDWR | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return;
        throw Error(CannotCreateFileMessage(path));
    }
    handle_ = fd;
    // As for a save: a file without any write permission is read-only on
    // purpose, even to root.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || (status.st_mode & 0222) == 0) {
        close();
        throw Error(CannotCreateFileMessage(path));
    }
    size_ = status.st_size;
    identity_ = QByteArray::number(quint64(status.st_dev)) + ':' +
                QByteArray::number(quint64(status.st_ino));
}

AppendFile::~AppendFile() { close(); }

bool AppendFile::isOpen() const { return handle_ >= 0; }

void AppendFile::close() {
    if (handle_ >= 0) ::close(int(handle_));
    handle_ = -1;
}

QByteArray AppendFile::read(qint64 offset, qint64 length) const {
    QByteArray bytes(qsizetype(std::max<qint64>(0, std::min(length, size_ - offset))),
                     Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(int(handle_), bytes.data() + got, std::size_t(bytes.size() - got),
                                  off_t(offset + got));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Error(CannotOpenFileMessage(path_));
        }
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

void AppendFile::append(QByteArrayView bytes) {
    const int fd = int(handle_);
    if (!WriteAll(fd, bytes) || !SyncData(fd)) {
        // What part of the bytes went in goes again; the cut is what the
        // file held before, which every reader already knew.
        if (::ftruncate(fd, off_t(size_)) == 0) SyncData(fd);
        throw Error(CannotCreateFileMessage(path_));
    }
    size_ += bytes.size();
}

void AppendFile::truncate(qint64 size) {
    if (::ftruncate(int(handle_), off_t(size)) != 0 || !SyncData(int(handle_)))
        throw Error(CannotCreateFileMessage(path_));
    size_ = size;
}

QByteArray ReadTextFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a FIFO waits for a writer forever.
    const Descriptor fd(native.isEmpty() ? -1
                                         : ::open(native.constData(),
                                                  O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > kMaxTextFileBytes) {
        throw Error(CannotOpenFileMessage(path));
    }

    // The file may grow while it is read: the cap holds for what is read.
    QByteArray bytes(static_cast<qsizetype>(status.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (size > kMaxTextFileBytes) throw Error(CannotOpenFileMessage(path));
            bytes.resize(std::min<qsizetype>(size * 2 + 4096, kMaxTextFileBytes + 1));
        }
        const ssize_t got =
            ::read(fd.get(), bytes.data() + size, static_cast<std::size_t>(bytes.size() - size));
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw Error(CannotOpenFileMessage(path));
        }
        size += got;
    }
    bytes.truncate(size);
    return bytes;
}

void ReplaceTextFile(const QString& path, const QByteArray& bytes) {
    const auto fail = [&path] { throw Error(CannotCreateFileMessage(path)); };

    const QFileInfo target(ResolveSymbolicLinks(path));
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray name = QFile::encodeName(target.fileName());
    if (path.isEmpty() || name.isEmpty()) fail();

    // A file without any write permission is read-only on purpose, even to
    // root, whom the access check lets through.
    struct stat old {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (!exists && errno != ENOENT) fail();
    if (exists && (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0 ||
                   ::access(targetName.constData(), W_OK) != 0)) {
        fail();
    }

    RemoveLeftoverTemporaries(folder, name);
    QByteArray temporary = folder + '/' + name + kTemporaryInfix +
                           QByteArray(kTemporaryRandom, 'X') + kTemporarySuffix;
    Descriptor fd(::mkostemps(temporary.data(), sizeof kTemporarySuffix - 1, O_CLOEXEC));
    if (fd.get() < 0) fail();
    bool renamed = false;
    const auto removeTemporary = qScopeGuard([&] {
        if (!renamed) ::unlink(temporary.constData());
    });

    // The owner first: a change of owner clears set-id bits that the mode then restores.
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        [[maybe_unused]] const int ignored = ::fchown(fd.get(), old.st_uid, old.st_gid);
    }
    const mode_t mode = exists ? (old.st_mode & 07777) : NewFileMode();
    if (!WriteAll(fd.get(), bytes) || ::fchmod(fd.get(), mode) != 0 || ::fdatasync(fd.get()) != 0 ||
        !fd.close()) {
        fail();
    }
    if (::rename(temporary.constData(), targetName.constData()) != 0) fail();
    renamed = true;

    // Until the folder is on disk, a power cut can take the rename back.
    const Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || (::fsync(dir.get()) != 0 && errno != EINVAL)) fail();
}

}  // namespace lanyue
