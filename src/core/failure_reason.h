// Why a file or a stream could not be used, in the player's words: the
// reasons that 方案, 对手, 历史 and lanyue-cli give after what failed
// («无法读取：权限不足»), instead of the system's English.
#pragma once

#include <QString>
#include <optional>

namespace lanyue {

// The reason for a C runtime error number (errno): "磁盘已满", "权限不足",
// "文件太大", "不存在" …; a general one for any other.
QString FailureReason(int errorNumber);

// Why the file at `path` cannot be read as a settings file, looking at what
// stands there now: "不存在", "不是普通文件", "权限不足", "文件太大"; a
// general one when nothing there explains it.
QString ReadProblem(const QString& path);

// Why a file cannot be written at `path` (a new one, or the one there now),
// looking at its folder and the disk: "不存在" (no folder), "权限不足",
// "磁盘已满", "不是普通文件"; a general one when nothing explains it.
QString WriteProblem(const QString& path);

// What a failure of the file layer on `path` was, in the player's words:
// "Cannot open file %s" is a read, whose reason is ReadProblem's, "Cannot
// create file %s" a write, whose reason is WriteProblem's. nullopt for any
// other message (a value a file cannot hold names itself).
struct FileFailure {
    bool reading = false;
    QString reason;
};
std::optional<FileFailure> FileFailureOf(const QString& message, const QString& path);

}  // namespace lanyue
