/*
 * Turns a change of zoom, theme or window place into its effects: the new value goes into
 * settings_, listeners hear of a new zoom or theme by signal, and a setter then has the whole set
 * written to the file. A setter given the value already in force returns before any of this.
 * Without a path, as after reset(), nothing is written.
 */
#include "ui/display/display.h"

#include <QWidget>
#include <algorithm>
#include <exception>

#include "core/numeric.h"
#include "ui/base/app.h"
#include "ui/base/theme.h"
#include "ui/display/zoom.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

Display& Display::instance() {
    static Display display;
    return display;
}

Display::Display() {
    // Connected before any window can be, so the message boxes' font is set first when the zoom
    // changes.
    connect(this, &Display::zoomChanged, this,
            [](int zoom) { SetBoxFont(ZoomedFont(DesignedFont(), zoom)); });
}

void Display::load(const QString& path) {
    const int zoom = settings_.zoom;
    settings_ = lanyue::ReadDisplaySettings(path);
    path_ = path;
    lastWriteError_.clear();
    if (settings_.theme != ThemeChoice::Light) ApplyTheme(settings_.theme);
    if (settings_.zoom != zoom) emit zoomChanged(settings_.zoom);
}

void Display::reset(const lanyue::DisplaySettings& settings) {
    const bool themeChanges = settings.theme != settings_.theme;
    const bool zoomChanges = settings.zoom != settings_.zoom;
    settings_ = settings;
    path_.clear();
    lastWriteError_.clear();
    if (themeChanges) {
        ApplyTheme(settings_.theme);
        emit themeChanged();
    }
    if (zoomChanges) emit zoomChanged(settings_.zoom);
}

void Display::setZoom(int percent) {
    const int zoom = IsZoomStep(percent) ? percent : StepZoom(percent, 0);
    if (zoom == settings_.zoom) return;
    settings_.zoom = zoom;
    emit zoomChanged(zoom);
    save();
}

void Display::zoomBy(int steps, std::optional<int> shown) {
    int from = settings_.zoom;
    // With 150 chosen and 120 shown, both being steps, a smaller step starts from 120 and a larger
    // one from 150.
    if (steps < 0 && shown && IsZoomStep(*shown)) from = std::min(from, *shown);
    setZoom(StepZoom(from, steps));
}

void Display::setTheme(lanyue::ThemeChoice theme) {
    if (theme == settings_.theme) return;
    settings_.theme = theme;
    ApplyTheme(theme);
    emit themeChanged();
    save();
}

std::optional<QRect> Display::place(const QString& windowName) const {
    const auto found = settings_.places.constFind(windowName);
    if (found == settings_.places.cend()) return std::nullopt;
    return *found;
}

void Display::rememberPlace(const QWidget* window) {
    // A maximised window has its restored rectangle remembered. Places are keyed by object name,
    // so windows sharing a name overwrite each other's.
    const QRect place =
        window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
    if (settings_.places.value(window->objectName()) == place) return;
    settings_.places.insert(window->objectName(), place);
    save();
}

// A failed write does not reach the caller: the new settings stay in force, and the reason is kept
// and signalled.
void Display::save() {
    if (path_.isEmpty()) return;
    try {
        lanyue::WriteDisplaySettings(path_, settings_);
        lastWriteError_.clear();
    } catch (const lanyue::Error& error) {
        lastWriteError_ = error.message();
        emit writeFailed(lastWriteError_);
    } catch (const std::exception& error) {
        lastWriteError_ = QString::fromUtf8(error.what());
        emit writeFailed(lastWriteError_);
    }
}

}  // namespace lanyue::ui
