// The zoom of the windows: 80 % to 200 % in steps of 10 %. A designed window
// scales every rectangle of its description and its font from the designed
// values (never from the last zoom, so steps do not drift); a laid-out window
// scales its font and lets its layout follow.
#pragma once

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

namespace lanyue::ui {

// A designed length at a zoom, to the nearest pixel.
constexpr int ScaledLength(int designed, int zoom) {
    return (designed * zoom + (designed >= 0 ? 50 : -50)) / 100;
}

// A designed rectangle at a zoom, edge by edge, so that controls that touch
// at 100 % still touch and never overlap.
QRect ScaledRect(const QRect& designed, int zoom);

// The largest zoom step up to `wanted` at which a window whose client area is
// `designed` at 100 %, with `frame` around it, fits `available`; kMinZoom
// when none does (the window then gets what room there is).
int LargestFittingZoom(const QSize& designed, const QMargins& frame, const QSize& available,
                       int wanted);
// The largest step up to `wanted` at which a designed window fits the
// available area of its screen (`wanted` when it has no screen yet).
int FittingZoom(const QWidget* window, const QSize& designed, int wanted);

// What a window says of its zoom: nothing at 100 %, the zoom ("120%"), or,
// where its screen holds it only at a smaller step than the chosen one, both
// ("屏幕放不下 120%，现为 100%").
QString ZoomCaption(int chosen, int shown);

// A font at a zoom. Pixel sizes are rounded down, so that a designed
// window's text never grows faster than the rectangle designed for it.
QFont ZoomedFont(const QFont& base, int zoom);

// A laid-out window's size at zoom `to` when it is `now` at `from`: in
// proportion, so that it keeps the room the player gave it, and never less
// than its layout asks (`hint`).
QSize FollowedSize(const QSize& now, int from, int to, const QSize& hint);

// A laid-out window follows the zoom from now on: its font (as it is now, at
// 100 %) scaled, its size in proportion (FollowedSize), and the zoom keys. A
// window that belongs to `owner` goes beside it again after a change.
void FollowZoom(QWidget* window, const QWidget* owner = nullptr);

// The zoom keys on a window: Ctrl+= and Ctrl++ larger, Ctrl+- smaller,
// Ctrl+0 back to 100 %; they change the zoom of every window. `shown` gives
// the zoom a window shows when its screen may hold it below the chosen one.
void InstallZoomKeys(QWidget* window, std::function<int()> shown = {});

}  // namespace lanyue::ui
