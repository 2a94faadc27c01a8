// What the player feels of the windows' thread: every stretch in which it did
// not listen. The thread listens while its event dispatcher waits; a stall
// runs from the first thing the thread does after a wait (the dispatcher's
// awake(), or the first event it hands out, whichever comes first) to the
// dispatcher's next aboutToBlock(). Both kinds of start are needed: the glib
// dispatcher hands out a turn's events between aboutToBlock() and awake(),
// the plain Unix one its timers after the wait and before the next awake().
// This is the time between the end of one poll() of the thread and the start
// of the next, as strace sees it from outside.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class QEvent;

namespace lanyue::bench {

// The steady clock, in nanoseconds.
std::int64_t NowNs();
// The thread's own processor time, in nanoseconds; 0 where unknown.
std::int64_t ThreadCpuNs();
// Nanoseconds to add to a NowNs() time for the system clock's (strace's).
std::int64_t SystemClockOffsetNs();

struct Stall {
    std::int64_t startNs = 0;
    std::int64_t endNs = 0;
    std::int64_t cpuNs = 0;  // the thread's own processor time in it

    double ms() const { return double(endNs - startNs) / 1e6; }
};

class StallRecord : public QObject {
public:
    // Made on the windows' thread while it runs: the current stall starts now.
    StallRecord();
    ~StallRecord() override;

    // The stalls that have ended, oldest first. Any thread may ask.
    std::vector<Stall> stalls() const;
    // When the stall going on now began; 0 while the thread waits. Any thread
    // may ask (the watchdog does, while the windows' thread is stuck).
    std::int64_t ongoingSinceNs() const { return openNs_.load(); }
    // True when no stall of `atLeastNs` or longer has ended since `sinceNs`.
    bool quietSince(std::int64_t sinceNs, std::int64_t atLeastNs) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wake();
    void block();

    mutable std::mutex mutex_;
    std::vector<Stall> stalls_;
    std::atomic<std::int64_t> openNs_{0};
    std::int64_t openCpuNs_ = 0;
};

}  // namespace lanyue::bench
