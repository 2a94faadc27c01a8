// Tells when the files of some folders change: a file added by hand, renamed
// or deleted, or the folder itself made or removed. A folder that is not
// there yet is watched through its parent, so that its making is seen too.
// Files named with setFiles() are watched too, for a change in place (a copy
// over one, an entry appended). A burst of changes (a copy of many files) is
// told once.
#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

namespace lanyue::ui {

class FolderWatch : public QObject {
    Q_OBJECT

public:
    FolderWatch(const QStringList& folders, QObject* parent = nullptr);

    // Besides the folders, these files' own changes; those not there are
    // seen when their folder's change brings them.
    void setFiles(const QStringList& files);

signals:
    void changed();

private:
    void watchWhatIsThere();

    QStringList folders_;
    QSet<QString> files_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* settle_ = nullptr;
};

}  // namespace lanyue::ui
