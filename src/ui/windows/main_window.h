// The main window: the character's sheet, the defence and opponent groups,
// the result log and the commands.
//
// Flow: the first show selects "未转", fills the armour set list from
// 套装防御.txt in the current directory and loads config.txt; every change of
// level, enlightenment, rebirth tier or an attribute recomputes the free
// attribute points; "计算" runs the character calculation over the window's
// controls and, when it completes, saves the inputs to config.txt. Settings
// files are read and written by the core's settings routines. Errors end the
// handler in which they arise and are shown in the error box.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <utility>

#include "core/builds.h"
#include "core/character_calc.h"
#include "ui/widgets/settings_widgets.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace lanyue::ui {

class CommandStatus;
class FolderWatch;
class Spinner;

// The calculation reads the window through its settings form and shows its
// lines and boxes through the window's output. The window's objectName is
// its designed name "frmMain", and every control's is its own designed name.
class MainWindow : public QWidget, public WidgetSettingsForm, private lanyue::CalcOutput {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    // The designed client area; resizing moves only the result log, "退出",
    // "分析" and the credit line.
    static constexpr int kDesignedWidth = 410;
    static constexpr int kDesignedHeight = 681;

    // The zoom the window is drawn at: the chosen one, or less where the
    // window would not fit its screen at that.
    int zoom() const { return zoom_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();

    // Handlers, each run by its control or by the window's own steps; every
    // one reports its own errors in the error box.
    void prepareFirstShow();       // selects "未转", fills the set list, loads config.txt
    void calculate();              // "计算"
    void openGreenWindow();        // "绿武计算": a new green weapon window, modal
    void loadChosenSettings();     // "装载配置": the chosen file, then a calculation
    void saveChosenSettings();     // "保存配置"
    void showAnalysisWindow();     // "分析"
    void fillArmourFromSet();      // a set picked in cmbTZFY fills helmet, body and boots
    void updateAttributeBudget();  // the free points and the enlightenment spinner's range

    // The chosen zoom, dropped to what fits the window's screen.
    void applyZoom(int wanted);
    // The zoom and the status after the credit line, or above it where the
    // row has no room left.
    void placeNotices();
    void addDisplayCommands();  // the context menu and keys of the 显示 choices
    void addShareCommands();    // 复制口令, 粘贴口令 and 复制结果
    // 对手: the files of the folder 对手, the 填入对手 menu, Ctrl+1 … Ctrl+9,
    // and the name after the credit line of the one the window holds.
    void addOpponentCommands();
    void reloadOpponents();
    void applyOpponent(int index);
    void showHeldOpponent();

    // Whatever replaces the whole sheet (a load, a 口令, a 方案, the planner, a
    // restore from 历史) goes through here: the sheet it replaces goes into
    // 历史 first, and the step can be taken back with Ctrl+Z.
    void replaceSheet(const QString& what, const std::function<void()>& replace);
    void addUndoCommands();
    void undoSheet();  // Ctrl+Z outside an edit
    void redoSheet();  // Ctrl+Y
    void stepSheet(bool back);
    void updateUndoCommands();
    // A failure to write 历史, said with the next status.
    void noteHistory(const QString& problem);
    // A line after the credit line that says what a command did; it goes
    // after a while.
    void showStatus(const QString& text);
    QStringList armourSets() const;  // the items of cmbTZFY

    // One entry of the result log; an entry with line breaks shows as several lines.
    void appendLine(const QString& line) override;
    void showMessage(const QString& message) override;
    void flushLog();

    // The calculation and, when it completes, the save to config.txt;
    // errors propagate to the handler that runs it.
    void calculateAndSave();

    // The controls that the handlers read or move, by what they hold.
    QLineEdit* levelEdit_ = nullptr;           // edDJ
    QLineEdit* enlightenmentEdit_ = nullptr;   // edCW
    QLineEdit* freePointsEdit_ = nullptr;      // edSXD
    QLineEdit* tpEdit_ = nullptr;              // edTP, 体魄
    QLineEdit* llEdit_ = nullptr;              // edLL, 力量
    QLineEdit* jgEdit_ = nullptr;              // edJG, 筋骨
    QLineEdit* ysEdit_ = nullptr;              // edYS, 元神
    QLineEdit* helmetEdit_ = nullptr;          // edFTK
    QLineEdit* bodyArmourEdit_ = nullptr;      // edFKJ
    QLineEdit* bootsEdit_ = nullptr;           // edFXZ
    QComboBox* rebirthCombo_ = nullptr;        // cmbZS
    QComboBox* armourSetCombo_ = nullptr;      // cmbTZFY
    Spinner* enlightenmentSpinner_ = nullptr;  // udCW
    QPlainTextEdit* resultLog_ = nullptr;      // mmoResult
    QStringList pendingLog_;                   // a press's lines not yet in the log
    QLabel* creditLabel_ = nullptr;            // Label29
    QPushButton* closeButton_ = nullptr;       // btnClose
    QPushButton* analysisButton_ = nullptr;    // btnAnalysis
    QLabel* zoomLabel_ = nullptr;              // lblZoom, by the credit line
    QLabel* opponentLabel_ = nullptr;          // lblOpponent, by the credit line
    QLabel* statusLabel_ = nullptr;            // lblStatus, by the credit line
    CommandStatus* status_ = nullptr;          // what lblStatus says

    // One whole-sheet step: what made it, and the values before and after.
    struct SheetStep {
        QString what;
        QList<std::pair<QString, QString>> before, after;
    };
    QList<SheetStep> undo_, redo_;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;

    QMenu* opponentsMenu_ = nullptr;
    QList<lanyue::Opponent> opponents_;  // in the folder's order
    FolderWatch* opponentsWatch_ = nullptr;

    int zoom_ = 100;

    bool shown_ = false;
    QString lastLoadPath_;  // the open dialog starts from the file chosen last
};

}  // namespace lanyue::ui
