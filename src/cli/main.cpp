// lanyue-cli: the calculator's computations without a window. Starts from a
// window's built-in values, loads an optional settings file by the same rules
// as the window, applies --set overrides, and prints what the window would
// show. It reads settings files (GBK) and writes UTF-8; it never writes a file.
//
// Exit status: 0 the computation reached its end, 1 a check or an error ended
// it, 2 an unreadable file or bad arguments.

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <utility>

#include "core/analysis_text.h"
#include "core/breakdown.h"
#include "core/character_calc.h"
#include "core/form_tables.h"
#include "core/green_calc.h"
#include "core/memory_form.h"
#include "core/numeric.h"
#include "core/settings_file.h"

namespace {

using lanyue::MemoryForm;

constexpr int kCompleted = 0;
constexpr int kStopped = 1;
constexpr int kUsageError = 2;

const char kUsage[] =
    "Usage:\n"
    "  lanyue-cli calc [--set KEY=VALUE]... [FILE]\n"
    "      One press of the main window's calculation. Starts from the built-in\n"
    "      values, loads FILE (a settings file) when given, applies each --set\n"
    "      (KEY a main-window settings key such as DJ, TP or XZ), and prints the\n"
    "      result log lines. Message boxes and errors go to stderr.\n"
    "  lanyue-cli green [--set KEY=VALUE]... [FILE]\n"
    "      The green weapon projection: prints PGXEnd=... to XiEnd=....\n"
    "      Keys are the green window's (Type, LevelInit, PGX, ...).\n"
    "  lanyue-cli exp LEVEL [PHOENIX]\n"
    "      Experience of one durability point at LEVEL, with the phoenix\n"
    "      feather percentage PHOENIX when given.\n"
    "  lanyue-cli durability\n"
    "      Durability spent from level 9 to 99.\n"
    "  lanyue-cli explain [--set KEY=VALUE]... [FILE]\n"
    "      How each of the twelve figures of calc comes about: one block per\n"
    "      figure, \"NAME = VALUE\", then its inputs and every step indented by\n"
    "      two spaces (\"q = JG ÷ d = 0.05 → single 0.05000000075\"),\n"
    "      naming each rounding: single, trunc, round half to even, div.\n"
    "      Where the calculation stops: the blocks so far, the message on stderr.\n"
    "  lanyue-cli compare A B\n"
    "      Two settings files of the main window: \"KEY<tab>A<tab>B\" for each\n"
    "      value that differs, a line \"--\", then \"NAME<tab>A<tab>B<tab>B-A\"\n"
    "      for the twelve figures (x for a side that does not complete; its\n"
    "      message on stderr after \"A: \" or \"B: \").\n"
    "  lanyue-cli --help\n"
    "  lanyue-cli --version\n"
    "\n"
    "Exit status: 0 done, 1 a check or an error ended the computation,\n"
    "2 an unreadable file or bad arguments.\n";

void Print(std::FILE* stream, const QString& line) {
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stream);
    std::fputc('\n', stream);
}

int Usage(const QString& problem) {
    if (!problem.isEmpty()) Print(stderr, QStringLiteral("lanyue-cli: ") + problem);
    std::fputs(kUsage, stderr);
    return kUsageError;
}

struct FormArguments {
    QList<std::pair<QString, QString>> overrides;
    std::optional<QString> file;
};

// Parses "[--set KEY=VALUE]... [FILE]"; an error text on failure.
std::optional<QString> ParseFormArguments(const QStringList& args, FormArguments& out) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"--set") {
            if (i + 1 >= args.size()) return QStringLiteral("--set needs KEY=VALUE");
            const QString assignment = args[++i];
            const qsizetype equals = assignment.indexOf(QLatin1Char('='));
            if (equals <= 0) return QStringLiteral("--set needs KEY=VALUE, got \"%1\"").arg(assignment);
            out.overrides.append({assignment.left(equals), assignment.mid(equals + 1)});
        } else if (arg.startsWith(u"--")) {
            return QStringLiteral("unknown option %1").arg(arg);
        } else if (out.file) {
            return QStringLiteral("more than one FILE");
        } else {
            out.file = arg;
        }
    }
    return std::nullopt;
}

// Loads the file and applies the overrides; a usage status on failure.
std::optional<int> PrepareForm(MemoryForm& form, const QStringList& args) {
    FormArguments parsed;
    if (auto problem = ParseFormArguments(args, parsed)) return Usage(*problem);
    for (const auto& [key, value] : parsed.overrides)
        if (!form.controlForKey(key)) return Usage(QStringLiteral("unknown key %1").arg(key));
    if (parsed.file) {
        try {
            lanyue::LoadFormSettings(&form, *parsed.file);
        } catch (const lanyue::Error& error) {
            Print(stderr, lanyue::ErrorBoxText(error.message()));
            return kUsageError;
        }
    }
    for (const auto& [key, value] : parsed.overrides) form.setValue(*form.controlForKey(key), value);
    return std::nullopt;
}

int Calc(const QStringList& args) {
    MemoryForm form(lanyue::kMainSettingsControls);
    if (auto status = PrepareForm(form, args)) return *status;
    lanyue::RecordedOutput output;
    lanyue::CalcOutcome outcome = lanyue::CalcOutcome::Stopped;
    std::optional<QString> error;
    try {
        outcome = lanyue::RunCharacterCalculation(form, output);
    } catch (const lanyue::Error& e) {
        error = e.message();
    }
    for (const QString& entry : output.log) Print(stdout, lanyue::LogEntryText(entry));
    for (const QString& message : output.messages) Print(stderr, message);
    if (error) {
        Print(stderr, lanyue::ErrorBoxText(*error));
        return kStopped;
    }
    return outcome == lanyue::CalcOutcome::Completed ? kCompleted : kStopped;
}

int Green(const QStringList& args) {
    MemoryForm form(lanyue::kGreenSettingsControls);
    if (auto status = PrepareForm(form, args)) return *status;
    const lanyue::GreenWeaponSheet sheet = lanyue::ReadGreenSheet(form);
    if (const char16_t* failing = lanyue::FirstFailingGreenCheck(sheet)) {
        Print(stderr, QString::fromUtf16(lanyue::kGreenInputError));
        Print(stderr, QStringLiteral("(%1)").arg(QString::fromUtf16(failing)));
        return kStopped;
    }
    const lanyue::GreenProjection projection = lanyue::ProjectGreenGrowth(sheet);
    for (std::size_t i = 0; i < projection.size(); ++i) {
        // The result edit's settings key: its name less "ed".
        Print(stdout, QString::fromUtf16(lanyue::kGreenResultEdits[i] + 2) + QLatin1Char('=') + projection[i]);
    }
    return kCompleted;
}

int Experience(const QStringList& args) {
    if (args.isEmpty() || args.size() > 2) return Usage(QStringLiteral("exp needs LEVEL [PHOENIX]"));
    for (const QString& arg : args)
        if (arg.startsWith(u"--")) return Usage(QStringLiteral("unknown option %1").arg(arg));
    const bool phoenix = args.size() == 2;
    const lanyue::ExperienceResult result = lanyue::DurabilityExperience(
        lanyue::StrToIntOr(args[0], 0), phoenix, phoenix ? lanyue::StrToIntOr(args[1], 0) : 0);
    Print(stdout, result.text);
    return kCompleted;
}

// The message or error that ended an evaluation, as calc prints it.
QString StopText(const lanyue::SheetEvaluation& evaluation) {
    return evaluation.end == lanyue::SheetEvaluation::End::Error
               ? lanyue::ErrorBoxText(evaluation.stopText)
               : evaluation.stopText;
}

int Explain(const QStringList& args) {
    MemoryForm form(lanyue::kMainSettingsControls);
    if (auto status = PrepareForm(form, args)) return *status;
    lanyue::Breakdown breakdown;
    const lanyue::SheetEvaluation evaluation = lanyue::ExplainSheet(form, breakdown);
    for (int i = 0; i < evaluation.figuresReached; ++i) {
        const auto figure = static_cast<lanyue::Figure>(i);
        if (i > 0) Print(stdout, QString());
        Print(stdout, lanyue::FigureName(figure) + u" = "_qs + lanyue::IntToStr(evaluation[figure]));
        for (const lanyue::BreakdownRow& row :
             lanyue::BreakdownRows(breakdown, figure, lanyue::BreakdownLanguage::English))
            Print(stdout, u"  "_qs + lanyue::BreakdownLine(row));
    }
    if (evaluation.completed()) return kCompleted;
    Print(stderr, StopText(evaluation));
    return kStopped;
}

int Compare(const QStringList& args) {
    for (const QString& arg : args)
        if (arg.startsWith(u"--")) return Usage(QStringLiteral("unknown option %1").arg(arg));
    if (args.size() != 2) return Usage(QStringLiteral("compare needs A B"));
    MemoryForm first(lanyue::kMainSettingsControls);
    MemoryForm second(lanyue::kMainSettingsControls);
    try {
        lanyue::LoadFormSettings(&first, args[0]);
        lanyue::LoadFormSettings(&second, args[1]);
    } catch (const lanyue::Error& error) {
        Print(stderr, lanyue::ErrorBoxText(error.message()));
        return kUsageError;
    }
    const QChar tab = QLatin1Char('\t');
    for (const lanyue::SettingsDifference& difference :
         lanyue::DifferingSettings(first.settingsControls(), first, second))
        Print(stdout, difference.key + tab + difference.first + tab + difference.second);
    Print(stdout, QStringLiteral("--"));
    const lanyue::SheetEvaluation a = lanyue::EvaluateSheet(first);
    const lanyue::SheetEvaluation b = lanyue::EvaluateSheet(second);
    const QString none = QStringLiteral("x");
    for (int i = 0; i < lanyue::kFigureCount; ++i) {
        const auto figure = static_cast<lanyue::Figure>(i);
        const bool both = a.completed() && b.completed();
        Print(stdout, lanyue::FigureName(figure) + tab +
                          (a.completed() ? lanyue::IntToStr(a[figure]) : none) + tab +
                          (b.completed() ? lanyue::IntToStr(b[figure]) : none) + tab +
                          (both ? lanyue::SignedChange(b[figure] - a[figure]) : none));
    }
    if (!a.completed()) Print(stderr, u"A: "_qs + StopText(a));
    if (!b.completed()) Print(stderr, u"B: "_qs + StopText(b));
    return a.completed() && b.completed() ? kCompleted : kStopped;
}

int Durability(const QStringList& args) {
    if (!args.isEmpty()) return Usage(QStringLiteral("durability takes no arguments"));
    Print(stdout, lanyue::FormatFloat(u"0.00", lanyue::TotalDurability()));
    return kCompleted;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
    if (args.contains(QStringLiteral("--help"))) {
        std::fputs(kUsage, stdout);
        return kCompleted;
    }
    if (args.contains(QStringLiteral("--version"))) {
        std::puts("lanyue-cli " LANYUE_VERSION);
        return kCompleted;
    }
    if (args.isEmpty()) return Usage(QString());
    const QString command = args.takeFirst();
    try {
        if (command == u"calc") return Calc(args);
        if (command == u"green") return Green(args);
        if (command == u"exp") return Experience(args);
        if (command == u"durability") return Durability(args);
        if (command == u"explain") return Explain(args);
        if (command == u"compare") return Compare(args);
    } catch (const lanyue::Error& error) {
        Print(stderr, lanyue::ErrorBoxText(error.message()));
        return kStopped;
    }
    return Usage(QStringLiteral("unknown command %1").arg(command));
}
