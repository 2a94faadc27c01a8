// The green weapon window: the weapon kind with its captions, the growth
// projection to a target level, the experience of one durability point and
// the durability spent from level 9 to 99. Every instance loads
// GreenConfig.txt when it is created; its computations save it.
#pragma once

#include <QDialog>

#include "core/settings_file.h"
#include "ui/settings_widgets.h"

class TfrmGreen : public QDialog, public lanyue::ui::WidgetSettingsForm {
public:
    // Builds the window and runs FormCreate: a missing or unreadable
    // GreenConfig.txt is shown in the error box and the window keeps its
    // designed values.
    explicit TfrmGreen(QWidget* owner = nullptr);

    // The settings routines, for any window; they use nothing of this instance.
    void SaveFormSettings(lanyue::SettingsForm* window, const QString& path);
    void LoadFormSettings(lanyue::SettingsForm* window, const QString& path);
};

// The hidden instance created at start-up, through which the main window
// reaches the settings routines.
extern TfrmGreen* frmGreen;
