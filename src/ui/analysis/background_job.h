// A window's computation that can take longer than a frame (the planner, a
// curve), run on a thread of its own so that the window keeps drawing and
// taking input while it runs.
//
// The window takes a snapshot of what the computation reads (a MemoryForm
// copy, plain values) and start()s it. A later start supersedes it: the
// running computation is asked to stop through its std::stop_token, one not
// yet begun is dropped, and a result that arrives for an older start is
// thrown away (a generation number), so the newest input always wins. The
// result is handed back on the window's thread, where all drawing happens.
// When the answer takes longer than kSlowAfterMs, slow() is emitted once so
// that the window can say BusyText() until the answer replaces it.
//
// The destructor stops the running computation and waits for it, so a window
// may close, or the program quit, at any moment.
#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <cstdint>
#include <exception>
#include <functional>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace lanyue::ui {

class BackgroundJob : public QObject {
    Q_OBJECT

public:
    // An answer that takes longer than this gets a sign of life; a quicker one
    // simply appears, without a flicker of the sign.
    static constexpr int kSlowAfterMs = 150;

    explicit BackgroundJob(QObject* parent = nullptr);
    ~BackgroundJob() override;

    // Runs `work(std::stop_token)` away from this object's thread, then
    // `done(result)` on this object's thread, unless another start() or
    // cancel() came in between. `work` must own everything it reads.
    template <class Work, class Done>
    void start(Work work, Done done);

    // Stops the running computation; nothing is handed back for it.
    void cancel();

    // A computation was started and its answer has not been handed back yet.
    bool isBusy() const { return busy_; }

    // For tests: what every computation started from now on runs first, on
    // its own thread, with its stop token; none by default. A test hands in a
    // gate that holds the work until the test lets it go, so that an answer
    // is late, or a computation still running, whatever the machine's speed.
    using Gate = std::function<void(std::stop_token)>;
    static void setTestGate(Gate gate);

signals:
    // The newest computation has not answered within kSlowAfterMs.
    void slow();
    // The newest computation ended with an exception: its message.
    void failed(const QString& message);

private:
    using Task = std::function<void(std::stop_token, std::uint64_t generation)>;
    void begin(Task task);
    // Whether the answer of `generation` is still wanted; it ends the busy state.
    bool finish(std::uint64_t generation);
    void deliverFailure(std::uint64_t generation, const QString& message);

    QThreadPool pool_;
    QTimer slowTimer_;
    std::stop_source stop_;
    std::uint64_t generation_ = 0;
    bool busy_ = false;
};

// The words a computing view shows when its answer is slow.
QString BusyText();

template <class Work, class Done>
void BackgroundJob::start(Work work, Done done) {
    using Result = std::invoke_result_t<Work&, std::stop_token>;
    begin([this, work = std::move(work), done = std::move(done)](std::stop_token stop,
                                                                 std::uint64_t generation) mutable {
        try {
            Result result = work(stop);
            if (stop.stop_requested()) return;  // superseded: nobody waits for it
            QMetaObject::invokeMethod(
                this,
                [this, generation, done = std::move(done), result = std::move(result)]() mutable {
                    if (finish(generation)) done(std::move(result));
                },
                Qt::QueuedConnection);
        } catch (const std::exception& error) {
            deliverFailure(generation, QString::fromUtf8(error.what()));
        } catch (...) {
            deliverFailure(generation, QString());
        }
    });
}

}  // namespace lanyue::ui
