// The display choices of the running program — zoom, theme and the windows'
// last places — held once for every window, read from lanyue.ini at start-up
// and written back when they change. Windows follow `zoomChanged`, and so do
// the message boxes' font; the theme is the application's palette, so they
// follow it by themselves.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <optional>

#include "core/display_settings.h"

class QWidget;

namespace lanyue::ui {

class Display : public QObject {
    Q_OBJECT

public:
    static Display& instance();

    // Reads lanyue.ini (defaults when it is missing or broken), applies the
    // theme, and from then on writes every change back to it.
    void load(const QString& path);
    // Back to `settings` without a file (the window tests start here).
    void reset(const lanyue::DisplaySettings& settings = {});

    const lanyue::DisplaySettings& settings() const { return settings_; }
    int zoom() const { return settings_.zoom; }
    // Any value is held to the steps.
    void setZoom(int percent);
    // `shown`: the zoom the asking window shows, when its screen holds it
    // below the chosen one; a smaller step goes from there, so it is seen.
    void zoomBy(int steps, std::optional<int> shown = std::nullopt);
    void setTheme(lanyue::ThemeChoice theme);

    std::optional<QRect> place(const QString& windowName) const;
    // Keeps the window's current place for the next start (written at once).
    void rememberPlace(const QWidget* window);

    // Why the last write of lanyue.ini failed; empty after a good one.
    const QString& lastWriteError() const { return lastWriteError_; }

signals:
    void zoomChanged(int percent);
    void themeChanged();
    void writeFailed(const QString& message);

private:
    Display();
    void save();

    lanyue::DisplaySettings settings_;
    QString path_;  // empty: nothing is written
    QString lastWriteError_;
};

}  // namespace lanyue::ui
