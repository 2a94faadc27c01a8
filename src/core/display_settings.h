// lanyue.ini: how the windows look and where they stand — the zoom, the
// theme and each window's last place. It lives beside config.txt (the folder
// SettingsFolder() picks) and never mixes with the settings files.
//
// The file is INI text in UTF-8 that QSettings' IniFormat reads as well:
//
//   [Display]
//   Zoom=150
//   Theme=dark
//   [Windows]
//   frmMain=291,29,410,681
//
// Reading is a pure function of the bytes, so that any text gives a result:
// what it cannot use (a broken line, an unknown key, a zoom off the steps, a
// place that is not four sane numbers) is left at its default. Writing goes
// through ReplaceTextFile, the same one-step replace as config.txt.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QRect>
#include <QString>

namespace lanyue {

inline constexpr char16_t kDisplaySettingsFileName[] = u"lanyue.ini";

// The zoom is a percentage in steps of kZoomStep from kMinZoom to kMaxZoom.
inline constexpr int kMinZoom = 80;
inline constexpr int kMaxZoom = 200;
inline constexpr int kZoomStep = 10;
inline constexpr int kDefaultZoom = 100;

// A missing or unknown theme is the light one: the windows look as they
// always have until the player chooses otherwise.
enum class ThemeChoice { Light, Dark, System };

struct DisplaySettings {
    int zoom = kDefaultZoom;
    ThemeChoice theme = ThemeChoice::Light;
    // A window's last geometry (its client area on the desktop), by objectName.
    QMap<QString, QRect> places;

    friend bool operator==(const DisplaySettings&, const DisplaySettings&) = default;
};

// Whether `percent` is one of the zoom steps.
bool IsZoomStep(int percent);
// The step `steps` steps away from `percent` (negative: smaller), held
// within kMinZoom..kMaxZoom.
int StepZoom(int percent, int steps);

// The key's value and back: "light", "dark", "system".
QString ThemeChoiceKey(ThemeChoice theme);

// The settings an INI text holds; defaults for what it does not.
DisplaySettings ParseDisplaySettings(QByteArrayView iniText);
// The INI text of the settings: UTF-8, one key a line.
QByteArray DisplaySettingsText(const DisplaySettings& settings);

// The settings of the file; the defaults when it is missing, unreadable or
// not what it should be. Never throws.
DisplaySettings ReadDisplaySettings(const QString& path);
// Replaces the file in one step; "Cannot create file %s" (a lanyue::Error)
// when it cannot, and the old file stays as it was.
void WriteDisplaySettings(const QString& path, const DisplaySettings& settings);

// lanyue.ini in the settings folder; asked afresh each time.
QString DisplaySettingsPath();

}  // namespace lanyue
