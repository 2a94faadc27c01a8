// Where the default settings files (config.txt, GreenConfig.txt) live. A
// portable copy keeps them beside the executable, as it always has; an
// installed copy, whose folder the user cannot write (/usr/bin), keeps them in
// the user's data folder instead, so that a complete calculation can save.
#pragma once

#include <QString>
#include <functional>

namespace lanyue {

// True when the current user may create files in the folder (permissions,
// access control lists and read-only mounts all count).
bool IsWritableFolder(const QString& folder);

// The executable's folder when `isWritable` says so; otherwise the user's
// folder, created (with its parents) when missing. A user folder that cannot
// be created is still the answer: the save then names it in its error.
QString ChooseSettingsFolder(
    const QString& executableFolder, const QString& userFolder,
    const std::function<bool(const QString&)>& isWritable = IsWritableFolder);

// The running program's choice between its own folder and
// QStandardPaths::AppDataLocation; asked afresh each time. Both come from the
// application object, which lanyue-cli makes too.
QString SettingsFolder();

// The calculator's application name, its executable's, which names its
// folder among the user's (AppDataLocation). lanyue-cli takes it on, so that
// both programs find one folder.
inline constexpr char16_t kCalculatorName[] = u"lanyue";

// Replaces the folder test that SettingsFolder() applies to the executable's
// folder; an empty function puts IsWritableFolder back. Window tests play an
// installed copy with it, since a test run as root can write anywhere.
void SetExecutableFolderTest(std::function<bool(const QString&)> isWritable);

}  // namespace lanyue
