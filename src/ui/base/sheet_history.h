// What the windows put into 历史 (core/history.h): each sheet they write to
// a settings file, and each sheet that something is about to replace as a
// whole. A write that fails never stops the command that made it: the
// window says so in its status line.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "core/share_code.h"

namespace lanyue {
class SettingsForm;
}

namespace lanyue::ui {

// A sheet the window has written (each 计算, 保存配置): the bytes written.
// The text for the status line when it could not be recorded, or when the
// history had something to say (a damaged file moved aside); empty
// otherwise. A sheet the newest entry holds already is not recorded again.
QString RecordWrittenSheet(ShareWindow window, const QString& what, const QByteArray& written);
// The window's sheet before `what` replaces it ("装载配置" records «装载配置前»).
QString RecordReplacedSheet(ShareWindow window, const QString& what, const SettingsForm& form);

// How a view asks the main window to replace its whole sheet: the window
// records the sheet it replaces, runs `replace`, and keeps the step for
// its undo.
using SheetReplacement =
    std::function<void(const QString& what, const std::function<void()>& replace)>;

}  // namespace lanyue::ui
