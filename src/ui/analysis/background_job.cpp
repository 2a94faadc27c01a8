#include "ui/analysis/background_job.h"

#include <QMutex>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

namespace lanyue::ui {

namespace {

QMutex gateLock;
BackgroundJob::Gate& TestGate() {
    static BackgroundJob::Gate gate;
    return gate;
}

BackgroundJob::Gate CurrentTestGate() {
    const QMutexLocker locked(&gateLock);
    return TestGate();
}

}  // namespace

void BackgroundJob::setTestGate(Gate gate) {
    const QMutexLocker locked(&gateLock);
    TestGate() = std::move(gate);
}

BackgroundJob::BackgroundJob(QObject* parent) : QObject(parent) {
    // One computation at a time: a superseded one stops within milliseconds,
    // and a second thread would only compete with the window for the cores.
    pool_.setMaxThreadCount(1);
    // The window's thread wins a busy core over the computation, where the
    // system's scheduler has priorities for threads of a process (Windows
    // has; Linux's normal policy ignores them).
    pool_.setThreadPriority(QThread::LowPriority);
    pool_.setObjectName(u"BackgroundJob"_s);
    slowTimer_.setSingleShot(true);
    slowTimer_.setInterval(kSlowAfterMs);
    connect(&slowTimer_, &QTimer::timeout, this, &BackgroundJob::slow);
}

BackgroundJob::~BackgroundJob() {
    stop_.request_stop();
    pool_.clear();
    pool_.waitForDone();
}

void BackgroundJob::begin(Task task) {
    stop_.request_stop();
    pool_.clear();  // a start that has not begun is superseded before it costs anything
    stop_ = std::stop_source();
    const std::uint64_t generation = ++generation_;
    busy_ = true;
    slowTimer_.start();
    pool_.start(
        [task = std::move(task), stop = stop_.get_token(), generation, gate = CurrentTestGate()] {
            if (gate) gate(stop);
            task(stop, generation);
        });
}

void BackgroundJob::cancel() {
    stop_.request_stop();
    pool_.clear();
    ++generation_;  // whatever is on its way back is no longer wanted
    busy_ = false;
    slowTimer_.stop();
}

bool BackgroundJob::finish(std::uint64_t generation) {
    if (generation != generation_) return false;
    busy_ = false;
    slowTimer_.stop();
    return true;
}

void BackgroundJob::deliverFailure(std::uint64_t generation, const QString& message) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, message] {
            if (finish(generation)) emit failed(message.isEmpty() ? u"未知错误"_s : message);
        },
        Qt::QueuedConnection);
}

QString BusyText() { return u"计算中…"_s; }

}  // namespace lanyue::ui
