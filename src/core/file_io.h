// The two file operations that settings files and the armour set list share.
//
// A read takes a whole regular file of sane size into memory, or fails with
// "Cannot open file %s"; a FIFO, a device or an endless file never blocks or
// exhausts memory. A write replaces a file in one step, or fails with "Cannot
// create file %s" and leaves the old file byte for byte as it was: the bytes
// go to a temporary file beside it, reach the disk, take the old file's
// permissions, and only then take its name.
//
// The operations have two platform halves, POSIX (file_io_posix.cpp) and
// Windows (file_io_windows.cpp); what they share is in file_io.cpp.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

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
// file left behind are removed.
void ReplaceTextFile(const QString& path, const QByteArray& bytes);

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
