#include "ui/base/folder_watch.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace lanyue::ui {

namespace {

// Changes this close together are one.
constexpr int kSettleMs = 100;

}  // namespace

FolderWatch::FolderWatch(const QStringList& folders, QObject* parent,
                         const QStringList& filePatterns)
    : QObject(parent), folders_(folders), filePatterns_(filePatterns) {
    watcher_ = new QFileSystemWatcher(this);
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, settle_, qOverload<>(&QTimer::start));
    connect(watcher_, &QFileSystemWatcher::fileChanged, settle_, qOverload<>(&QTimer::start));
    connect(settle_, &QTimer::timeout, this, [this] {
        watchWhatIsThere();  // a folder made or removed meanwhile
        emit changed();
    });
    watchWhatIsThere();
}

void FolderWatch::watchWhatIsThere() {
    QStringList wanted;
    for (const QString& folder : folders_) {
        const QFileInfo info(folder);
        wanted << (info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    }
    wanted.removeDuplicates();
    const QStringList watched = watcher_->directories();
    for (const QString& folder : watched)
        if (!wanted.contains(folder)) watcher_->removePath(folder);
    for (const QString& folder : wanted)
        if (!watched.contains(folder) && QFileInfo(folder).isDir()) watcher_->addPath(folder);

    // The files as they are now: a file replaced by a rename is a new one.
    if (filePatterns_.isEmpty()) return;
    QStringList files;
    for (const QString& folder : folders_) {
        const QDir dir(folder);
        if (!dir.exists()) continue;
        for (const QFileInfo& info : dir.entryInfoList(filePatterns_, QDir::Files | QDir::Hidden))
            files << info.absoluteFilePath();
    }
    if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
    if (!files.isEmpty()) watcher_->addPaths(files);
}

}  // namespace lanyue::ui
