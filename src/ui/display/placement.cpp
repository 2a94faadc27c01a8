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
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close)
            Display::instance().rememberPlace(static_cast<QWidget*>(watched));
        return false;
    }
};

qint64 Area(const QRect& rect) { return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height(); }

}  // namespace

QRect PlaceBeside(const QRect& available, const QRect& owner, const QSize& wanted,
                  const QSize& minimum) {
    const int height = std::min(wanted.height(), available.height());
    int width = std::min(wanted.width(), available.width());
    const int top = std::clamp(owner.top(), available.top(),
                               std::max(available.top(), available.bottom() + 1 - height));
    const int rightRoom = available.right() - owner.right() - kPlacementGap;
    const int leftRoom = owner.left() - available.left() - kPlacementGap;
    auto right = [&] { return QRect(owner.right() + 1 + kPlacementGap, top, width, height); };
    auto left = [&] { return QRect(owner.left() - kPlacementGap - width, top, width, height); };
    if (rightRoom >= width) return right();
    if (leftRoom >= width) return left();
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

QRect PutOnScreen(const QRect& frame, const QList<QRect>& availableAreas) {
    if (availableAreas.isEmpty()) return frame;
    QRect area = availableAreas.front();
    qint64 best = 0;
    for (const QRect& candidate : availableAreas) {
        const qint64 overlap = Area(candidate & frame);
        if (overlap > best) {
            best = overlap;
            area = candidate;
        }
    }
    const int width = std::min(frame.width(), area.width());
    const int height = std::min(frame.height(), area.height());
    return QRect(std::clamp(frame.left(), area.left(), area.right() + 1 - width),
                 std::clamp(frame.top(), area.top(), area.bottom() + 1 - height), width, height);
}

QList<QRect> AvailableAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas << screen->availableGeometry();
    // The primary screen is the one a window goes to when its own has gone.
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas.prepend(primary->availableGeometry());
    return areas;
}

QMargins FrameMargins(const QWidget* window, const QWidget* like) {
    const QWidget* measured = window->isVisible() || !like ? window : like;
    const QRect frame = measured->frameGeometry();
    const QRect client = measured->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

void PlaceWindowBeside(QWidget* window, const QWidget* owner) {
    const QMargins margins = FrameMargins(window, owner);
    const QList<QRect> areas = AvailableAreas();
    if (const std::optional<QRect> place = Display::instance().place(window->objectName())) {
        const QRect frame = PutOnScreen(place->marginsAdded(margins), areas);
        window->setGeometry(frame.marginsRemoved(margins));
        return;
    }
    PlaceBesideNow(window, owner);
}

void PlaceBesideNow(QWidget* window, const QWidget* owner) {
    const QMargins margins = FrameMargins(window, owner);
    const QScreen* screen = owner->screen();
    const QRect available = screen ? screen->availableGeometry() : AvailableAreas().value(0);
    const QSize wanted = window->sizeHint().expandedTo(window->size());
    const QRect frame =
        PlaceBeside(available, owner->frameGeometry(), wanted.grownBy(margins),
                    window->minimumSizeHint().expandedTo(window->minimumSize()).grownBy(margins));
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
    if (onScreen.size() != frame.size())
        window->setGeometry(onScreen.marginsRemoved(margins));
    else if (onScreen != frame)
        window->move(onScreen.topLeft());  // a window's pos is its frame's
}

}  // namespace lanyue::ui
