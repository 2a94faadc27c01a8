#include "core/settings_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

namespace lanyue {

namespace {

std::function<bool(const QString&)>& ExecutableFolderTest() {
    static std::function<bool(const QString&)> test = IsWritableFolder;
    return test;
}

}  // namespace

bool IsWritableFolder(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

QString ChooseSettingsFolder(const QString& executableFolder, const QString& userFolder,
                             const std::function<bool(const QString&)>& isWritable) {
    if (isWritable(executableFolder)) return executableFolder;
    QDir().mkpath(userFolder);
    return userFolder;
}

QString SettingsFolder() {
    return ChooseSettingsFolder(QCoreApplication::applicationDirPath(),
                                QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                ExecutableFolderTest());
}

void SetExecutableFolderTest(std::function<bool(const QString&)> isWritable) {
    ExecutableFolderTest() = isWritable ? std::move(isWritable) : IsWritableFolder;
}

}  // namespace lanyue
