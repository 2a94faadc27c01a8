#include "ui/base/folder_watch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace lanyue::ui {

namespace {

// Changes this close together are one.
constexpr int kSettleMs = 100;

}  // namespace

FolderWatch::FolderWatch(const QStringList& folders, QObject* parent)
    : QObject(parent), folders_(folders) {
    watcher_ = new QFileSystemWatcher(this);
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, settle_, qOverload<>(&QTimer::start));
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
}

}  // namespace lanyue::ui
