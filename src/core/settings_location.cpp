#include "core/settings_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <utility>

using namespace Qt::StringLiterals;

namespace lanyue {

namespace {

std::function<bool(const QString&)>& ExecutableFolderTest() {
    static std::function<bool(const QString&)> test = IsWritableFolder;
    return test;
}

}  // namespace

#ifdef Q_OS_WIN
// Windows decides by the folder's access control list, which the file's
// attributes (all QFileInfo looks at) do not show: only a file actually
// created there answers. Program Files refuses an ordinary user.
bool IsWritableFolder(const QString& folder) {
    if (!QFileInfo(folder).isDir()) return false;
    QTemporaryFile probe(QDir(folder).filePath(u"lanyue-write-test-XXXXXX.tmp"_s));
    return probe.open();
}
#else
bool IsWritableFolder(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}
#endif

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
