/*
 * Folds bursts of file system events into one changed() signal. Each watcher event restarts a
 * single-shot timer; when it runs out, the watches are first matched to what is on disk, then
 * changed() is emitted. The constructor and setFiles() do the same matching without emitting.
 */
#include "ui/base/folder_watch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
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
    // Each event starts the wait again: events at 0, 60 and 120 ms give one changed() at about 220
    // ms.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, settle_, qOverload<>(&QTimer::start));
    connect(watcher_, &QFileSystemWatcher::fileChanged, settle_, qOverload<>(&QTimer::start));
    connect(settle_, &QTimer::timeout, this, [this] {
        watchWhatIsThere();  // a folder made or removed meanwhile
        emit changed();
    });
    watchWhatIsThere();
}

void FolderWatch::setFiles(const QStringList& files) {
    files_.clear();
    // Absolute, because watchWhatIsThere() compares these with the watcher's own paths as text.
    for (const QString& file : files) files_ << QFileInfo(file).absoluteFilePath();
    watchWhatIsThere();
}

void FolderWatch::watchWhatIsThere() {
    QStringList wanted;
    for (const QString& folder : folders_) {
        const QFileInfo info(folder);
        // For a missing folder absolutePath() is its parent; once the folder is made, the parent's
        // event leads back here and the watch moves to the folder itself.
        wanted << (info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    }
    wanted.removeDuplicates();
    const QStringList watched = watcher_->directories();
    for (const QString& folder : watched)
        if (!wanted.contains(folder)) watcher_->removePath(folder);
    for (const QString& folder : wanted)
        if (!watched.contains(folder) && QFileInfo(folder).isDir()) watcher_->addPath(folder);
    // A file replaced by a rename loses its watch: it is taken up again here.
    const QStringList watchedList = watcher_->files();
    const QSet<QString> watchedFiles(watchedList.begin(), watchedList.end());
    for (const QString& file : watchedList)
        if (!files_.contains(file)) watcher_->removePath(file);
    for (const QString& file : std::as_const(files_))
        if (!watchedFiles.contains(file) && QFileInfo(file).isFile()) watcher_->addPath(file);
}

}  // namespace lanyue::ui
