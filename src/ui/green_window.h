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

#include "core/settings_file.h"
#include "ui/settings_widgets.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;

class TfrmGreen : public QDialog, public lanyue::ui::WidgetSettingsForm {
    Q_OBJECT

public:
    // Builds the window and runs FormCreate: a missing or unreadable
    // GreenConfig.txt is shown in the error box and the window keeps its
    // designed values.
    explicit TfrmGreen(QWidget* owner = nullptr);

    // The settings routines, for any window; they use nothing of this instance.
    void SaveFormSettings(lanyue::SettingsForm* window, const QString& path);
    void LoadFormSettings(lanyue::SettingsForm* window, const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Event handlers, each run by its control; every one reports its own
    // errors in the error box.
    void FormCreate();
    void cmbTypeChange();
    void chkFYClick();
    void btnCalClick();
    void btnLWJSClick();
    void Button1Click();
    void Button2Click();
    void btnLoadConfigClick();
    void btnSaveConfigClick();

    void buildControls();
    QLineEdit* edit(QStringView name) const;
    void saveToDefaultFile();

    // Controls carry their designed names; other members end in "_".
    QComboBox* cmbType = nullptr;
    QCheckBox* chkFY = nullptr;
    QLineEdit* edFYJY = nullptr;
    QLabel* extraDamageLabels_[2] = {};  // lblFJSH, lblFJEnd
    QLabel* bodySizeLabels_[2] = {};     // lblFJTX, lblFJTXEnd
    QLabel* drainLabels_[2] = {};        // lblXi, lblXiEnd
    // The open dialog starts from the file chosen the time before.
    QString lastLoadedFile_;
};

// The hidden instance created at start-up, through which the main window
// reaches the settings routines.
extern TfrmGreen* frmGreen;
