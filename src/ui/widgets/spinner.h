// The up-down arrows beside a number edit. Qt's spin box would refuse typed
// text, so this is a separate widget that only steps its edit: an arrow reads
// the edit's number, adds or subtracts 1 within [minimum, maximum] without
// wrapping, and writes the result back, which raises the edit's textChanged.
// Typing in the edit is never limited; the range binds only the arrows.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace lanyue::ui {

class Spinner : public QWidget {
    Q_OBJECT

public:
    Spinner(QLineEdit* buddy, int minimum, int maximum, int position, QWidget* parent);

    QLineEdit* buddy() const { return buddy_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int position() const { return position_; }

    // Changes only the arrows' range; the edit's text stays as it is.
    void setMaximum(int maximum);

    // One arrow press: the edit's number (the last stepped position when its
    // text is not a whole number) plus `delta`, held to the range.
    void stepBy(int delta);

    // Names the arrows for a screen reader after the edit's own name:
    // "力量 加一", "力量 减一".
    void setAccessibleNames(const QString& editName);

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* buddy_;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_;
    int maximum_;
    int position_;
};

}  // namespace lanyue::ui
