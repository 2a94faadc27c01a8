// Tells when the files of some folders change: a file added by hand, renamed
// or deleted, or the folder itself made or removed; and, for the files whose
// names match the given patterns, a change of their bytes in place (a copy
// over a build, an entry appended to 历史), which no folder change shows.
// A folder that is not there yet is watched through its parent, so that its
// making is seen too. A burst of changes (a copy of many files) is told once.
#pragma once

#include <QObject>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

namespace lanyue::ui {

class FolderWatch : public QObject {
    Q_OBJECT

public:
    FolderWatch(const QStringList& folders, QObject* parent = nullptr,
                const QStringList& filePatterns = {});

signals:
    void changed();

private:
    void watchWhatIsThere();

    QStringList folders_;
    QStringList filePatterns_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* settle_ = nullptr;
};

}  // namespace lanyue::ui
