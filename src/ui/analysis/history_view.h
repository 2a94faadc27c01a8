// The "历史" view: the main window's 历史 (core/history.h), newest first,
// each entry's time, what wrote it, its level and figures and what changed
// from the entry before; a filter by text; Enter or a double-click puts an
// entry's sheet back into the main window (itself recorded, so that it can
// be undone). The file is read and the changes are worked out away from the
// window's thread, again whenever the file changes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QWidget>

#include "ui/base/sheet_history.h"

class QLabel;
class QLineEdit;
class QTableWidget;

namespace lanyue {
class SettingsForm;
}

namespace lanyue::ui {

class BackgroundJob;
class FolderWatch;
struct HistoryRows;

class HistoryView : public QWidget {
    Q_OBJECT

public:
    explicit HistoryView(SettingsForm& form, QWidget* parent = nullptr);
    ~HistoryView() override;

    void setSheetReplacement(SheetReplacement replacement) {
        replaceSheet_ = std::move(replacement);
    }

public slots:
    // Reads the history again; nothing while the view is hidden.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill(const HistoryRows& rows);
    void applyFilter();
    void restore(int row);

    SettingsForm& form_;
    BackgroundJob* job_ = nullptr;
    FolderWatch* watch_ = nullptr;
    QLineEdit* filterEdit_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QList<QByteArray> files_;  // by row: the settings file of each entry shown
    SheetReplacement replaceSheet_;
};

}  // namespace lanyue::ui
