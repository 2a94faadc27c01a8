/*
 * Works out where windows open and puts them there. The first half reckons with frame rectangles
 * alone; the second measures widgets, adds the frame's margins, asks the first half, and takes the
 * margins off again for setGeometry(), which wants the client area. An event filter hands a
 * window's place to Display at close, and PlaceWindowBeside() looks it up there. QRect's right()
 * and bottom() are the last pixel inside, hence the + 1 in the sums.
 */
#include "ui/display/placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

#include "ui/display/display.h"

namespace lanyue::ui {

namespace {

// Keeps a window's place when it closes, without the window's own code.
class PlaceKeeper : public QObject {
public:
    using QObject::QObject;
    // Runs before the window handles the event, so a close that the window then refuses is
    // remembered too. Returning false lets the event go on. The cast relies on the filter being
    // installed on widgets alone, as RememberPlaceOnClose() does.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close)
            Display::instance().rememberPlace(static_cast<QWidget*>(watched));
        return false;
    }
};

// Widened before multiplying, so that large rectangles do not overflow an int.
qint64 Area(const QRect& rect) { return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height(); }

// The free area that `frame` overlaps the most; the first when it overlaps none.
QRect AreaOf(const QRect& frame, const QList<QRect>& availableAreas) {
    // Needs at least one area; the callers check for an empty list first. On equal overlaps the
    // earlier area stays.
    QRect area = availableAreas.front();
    qint64 best = 0;
    for (const QRect& candidate : availableAreas) {
        const qint64 overlap = Area(candidate & frame);
        if (overlap > best) {
            best = overlap;
            area = candidate;
        }
    }
    return area;
}

}  // namespace

QRect PlaceBeside(const QRect& available, const QRect& owner, const QSize& wanted,
                  const QSize& minimum) {
    const int height = std::min(wanted.height(), available.height());
    int width = std::min(wanted.width(), available.width());
    // Level with the owner's top unless that runs off the bottom: in an area from 0 with height
    // 1000, a window 600 high beside an owner at 700 goes to 400.
    const int top = std::clamp(owner.top(), available.top(),
                               std::max(available.top(), available.bottom() + 1 - height));
    // The pixels left after the gap: with the area ending at 1919 and the owner at 1199, 716. A
    // window that wide starts at 1204 and ends at 1919.
    const int rightRoom = available.right() - owner.right() - kPlacementGap;
    const int leftRoom = owner.left() - available.left() - kPlacementGap;
    // Both take width by reference, so they use the narrowed value set further down.
    auto right = [&] { return QRect(owner.right() + 1 + kPlacementGap, top, width, height); };
    auto left = [&] { return QRect(owner.left() - kPlacementGap - width, top, width, height); };
    if (rightRoom >= width) return right();
    if (leftRoom >= width) return left();
    // With 400 wanted, a minimum of 250 and 300 free on the wider side, the window becomes 300
    // wide; with less than 250 free it goes to an edge instead.
    const int narrowest = std::min(minimum.width(), width);
    if (std::max(rightRoom, leftRoom) >= narrowest) {
        width = std::max(rightRoom, leftRoom);
        return rightRoom >= leftRoom ? right() : left();
    }
    // No room beside: flush with the edge where the owner is covered least.
    const QRect atRight(available.right() + 1 - width, top, width, height);
    const QRect atLeft(available.left(), top, width, height);
    return Area(atLeft & owner) < Area(atRight & owner) ? atLeft : atRight;
}

SideBySide PlaceBesideMovingOwner(const QRect& available, const QRect& owner, const QSize& wanted,
                                  const QSize& minimum) {
    const int width = std::min(wanted.width(), available.width());
    const int rightRoom = available.right() - owner.right() - kPlacementGap;
    const int leftRoom = owner.left() - available.left() - kPlacementGap;
    const int roomAtAnEdge = available.width() - owner.width() - kPlacementGap;
    QRect moved = owner;
    // In an area 1920 wide, an owner 1000 wide from 460 has 456 free on either side. A window of
    // 600 fits neither, and an edge would free 916, so the owner moves: to the left here, as the
    // sides are equal.
    if (std::max(rightRoom, leftRoom) < width && roomAtAnEdge > std::max(rightRoom, leftRoom)) {
        if (rightRoom < leftRoom)
            moved.moveRight(available.right());
        else
            moved.moveLeft(available.left());
    }
    return {moved, PlaceBeside(available, moved, wanted, minimum)};
}

QRect PutOnScreen(const QRect& frame, const QList<QRect>& availableAreas) {
    if (availableAreas.isEmpty()) return frame;
    const QRect area = AreaOf(frame, availableAreas);
    const int width = std::min(frame.width(), area.width());
    const int height = std::min(frame.height(), area.height());
    return QRect(std::clamp(frame.left(), area.left(), area.right() + 1 - width),
                 std::clamp(frame.top(), area.top(), area.bottom() + 1 - height), width, height);
}

QRect PlaceRemembered(const QRect& remembered, const QList<QRect>& availableAreas,
                      const QRect& owner, const QSize& minimum) {
    const QRect onScreen = PutOnScreen(remembered, availableAreas);
    if (availableAreas.isEmpty() || !onScreen.intersects(owner)) return onScreen;
    // The remembered size is passed on, not the one PutOnScreen() may have shrunk.
    return PlaceBeside(AreaOf(owner, availableAreas), owner, remembered.size(), minimum);
}

QList<QRect> AvailableAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas << screen->availableGeometry();
    // The primary screen is the one a window goes to when its own has gone.
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas.prepend(primary->availableGeometry());
    // The primary area is in the list twice, which changes nothing: AreaOf() replaces its choice
    // just for a larger overlap.
    return areas;
}

QMargins FrameMargins(const QWidget* window, const QWidget* like) {
    const QWidget* measured = window->isVisible() || !like ? window : like;
    const QRect frame = measured->frameGeometry();
    const QRect client = measured->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

namespace {

// The size a window asks for and the least it narrows to, with its frame.
QSize WantedFrameSize(const QWidget* window, const QMargins& margins) {
    return window->sizeHint().expandedTo(window->size()).grownBy(margins);
}
QSize MinimumFrameSize(const QWidget* window, const QMargins& margins) {
    return window->minimumSizeHint().expandedTo(window->minimumSize()).grownBy(margins);
}

QRect OwnersArea(const QWidget* owner) {
    const QScreen* screen = owner->screen();
    return screen ? screen->availableGeometry() : AvailableAreas().value(0);
}

}  // namespace

void PlaceWindowBeside(QWidget* window, QWidget* owner, bool ownerMayMove) {
    const QMargins margins = FrameMargins(window, owner);
    // The remembered rectangle is without the frame, so the margins go on for the comparison with
    // the owner's frame. The owner is not moved here, even when ownerMayMove is set.
    if (const std::optional<QRect> place = Display::instance().place(window->objectName())) {
        const QRect frame =
            PlaceRemembered(place->marginsAdded(margins), AvailableAreas(), owner->frameGeometry(),
                            MinimumFrameSize(window, margins));
        window->setGeometry(frame.marginsRemoved(margins));
        return;
    }
    if (!ownerMayMove) {
        PlaceBesideNow(window, owner);
        return;
    }
    const SideBySide places =
        PlaceBesideMovingOwner(OwnersArea(owner), owner->frameGeometry(),
                               WantedFrameSize(window, margins), MinimumFrameSize(window, margins));
    owner->move(places.owner.topLeft());  // a window's pos is its frame's
    window->setGeometry(places.window.marginsRemoved(margins));
}

void PlaceBesideNow(QWidget* window, const QWidget* owner) {
    const QMargins margins = FrameMargins(window, owner);
    const QRect frame =
        PlaceBeside(OwnersArea(owner), owner->frameGeometry(), WantedFrameSize(window, margins),
                    MinimumFrameSize(window, margins));
    window->setGeometry(frame.marginsRemoved(margins));
}

QSize ContentScrollArea::sizeHint() const {
    QSize size = widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    // Room for the scroll bar that a narrowed window shows below the content.
    return size + QSize(frame, frame + horizontalScrollBar()->sizeHint().height());
}

void RememberPlaceOnClose(QWidget* window) { window->installEventFilter(new PlaceKeeper(window)); }

void KeepOnScreen(QWidget* window) {
    const QMargins margins = FrameMargins(window);
    const QRect frame = window->geometry().marginsAdded(margins);
    const QRect onScreen = PutOnScreen(frame, AvailableAreas());
    // Resized just when it had to shrink; otherwise a move leaves its size alone.
    if (onScreen.size() != frame.size())
        window->setGeometry(onScreen.marginsRemoved(margins));
    else if (onScreen != frame)
        window->move(onScreen.topLeft());  // a window's pos is its frame's
}

}  // namespace lanyue::ui
