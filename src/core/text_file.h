// GBK text files: the code page, the line splitting, and the two file
// operations that settings files and the armour set list share.
//
// A read takes a whole regular file of sane size into memory, or fails with
// "Cannot open file %s"; a FIFO, a device or an endless file never blocks or
// exhausts memory. A write replaces a file in one step, or fails with "Cannot
// create file %s" and leaves the old file byte for byte as it was: the bytes
// go to a temporary file beside it, reach the disk, take the old file's
// permissions, and only then take its name.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace lanyue {

// The lines of a file as raw GBK bytes, without line ends.
using TextLines = QList<QByteArray>;

// A line ends at CR LF, a lone CR or a lone LF; the first NUL byte ends the
// text; a line end at the very end adds no empty line.
TextLines SplitTextLines(QByteArrayView bytes);

// GBK bytes into text; invalid bytes, a dangling lead byte included, become U+FFFD.
QString DecodeGbk(QByteArrayView bytes);
// Text into GBK bytes; nullopt when a character has no GBK form.
std::optional<QByteArray> EncodeGbk(QStringView text);
// At most `limit` bytes, without the lead byte of a two-byte character that
// the cut splits.
QByteArrayView CutGbk(QByteArrayView bytes, qsizetype limit);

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

}  // namespace lanyue
