/*
 * Finds a short reason for a file or stream that could not be used. One route maps an errno value;
 * the other recognises the file layer's message and then inspects the path. That inspection
 * happens after the failure, so it describes what stands there now. Its tests run in order and the
 * first that fits is the answer, with a general reason last.
 */
#include "core/failure_reason.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>

#include "core/file_io.h"

using namespace Qt::StringLiterals;

namespace lanyue {

QString FailureReason(int errorNumber) {
    switch (errorNumber) {
        case ENOSPC:
#ifdef EDQUOT
        // Not every platform defines EDQUOT; where it exists, a used-up quota reads as a full
        // disk.
        case EDQUOT:
#endif
            return u"磁盘已满"_s;
        case EACCES:
        case EPERM:
        case EROFS:
            return u"权限不足"_s;
        case EFBIG:
            return u"文件太大"_s;
        case ENOENT:
            return u"不存在"_s;
        case EISDIR:
            return u"不是普通文件"_s;
        case EPIPE:
            return u"接收的一方已关闭"_s;
        case EIO:
            return u"读写出错"_s;
        default:
            return u"系统拒绝了操作"_s;
    }
}

QString ReadProblem(const QString& path) {
    const QFileInfo info(path);
    // Tested before exists(), which follows links and would report a dangling link as missing.
    if (info.isSymLink()) return u"不是普通文件"_s;
    if (!info.exists()) return u"不存在"_s;
    if (!info.isFile()) return u"不是普通文件"_s;
    if (!info.isReadable()) return u"权限不足"_s;
    if (info.size() > kMaxTextFileBytes) return u"文件太大"_s;
    return u"无法读取"_s;
}

QString WriteProblem(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isFile())) return u"不是普通文件"_s;
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir()) return u"不存在"_s;
    // A file without any write permission is read-only on purpose, even to root.
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // A new file needs only a writable folder; an existing one must be writable itself too.
    if (!folder.isWritable() ||
        (info.exists() && (!info.isWritable() || !(info.permissions() & anyWrite))))
        return u"权限不足"_s;
    const QStorageInfo disk(folder.absoluteFilePath());
    // A write fails for want of room well before the last byte is taken.
    constexpr qint64 kNearlyFull = 1 << 20;
    // A volume that cannot be queried falls through to the general reason. The threshold is 1 <<
    // 20 = 1048576 bytes.
    if (disk.isValid() && disk.isReady() && disk.bytesAvailable() < kNearlyFull)
        return u"磁盘已满"_s;
    return u"无法写入"_s;
}

std::optional<FileFailure> FileFailureOf(const QString& message, const QString& path) {
    // The whole message is compared, path included, so `path` must be spelled as in the call that
    // failed.
    if (message == CannotOpenFileMessage(path)) return FileFailure{true, ReadProblem(path)};
    if (message == CannotCreateFileMessage(path)) return FileFailure{false, WriteProblem(path)};
    return std::nullopt;
}

}  // namespace lanyue
