#include "ui/fromGreen.h"

#include "ui/app.h"

TfrmGreen* frmGreen = nullptr;

TfrmGreen::TfrmGreen(QWidget* owner) : QDialog(owner) {
    lanyue::ui::RunHandler(this, [this] { LoadFormSettings(this, lanyue::DefaultSettingsPath(QStringLiteral("GreenConfig.txt"))); });
}

void TfrmGreen::SaveFormSettings(lanyue::SettingsForm* window, const QString& path) {
    lanyue::SaveFormSettings(window, path);
}

void TfrmGreen::LoadFormSettings(lanyue::SettingsForm* window, const QString& path) {
    lanyue::LoadFormSettings(window, path);
}
