/*
 * Turns a zoom in percent into rectangles, fonts and window sizes, and ties windows to the chosen
 * zoom. The keys set up by InstallZoomKeys() change Display, whose zoomChanged signal then reaches
 * the windows that FollowZoom() connected. FollowZoom() must be called while the window still has
 * its designed font, since later fonts are scaled from that one.
 */
#include "ui/display/zoom.h"

#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "core/display_settings.h"
#include "ui/display/display.h"
#include "ui/display/placement.h"

namespace lanyue::ui {

// Scales the edges and takes the size from them, so that rectangles that touch in the design still
// touch: one from 10 with width 15 and its neighbour at 25 both use the scaled 25.
QRect ScaledRect(const QRect& designed, int zoom) {
    const int left = ScaledLength(designed.left(), zoom);
    const int top = ScaledLength(designed.top(), zoom);
    return QRect(left, top, ScaledLength(designed.left() + designed.width(), zoom) - left,
                 ScaledLength(designed.top() + designed.height(), zoom) - top);
}

int LargestFittingZoom(const QSize& designed, const QMargins& frame, const QSize& available,
                       int wanted) {
    // kMinZoom is left out of the loop, being the answer whether it fits or not. The frame is
    // added unscaled.
    for (int zoom = std::clamp(wanted, kMinZoom, kMaxZoom); zoom > kMinZoom; zoom -= kZoomStep) {
        const QSize size(ScaledLength(designed.width(), zoom) + frame.left() + frame.right(),
                         ScaledLength(designed.height(), zoom) + frame.top() + frame.bottom());
        if (size.width() <= available.width() && size.height() <= available.height()) return zoom;
    }
    return kMinZoom;
}

int FittingZoom(const QWidget* window, const QSize& designed, int wanted) {
    const QScreen* screen = window->screen();
    if (!screen) return wanted;
    return LargestFittingZoom(designed, FrameMargins(window), screen->availableGeometry().size(),
                              wanted);
}

QString ZoomCaption(int chosen, int shown) {
    if (shown < chosen) return QStringLiteral("屏幕放不下 %1%，现为 %2%").arg(chosen).arg(shown);
    return shown == kDefaultZoom ? QString() : QStringLiteral("%1%").arg(shown);
}

QFont ZoomedFont(const QFont& base, int zoom) {
    QFont font = base;
    // A font set in points reports a pixel size of -1. Pixels are cut to whole numbers, 13 at 150%
    // giving 19; points keep their fraction.
    if (base.pixelSize() > 0)
        font.setPixelSize(std::max(1, base.pixelSize() * zoom / 100));
    else
        font.setPointSizeF(base.pointSizeF() * zoom / 100.0);
    return font;
}

QSize FollowedSize(const QSize& now, int from, int to, const QSize& hint) {
    // Half of from is added to round to the nearest: 301 from 100% to 150% gives 45200 / 100 =
    // 452. from must not be 0.
    auto scaled = [from, to](int length) { return (length * to + from / 2) / from; };
    return QSize(scaled(now.width()), scaled(now.height())).expandedTo(hint);
}

void FollowZoom(QWidget* window, const QWidget* owner) {
    const QFont designed = window->font();
    // The zoom the window shows, which the next change scales its size from.
    auto shown = std::make_shared<int>(kDefaultZoom);
    // Called here and copied into the connection; the shared pointer lets both copies see the same
    // last zoom.
    auto apply = [window, designed, owner, shown](int zoom) {
        window->setFont(ZoomedFont(designed, zoom));
        // After the font, because sizeHint() depends on it.
        window->resize(FollowedSize(window->size(), *shown, zoom, window->sizeHint()));
        *shown = zoom;
        if (!window->isVisible()) return;
        if (owner)
            PlaceBesideNow(window, owner);
        else
            KeepOnScreen(window);
    };
    if (Display::instance().zoom() != kDefaultZoom) apply(Display::instance().zoom());
    QObject::connect(&Display::instance(), &Display::zoomChanged, window, apply);
    InstallZoomKeys(window);
}

void InstallZoomKeys(QWidget* window, std::function<int()> shown) {
    auto add = [window](const QKeySequence& keys, auto action) {
        auto* shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, action);
    };
    auto larger = [] { Display::instance().zoomBy(1); };
    auto smaller = [shown] {
        Display::instance().zoomBy(-1, shown ? std::optional(shown()) : std::nullopt);
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_Equal), larger);
    add(QKeySequence(Qt::CTRL | Qt::Key_Plus), larger);
    // Ctrl++ typed with Shift on keyboards where + is the shifted =.
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal), larger);
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus), larger);
    add(QKeySequence(Qt::CTRL | Qt::Key_Minus), smaller);
    add(QKeySequence(Qt::CTRL | Qt::Key_0), [] { Display::instance().setZoom(kDefaultZoom); });
}

}  // namespace lanyue::ui
