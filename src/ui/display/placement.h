// Where a window opens: beside the window it belongs to, and always on a
// screen. The rules are pure functions of rectangles (frame rectangles, in
// the desktop's coordinates), so that they are tried on any screen size; the
// glue below applies them to widgets.
#pragma once

#include <QList>
#include <QRect>
#include <QScrollArea>
#include <QSize>

class QWidget;

namespace lanyue::ui {

// A scroll area that asks for room for its whole content (QScrollArea caps
// its wish at a few dozen lines), so that a window opens as large as it
// needs and scrolls only where the screen makes it narrower.
class ContentScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override;
};

// The space left between a window and the one it opens beside.
inline constexpr int kPlacementGap = 4;

// A frame for a window of size `wanted` (at least `minimum` where it must
// narrow) beside `owner` on a screen whose free area is `available`: right of
// the owner when there is room, else left, else the wider side narrowed down
// to `minimum`, else flush with the screen's edge where it covers the least
// of the owner. Never larger than the free area, never outside it.
QRect PlaceBeside(const QRect& available, const QRect& owner, const QSize& wanted,
                  const QSize& minimum);

// Where a window and the owner it opens beside go.
struct SideBySide {
    QRect owner;
    QRect window;
    bool operator==(const SideBySide&) const = default;
};

// As PlaceBeside, for an owner the player has not placed: when neither side
// holds `wanted`, the owner first moves flush with the nearer edge of
// `available` (the left one when both are as near), so that the whole room
// on its other side is the window's. The owner stays where it is when
// moving would give no more room than it has.
SideBySide PlaceBesideMovingOwner(const QRect& available, const QRect& owner, const QSize& wanted,
                                  const QSize& minimum);

// `frame` moved (and, if it must, shrunk) onto the free area it overlaps the
// most; onto the first when it overlaps none, as when its screen has gone.
QRect PutOnScreen(const QRect& frame, const QList<QRect>& availableAreas);

// A window's remembered frame, put on a screen by PutOnScreen; but where
// that would cover part of `owner` (which has grown or moved since), beside
// the owner by PlaceBeside on the free area the owner is on, at the
// remembered size.
QRect PlaceRemembered(const QRect& remembered, const QList<QRect>& availableAreas,
                      const QRect& owner, const QSize& minimum);

// The free areas of every screen in the desktop's coordinates.
QList<QRect> AvailableAreas();

// The window's frame margins; a window not shown yet has none of its own, so
// those of `like` (a shown window of the same desktop) stand in.
QMargins FrameMargins(const QWidget* window, const QWidget* like = nullptr);

// Puts a window that belongs to `owner` where it was last (lanyue.ini) by
// PlaceRemembered; or, the first time, beside `owner` by PlaceBeside, or by
// PlaceBesideMovingOwner when `ownerMayMove`.
void PlaceWindowBeside(QWidget* window, QWidget* owner, bool ownerMayMove = false);

// Puts a window beside `owner` by PlaceBeside at its size now, whatever
// its remembered place (after a zoom has changed both windows' sizes).
void PlaceBesideNow(QWidget* window, const QWidget* owner);

// Remembers the window's place in lanyue.ini whenever it is closed.
void RememberPlaceOnClose(QWidget* window);

// Moves a window whose frame lies partly off every screen back onto one.
void KeepOnScreen(QWidget* window);

}  // namespace lanyue::ui
