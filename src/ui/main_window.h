// The main window: the character's sheet, the defence and opponent groups,
// the result log and the commands.
//
// Flow: the first show selects "未转", fills the armour set list from
// 套装防御.txt in the current directory and loads config.txt; every change of
// level, enlightenment, rebirth tier or an attribute recomputes the free
// attribute points; "计算" runs the character calculation over the window's
// controls and, when it completes, saves the inputs to config.txt. Errors end
// the handler in which they arise and are shown in the error box.
#pragma once

#include <QString>
#include <QWidget>

#include "core/character_calc.h"
#include "ui/settings_widgets.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lanyue::ui {
class Spinner;
}

// The calculation reads the window through its settings form and shows its
// lines and boxes through the window's output.
class TfrmMain : public QWidget, public lanyue::ui::WidgetSettingsForm, private lanyue::CalcOutput {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);

    // The designed client area; resizing moves only the result log, "退出",
    // "分析" and the credit line.
    static constexpr int kDesignedWidth = 410;
    static constexpr int kDesignedHeight = 681;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Event handlers, each run by its control or by the window's own steps;
    // every one reports its own errors in the error box.
    void FormCreate();
    void FormShow();
    void btnCalClick();
    void btnCloseClick();
    void btnLWJSClick();
    void btnLoadConfigClick();
    void btnSaveConfigClick();
    void btnAnalysisClick();
    void cmbTZFYChange();
    void edDJChange();
    void edCWChange();
    void cmbZSChange();
    void edTPChange();
    void edLLChange();
    void edJGChange();
    void edYSChange();
    void UpdateAttributePoints();

    // One entry of the result log; an entry with line breaks shows as several lines.
    void appendLine(const QString& line) override;
    void showMessage(const QString& message) override;

    void buildControls();
    void connectHandlers();
    // The calculation itself; errors propagate to the handler that runs it.
    void calculate();
    void loadSettings(const QString& path);
    void saveSettings(const QString& path);

    QLineEdit* edDJ = nullptr;
    QLineEdit* edCW = nullptr;
    QLineEdit* edSXD = nullptr;
    QLineEdit* edTP = nullptr;
    QLineEdit* edLL = nullptr;
    QLineEdit* edJG = nullptr;
    QLineEdit* edYS = nullptr;
    QLineEdit* edFTK = nullptr;
    QLineEdit* edFKJ = nullptr;
    QLineEdit* edFXZ = nullptr;
    QComboBox* cmbZS = nullptr;
    QComboBox* cmbTZFY = nullptr;
    lanyue::ui::Spinner* udCW = nullptr;
    QPlainTextEdit* mmoResult = nullptr;
    QLabel* Label29 = nullptr;
    QPushButton* btnCal = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnLWJS = nullptr;
    QPushButton* btnLoadConfig = nullptr;
    QPushButton* btnSaveConfig = nullptr;
    QPushButton* btnAnalysis = nullptr;

    bool shown_ = false;
    QString lastLoadPath_;  // the open dialog starts from the file chosen last
};

// The one main window, created first at start-up.
extern TfrmMain* frmMain;
