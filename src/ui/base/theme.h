// The windows' colours: a light and a dark theme over the Fusion style (the
// light one keeps the platform's look), or whichever the system uses. Every
// colour that stands for something — a gain, a loss, the better of two
// figures — comes from here with a light and a dark value, each readable on
// its background (at least 4.5:1, WCAG).
#pragma once

#include <QColor>
#include <QPalette>

#include "core/display_settings.h"

namespace lanyue::ui {

// What a coloured text or cell stands for.
enum class Tone {
    Gain,    // a change for the better, as text on the base
    Loss,    // a change for the worse, as text on the base
    Better,  // the background of the better of two figures, under the base's text
};

// The tone's colour for the palette in force (light or dark by its base).
QColor ToneColour(Tone tone, const QPalette& palette);
QColor ToneColour(Tone tone);  // for the application's palette

bool IsDarkPalette(const QPalette& palette);

// The edge of a check box, radio button, edit or button for the palette in
// force: at least 3:1 against the window (WCAG non-text contrast).
QColor EdgeColour(const QPalette& palette);

// The complete palettes of both themes.
QPalette LightPalette();
QPalette DarkPalette();

// Whether the desktop asks programs to be dark: the apps' setting on
// Windows, the platform's palette elsewhere.
bool SystemPrefersDark();

// Installs the theme's style and palette on the application.
void ApplyTheme(lanyue::ThemeChoice theme);

// The contrast ratio of two colours by WCAG 2 (1 to 21).
double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace lanyue::ui
