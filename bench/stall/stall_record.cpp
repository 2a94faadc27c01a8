/*
 * Turns the event loop's own signals into a list of stalls, the stretches in which the thread
 * worked without going back to wait. wake() opens a stretch when the dispatcher awakes or an event
 * passes the application's filter, and block() closes it when the dispatcher is about to wait. The
 * record must be made on the thread it measures, with the application already there; the finished
 * stalls sit behind a mutex, so another thread can read them.
 */
#include "stall_record.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <chrono>
#include <ctime>

namespace lanyue::bench {

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t ThreadCpuNs() {
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
        return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
#endif
    return 0;
}

std::int64_t SystemClockOffsetNs() {
    const std::int64_t system = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
    return system - NowNs();
}

StallRecord::StallRecord() {
    openNs_ = NowNs();
    openCpuNs_ = ThreadCpuNs();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, &StallRecord::wake,
            Qt::DirectConnection);
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &StallRecord::block,
            Qt::DirectConnection);
    QCoreApplication::instance()->installEventFilter(this);
}

StallRecord::~StallRecord() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

std::vector<Stall> StallRecord::stalls() const {
    const std::lock_guard lock(mutex_);
    return stalls_;
}

bool StallRecord::quietSince(std::int64_t sinceNs, std::int64_t atLeastNs) const {
    const std::lock_guard lock(mutex_);
    // The list is in order of ending, so the walk from the newest can stop at the first stall that
    // ended before `sinceNs`. A stall still going on is not seen.
    for (auto it = stalls_.rbegin(); it != stalls_.rend() && it->endNs >= sinceNs; ++it)
        if (it->endNs - it->startNs >= atLeastNs) return false;
    return true;
}

bool StallRecord::eventFilter(QObject*, QEvent*) {
    wake();
    return false;
}

void StallRecord::wake() {
    // Nonzero means that a stretch is open; its first start is kept, however many events follow.
    if (openNs_.load(std::memory_order_relaxed) != 0) return;
    openCpuNs_ = ThreadCpuNs();
    openNs_ = NowNs();
}

void StallRecord::block() {
    const std::int64_t start = openNs_.load(std::memory_order_relaxed);
    if (start == 0) return;  // a turn without anything to do
    const Stall stall{start, NowNs(), ThreadCpuNs() - openCpuNs_};
    {
        const std::lock_guard lock(mutex_);
        stalls_.push_back(stall);
    }
    // Cleared after the push, so that at no moment is the stall missing from both the list and
    // openNs_.
    openNs_ = 0;
}

}  // namespace lanyue::bench
