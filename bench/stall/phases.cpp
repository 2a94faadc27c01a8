/*
 * Runs one measure of the calculator inside its own event loop and prints the figures as one line
 * of JSON. RunPhase starts the program and, once the main window is there, hands it to a Measure,
 * which drives the widgets, lets nested event loops run between its steps and reads the stalls
 * that StallRecord gathered meanwhile. A Watchdog thread is armed with a time limit before the
 * slow steps; when one overruns, it prints the same Report and ends the process. Report is thus
 * shared by two threads and locks itself, and the first print wins.
 */
#include "phases.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/history.h"
#include "core/settings_location.h"
#include "stall_record.h"
#include "ui/analysis/background_job.h"
#include "ui/base/app.h"
#include "ui/windows/main_window.h"
#include "ui/windows/startup.h"

using namespace Qt::StringLiterals;

namespace lanyue::bench {

namespace {

constexpr std::int64_t kMs = 1'000'000;
// A tab has settled when its work is answered and no stall this long has
// ended for kQuietMs (the edit's blinking cursor costs well under it).
constexpr std::int64_t kSettledStallNs = 2 * kMs;
constexpr int kQuietMs = 500;

double Ms(std::int64_t ns) { return double(ns) / 1e6; }

// The message and error boxes that would have waited for a click.
int boxes = 0;
QString firstBox;
void CountBox(QWidget*, const QString&, const QString& text) {
    // Only the box that finds the count at 0 leaves its text, so setting boxes back to 0 also lets
    // the next box replace firstBox.
    if (boxes++ == 0) firstBox = text;
}

// The figures of the measure, printed once.
class Report {
public:
    void set(const QString& key, const QJsonValue& value) {
        const std::lock_guard lock(mutex_);
        object_[key] = value;
    }
    void print() {
        const std::lock_guard lock(mutex_);
        if (printed_) return;
        printed_ = true;
        const QByteArray line =
            "@stall " + QJsonDocument(object_).toJson(QJsonDocument::Compact) + '\n';
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
        // std::_Exit, which the watchdog calls next, need not flush stdio's buffers.
        std::fflush(stdout);
    }

private:
    std::mutex mutex_;
    QJsonObject object_;
    bool printed_ = false;
};

// Ends the program with the report when the armed step overruns its time.
class Watchdog {
public:
    // The thread starts here and uses the other members at once, which works because thread_ is
    // declared last and so is built after them.
    explicit Watchdog(Report& report) : report_(report), thread_([this] { watch(); }) {}
    ~Watchdog() {
        {
            // Set under the lock, so that the thread cannot test ending_, miss the change and then
            // go to sleep for good.
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // `onTimeout` runs on the watchdog's thread, before the report is printed.
    void arm(const QString& step, int ms, std::function<void()> onTimeout = {}) {
        {
            const std::lock_guard lock(mutex_);
            step_ = step;
            deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            onTimeout_ = std::move(onTimeout);
            armed_ = true;
        }
        changed_.notify_all();
    }
    void disarm() {
        const std::lock_guard lock(mutex_);
        // No notify is needed: a thread still waiting for the old deadline wakes then, finds
        // armed_ false and goes back to waiting without a limit.
        armed_ = false;
    }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        while (!ending_) {
            if (!armed_) {
                changed_.wait(lock);
                continue;
            }
            if (changed_.wait_until(lock, deadline_) == std::cv_status::no_timeout) continue;
            // The lock is released during the wait, so the step may have been disarmed or armed
            // anew just as its time ran out; only a deadline that still holds and has passed
            // counts.
            if (!armed_ || ending_ || std::chrono::steady_clock::now() < deadline_) continue;
            // Runs with mutex_ held: a callback that called arm() or disarm() would deadlock. It
            // may use report_ and the stall record's list, which have locks of their own.
            if (onTimeout_) onTimeout_();
            report_.set(u"timedOut"_s, step_);
            report_.print();
            // Leaves without destructors or exit handlers, since the windows' thread may be stuck
            // and could not be joined or unwound. The exit code is 0, so a timeout shows only as
            // the timedOut key.
            std::_Exit(0);
        }
    }

    Report& report_;
    std::mutex mutex_;
    std::condition_variable changed_;
    QString step_;
    std::chrono::steady_clock::time_point deadline_;
    std::function<void()> onTimeout_;
    bool armed_ = false;
    bool ending_ = false;
    std::thread thread_;
};

// Lets the event loop run until `done` holds, asking every `pollMs`; false
// after `timeoutMs` without it.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs = 5) {
    if (done()) return true;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(pollMs);
    bool met = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // The condition is asked before the clock, so one that comes true during a long stall
        // still counts as met although the time is over. The limit itself is noticed only when the
        // thread gets back to its timers, hence the separate watchdog.
        met = done();
        if (met || clock.elapsed() >= timeoutMs) loop.quit();
    });
    poll.start();
    loop.exec();
    return met;
}

// Lets the event loop run until the steady clock reaches `deadlineNs`.
void RunUntil(std::int64_t deadlineNs) {
    const std::int64_t left = deadlineNs - NowNs();
    if (left <= 0) return;
    QEventLoop loop;
    // Rounded up to whole milliseconds, as a timer cut short would send a key early: 2,300,000 ns
    // left becomes 3 ms, not 2.
    QTimer::singleShot(int((left + kMs - 1) / kMs), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Every computation a window started away from its thread has answered and
// no refresh is pending.
bool Answered() {
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        for (const ui::BackgroundJob* job : window->findChildren<ui::BackgroundJob*>())
            if (job->isBusy()) return false;
        for (const QTimer* timer : window->findChildren<QTimer*>(u"tmrRefresh"_s))
            if (timer->isActive()) return false;
    }
    return true;
}

// Waits until the windows have settled: answered, and quiet for kQuietMs.
bool WaitUntilSettled(const StallRecord& record, int timeoutMs) {
    // Start of the present quiet stretch. A poll that finds work pending or a long stall moves it
    // to now: if the last such poll is at 1200 ms, the wait ends with the first poll at or after
    // 1700 ms.
    std::int64_t quietFrom = NowNs();
    return WaitUntil(
        [&] {
            const std::int64_t now = NowNs();
            if (!Answered() || !record.quietSince(quietFrom, kSettledStallNs)) quietFrom = now;
            return now - quietFrom >= kQuietMs * kMs;
        },
        timeoutMs);
}

// The end of the last stall of at least kSettledStallNs that ended after
// `fromNs`: when what `fromNs` began was done.
std::int64_t LastWorkEnd(const std::vector<Stall>& stalls, std::int64_t fromNs) {
    // A stall that was already open at `fromNs` counts even when short, since it holds the start
    // of the work. With fromNs at 10 ms and stalls of 9.5 to 10.5, 20 to 26 and 30 to 30.5 ms, the
    // result is 26 ms; with no such stall it is `fromNs` itself.
    std::int64_t end = fromNs;
    for (const Stall& stall : stalls)
        if (stall.endNs > fromNs &&
            (stall.endNs - stall.startNs >= kSettledStallNs || stall.startNs <= fromNs))
            end = std::max(end, stall.endNs);
    return end;
}

// The longest stall that ended after `fromNs`, or the one going on if longer.
double LongestSinceMs(const StallRecord& record, std::int64_t fromNs) {
    std::int64_t longest = 0;
    for (const Stall& stall : record.stalls())
        if (stall.endNs > fromNs) longest = std::max(longest, stall.endNs - stall.startNs);
    if (const std::int64_t ongoing = record.ongoingSinceNs(); ongoing != 0)
        longest = std::max(longest, NowNs() - ongoing);
    return Ms(longest);
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <class W>
W* Find(const QWidget* in, const QString& name) {
    W* widget = in->findChild<W*>(name);
    // Thrown rather than returned as null, so callers use the result unchecked; RunPhase turns it
    // into the report's error key.
    if (!widget) throw std::runtime_error(("no " + name).toStdString());
    return widget;
}

void Press(QWidget* target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// Key n of the typist: a backspace, then a digit where it was, so that the
// value stays near the one the sheet began with. Returns the text the edit
// should then hold.
QString TypeKey(QLineEdit* edit, int n, const QString& text) {
    if (n % 2 == 0) {
        Press(edit, Qt::Key_Backspace, {});
        return text.chopped(std::min<qsizetype>(1, text.size()));
    }
    // n / 2 counts the pairs: keys 1, 3, 5 type 1, 2, 3, key 17 types 9 and key 19 starts again at
    // 1. A 0 is never typed.
    const int digit = 1 + (n / 2) % 9;
    Press(edit, Qt::Key_0 + digit, QString::number(digit));
    return text + QString::number(digit);
}

class Measure {
public:
    Measure(ui::MainWindow& main, const PhaseOptions& options, Report& report)
        : main_(main), options_(options), report_(report), watchdog_(report) {}

    void run() {
        report_.set(u"phase"_s, options_.phase);
        report_.set(
            u"dispatcher"_s,
            QString::fromLatin1(QAbstractEventDispatcher::instance()->metaObject()->className()));
        if (options_.phase == u"typing"_s)
            typing();
        else if (options_.phase == u"history"_s)
            history();
        else if (options_.phase == u"press"_s)
            press();
        else
            throw std::runtime_error("unknown phase " + options_.phase.toStdString());
        // history() and press() return with a step still armed, as does typing() when its tab does
        // not settle. When a phase throws, this line is skipped and the watchdog's destructor
        // stops the thread instead.
        watchdog_.disarm();
    }

private:
    // 分析 opened as its button opens it, settled on the tab it opens with.
    QTabWidget* openAnalysis() {
        watchdog_.arm(u"open"_s, options_.capMs);
        Find<QPushButton>(&main_, u"btnAnalysis"_s)->click();
        QWidget* analysis = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == u"frmAnalysis"_s && window->isVisible()) analysis = window;
        if (!analysis) throw std::runtime_error("分析 did not open");
        auto* tabs = Find<QTabWidget>(analysis, u"tabAnalysis"_s);
        if (!WaitUntilSettled(record_, options_.capMs))
            throw std::runtime_error("分析 did not settle on its first tab");
        analysis_ = analysis;
        return tabs;
    }

    static int TabIndex(const QTabWidget* tabs, const QString& caption) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i).remove(u'&') == caption) return i;
        throw std::runtime_error("no tab " + caption.toStdString());
    }

    void typing() {
        report_.set(u"tab"_s, options_.tab);
        QTabWidget* tabs = openAnalysis();
        const int index = TabIndex(tabs, options_.tab);
        report_.set(u"inFront"_s, tabs->currentIndex() == index);
        const std::int64_t front = NowNs();
        // The callback runs on the watchdog's thread while this one may be stuck, so it touches
        // just the record and the report, not the widgets.
        watchdog_.arm(u"settle"_s, options_.capMs, [this, front] {
            report_.set(u"longestMs"_s, LongestSinceMs(record_, front));
        });
        tabs->setCurrentIndex(index);
        const bool settled = WaitUntilSettled(record_, options_.capMs);
        report_.set(u"shownMs"_s, Ms(LastWorkEnd(record_.stalls(), front) - front));
        if (!settled) {
            report_.set(u"timedOut"_s, u"settle"_s);
            report_.set(u"longestMs"_s, LongestSinceMs(record_, front));
            return;
        }

        auto* edit = Find<QLineEdit>(&main_, u"edLL"_s);
        main_.activateWindow();
        edit->setFocus();
        // Puts the cursor behind the text with nothing selected, so that a backspace takes exactly
        // the last character, as TypeKey assumes when it works out the expected text.
        edit->end(false);
        QString expected = edit->text();
        const int keys = options_.keys;
        watchdog_.arm(u"typing"_s, keys * options_.keyIntervalMs + options_.capMs);
        // Each key at its time; a key due during a stall goes as soon as the
        // thread listens again, as a keyboard's queued keys do.
        std::vector<std::int64_t> sent;
        const std::int64_t first = NowNs() + 50 * kMs;
        for (int n = 0; n < keys; ++n) {
            // Due times are counted from `first`, not from the key before, so a late key does not
            // shift the rest; RunUntil returns at once for a time already past.
            RunUntil(first + n * options_.keyIntervalMs * kMs);
            sent.push_back(NowNs());
            expected = TypeKey(edit, n, expected);
        }
        // A second for the last key's work to begin and be counted before Answered is asked; asked
        // too early, it could be true because nothing had started.
        RunUntil(sent.back() + 1000 * kMs);
        const bool answered = WaitUntil(Answered, options_.capMs);
        const std::int64_t end = NowNs();
        watchdog_.disarm();

        // A stall belongs to the last key sent before it ended.
        std::vector<double> worst(std::size_t(keys), 0), busy(std::size_t(keys), 0);
        double longest = 0, longestCpu = 0;
        int over16 = 0, over50 = 0;
        const std::vector<Stall> stalls = record_.stalls();
        for (const Stall& stall : stalls) {
            // Also keeps the index below from going under 0: a stall that passes has endNs - 1 at
            // or after the first key.
            if (stall.endNs <= sent.front() || stall.startNs >= end) continue;
            // The - 1 excludes a key sent at the very end of the stall. With keys at 100, 350 and
            // 600, a stall ending at 350 goes to the first key, one ending at 351 to the second.
            const auto key = std::size_t(
                std::upper_bound(sent.begin(), sent.end(), stall.endNs - 1) - sent.begin() - 1);
            // Two stalls of 30 and 12 ms on one key give a worst of 30 and a busy time of 42. Keys
            // without a stall stay at 0 and take part in the medians.
            worst[key] = std::max(worst[key], stall.ms());
            busy[key] += stall.ms();
            if (stall.ms() > longest) {
                longest = stall.ms();
                longestCpu = Ms(stall.cpuNs);
            }
            over16 += stall.ms() > 16 ? 1 : 0;
            over50 += stall.ms() > 50 ? 1 : 0;
        }
        QJsonArray keyWorst, keyBusy;
        for (std::size_t k = 0; k < worst.size(); ++k) {
            keyWorst.append(worst[k]);
            keyBusy.append(busy[k]);
        }
        report_.set(u"keys"_s, keys);
        report_.set(u"keyWorstMs"_s, keyWorst);
        report_.set(u"keyBusyMs"_s, keyBusy);
        report_.set(u"medianMs"_s, Median(worst));
        report_.set(u"medianBusyMs"_s, Median(busy));
        report_.set(u"worstMs"_s, longest);
        report_.set(u"worstCpuMs"_s, longestCpu);
        report_.set(u"over16"_s, over16);
        report_.set(u"over50"_s, over50);
        report_.set(u"answered"_s, answered);
        report_.set(u"keysArrived"_s, edit->text() == expected);
        report_.set(u"typingMs"_s, Ms(end - sent.front()));
        if (!options_.stallLog.isEmpty()) writeStallLog(stalls, sent.front(), end);
    }

    void writeStallLog(const std::vector<Stall>& stalls, std::int64_t from, std::int64_t to) const {
        QFile file(options_.stallLog);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return;
        const std::int64_t offset = SystemClockOffsetNs();
        const auto seconds = [offset](std::int64_t ns) {
            return QByteArray::number(double(ns + offset) / 1e9, 'f', 6);
        };
        file.write("window " + seconds(from) + ' ' + seconds(to) + '\n');
        for (const Stall& stall : stalls)
            if (stall.endNs - stall.startNs >= kMs)
                file.write("stall " + seconds(stall.startNs) + ' ' + seconds(stall.endNs) + '\n');
    }

    void history() {
        QTabWidget* tabs = openAnalysis();
        const int index = TabIndex(tabs, u"历史"_s);
        auto* view = Find<QAbstractItemView>(analysis_, u"tblHistory"_s);
        // The tab lists the newest kHistoryLimit entries of a larger file.
        const int expected = std::min(options_.entries, kHistoryLimit);
        report_.set(u"entries"_s, options_.entries);
        // All rows are there when the model holds the entries and the last
        // row has its text; a view that shows fewer counts once it is idle.
        int rows = 0;
        std::int64_t stableFrom = 0;
        const auto filled = [&] {
            const QAbstractItemModel* model = view->model();
            const int now = model ? model->rowCount() : 0;
            if (now != rows) stableFrom = NowNs();
            rows = now;
            // The full count needs no idle time: the wait ends as soon as the last row has text,
            // so rowsMs does not include kQuietMs.
            if (rows == expected && expected > 0)
                return !model->index(rows - 1, 0).data().toString().isEmpty();
            return rows > 0 && Answered() && NowNs() - stableFrom >= kQuietMs * kMs;
        };
        const std::int64_t front = NowNs();
        watchdog_.arm(u"rows"_s, options_.capMs, [this, front] {
            report_.set(u"longestMs"_s, LongestSinceMs(record_, front));
            report_.set(u"rowsMs"_s, Ms(NowNs() - front));
        });
        tabs->setCurrentIndex(index);
        const bool done = WaitUntil(filled, options_.capMs, 2);
        const std::int64_t rowsAt = NowNs();
        report_.set(u"rows"_s, rows);
        report_.set(u"rowsMs"_s, Ms(rowsAt - front));
        report_.set(u"longestMs"_s, LongestSinceMs(record_, front));
        if (!done) {
            report_.set(u"timedOut"_s, u"rows"_s);
            return;
        }
        // And until the thread is quiet again: what the rows cost after they
        // are in the model (their measures, the first paint).
        watchdog_.arm(u"settle"_s, options_.capMs);
        const bool settled = WaitUntilSettled(record_, options_.capMs);
        report_.set(u"settledMs"_s, Ms(LastWorkEnd(record_.stalls(), front) - front));
        report_.set(u"longestMs"_s, LongestSinceMs(record_, front));
        report_.set(u"settled"_s, settled);
    }

    void press() {
        watchdog_.arm(u"press"_s, options_.capMs);
        if (!WaitUntilSettled(record_, options_.capMs))
            throw std::runtime_error("the main window did not settle");
        const QString historyPath = HistoryPath(ShareWindow::Main, SettingsFolder());
        // The file's times are to the second.
        const QDateTime began = QDateTime::currentDateTime().addSecs(-1);
        report_.set(u"entriesBefore"_s, int(ReadHistory(historyPath).entries.size()));
        auto* edit = Find<QLineEdit>(&main_, u"edLL"_s);
        auto* button = Find<QPushButton>(&main_, u"btnCal"_s);
        edit->setFocus();
        edit->end(false);
        std::vector<double> clicks, aroundClicks;
        for (int p = 0; p < options_.presses; ++p) {
            // The inner call is evaluated first, so the backspace precedes the digit; for p = 3
            // these are keys 6 and 7, and the digit is 4.
            TypeKey(edit, 2 * p + 1, TypeKey(edit, 2 * p, edit->text()));
            RunUntil(NowNs() + 300 * kMs);
            // The click in a turn of its own, as the mouse's release would be.
            std::int64_t start = 0, end = 0;
            QTimer::singleShot(0, &main_, [&] {
                start = NowNs();
                button->click();
                end = NowNs();
            });
            WaitUntil([&] { return end != 0; }, options_.capMs, 1);
            // A stall enters the record when the loop next blocks, so the loop must run on before
            // the one around this click can be found.
            RunUntil(NowNs() + 100 * kMs);
            clicks.push_back(Ms(end - start));
            for (const Stall& stall : record_.stalls())
                if (stall.startNs <= start && stall.endNs >= end)
                    aroundClicks.push_back(stall.ms());
        }
        QJsonArray all;
        for (const double ms : clicks) all.append(ms);
        report_.set(u"pressMs"_s, all);
        report_.set(u"medianMs"_s, Median(clicks));
        report_.set(u"minMs"_s, *std::min_element(clicks.begin(), clicks.end()));
        report_.set(u"maxMs"_s, *std::max_element(clicks.begin(), clicks.end()));
        report_.set(u"medianStallMs"_s, Median(aroundClicks));
        const QList<HistoryEntry> after = ReadHistory(historyPath).entries;
        report_.set(u"entriesAfter"_s, int(after.size()));
        // Counted by time because ReadHistory gives at most the newest kHistoryLimit entries: with
        // the list full, before and after have the same size.
        report_.set(u"entriesAdded"_s,
                    int(std::count_if(after.begin(), after.end(), [&began](const HistoryEntry& e) {
                        return e.time >= began;
                    })));
    }

    ui::MainWindow& main_;
    const PhaseOptions& options_;
    Report& report_;
    // Declared before watchdog_ and so destroyed after it: the thread whose callbacks read the
    // record is joined first.
    StallRecord record_;
    Watchdog watchdog_;
    QWidget* analysis_ = nullptr;
};

}  // namespace

int RunPhase(int& argc, char** argv, const PhaseOptions& options) {
    ui::Hooks().showMessage = CountBox;
    ui::Hooks().showError = CountBox;
    Report report;
    return ui::RunCalculator(argc, argv, [&options, &report](ui::MainWindow& main) {
        boxes = 0;  // what the start reported is not the measure's
        try {
            // The temporary is gone at the end of this statement, and on a throw before the catch
            // runs, so the watchdog's thread has ended before the report is completed below.
            Measure(main, options, report).run();
        } catch (const std::exception& error) {
            report.set(u"error"_s, QString::fromUtf8(error.what()));
        }
        report.set(u"boxes"_s, boxes);
        if (boxes > 0) report.set(u"firstBox"_s, firstBox);
        report.print();
        QCoreApplication::quit();
    });
}

}  // namespace lanyue::bench
