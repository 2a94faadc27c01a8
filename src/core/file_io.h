// The file operations that settings files, the armour set list and the
// history share.
//
// A read takes a whole regular file of sane size into memory, or fails with
// "Cannot open file %s"; a FIFO, a device or an endless file never blocks or
// exhausts memory. A write replaces a file in one step, or fails with "Cannot
// create file %s" and leaves the old file byte for byte as it was: the bytes
// go to a temporary file beside it, reach the disk, take the old file's
// permissions, and only then take its name. An append (the history) adds
// bytes at the end of a file and waits for them to reach the disk, or cuts
// the file back to what it held and fails; its writers, in any process, take
// turns by a lock beside it.
//
// The operations have two platform halves, POSIX (file_io_posix.cpp) and
// Windows (file_io_windows.cpp); what they share is in file_io.cpp.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

namespace lanyue {

// Files larger than this are refused: no settings file or set list comes near it.
constexpr qint64 kMaxTextFileBytes = 64 * 1024 * 1024;

QString CannotOpenFileMessage(const QString& path);
QString CannotCreateFileMessage(const QString& path);

// The bytes of a whole regular file of at most kMaxTextFileBytes; "Cannot
// open file %s" otherwise, or when it cannot be read.
QByteArray ReadTextFile(const QString& path);

// Replaces the file at `path` (the target of a symbolic link) with `bytes`;
// "Cannot create file %s" when the bytes do not reach the disk, when the file
// is read-only or not a regular file, or when the folder is missing. A save
// that fails leaves the old file as it was. The temporary file is named
// «<name>.lanyue-save-XXXXXX.tmp»; those that an interrupted save of the same
// file left behind are removed once they are kLeftoverAgeSeconds old (a
// younger one may be another process's save under way).
void ReplaceTextFile(const QString& path, const QByteArray& bytes);

inline constexpr int kLeftoverAgeSeconds = 60;

// A process limited in file size (RLIMIT_FSIZE) is killed by SIGXFSZ at a
// write past the limit unless it ignores the signal; ignored, the write
// fails and so does the save, with its message. Both programs call it first.
void IgnoreFileSizeSignal();

// A regular file open for reading and for appending at its end, the file
// that a history grows one entry at a time. Every failure to change it is
// "Cannot create file %s", a failed read "Cannot open file %s". Not for
// two writers at once: the caller holds a lock around it.
class AppendFile {
public:
    // Opens the file at `path`; isOpen() is false when there is none. A
    // file that is read-only or not a regular file is refused.
    explicit AppendFile(const QString& path);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    bool isOpen() const;
    qint64 size() const { return size_; }
    // The same device and file number as before: no other file took its name.
    QByteArray identity() const { return identity_; }
    // `length` bytes from `offset`, fewer at the end.
    QByteArray read(qint64 offset, qint64 length) const;
    // Writes `bytes` at the end and waits for them to reach the disk; on a
    // failure (a full disk, a refused sync) the file is cut back to the size
    // it had, where the disk allows.
    void append(QByteArrayView bytes);
    // Cuts the file to `size` bytes, on the disk.
    void truncate(qint64 size);
    void close();

private:
    QString path_;
    qintptr handle_ = -1;
    qint64 size_ = 0;
    QByteArray identity_;
};

// A lock that the writers of one file take in turn, in any process, held on
// a file beside it (`path`) that goes with the lock: flock on POSIX,
// LockFileEx on Windows. The system lets go of it when its process ends,
// however it ends, so no lock outlives its writer. (QLockFile's lock is a
// file's contents: a writer killed while it writes them, or a full disk on
// Windows, leaves a lock that holds everyone off until it is 30 s old.)
class WriterLock {
public:
    explicit WriterLock(const QString& path);
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    enum class Result { Locked, Busy, Failed };
    // Waits up to `timeoutMs` for a lock another writer holds: Busy after
    // that; Failed when the lock file cannot be made (a read-only folder).
    Result lock(int timeoutMs);

private:
    struct Held;
    QString path_;
    std::unique_ptr<Held> held_;
};

// What the two halves share; nothing else needs it.
namespace file_io {

// The file a save writes: a symbolic link keeps pointing where it did, as
// the file behind it is replaced.
QString ResolveSymbolicLinks(const QString& path);

inline constexpr char kTemporaryInfix[] = ".lanyue-save-";
inline constexpr char kTemporarySuffix[] = ".tmp";
inline constexpr qsizetype kTemporaryRandom = 6;

// Whether the folder entry is a temporary file of a save of `name`.
bool IsTemporaryOf(QByteArrayView entry, QByteArrayView name);

}  // namespace file_io

}  // namespace lanyue
