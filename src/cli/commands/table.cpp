// lanyue-cli table: the twelve figures of several builds, each against every
// opponent given, one line each, as the 方案 tab of 分析 shows them.
#include <QFileInfo>

#include "cli/commands/commands.h"
#include "core/analysis_text.h"
#include "core/builds.h"
#include "core/failure_reason.h"
#include "core/numeric.h"

using namespace Qt::StringLiterals;

namespace lanyue::cli {

namespace {

// A file's name without its folder and ".txt"; a code stands for itself.
QString SheetName(const FormSource& source) {
    // A code has no path to strip, so its text goes into the table unchanged.
    if (source.isCode) return source.text;
    const QString name = QFileInfo(source.text).fileName();
    // The 4 is the length of ".txt", and the match is case-sensitive: "builds/a.txt" gives "a",
    // while "a.TXT" keeps its ending.
    return name.endsWith(u".txt"_s) ? name.chopped(4) : name;
}

// Works in three stages: read every build and opponent, evaluate all pairs in one call, then print
// a row per pair. Rows go to stdout and problems to stderr, so a piped table stays clean of
// messages. Two flags, allRead and allCompleted, carry failures to the exit status instead of
// stopping the run.
class Table final : public Command {
public:
    Table()
        : Command("table", "[--opponent FILE]... FILE...",
                  "      One line per build (a main-window settings file), or per build and\n"
                  "      opponent (a file of the seven 伤害计算 keys, DFFY ... FJSH; its other\n"
                  "      keys are ignored) with the opponent's values over the build's: the\n"
                  "      build's name (the file's, without folder and .txt), the opponent's,\n"
                  "      and the twelve figures, tab-separated under a header line; builds\n"
                  "      outer, opponents inner, in argument order. x for each figure of a\n"
                  "      sheet that does not complete, with \"FILE: message\" on stderr. A\n"
                  "      file that cannot be read, or a build file that holds no main-window\n"
                  "      key, has no line: \"FILE: 无法读取：reason\" (or \"不是设置文件\",\n"
                  "      \"不是普通文件\" for a link or a folder) on stderr, and exit 2.\n") {}

    int run(QStringList args) const override {
        QList<std::pair<QString, QString>> options;
        if (auto problem = TakeOptions(args, {u"--opponent"_s}, options)) return Usage(*problem);
        FormArguments parsed;
        if (auto problem = ParseFormArguments(args, parsed)) return Usage(*problem);
        // The shared argument parser also collects overrides, which this command does not take, so
        // they are refused as an unknown option.
        if (!parsed.overrides.isEmpty()) return Usage(u"unknown option --set"_s);
        if (parsed.sources.isEmpty()) return Usage(u"table needs FILE"_s);

        // Every build and opponent that can be read gets its lines; each
        // that cannot is named with why, and the status says so.
        bool allRead = true;
        std::vector<MemoryForm> builds;
        // Runs parallel to builds: entry i names the source of builds[i]. A source that fails to
        // load must be left out of both, or later rows would carry the wrong name.
        QList<FormSource> buildSources;
        for (const FormSource& source : parsed.sources) {
            if (source.isCode) {
                MemoryForm form(kMainFields);
                // A true result here means the code did not load, so it is skipped like an
                // unreadable file.
                if (LoadFormSource(form, kMainFields, source)) {
                    allRead = false;
                    continue;
                }
                builds.push_back(std::move(form));
            } else {
                BuildReading reading = ReadBuildOnto(source.text, MemoryForm(kMainFields));
                if (!reading.sheet) {
                    Print(stderr, source.text + u": "_s + reading.problem);
                    allRead = false;
                    continue;
                }
                builds.push_back(*std::move(reading.sheet));
            }
            // Reached only after a push to builds, because both failure branches continue first;
            // this keeps the two lists in step.
            buildSources.append(source);
        }
        QList<Opponent> opponents;
        // Parallel to opponents, holding each path as typed for the messages on stderr.
        QStringList opponentFiles;
        for (const auto& [option, path] : options) {
            // The check for a link or folder comes before the read, so such a path gets its own
            // message and is never opened by ReadOpponent.
            const KeptFile file{SheetName({path, false}), path, NotAFileProblem(path)};
            if (file.problem) {
                Print(stderr, path + u": "_s + *file.problem);
                allRead = false;
                continue;
            }
            try {
                // If this throws, neither list has grown yet, so opponents and opponentFiles still
                // match.
                opponents.append(ReadOpponent(file));
                opponentFiles << path;
            } catch (const Error&) {
                Print(stderr, path + u": 无法读取："_s + ReadProblem(path));
                allRead = false;
            }
        }

        const QChar tab = QLatin1Char('\t');
        QString header = u"方案"_s;
        // Depends on the opponents that were read, not on those asked for: if none could be read,
        // the table falls back to one row per build without this column, and the status is still
        // kUsageError.
        if (!opponents.isEmpty()) header += tab + u"对手"_s;
        for (int i = 0; i < kFigureCount; ++i) header += tab + FigureName(static_cast<Figure>(i));
        Print(stdout, header);

        const std::vector<SheetEvaluation> cells = EvaluateMatrix(builds, opponents);
        // At least 1, so that without opponents each build has one cell and the division below
        // never divides by zero.
        const qsizetype perBuild = std::max<qsizetype>(1, opponents.size());
        bool allCompleted = true;
        for (std::size_t cell = 0; cell < cells.size(); ++cell) {
            // Cells come build by build, with the opponents inside each. With 3 opponents, cell 5
            // is build 5 / 3 = 1 and opponent 5 % 3 = 2, both counted from 0.
            const FormSource& build = buildSources[qsizetype(cell) / perBuild];
            const qsizetype opponent = opponents.isEmpty() ? -1 : qsizetype(cell) % perBuild;
            const SheetEvaluation& evaluation = cells[cell];
            QString line = SheetName(build);
            if (opponent >= 0) line += tab + opponents[opponent].name;
            // A stopped evaluation still goes through the same loop, so its row keeps as many
            // columns as a completed one.
            for (const std::int64_t figure : evaluation.figures)
                line += tab + (evaluation.completed() ? IntToStr(figure) : u"x"_s);
            Print(stdout, line);
            if (!evaluation.completed()) {
                allCompleted = false;
                // The message uses the paths as typed, joined by " + ", while the row shows the
                // short names.
                QString where = build.text;
                if (opponent >= 0) where += u" + "_s + opponentFiles[opponent];
                Print(stderr, where + u": "_s + StopText(evaluation));
            }
        }
        // An unreadable input outranks a stopped sheet: when both happen, the status is
        // kUsageError.
        if (!allRead) return kUsageError;
        return allCompleted ? kCompleted : kStopped;
    }
};

}  // namespace

const Command& TableCommand() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const Table command;
    return command;
}

}  // namespace lanyue::cli
