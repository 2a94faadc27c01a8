/*
 * Steps the whole number in a neighbouring line edit, from two arrow buttons or from the Up and
 * Down keys caught by an event filter on that edit. Both routes end in stepBy, which starts from
 * the edit's text, so typed numbers count. position_ is the fallback for text that is not a
 * number.
 */
#include "ui/widgets/spinner.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <cstdint>

#include "core/numeric.h"
#include "ui/base/app.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setAutoRepeat(true);  // holding an arrow keeps stepping, as a spin button does
    // Clicking an arrow leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// A maximum below the minimum is raised to it, since std::clamp requires ordered bounds.
Spinner::Spinner(QLineEdit* buddy, int minimum, int maximum, int position, QWidget* parent)
    : QWidget(parent),
      buddy_(buddy),
      up_(MakeArrow(this, Qt::UpArrow, "up")),
      down_(MakeArrow(this, Qt::DownArrow, "down")),
      minimum_(minimum),
      maximum_(std::max(minimum, maximum)),
      position_(std::clamp(position, minimum_, maximum_)) {
    setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
    if (buddy_) buddy_->installEventFilter(this);
}

// Only the stored position is clamped; the edit's text stays until the next step.
void Spinner::setMaximum(int maximum) {
    maximum_ = std::max(minimum_, maximum);
    position_ = std::clamp(position_, minimum_, maximum_);
}

void Spinner::setAccessibleNames(const QString& editName) {
    setAccessibleName(editName + u" 加减"_s);
    up_->setAccessibleName(editName + u" 加一"_s);
    down_->setAccessibleName(editName + u" 减一"_s);
}

void Spinner::stepBy(int delta) {
    if (!buddy_) return;
    std::int32_t typed = 0;
    // 64 bits: a typed 2147483647 plus one must not wrap before the clamp.
    const std::int64_t current = TryStrToInt(buddy_->text(), typed) ? typed : position_;
    // With a maximum of 10 and 50 typed, a step either way gives 10.
    position_ = static_cast<int>(std::clamp<std::int64_t>(current + delta, minimum_, maximum_));
    const QString text = IntToStr(position_);
    // At a limit the text may already be right, and is then not set again.
    if (buddy_->text() != text) SetEditText(buddy_, text);
}

bool Spinner::eventFilter(QObject* watched, QEvent* event) {
    // The arrow keys in the edit step it like the arrows do.
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys can carry the keypad modifier, so it is accepted too; other modifiers leave
        // the key to the edit.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Up) {
                stepBy(1);
                return true;
            }
            if (key->key() == Qt::Key_Down) {
                stepBy(-1);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Spinner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int upper = height() / 2;
    up_->setGeometry(0, 0, width(), upper);
    // The lower arrow takes the odd pixel: a height of 21 splits into 10 and 11.
    down_->setGeometry(0, upper, width(), height() - upper);
}

}  // namespace lanyue::ui
