// The "历史" view: the main window's 历史 (core/history.h), newest first,
// each entry's time, what wrote it, its level and figures and what changed
// from the entry before; a filter by text; Enter or a double-click puts an
// entry's sheet back into the main window (itself recorded, so that it can
// be undone).
//
// The file is read, the changes worked out and the table's rows written away
// from the window's thread, whenever the file changes and at the first show;
// a view hidden at that moment notes that it is stale and reads when shown.
// The window's thread only hands the rows to the model, which a filter proxy
// shows, and puts the highlight back on the entry it was on.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "ui/base/sheet_history.h"

class QLabel;
class QLineEdit;
class QSortFilterProxyModel;

namespace lanyue {
class SettingsForm;
}

namespace lanyue::ui {

class BackgroundJob;
class FolderWatch;
class TableModel;
class TableView;
struct HistoryRows;

class HistoryView : public QWidget {
    Q_OBJECT

public:
    explicit HistoryView(SettingsForm& form, QWidget* parent = nullptr);
    ~HistoryView() override;

    void setSheetReplacement(SheetReplacement replacement) {
        replaceSheet_ = std::move(replacement);
    }

    // An entry as the view knows it again after the file is read anew.
    struct EntryKey {
        QString time;
        QString what;
        QByteArray file;
        qsizetype fromOldest = -1;  // its place, counted from the oldest entry

        friend bool operator==(const EntryKey&, const EntryKey&) = default;
    };
    // The history file's size and time, and whether it is there.
    struct FileStamp {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;

        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };

public slots:
    // What 分析 calls on every view at each change of the sheet; the rows
    // depend on the history file alone, read again when it changes (at once
    // while shown, at the next show while hidden), so there is nothing to do.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Reads the file again away from the window's thread.
    void read();
    void fill(HistoryRows rows);
    void applyFilter();
    void restore(int sourceRow);
    void showCount();
    std::optional<EntryKey> selectedEntry() const;

    SettingsForm& form_;
    BackgroundJob* job_ = nullptr;
    FolderWatch* watch_ = nullptr;
    QLineEdit* filterEdit_ = nullptr;
    TableModel* model_ = nullptr;
    QSortFilterProxyModel* filter_ = nullptr;
    TableView* table_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QList<EntryKey> entries_;  // by row of the model: each entry shown
    FileStamp readStamp_;      // of the file as last read
    bool stale_ = true;
    SheetReplacement replaceSheet_;
};

}  // namespace lanyue::ui
