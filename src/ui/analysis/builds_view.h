// The "方案" view: the builds and opponents the player keeps beside
// config.txt (core/builds.h), each build's twelve figures under the current
// sheet's, up to eight of them side by side, and the picked builds against
// every opponent (the 总伤 bounds; the twelve figures on hover).
//
// Flow: each refresh (a change of the main window, of a folder or a file in
// it, or of what is picked) snapshots the main window's values, and away from
// the window's thread reads both folders, evaluates every sheet and writes
// the three tables' contents (texts, ticks, the best of each row); the
// window's thread only hands them to the tables' models and puts the
// highlight back. A hidden view only notes that it is stale and refreshes
// when shown. The commands (存为方案, 载入, 改名, 删除, 从口令; 存为对手,
// 填入主窗口, 改名, 删除) act at once on the files or the main window, and say
// what they did in the status line, never in a box; only a name is asked for,
// and a file that would be replaced is shown first.
#pragma once

#include <QSet>
#include <QString>
#include <QWidget>
#include <optional>

#include "core/builds.h"
#include "ui/base/sheet_history.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace lanyue {
class SettingsForm;
}

namespace lanyue::ui {

class BackgroundJob;
class FolderWatch;
class TableModel;
class TableView;
struct BuildsAnswer;

class BuildsView : public QWidget {
    Q_OBJECT

public:
    // `source` is the main window (its set list travels with a 口令), `form`
    // its values.
    BuildsView(QWidget* source, SettingsForm& form, QWidget* parent = nullptr);
    ~BuildsView() override;

    // At most this many builds side by side and in the matrix.
    static constexpr int kMaxPicked = 8;

    // How 载入 replaces the main window's sheet; without one it loads directly.
    void setSheetReplacement(SheetReplacement replacement) {
        replaceSheet_ = std::move(replacement);
    }

public slots:
    // Reads the folders and computes again; while the view is hidden it only
    // notes that it is stale, and computes when shown.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fill(BuildsAnswer answer);
    void say(const QString& text);
    // The highlighted row, -1 for none.
    int selectedRow() const;
    // The build of the selected row, nullopt for none or the current sheet.
    std::optional<KeptFile> selectedBuild() const;
    std::optional<KeptFile> selectedOpponent() const;
    void updateButtons();
    // The builds whose box is ticked, by path.
    QSet<QString> tickedPaths() const;
    void pickChanged();
    // The builds' table as tall as a few rows, at the font of the moment.
    void fitBuildsHeight();

    void saveBuild();
    void loadBuild();
    void renameBuild();
    void deleteBuild();
    void buildFromCode();
    void saveOpponent();
    void applyOpponent();
    void renameOpponent();
    void deleteOpponent();
    // Asks for a name in `folder` until one can be a file's; nullopt when cancelled.
    std::optional<QString> askName(const QString& title, const QString& label, const QString& text);
    void renameIn(const QString& folder, const KeptFile& file, const QString& kind);
    void deleteFrom(const KeptFile& file, const QString& kind);

    QWidget* source_;
    SettingsForm& form_;
    BackgroundJob* job_ = nullptr;
    FolderWatch* watch_ = nullptr;
    TableModel* buildsModel_ = nullptr;
    TableModel* sideModel_ = nullptr;
    TableModel* matrixModel_ = nullptr;
    TableView* buildsTable_ = nullptr;
    TableView* sideTable_ = nullptr;
    TableView* matrixTable_ = nullptr;
    QListWidget* opponentsList_ = nullptr;
    QLabel* heldLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QPushButton* loadButton_ = nullptr;
    QPushButton* renameBuildButton_ = nullptr;
    QPushButton* deleteBuildButton_ = nullptr;
    QPushButton* applyOpponentButton_ = nullptr;
    QPushButton* renameOpponentButton_ = nullptr;
    QPushButton* deleteOpponentButton_ = nullptr;

    // What the tables show, by path (the current sheet's is empty).
    QList<KeptFile> rows_;
    QList<Opponent> opponents_;
    // The builds picked for side by side, by path; until the player picks,
    // the first rows.
    std::optional<QSet<QString>> picked_;
    // The build to highlight after the next fill (a renamed one), by path.
    std::optional<QString> highlight_;
    std::optional<QString> opponentHighlight_;  // by name
    bool stale_ = true;
    SheetReplacement replaceSheet_;
};

}  // namespace lanyue::ui
