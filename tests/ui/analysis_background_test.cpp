// The "分析" window's slow work away from the window's thread: the job that
// runs it (the newest start wins, a late answer of an older start is dropped,
// the sign of a slow answer, stop and wait on destruction, a failure said),
// and the window over a sheet whose plan and curve are slow: typing into the
// main window never waits for them, the newest input is what is shown, and
// closing or quitting while they run neither hangs nor crashes.
#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/curve.h"
#include "core/numeric.h"
#include "core/point_analysis.h"
#include "ui/analysis/analysis_window.h"
#include "ui/analysis/background_job.h"
#include "ui/analysis/compare_view.h"
#include "ui/analysis/curve_view.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;

namespace {

using lanyue::ui::AnalysisWindow;
using lanyue::ui::BackgroundJob;
using lanyue::ui::CurveView;

// Work that runs until it is asked to stop, saying that it ran and stopped.
struct Blocking {
    std::shared_ptr<std::atomic<bool>> started = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> stopped = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> release = std::make_shared<std::atomic<bool>>(false);

    auto work(int answer) const {
        return [started = started, stopped = stopped, release = release,
                answer](std::stop_token stop) {
            started->store(true);
            while (!stop.stop_requested() && !release->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            stopped->store(stop.stop_requested());
            return answer;
        };
    }
};

// Holds every computation that the window starts until the test lets it go
// (or the computation is asked to stop), through BackgroundJob's test gate:
// a plan or a curve is then late, or still running, however fast it is.
class HeldComputations {
public:
    HeldComputations() {
        BackgroundJob::setTestGate([state = state_](std::stop_token stop) {
            ++state->entered;
            while (!state->released.load() && !stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (stop.stop_requested()) ++state->stoppedWhileHeld;
        });
    }
    ~HeldComputations() {
        release();
        BackgroundJob::setTestGate({});
    }
    HeldComputations(const HeldComputations&) = delete;
    HeldComputations& operator=(const HeldComputations&) = delete;

    void release() { state_->released.store(true); }
    int entered() const { return state_->entered.load(); }
    int stoppedWhileHeld() const { return state_->stoppedWhileHeld.load(); }

private:
    struct State {
        std::atomic<bool> released = false;
        std::atomic<int> entered = 0;
        std::atomic<int> stoppedWhileHeld = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

auto Answer(int answer) {
    return [answer](std::stop_token) { return answer; };
}

class BackgroundJobTest : public ::testing::Test {
protected:
    auto record() {
        return [this](int answer) { answers_.push_back(answer); };
    }
    bool idle() {
        return QTest::qWaitFor([this] { return !job_->isBusy(); }, 10000);
    }

    std::unique_ptr<BackgroundJob> job_ = std::make_unique<BackgroundJob>();
    std::vector<int> answers_;
};

TEST_F(BackgroundJobTest, ANewStartStopsTheRunningOneAndOnlyTheNewestAnswers) {
    Blocking first;
    job_->start(first.work(1), record());
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.started->load(); }, 10000));
    job_->start(Answer(2), record());
    job_->start(Answer(3), record());  // the second never begins
    ASSERT_TRUE(idle());
    QTest::qWait(20);  // whatever else was on its way has arrived by now
    EXPECT_EQ(answers_, std::vector<int>{3});
    EXPECT_TRUE(first.stopped->load());
}

// An answer already on its way back when a newer start comes is dropped.
TEST_F(BackgroundJobTest, AnAnswerThatArrivesForAnOlderStartIsDropped) {
    std::atomic<bool> computed = false;
    job_->start(
        [&computed](std::stop_token) {
            computed = true;
            return 1;
        },
        record());
    // Computed and posted, not yet handed back: the events are not processed.
    while (!computed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Blocking second;
    job_->start(second.work(2), record());
    QTest::qWait(50);
    EXPECT_TRUE(answers_.empty());
    EXPECT_TRUE(job_->isBusy());
    second.release->store(true);
    ASSERT_TRUE(idle());
    EXPECT_EQ(answers_, std::vector<int>{2});
}

TEST_F(BackgroundJobTest, SaysSlowOnceOnlyWhenTheAnswerIsLate) {
    int slow = 0;
    QObject::connect(job_.get(), &BackgroundJob::slow, [&slow] { ++slow; });

    QElapsedTimer clock;
    clock.start();
    job_->start(Answer(1), record());
    ASSERT_TRUE(idle());
    // Only a machine that stalled past the delay may have said it.
    if (clock.elapsed() < BackgroundJob::kSlowAfterMs) {
        EXPECT_EQ(slow, 0);
    }
    slow = 0;

    Blocking late;
    job_->start(late.work(2), record());
    ASSERT_TRUE(QTest::qWaitFor([&slow] { return slow > 0; }, 10000));
    EXPECT_TRUE(job_->isBusy());
    late.release->store(true);
    ASSERT_TRUE(idle());
    QTest::qWait(BackgroundJob::kSlowAfterMs + 50);
    EXPECT_EQ(slow, 1);
    EXPECT_EQ(answers_, (std::vector<int>{1, 2}));
}

TEST_F(BackgroundJobTest, CancelAndDestructionStopTheWorkAndHandNothingBack) {
    Blocking cancelled;
    job_->start(cancelled.work(1), record());
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled.started->load(); }, 10000));
    job_->cancel();
    EXPECT_FALSE(job_->isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled.stopped->load(); }, 10000));

    Blocking destroyed;
    job_->start(destroyed.work(2), record());
    ASSERT_TRUE(QTest::qWaitFor([&] { return destroyed.started->load(); }, 10000));
    job_.reset();  // waits for the work, which stops on request
    EXPECT_TRUE(destroyed.stopped->load());
    QTest::qWait(20);
    EXPECT_TRUE(answers_.empty());
}

TEST_F(BackgroundJobTest, AFailureIsSaidInPlaceOfTheAnswer) {
    QStringList failures;
    QObject::connect(job_.get(), &BackgroundJob::failed,
                     [&failures](const QString& message) { failures << message; });
    job_->start([](std::stop_token) -> int { throw std::runtime_error("磁盘已满"); }, record());
    ASSERT_TRUE(idle());
    EXPECT_EQ(failures, QStringList{u"磁盘已满"_s});
    EXPECT_TRUE(answers_.empty());
}

// The processor time of the calling thread in nanoseconds, where the system
// keeps it apart from the process's.
std::optional<qint64> ThreadCpuNs() {
#ifdef Q_OS_LINUX
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
#endif
    return std::nullopt;
}

// The longest time the event loop goes without a turn, measured by a timer
// that asks for every turn; and the most processor time the thread spent
// between two turns, which leaves out the time other processes took the
// processor from it.
class StallMeter {
public:
    StallMeter() {
        ticks_.setInterval(0);
        QObject::connect(&ticks_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
            if (const auto cpu = ThreadCpuNs(); cpu && lastCpu_) {
                busiest_ = std::max(busiest_, *cpu - *lastCpu_);
                lastCpu_ = cpu;
            }
        });
        lastCpu_ = ThreadCpuNs();
        clock_.start();
        ticks_.start();
    }
    double longestMs() const { return double(longest_) / 1e6; }
    std::optional<double> busiestMs() const {
        return lastCpu_ ? std::optional(double(busiest_) / 1e6) : std::nullopt;
    }

private:
    QTimer ticks_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    std::optional<qint64> lastCpu_;
    qint64 busiest_ = 0;
};

// Types one character into an edit as a keyboard would (QTest's key clicks
// are not part of every Qt this builds against).
void Press(QWidget* target, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// The window over a plan of 2000 points for life with a life bonus of
// -150 % (life falls as 体魄 rises) and a curve over 10,001 values of 体魄.
// Both answer within tens of milliseconds now; where a test needs them late
// or still running, it holds them (HeldComputations) and says so.
class AnalysisOffThreadTest : public lanyue::test::WindowTest {
protected:
    static constexpr int kPlanPoints = 2000;
    static constexpr int kLifeObjective = 2;
    static constexpr int kCurveTo = 10000;

    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        CreateWindows();
        ShowMain();
    }

    void TearDown() override {
        EXPECT_TRUE(dialogs_->messages.isEmpty()) << dialogs_->messages.join(u'|').toStdString();
        EXPECT_TRUE(dialogs_->errors.isEmpty()) << dialogs_->errors.join(u'|').toStdString();
        WindowTest::TearDown();
    }

    // Opens "分析" on the slow sheet, on the tab named, and lets the curve be
    // drawn; the plan is still running.
    void OpenOnTheSlowSheet(const char* tab = "tabCurve") {
        Type("edSMB", u"-150"_s);
        main_->findChild<QPushButton*>(u"btnAnalysis"_s)->click();
        window_ = main_->findChild<AnalysisWindow*>();
        ASSERT_NE(window_, nullptr);
        Find<QCheckBox>(window_, "chkFreePoints")->setChecked(false);
        Find<QSpinBox>(window_, "spnPoints")->setValue(kPlanPoints);
        Find<QComboBox>(window_, "cmbObjective")->setCurrentIndex(kLifeObjective);
        auto* curve = Find<CurveView>(window_, "tabCurve");
        auto* field = Find<QComboBox>(curve, "cmbCurveField");
        field->setCurrentIndex(field->findText(lanyue::main_field::TP.captionText()));
        Find<QSpinBox>(curve, "spnCurveFrom")->setValue(0);
        Find<QSpinBox>(curve, "spnCurveTo")->setValue(kCurveTo);
        auto* tabs = Find<QTabWidget>(window_, "tabAnalysis");
        lanyue::test::ShowTab(tabs, Find<QWidget>(tabs, tab));
        window_->refresh();
        ASSERT_TRUE(QTest::qWaitFor([this] { return ShownIdle(); }, 30000));
    }

    void Type(const char* name, const QString& text) {
        Find<QLineEdit>(main_.get(), name)->setText(text);
    }
    BackgroundJob* PlanJob() const { return Find<BackgroundJob>(window_, "jobPlan"); }
    BackgroundJob* CurveJob() const { return Find<BackgroundJob>(window_, "jobCurves"); }
    // The tab in front shows its answers (曲线 its curves and then their
    // table), but for 加点's plan, which may still run.
    bool ShownIdle() const {
        auto* tabs = Find<QTabWidget>(window_, "tabAnalysis");
        const auto jobs = tabs->currentWidget()->findChildren<BackgroundJob*>();
        return std::none_of(jobs.begin(), jobs.end(), [this](const BackgroundJob* job) {
            return job != PlanJob() && job->isBusy();
        });
    }
    void ShowTab(const char* tab) {
        auto* tabs = Find<QTabWidget>(window_, "tabAnalysis");
        lanyue::test::ShowTab(tabs, Find<QWidget>(tabs, tab));
    }
    QString ShownLife(int row) const {
        return lanyue::test::CellText(lanyue::test::TableOf(window_, "tblPointValues"), row,
                                      int(lanyue::Figure::Life));
    }
    QString Status() const { return Find<QLabel>(window_, "lblStatus")->text(); }
    // The split shown as best: 体魄, 力量, 筋骨, 元神 after it.
    QStringList ShownSplit() const {
        const QAbstractItemModel* plan = lanyue::test::TableOf(window_, "tblPlan");
        QStringList cells;
        for (int column = 0; column < lanyue::kAttributeCount; ++column)
            cells << lanyue::test::CellText(plan, 1, column);
        return cells;
    }
    // The best split of the main window's values now, by the core.
    QStringList ExpectedSplit() const {
        lanyue::PlanRequest request;
        request.points = kPlanPoints;
        request.objective = lanyue::Objective::Life;
        const lanyue::PlanResult plan =
            lanyue::PlanPoints(lanyue::CopyOfMainValues(*main_), request);
        QStringList cells;
        for (const std::int64_t value : plan.values) cells << lanyue::IntToStr(value);
        return cells;
    }

    AnalysisWindow* window_ = nullptr;
};

// The figure for the report: the longest stall while typing, with each tab
// that follows the sheet in front: 加点 during a slow plan (its tables
// swapped at each refresh), 明细, 对比 (its file read each time) and 曲线
// (its chart of 10,001 points redrawn, its table of them swapped). It fails only on a gross stall;
// the goal is one frame (16 ms).
class AnalysisTyping : public AnalysisOffThreadTest,
                       public ::testing::WithParamInterface<const char*> {};

TEST_P(AnalysisTyping, IntoTheMainWindowNeverWaitsForTheAnalysis) {
    OpenOnTheSlowSheet(GetParam());
    if (HasFatalFailure()) return;
    QTest::qWait(200);  // the window's first paint is not typing
    // Every plan and curve started while typing is held until a newer key
    // stops it: each key then supersedes computations that are running.
    std::optional<HeldComputations> held;
    held.emplace();
    auto* edit = Find<QLineEdit>(main_.get(), "edJNGJ");
    const QString before = edit->text();
    edit->setFocus();
    edit->end(false);
    // Each key comes after the pause that starts a refresh, so every key
    // supersedes a plan and a curve that are running.
    struct Key {
        int key;
        QString text;
    };
    std::vector<Key> keys;
    for (int round = 0; round < 2; ++round) {
        for (const char digit : {'1', '2', '3'})
            keys.push_back({Qt::Key_0 + (digit - '0'), QString(QLatin1Char(digit))});
        for (int i = 0; i < 3; ++i) keys.push_back({Qt::Key_Backspace, {}});
    }
    QStringList typed;
    std::size_t next = 0;
    QEventLoop loop;
    // A key comes at least 200 ms after the one before, and only once that
    // key's refresh has started its computations: a slow refresh (as under
    // the sanitizers) then delays the typist instead of folding two keys
    // into one refresh.
    QTimer typist;
    typist.setInterval(10);
    QElapsedTimer sinceKey;
    int enteredAtKey = 0;
    bool released = false;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (next < keys.size()) {
            if (next > 0 && (sinceKey.elapsed() < 200 || held->entered() <= enteredAtKey ||
                             window_->findChild<QTimer*>(u"tmrRefresh"_s)->isActive()))
                return;
            enteredAtKey = held->entered();
            Press(edit, keys[next].key, keys[next].text);
            sinceKey.start();
            typed << edit->text();
            ++next;
        } else if (!released) {
            // The last input's answers come, once its refresh has started them
            // (and so stopped the ones before).
            if (held->entered() > enteredAtKey &&
                !window_->findChild<QTimer*>(u"tmrRefresh"_s)->isActive()) {
                held->release();
                released = true;
            }
        } else if (!window_->findChild<QTimer*>(u"tmrRefresh"_s)->isActive() && ShownIdle()) {
            loop.quit();  // the last answer is shown; the plan may still run
        }
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    const StallMeter meter;
    typist.start();
    loop.exec();

    std::cout << "[ stall    ] " << GetParam()
              << ": longest event-loop stall while typing: " << meter.longestMs() << " ms";
    if (const auto busiest = meter.busiestMs())
        std::cout << " (at most " << *busiest << " ms of the thread's own processor time)";
    std::cout << "; " << keys.size() << " keys in " << clock.elapsed() << " ms";
    if (PlanJob()->isBusy()) std::cout << ", the plan still running";
    std::cout << std::endl;
    EXPECT_GE(held->stoppedWhileHeld(), int(keys.size()) - 1)
        << "each key but the last stopped a computation that was running";
    EXPECT_EQ(typed.value(2), before + u"123"_s) << "the keys reached the edit";
    EXPECT_EQ(edit->text(), before);
    EXPECT_LT(meter.longestMs(), 500.0);
}

INSTANTIATE_TEST_SUITE_P(Tabs, AnalysisTyping,
                         ::testing::Values("tabPoints", "tabExplain", "tabCompare", "tabCurve"),
                         [](const ::testing::TestParamInfo<const char*>& row) {
                             return std::string(row.param);
                         });

// The newest input is what the tab in front shows, and what a tab out of
// sight shows once it comes to the front.
TEST_F(AnalysisOffThreadTest, TheNewestInputIsWhatIsShown) {
    OpenOnTheSlowSheet();
    if (HasFatalFailure()) return;
    HeldComputations held;
    window_->refresh();  // a curve on its way …
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.entered() >= 1; }, 10000));
    EXPECT_FALSE(PlanJob()->isBusy()) << "加点 is out of sight";
    Type("edSMB", u"0"_s);
    window_->refresh();  // … superseded while it runs
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.stoppedWhileHeld() >= 1; }, 10000));
    held.release();
    ASSERT_TRUE(lanyue::test::WaitUntilIdle(window_));

    const auto expected = lanyue::ComputeCurve(lanyue::CopyOfMainValues(*main_),
                                               lanyue::main_field::TP, {0, kCurveTo, 1});
    const std::vector<lanyue::CurvePoint>& shown =
        Find<CurveView>(window_, "tabCurve")->curves().current;
    ASSERT_EQ(shown.size(), expected.size());
    for (const std::size_t i : {std::size_t(0), std::size_t(5000), expected.size() - 1})
        EXPECT_EQ(shown[i].evaluation[lanyue::Figure::Life],
                  expected[i].evaluation[lanyue::Figure::Life])
            << "at 体魄 " << shown[i].x;

    ShowTab("tabPoints");
    ASSERT_TRUE(lanyue::test::WaitUntilIdle(window_));
    EXPECT_EQ(ShownSplit(), ExpectedSplit());
    EXPECT_FALSE(Status().contains(lanyue::ui::BusyText())) << Status().toStdString();
}

// The point values are worked out beside the window's thread: while their
// computation is held the table keeps what it showed, and the answer is
// swapped in once it comes.
TEST_F(AnalysisOffThreadTest, PointValuesArriveFromBesideTheWindowsThread) {
    OpenOnTheSlowSheet("tabPoints");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lanyue::test::WaitUntilIdle(window_));
    const QString before = ShownLife(0);
    // Life without its bonus: +8 a point of 体魄.
    ASSERT_NE(before, u"+8"_s);
    std::optional<HeldComputations> held;
    held.emplace();
    Type("edSMB", u"0"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->entered() >= 2; }, 10000));
    EXPECT_TRUE(Find<BackgroundJob>(window_, "jobPointValues")->isBusy());
    EXPECT_EQ(ShownLife(0), before);
    held.reset();
    ASSERT_TRUE(lanyue::test::WaitUntilIdle(window_));
    EXPECT_EQ(ShownLife(0), u"+8"_s);
}

// "计算中…" shows exactly while an answer is late, and no stale split stands
// beside it; the answer replaces it.
TEST_F(AnalysisOffThreadTest, ALatePlanSaysItIsComputingUntilItsAnswer) {
    OpenOnTheSlowSheet("tabPoints");
    if (HasFatalFailure()) return;
    auto* apply = Find<QPushButton>(window_, "btnApply");
    ASSERT_TRUE(lanyue::test::WaitUntilIdle(window_));
    ASSERT_TRUE(apply->isEnabled()) << "a split was shown before the late one";
    std::optional<HeldComputations> held;
    held.emplace();
    window_->refresh();
    // Late: the sign shows, no stale split stands beside it, nothing to apply.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status().contains(lanyue::ui::BusyText()); }, 10000))
        << Status().toStdString();
    EXPECT_TRUE(PlanJob()->isBusy());
    EXPECT_EQ(ShownSplit(), QStringList({"", "", "", ""}));
    EXPECT_FALSE(apply->isEnabled());
    // A new input while late: still computing, then the newest answer.
    Type("edSMB", u"0"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->stoppedWhileHeld() >= 1; }, 10000));
    EXPECT_TRUE(Status().contains(lanyue::ui::BusyText())) << Status().toStdString();
    held.reset();
    ASSERT_TRUE(lanyue::test::WaitUntilIdle(window_));
    EXPECT_FALSE(Status().contains(lanyue::ui::BusyText())) << Status().toStdString();
    EXPECT_EQ(ShownSplit(), ExpectedSplit());
    EXPECT_TRUE(apply->isEnabled());
}

TEST_F(AnalysisOffThreadTest, ClosingOrQuittingWhileItComputesNeitherHangsNorCrashes) {
    OpenOnTheSlowSheet("tabPoints");
    if (HasFatalFailure()) return;
    window_->refresh();
    window_->close();
    EXPECT_FALSE(PlanJob()->isBusy()) << "a closed window plans nothing";
    Type("edSMB", u"0"_s);
    main_->findChild<QPushButton*>(u"btnAnalysis"_s)->click();  // shows the values of now
    ASSERT_TRUE(lanyue::test::WaitUntilIdle(window_));
    EXPECT_EQ(ShownSplit(), ExpectedSplit());

    HeldComputations held;
    Type("edSMB", u"-150"_s);
    window_->refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.entered() >= 1; }, 10000));
    EXPECT_TRUE(PlanJob()->isBusy());
    QElapsedTimer clock;
    clock.start();
    CloseWindows();  // as the program ends: the main window and its children go
    std::cout << "[ quit     ] closed while planning in " << clock.elapsed() << " ms" << std::endl;
    EXPECT_LT(clock.elapsed(), 5000);
}

}  // namespace
