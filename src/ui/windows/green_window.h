// The green weapon window: the weapon kind with its captions, the growth
// projection to a target level, the experience of one durability point and
// the durability spent from level 9 to 99. Every instance loads
// GreenConfig.txt when it is created; its computations save it.
//
// The window only reads its controls, calls the green weapon computations of
// the core and writes their results back; the formulas and checks live there.
#pragma once

#include <QDialog>
#include <QString>

#include "ui/widgets/settings_widgets.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;

namespace lanyue::ui {

class CommandStatus;

// What the green weapon window that the program makes at start-up, and never
// shows, does: load GreenConfig.txt, showing the error box when that fails
// (a first run has none). The load goes into the window's values held in
// memory, which is all that window ever was, without building its widgets.
void LoadGreenSettingsAtStart();

// The window's objectName is its designed name "frmGreen", and every
// control's is its own designed name.
class GreenWindow : public QDialog, public WidgetSettingsForm {
    Q_OBJECT

public:
    // Builds the window and loads GreenConfig.txt: a missing or unreadable
    // file is shown in the error box and the window keeps its designed values.
    explicit GreenWindow(QWidget* owner = nullptr);

    int zoom() const { return zoom_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    QLineEdit* edit(QStringView name) const;
    void loadDefaultFile();
    // Saves GreenConfig.txt and puts the sheet into 历史 as `what` wrote it.
    void saveToDefaultFile(const QString& what);

    // Handlers, each run by its control; every one reports its own errors in
    // the error box.
    void showTypeCaptions();             // cmbType: the captions of the picked kind
    void enablePhoenixPercent();         // chkFY: the percentage counts only while ticked
    void projectGrowth();                // "计算": checks, projects and saves
    void computeDurabilityExperience();  // the experience group's "计算"
    void showTotalDurability();          // "9-99总消耗耐久度"
    void loadChosenSettings();           // "装载配置": the chosen file, then a projection
    void saveChosenSettings();           // "保存配置"
    void showGrowthTable();              // "成长表": the projection level by level

    // The chosen zoom, dropped to what fits the window's screen.
    void applyZoom(int wanted);
    void addShareCommands();  // 复制口令 and 粘贴口令
    // A line left of "成长表" that says what a command did; it goes after a while.
    void showStatus(const QString& text);
    // A failure to write 历史, said with the next status.
    void noteHistory(const QString& problem);

    QComboBox* typeCombo_ = nullptr;           // cmbType
    QCheckBox* phoenixCheck_ = nullptr;        // chkFY
    QLineEdit* phoenixPercentEdit_ = nullptr;  // edFYJY
    QLabel* extraDamageLabels_[2] = {};        // lblFJSH, lblFJEnd
    QLabel* bodySizeLabels_[2] = {};           // lblFJTX, lblFJTXEnd
    QLabel* drainLabels_[2] = {};              // lblXi, lblXiEnd
    QLabel* statusLabel_ = nullptr;            // lblStatus
    CommandStatus* status_ = nullptr;          // what lblStatus says
    // The open dialog starts from the file chosen the time before.
    QString lastLoadedFile_;
    int zoom_ = 100;
};

}  // namespace lanyue::ui
