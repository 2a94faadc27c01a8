/*
 * Shows a short-lived status text in a label: each change of the text, the timer's own clearing
 * included, goes through show(), which also adds a waiting history problem and then forgets it.
 */
#include "ui/base/command_status.h"

#include <QLabel>
#include <QTimer>

#include "ui/base/accessibility.h"

using namespace Qt::StringLiterals;

namespace lanyue::ui {

CommandStatus::CommandStatus(QLabel* label, std::function<void()> shown)
    : QObject(label), label_(label), timer_(new QTimer(this)), shown_(std::move(shown)) {
    label_->setObjectName(u"lblStatus"_s);
    label_->setTextFormat(Qt::PlainText);
    MarkStatusLine(label_);
    timer_->setObjectName(u"tmrStatus"_s);
    timer_->setSingleShot(true);
    timer_->setInterval(kShownMs);
    connect(timer_, &QTimer::timeout, this, [this] { show(QString()); });
}

void CommandStatus::show(QString text) {
    if (!historyProblem_.isEmpty()) {
        text = text.isEmpty() ? historyProblem_ : text + u"；"_s + historyProblem_;
        historyProblem_.clear();
    }
    label_->setText(text);
    // Starting a running timer begins its wait again, so a newer text stays for the full kShownMs,
    // not for what the previous one had left.
    if (text.isEmpty())
        timer_->stop();
    else
        timer_->start();
    if (shown_) shown_();
}

void CommandStatus::noteHistory(const QString& problem) {
    if (problem.isEmpty()) return;
    historyProblem_ = problem;
    show(QString());
}

}  // namespace lanyue::ui
