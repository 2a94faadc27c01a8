// The line in which a designed window says what one of its own commands did
// (复制口令, 粘贴口令, 对手, 撤销): a screen reader hears it as a status bar, it
// goes after a while, and a failure to keep 历史 is said with whatever comes
// next rather than lost to it.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLabel;
class QTimer;

namespace lanyue::ui {

class CommandStatus : public QObject {
    Q_OBJECT

public:
    // How long a text stays.
    static constexpr int kShownMs = 10000;

    // `label` (named lblStatus) shows the text; `shown` runs after each
    // change, for a window that places the label by its text.
    explicit CommandStatus(QLabel* label, std::function<void()> shown = {});

    void show(QString text);
    // Says `problem` (a failure to write 历史, empty for none) now, and again
    // with the next text unless that came first.
    void noteHistory(const QString& problem);

private:
    QLabel* label_;
    QTimer* timer_;
    std::function<void()> shown_;
    QString historyProblem_;
};

}  // namespace lanyue::ui
