// The stall benchmark: how long the windows' thread does not listen while a
// player types with 分析 open, how long 历史 takes to show, and what a press
// of 计算 costs on that thread, on a settings folder with a long history,
// eight builds and eight opponents (sheet_folder.h).
//
// Run without arguments, it writes the folders into a temporary directory,
// each with a copy of this program beside its files (the portable copy's
// settings folder), starts that copy once per measure (phases.h) and prints
// the figures. Each measure is a process of its own, ended after its time
// when the windows' thread never comes back.
//
// --strace-check runs the typing with 加点 in front under
// `strace -p PID -e trace=poll,ppoll -ttt -T` and sets the stalls strace
// sees beside those the benchmark records.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "core/history.h"
#include "core/numeric.h"
#include "phases.h"
#include "sheet_folder.h"

using namespace Qt::StringLiterals;

namespace {

using lanyue::bench::PhaseOptions;

// RunAll takes one typing measure per name in this order and later reads typing[i] beside
// kTabs[i], so both must keep the same order. The name is also what the measure receives as its
// --tab argument.
const QStringList kTabs{u"加点"_s, u"明细"_s, u"对比"_s, u"曲线"_s, u"方案"_s, u"历史"_s};
// The history at its bound.
constexpr int kMainEntries = lanyue::kHistoryLimit;

// The arguments are read as pairs, key then value, from argv[1] on. A last key without a value is
// dropped, an unknown key is passed over together with its value, and a key given twice keeps the
// later value. A value that is no number becomes 0 through toInt(). With argc = 5, the pairs start
// at i = 1 and i = 3.
PhaseOptions ParsePhase(int argc, char** argv) {
    PhaseOptions options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString key = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (key == u"--phase"_s) options.phase = value;
        if (key == u"--tab"_s) options.tab = value;
        if (key == u"--keys"_s) options.keys = value.toInt();
        if (key == u"--interval"_s) options.keyIntervalMs = value.toInt();
        if (key == u"--entries"_s) options.entries = value.toInt();
        if (key == u"--presses"_s) options.presses = value.toInt();
        if (key == u"--cap"_s) options.capMs = value.toInt();
        if (key == u"--stall-log"_s) options.stallLog = value;
    }
    return options;
}

// Progress and errors go to stderr, so that stdout holds the tables alone and can be redirected to
// a file.
void Say(const QString& text) {
    std::fputs((text + u'\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
}

// The flush after each line shows a row at once even when stdout is a pipe or a file, where C
// buffers whole blocks.
void Print(const QString& text) {
    std::fputs((text + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

QString Number(double value, int decimals = 1) { return QString::number(value, 'f', decimals); }

// A text padded to `width` columns, a Chinese character taking two.
QString Padded(const QString& text, int width, bool right = false) {
    // The count goes by UTF-16 units: one from 0x2E80 on counts two columns, others one, among
    // them the dash U+2014. 加点 padded to 6 is 4 columns and two spaces. A text wider than `width`
    // is not cut: the fill is then empty and the rest of the row moves to the right.
    int columns = 0;
    for (const QChar c : text) columns += c.unicode() >= 0x2E80 ? 2 : 1;
    const QString fill(std::max(0, width - columns), u' ');
    return right ? fill + text : text + fill;
}

// What the measure said on stderr, but for what the offscreen platform says
// at every start.
void ForwardWarnings(const QByteArray& text) {
    // These are compared as beginnings of a line, so whatever follows them in the message does not
    // matter.
    static const QList<QByteArray> kEveryStart{"This plugin does not support",
                                               "QStandardPaths: XDG_RUNTIME_DIR not set"};
    // Text that ends in a line feed gives an empty last piece, which is skipped like the known
    // messages. The other lines are indented by two spaces, to stand apart from the benchmark's
    // own.
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty() ||
            std::any_of(kEveryStart.begin(), kEveryStart.end(),
                        [&line](const QByteArray& s) { return line.startsWith(s); }))
            continue;
        std::fprintf(stderr, "  %s\n", line.constData());
    }
}

// Ties the settings folders under one root to the processes that measure in them: folder() makes a
// folder ready, and run() starts the program copy inside it. The defaults go along with each run
// and also set how long run() waits.
class Bench {
public:
    Bench(const QString& root, const PhaseOptions& defaults) : root_(root), defaults_(defaults) {}

    // The folder of `entries` history entries, written on first use.
    QString folder(int entries) {
        // The path depends on the size alone, so two callers asking for the same number of entries
        // share one folder, with whatever earlier measures have written there.
        const QString path = root_ + u"/history-"_s + QString::number(entries);
        // The program is copied last, so its presence marks a folder whose files were written to
        // the end; one broken off earlier is written again. A folder kept with --keep is used as
        // it stands, including the program copy in it.
        if (QFile::exists(path + u"/lanyue_stall"_s)) return path;
        Say(u"writing %1 (history of %2 entries)"_s.arg(path).arg(entries));
        lanyue::bench::WriteSheetFolder(path, entries);
        const QString copy = path + u"/lanyue_stall"_s;
        // A failed copy is thrown, not returned as a result, since no measure could start in this
        // folder. main() prints the message and ends with code 2.
        if (!QFile::copy(QCoreApplication::applicationFilePath(), copy))
            throw lanyue::Error(u"cannot copy the program to %1"_s.arg(copy));
        return path;
    }

    // Runs one measure in the folder and returns its figures; `started`
    // gets the process id as soon as it runs.
    QJsonObject run(const QString& folder, const QString& phase, const QStringList& arguments,
                    const std::function<void(qint64)>& started = {}) {
        QProcess process;
        process.setProgram(folder + u"/lanyue_stall"_s);
        // --phase has to come first, because main() looks at argv[1] alone to tell a measure from
        // the benchmark itself. The caller's arguments follow the defaults, and as ParsePhase
        // keeps the later of two values, a caller can override a default for one measure.
        QStringList all{u"--phase"_s,    phase,
                        u"--cap"_s,      QString::number(defaults_.capMs),
                        u"--keys"_s,     QString::number(defaults_.keys),
                        u"--interval"_s, QString::number(defaults_.keyIntervalMs)};
        process.setArguments(all + arguments);
        process.setWorkingDirectory(folder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A platform set by the user wins; otherwise the offscreen one lets the windows run
        // without a display.
        if (!environment.contains(u"QT_QPA_PLATFORM"_s))
            environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        process.setProcessEnvironment(environment);
        process.start();
        // A start that fails is returned as a figure object with "error", so the caller shows it
        // in its table and goes on with the other measures.
        if (!process.waitForStarted()) return {{u"error"_s, u"the program did not start"_s}};
        // The callback runs while the measure is already going and before the wait begins, so
        // strace can attach early. The hard timeout starts counting once the callback has
        // returned.
        if (started) started(process.processId());
        const bool finished = process.waitForFinished(hardTimeoutMs());
        // After kill() a second wait lets the process really end, so that its remaining stderr can
        // be read and forwarded below even for a measure that hung.
        if (!finished) {
            process.kill();
            process.waitForFinished();
        }
        ForwardWarnings(process.readAllStandardError());
        // "process" names the process as a whole as the thing not done, when it had to be killed
        // from here. Failure() then prints, for a cap of 60000, ">60000 (process not done)".
        if (!finished) return {{u"timedOut"_s, u"process"_s}};
        // The measure's stdout may hold other lines too; the first one marked "@stall " carries
        // the figures. The mark is 7 characters long, space included, so sliced(7) leaves the bare
        // JSON. A change to the mark must change that number as well.
        for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
            if (line.startsWith("@stall ")) return QJsonDocument::fromJson(line.sliced(7)).object();
        return {{u"error"_s, u"no figures (exit code %1)"_s.arg(process.exitCode())}};
    }

    // The last resort, meant to be longer than the measure's own limits: three caps, the time of
    // typing, and 30 s besides. With the defaults this is 3 * 60000 + 20 * 250 + 30000 = 215000
    // ms.
    int hardTimeoutMs() const {
        return 3 * defaults_.capMs + defaults_.keys * defaults_.keyIntervalMs + 30000;
    }

private:
    QString root_;
    PhaseOptions defaults_;
};

// What a measure that failed or overran says in place of a figure.
std::optional<QString> Failure(const QJsonObject& result, int capMs) {
    // An error is looked for before a timeout, and nullopt means that the figures can be read. The
    // cap serves the text alone; nothing is compared with it here.
    if (result.contains(u"error"_s)) return u"failed: "_s + result[u"error"_s].toString();
    if (result.contains(u"timedOut"_s))
        return u">%1 (%2 not done)"_s.arg(capMs).arg(result[u"timedOut"_s].toString());
    return std::nullopt;
}

// All measures run first and the tables are printed afterwards, so stdout stays quiet until the
// last process has ended. A measure that fails fills its row with the reason, and the return value
// stays 0.
int RunAll(Bench& bench, const PhaseOptions& defaults, const QList<int>& historySizes) {
    const int cap = defaults.capMs;
    const QString main = bench.folder(kMainEntries);

    std::vector<QJsonObject> typing;
    for (const QString& tab : kTabs) {
        Say(u"typing with %1 in front"_s.arg(tab));
        typing.push_back(bench.run(main, u"typing"_s, {u"--tab"_s, tab}));
    }

    std::vector<std::pair<int, QJsonObject>> shows;
    for (const int entries : historySizes) {
        if (!shows.empty() && shows.back().second.contains(u"timedOut"_s)) {
            shows.push_back({entries, {{u"skipped"_s, true}}});
            continue;
        }
        Say(u"历史's first show at %1 entries"_s.arg(entries));
        // bench.folder() is evaluated before run() is entered, so writing a large history is not
        // part of the measured time.
        shows.push_back({entries, bench.run(bench.folder(entries), u"history"_s,
                                            {u"--entries"_s, QString::number(entries)})});
    }

    Say(u"计算 at %1 entries"_s.arg(kMainEntries));
    // The presses come last because they add entries to the history in this folder, which the
    // typing, and a first show at the same size, use as well.
    const QJsonObject press =
        bench.run(main, u"press"_s, {u"--presses"_s, QString::number(defaults.presses)});

    // arg() fills the lowest numbered mark left, so the calls must stay in the order of the
    // numbers. typing.front() exists because kTabs is not empty. The platform's fallback repeats
    // the one run() sets for the measures.
    Print(
        u"Stalls of the windows' thread: %1 history entries, %2 builds, %3 opponents; %4 keys "
        "into 力量 %5 ms apart with each tab of 分析 in front (platform %6, %7)"_s.arg(kMainEntries)
            .arg(lanyue::bench::kBuilds)
            .arg(lanyue::bench::kOpponents)
            .arg(defaults.keys)
            .arg(defaults.keyIntervalMs)
            .arg(qEnvironmentVariable("QT_QPA_PLATFORM", u"offscreen"_s))
            .arg(typing.front()[u"dispatcher"_s].toString()));
    Print({});
    // The widths 6, 11, 10, 8, 8, 13, 13 and 16 return in the rows below; a column changed here
    // must be changed there too.
    Print(Padded(u"tab"_s, 6) + Padded(u"median ms"_s, 11, true) + Padded(u"worst ms"_s, 10, true) +
          Padded(u">16 ms"_s, 8, true) + Padded(u">50 ms"_s, 8, true) +
          Padded(u"busy/key ms"_s, 13, true) + Padded(u"shown in ms"_s, 13, true) +
          Padded(u"worst's CPU ms"_s, 16, true));
    for (std::size_t i = 0; i < typing.size(); ++i) {
        const QJsonObject& r = typing[i];
        QString row = Padded(kTabs[int(i)], 6);
        // A measure that overran may still have sent its longest stall, which is then added to the
        // reason. The columns are left out, since a missing figure would read as 0.
        if (const auto failure = Failure(r, cap)) {
            row += u"  "_s + *failure;
            if (r.contains(u"longestMs"_s))
                row += u", longest stall %1 ms"_s.arg(Number(r[u"longestMs"_s].toDouble(), 0));
        } else {
            row += Padded(Number(r[u"medianMs"_s].toDouble()), 11, true) +
                   Padded(Number(r[u"worstMs"_s].toDouble()), 10, true) +
                   Padded(QString::number(r[u"over16"_s].toInt()), 8, true) +
                   Padded(QString::number(r[u"over50"_s].toInt()), 8, true) +
                   Padded(Number(r[u"medianBusyMs"_s].toDouble()), 13, true) +
                   Padded(r[u"inFront"_s].toBool() ? u"—"_s : Number(r[u"shownMs"_s].toDouble(), 0),
                          13, true) +
                   Padded(Number(r[u"worstCpuMs"_s].toDouble()), 16, true);
            // A flag absent from the JSON reads as false, so the remark also appears when the
            // measure did not report it.
            if (!r[u"answered"_s].toBool()) row += u"  (a job still busy at the end)"_s;
            if (!r[u"keysArrived"_s].toBool()) row += u"  (the keys did not all reach 力量)"_s;
        }
        Print(row);
    }
    Print(
        u"(median and worst: of each key's longest stall, the key's own and those after it "
        "until the next key; >16/>50: stalls from the first key until 1 s after the last and "
        "every job answered; busy/key: the median of each key's stalls added up; shown in: "
        "from the tab brought to the front until it settled, — for the tab 分析 opens with; "
        "worst's CPU: the thread's own "
        "processor time in the worst stall, the rest of it went to other processes)"_s);
    Print({});

    Print(u"历史's first show (from the tab made current until its table holds every row)"_s);
    // The widths 9, 10, 18, 12 and 8 are those of the rows below.
    Print(Padded(u"entries"_s, 9) + Padded(u"rows ms"_s, 10, true) +
          Padded(u"longest stall ms"_s, 18, true) + Padded(u"settled ms"_s, 12, true) +
          Padded(u"rows"_s, 8, true));
    for (const auto& [entries, r] : shows) {
        QString row = Padded(QString::number(entries), 9);
        if (r.contains(u"skipped"_s)) {
            row += u"  skipped (the smaller history did not show in time)"_s;
        } else if (r.contains(u"error"_s)) {
            // The cases are told apart here without Failure(), because a timeout still fills two
            // columns: the cap and the longest stall, each with ">" as a lower bound.
            row += u"  failed: "_s + r[u"error"_s].toString();
        } else if (r.contains(u"timedOut"_s)) {
            row += Padded(u">%1"_s.arg(cap), 10, true) +
                   Padded(u">%1"_s.arg(Number(r[u"longestMs"_s].toDouble(), 0)), 18, true);
        } else {
            row += Padded(Number(r[u"rowsMs"_s].toDouble()), 10, true) +
                   Padded(Number(r[u"longestMs"_s].toDouble()), 18, true) +
                   Padded(Number(r[u"settledMs"_s].toDouble()), 12, true) +
                   Padded(QString::number(r[u"rows"_s].toInt()), 8, true);
        }
        Print(row);
    }
    Print({});

    if (const auto failure = Failure(press, cap)) {
        Print(u"计算 at %1 entries: %2"_s.arg(kMainEntries).arg(*failure));
    } else {
        // The number of presses behind the median is the length of the array of times sent back,
        // not the number asked for.
        Print(
            u"计算 at %1 entries: the click takes %2 ms on the windows' thread (median of %3; "
            "%4–%5 ms); the stall around it %6 ms; %7 entries added, %8 kept"_s.arg(kMainEntries)
                .arg(Number(press[u"medianMs"_s].toDouble(), 2))
                .arg(press[u"pressMs"_s].toArray().size())
                .arg(Number(press[u"minMs"_s].toDouble(), 2))
                .arg(Number(press[u"maxMs"_s].toDouble(), 2))
                .arg(Number(press[u"medianStallMs"_s].toDouble(), 2))
                .arg(press[u"entriesAdded"_s].toInt())
                .arg(press[u"entriesAfter"_s].toInt()));
    }
    // Boxes are added up over all tabs, while the example is the first text found in the order of
    // the tabs.
    int boxes = 0;
    QString firstBox;
    for (const QJsonObject& r : typing) {
        boxes += r[u"boxes"_s].toInt();
        if (firstBox.isEmpty()) firstBox = r[u"firstBox"_s].toString();
    }
    // The box's text goes in with the last arg(), so that a percent sign and digit within it are
    // not taken for a mark to fill.
    if (boxes > 0)
        Print(u"(message boxes answered by the benchmark while typing: %1, e.g. «%2»)"_s.arg(boxes)
                  .arg(firstBox));
    return 0;
}

// A stretch in which the thread was not in poll, either as the bench logged it or as strace shows
// it. Both sources give seconds since the epoch, so they can be compared directly; a double holds
// such a value to less than a microsecond. From 10.000 to 10.020 is 20 ms.
struct Gap {
    double start = 0;  // seconds of the system clock
    double end = 0;
    double ms() const { return (end - start) * 1000; }
};

// The time between the end of one poll of the traced thread and the start of
// the next, for the gaps that end inside [from, to].
std::vector<Gap> StraceGaps(const QString& path, double from, double to) {
    QFile file(path);
    std::vector<Gap> gaps;
    // A trace that cannot be opened gives no gaps, and the table then shows zeros for strace.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return gaps;
    // Captures the start of the call from -ttt and its duration from -T at the line's end. A call
    // that strace splits over two lines, or a line about a signal, does not match and is skipped.
    static const QRegularExpression line(uR"(^(\d+\.\d+) p?poll\(.*<(\d+\.\d+)>\s*$)"_s);
    std::optional<double> lastEnd;
    while (!file.atEnd()) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(file.readLine()));
        if (!match.hasMatch()) continue;
        const double start = match.captured(1).toDouble();
        // A poll's start is the end of the gap before it, and that end decides whether the gap
        // belongs to the window. The first poll has none before it. With a poll at 100.000 lasting
        // 0.250 and the next at 100.280, the gap runs from 100.250 to 100.280, 30 ms.
        if (lastEnd && start >= from && start <= to) gaps.push_back({*lastEnd, start});
        // Kept up to date for polls outside the window too, so that the first gap inside it gets
        // its true start.
        lastEnd = start + match.captured(2).toDouble();
    }
    return gaps;
}

// Runs one typing measure that logs its own stalls while strace watches the same process, then
// cuts both records to the window of typing and compares them. Returns 1 when strace, the typing
// or the log is missing.
int StraceCheck(Bench& bench) {
    const QString main = bench.folder(kMainEntries);
    const QString log = main + u"/stalls.log"_s;
    const QString trace = main + u"/strace.log"_s;
    // Declared outside the callback, because a QProcess destroyed while running kills its program;
    // strace has to go on until the measure ends.
    QProcess strace;
    QJsonObject result = bench.run(
        main, u"typing"_s, {u"--tab"_s, u"加点"_s, u"--stall-log"_s, log}, [&](qint64 pid) {
            // Without -f strace follows the one thread whose id is the process id, the main
            // thread, and puts no process id before the time. The pattern in StraceGaps relies on
            // the time coming first.
            strace.start(u"strace"_s, {u"-p"_s, QString::number(pid), u"-e"_s,
                                       u"trace=poll,ppoll"_s, u"-ttt"_s, u"-T"_s, u"-o"_s, trace});
            strace.waitForStarted();
        });
    // strace ends by itself once the process it is attached to has exited; waiting for that gives
    // a complete trace file.
    strace.waitForFinished();
    // When the measure itself did not start, the callback was never called and strace has no such
    // error, so that case falls to the check below.
    if (strace.error() == QProcess::FailedToStart) {
        Print(u"strace did not start (is it installed?)"_s);
        return 1;
    }
    if (const auto failure = Failure(result, 0)) {
        Print(u"the typing did not run: "_s + *failure);
        return 1;
    }
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Print(u"no stall log"_s);
        return 1;
    }
    double from = 0, to = 0;
    std::vector<Gap> recorded;
    while (!file.atEnd()) {
        // Each line used has three fields: "window" with its start and end, or another word with a
        // stall's start and end. Lines with another number of fields are skipped.
        const QList<QByteArray> fields = file.readLine().trimmed().split(' ');
        if (fields.size() != 3) continue;
        if (fields[0] == "window") {
            from = fields[1].toDouble();
            to = fields[2].toDouble();
        } else {
            // While from and to are still 0 no stall passes this test, so the window line has to
            // stand before the stalls in the log. A stall is counted by its end, even if it began
            // before the window.
            const Gap gap{fields[1].toDouble(), fields[2].toDouble()};
            if (gap.end > from && gap.end <= to) recorded.push_back(gap);
        }
    }
    std::vector<Gap> traced;
    // Short gaps between two polls are ordinary work of the event loop; below 1 ms they would
    // swell the number of stalls and the total.
    for (const Gap& gap : StraceGaps(trace, from, to))
        if (gap.ms() >= 1) traced.push_back(gap);

    // Both records go through the same counting, so their rows can be compared. The limits are
    // strict, and a stall over 50 ms counts in both columns: gaps of 10, 20 and 60 ms give a worst
    // of 60, 2 over 16, 1 over 50 and a total of 90. No gaps give zeros.
    const auto summary = [](const std::vector<Gap>& gaps) {
        double worst = 0, total = 0;
        int over16 = 0, over50 = 0;
        for (const Gap& gap : gaps) {
            worst = std::max(worst, gap.ms());
            total += gap.ms();
            over16 += gap.ms() > 16 ? 1 : 0;
            over50 += gap.ms() > 50 ? 1 : 0;
        }
        return Padded(QString::number(gaps.size()), 10, true) + Padded(Number(worst), 10, true) +
               Padded(QString::number(over16), 8, true) + Padded(QString::number(over50), 8, true) +
               Padded(Number(total, 0), 10, true);
    };
    Print(u"Typing with 加点 in front, %1 s: stalls of 1 ms or more"_s.arg(Number(to - from, 1)));
    // The first column is 12 wide; the others, 10, 10, 8, 8 and 10, must match those in `summary`.
    Print(Padded(u"seen by"_s, 12) + Padded(u"stalls"_s, 10, true) +
          Padded(u"worst ms"_s, 10, true) + Padded(u">16 ms"_s, 8, true) +
          Padded(u">50 ms"_s, 8, true) + Padded(u"total ms"_s, 10, true));
    Print(Padded(u"the bench"_s, 12) + summary(recorded));
    Print(Padded(u"strace"_s, 12) + summary(traced));
    // Each stall over 16 ms the bench saw, against the strace gap that
    // overlaps it most.
    std::vector<double> differences;
    for (const Gap& ours : recorded) {
        if (ours.ms() <= 16) continue;
        // Gaps that do not meet have a common time of zero or less and never beat the starting
        // overlap of 0, so best stays null without a match. For a stall from 10.000 to 10.030, a
        // gap from 9.990 to 10.005 shares 5 ms and one from 10.001 to 10.032 shares 29 ms; the
        // second is taken, a difference of +1 ms.
        const Gap* best = nullptr;
        double overlap = 0;
        for (const Gap& theirs : traced) {
            const double common =
                std::min(ours.end, theirs.end) - std::max(ours.start, theirs.start);
            if (common > overlap) {
                overlap = common;
                best = &theirs;
            }
        }
        // Positive means that strace saw the longer stall. Stalls without a partner are left out
        // here, so the number matched can be smaller than the bench's count over 16 ms.
        if (best) differences.push_back(best->ms() - ours.ms());
    }
    if (!differences.empty()) {
        // Sorting puts the median in the middle and the extremes at the ends. For an even number
        // the upper of the two middle values is taken: of four, the third.
        std::sort(differences.begin(), differences.end());
        Print(u"stalls over 16 ms: %1 matched; strace minus bench: median %2 ms, from %3 to %4 ms"_s
                  .arg(differences.size())
                  .arg(Number(differences[differences.size() / 2], 2))
                  .arg(Number(differences.front(), 2))
                  .arg(Number(differences.back(), 2)));
    }
    Print(u"(the bench's own record: median %1 ms, worst %2 ms per key)"_s
              .arg(Number(result[u"medianMs"_s].toDouble()))
              .arg(Number(result[u"worstMs"_s].toDouble())));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A measure is this same program started again by Bench::run. It branches off before
    // QCoreApplication is made, as a process may have one application object and RunPhase gets
    // argc and argv for its own.
    if (argc > 1 && std::strcmp(argv[1], "--phase") == 0)
        return lanyue::bench::RunPhase(argc, argv, ParsePhase(argc, argv));
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"The stall benchmark of the windows' thread."_s);
    parser.addHelpOption();
    const QCommandLineOption cap(u"cap"_s, u"The longest a tab may take to settle (ms)."_s, u"ms"_s,
                                 u"60000"_s);
    const QCommandLineOption keys(u"keys"_s, u"Keys typed with each tab in front."_s, u"n"_s,
                                  u"20"_s);
    const QCommandLineOption interval(u"interval"_s, u"Between two keys (ms)."_s, u"ms"_s,
                                      u"250"_s);
    const QCommandLineOption presses(u"presses"_s, u"Presses of 计算."_s, u"n"_s, u"10"_s);
    const QCommandLineOption keep(u"keep"_s, u"Write the folders here and keep them."_s,
                                  u"folder"_s);
    const QCommandLineOption sizes(
        u"history-sizes"_s,
        u"The histories whose first show is measured, smallest first; a size is skipped once a "
        "smaller one did not show within the cap."_s,
        u"n,n,..."_s, u"100,1000,10000"_s);
    const QCommandLineOption straceCheck(
        u"strace-check"_s, u"Set the stalls strace sees beside the benchmark's (加点 only)."_s);
    parser.addOptions({cap, keys, interval, presses, keep, sizes, straceCheck});
    parser.process(app);

    PhaseOptions defaults;
    defaults.capMs = parser.value(cap).toInt();
    // At least one key, and below at least one press, so that there is something to take a median
    // of; text that is no number also ends up as 1.
    defaults.keys = std::max(1, parser.value(keys).toInt());
    defaults.keyIntervalMs = parser.value(interval).toInt();
    defaults.presses = std::max(1, parser.value(presses).toInt());

    // Parts that are no number, or not above zero, are dropped, and the rest keep the order given:
    // "100, x,1000" gives 100 and 1000.
    QList<int> historySizes;
    for (const QString& size : parser.value(sizes).split(u','))
        if (const int n = size.trimmed().toInt(); n > 0) historySizes << n;

    // Declared at this level so that it outlives the measures: its destructor removes the folder
    // with all that was written. With --keep it is made as well but not used.
    QTemporaryDir temporary;
    QString root = parser.value(keep);
    if (root.isEmpty()) {
        if (!temporary.isValid()) {
            Say(u"cannot make a temporary folder"_s);
            return 2;
        }
        root = temporary.path();
    } else {
        QDir().mkpath(root);
        // The measures run with their own folder as working directory, so a relative root, such as
        // in the path of the stall log handed to them, would lead them to another place.
        root = QDir(root).absolutePath();
    }
    // Exceptions, such as those from writing a folder, end here with code 2, while StraceCheck
    // returns 1 for a check that could not be made.
    try {
        Bench bench(root, defaults);
        return parser.isSet(straceCheck) ? StraceCheck(bench)
                                         : RunAll(bench, defaults, historySizes);
    } catch (const std::exception& error) {
        Say(QString::fromUtf8(error.what()));
        return 2;
    }
}
