// Tells when the files of some folders change: a file added by hand, renamed
// or deleted, or the folder itself made or removed. A folder that is not
// there yet is watched through its parent, so that its making is seen too.
// A burst of changes (a copy of many files) is told once.
#pragma once

#include <QObject>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

namespace lanyue::ui {

class FolderWatch : public QObject {
    Q_OBJECT

public:
    FolderWatch(const QStringList& folders, QObject* parent = nullptr);

signals:
    void changed();

private:
    void watchWhatIsThere();

    QStringList folders_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* settle_ = nullptr;
};

}  // namespace lanyue::ui
