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
#include <string>
#include <utility>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>
#endif

#include "cli/line_output.h"
#include "core/analysis_text.h"
#include "core/breakdown.h"
#include "core/character_calc.h"
#include "core/curve.h"
#include "core/fields.h"
#include "core/green_calc.h"
#include "core/memory_form.h"
#include "core/numeric.h"
#include "core/point_analysis.h"
#include "core/settings_file.h"

using namespace Qt::StringLiterals;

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
    "  lanyue-cli points [--by N] [--set KEY=VALUE]... [FILE]\n"
    "      What one attribute alone raised by N (default 1) changes: four lines,\n"
    "      TP, LL, JG and YS, each the key and then, tab-separated, the change of\n"
    "      PGLower PGUpper YGLower YGUpper Attack Life Spirit Stamina Load\n"
    "      Defence DamageLower DamageUpper, with its sign (+3, 0, -1), or x where\n"
    "      the raised sheet's calculation does not complete. Exit 1 with the\n"
    "      message or error on stderr when the sheet itself does not complete.\n"
    "  lanyue-cli plan [--points P] [--objective NAME] [--min NAME=VALUE]...\n"
    "                  [--set KEY=VALUE]... [FILE]\n"
    "      The best split of P points (default: the free points 属性点) among TP,\n"
    "      LL, JG and YS on top of their values. NAME is damage (the two totals\n"
    "      of 总伤 added), attack, life, spirit, stamina, load or defence; the\n"
    "      objective defaults to damage; each --min asks the split's NAME to be\n"
    "      at least VALUE. Prints TP=a LL=b JG=c YS=d (the values after the\n"
    "      split), NAME=V (the objective's value), then the calc output of that\n"
    "      sheet. Among equally good splits the one with the fewest points on TP,\n"
    "      then LL, then JG wins. P is at most 2000. Exit 1 when no split\n"
    "      completes and meets the minimums, or the free points are negative.\n"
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

// stdout or stderr, each to its console or its bytes.
lanyue::cli::LineOutput& Output(std::FILE* stream) {
    static lanyue::cli::LineOutput out = lanyue::cli::LineOutput::For(stdout);
    static lanyue::cli::LineOutput err = lanyue::cli::LineOutput::For(stderr);
    return stream == stderr ? err : out;
}

void Print(std::FILE* stream, const QString& line) { Output(stream).line(line); }

const std::string& UsageText();

int Usage(const QString& problem) {
    if (!problem.isEmpty()) Print(stderr, u"lanyue-cli: "_s + problem);
    Output(stderr).text(UsageText());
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
            if (i + 1 >= args.size()) return u"--set needs KEY=VALUE"_s;
            const QString assignment = args[++i];
            const qsizetype equals = assignment.indexOf(QLatin1Char('='));
            if (equals <= 0) return u"--set needs KEY=VALUE, got \"%1\""_s.arg(assignment);
            out.overrides.append({assignment.left(equals), assignment.mid(equals + 1)});
        } else if (arg.startsWith(u"--")) {
            return u"unknown option %1"_s.arg(arg);
        } else if (out.file) {
            return u"more than one FILE"_s;
        } else {
            out.file = arg;
        }
    }
    return std::nullopt;
}

// Loads the file and applies the overrides; a usage status on failure.
std::optional<int> PrepareForm(MemoryForm& form, lanyue::FieldTable fields,
                               const QStringList& args) {
    FormArguments parsed;
    if (auto problem = ParseFormArguments(args, parsed)) return Usage(*problem);
    for (const auto& [key, value] : parsed.overrides)
        if (!lanyue::FieldForKey(fields, key)) return Usage(u"unknown key %1"_s.arg(key));
    if (parsed.file) {
        try {
            lanyue::LoadFormSettings(&form, *parsed.file);
        } catch (const lanyue::Error& error) {
            Print(stderr, lanyue::ErrorBoxText(error.message()));
            return kUsageError;
        }
    }
    for (const auto& [key, value] : parsed.overrides)
        form.setValue(*lanyue::FieldForKey(fields, key), value);
    return std::nullopt;
}

int Calc(QStringList args) {
    MemoryForm form(lanyue::kMainFields);
    if (auto status = PrepareForm(form, lanyue::kMainFields, args)) return *status;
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

// Takes the options of one command (each with a value) out of the arguments
// and leaves the rest, --set pairs included, for PrepareForm.
std::optional<QString> TakeOptions(QStringList& args, const QStringList& names,
                                   QList<std::pair<QString, QString>>& taken) {
    QStringList rest;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool mine = names.contains(arg);
        if ((mine || arg == u"--set") && i + 1 >= args.size())
            return u"%1 needs a value"_s.arg(arg);
        if (mine) {
            taken.append({arg, args[++i]});
        } else if (arg == u"--set") {
            rest << arg << args[++i];
        } else {
            rest << arg;
        }
    }
    args = rest;
    return std::nullopt;
}

// A whole number of the options, by the program's one whole-number rule.
std::optional<std::int32_t> WholeNumber(const QString& text) {
    std::int32_t value = 0;
    if (!lanyue::TryStrToInt(text, value)) return std::nullopt;
    return value;
}

int Points(QStringList args) {
    QList<std::pair<QString, QString>> options;
    if (auto problem = TakeOptions(args, {u"--by"_s}, options)) return Usage(*problem);
    std::int64_t by = 1;
    for (const auto& [name, value] : options) {
        const auto number = WholeNumber(value);
        if (!number) return Usage(u"--by needs a whole number, got \"%1\""_s.arg(value));
        by = *number;
    }
    MemoryForm form(lanyue::kMainFields);
    if (auto status = PrepareForm(form, lanyue::kMainFields, args)) return *status;
    const lanyue::PointValues values = lanyue::ComputePointValues(form, by);
    if (!values.current.completed()) {
        Print(stderr, lanyue::StopText(values.current));
        return kStopped;
    }
    for (lanyue::Attribute attribute : lanyue::kAttributes) {
        QString line = lanyue::AttributeField(attribute).keyText();
        for (const auto& change : values.raises[static_cast<std::size_t>(attribute)].change) {
            line += QLatin1Char('\t');
            if (!change)
                line += QLatin1Char('x');
            else
                line += lanyue::SignedChange(*change);
        }
        Print(stdout, line);
    }
    return kCompleted;
}

int Plan(QStringList args) {
    QList<std::pair<QString, QString>> options;
    if (auto problem = TakeOptions(args, {u"--points"_s, u"--objective"_s, u"--min"_s}, options))
        return Usage(*problem);
    lanyue::PlanRequest request;
    std::optional<std::int64_t> points;
    for (const auto& [name, value] : options) {
        if (name == u"--points") {
            const auto number = WholeNumber(value);
            if (!number || *number < 0 || *number > lanyue::kMaxPlanPoints)
                return Usage(u"--points needs a whole number from 0 to %1, got \"%2\""_s
                                 .arg(lanyue::kMaxPlanPoints)
                                 .arg(value));
            points = *number;
        } else if (name == u"--objective") {
            const auto objective = lanyue::ObjectiveFromName(value);
            if (!objective) return Usage(u"unknown objective %1"_s.arg(value));
            request.objective = *objective;
        } else {
            const qsizetype equals = value.indexOf(QLatin1Char('='));
            const auto figure =
                lanyue::ObjectiveFromName(QStringView(value).left(std::max<qsizetype>(equals, 0)));
            if (equals <= 0 || !figure)
                return Usage(u"--min needs NAME=VALUE with a known NAME, got \"%1\""_s.arg(value));
            const auto minimum = WholeNumber(value.mid(equals + 1));
            if (!minimum)
                return Usage(u"--min needs a whole number VALUE, got \"%1\""_s.arg(value));
            request.minimums.push_back({*figure, *minimum});
        }
    }
    MemoryForm form(lanyue::kMainFields);
    if (auto status = PrepareForm(form, lanyue::kMainFields, args)) return *status;
    request.points = points.value_or(lanyue::FreePoints(form));
    if (!points && request.points < 0) {
        Print(stderr, u"lanyue-cli: the free points are negative (%1)"_s.arg(request.points));
        return kStopped;
    }
    if (!points && request.points > lanyue::kMaxPlanPoints) {
        Print(stderr, u"lanyue-cli: %1 free points are more than the planner takes (%2)"_s
                          .arg(request.points)
                          .arg(lanyue::kMaxPlanPoints));
        return kStopped;
    }
    const lanyue::PlanResult plan = lanyue::PlanPoints(form, request);
    if (plan.status == lanyue::PlanResult::Status::BadAttributes) {
        Print(stderr, plan.stopText);
        return kStopped;
    }
    if (!plan.found()) {
        Print(stderr, u"lanyue-cli: no split of %1 points completes and meets the minimums"_s.arg(
                          request.points));
        // What stops the current sheet, as calc shows it, says why more often than not.
        const lanyue::SheetEvaluation now = lanyue::EvaluateSheet(form);
        if (!now.completed()) Print(stderr, lanyue::StopText(now));
        return kStopped;
    }
    QStringList split;
    for (lanyue::Attribute attribute : lanyue::kAttributes) {
        const std::int64_t value = plan.values[static_cast<std::size_t>(attribute)];
        split << lanyue::AttributeField(attribute).keyText() + QLatin1Char('=') +
                     lanyue::IntToStr(value);
        form.setEditText(lanyue::AttributeField(attribute).controlName(), lanyue::IntToStr(value));
    }
    Print(stdout, split.join(QLatin1Char(' ')));
    Print(stdout, lanyue::ObjectiveName(request.objective) + QLatin1Char('=') +
                      lanyue::IntToStr(plan.objectiveValue));
    // The split's sheet completes, so its press shows every line; its boxes
    // (the level warnings) are not part of the plan.
    lanyue::RecordedOutput output;
    lanyue::RunCharacterCalculation(form, output);
    for (const QString& entry : output.log) Print(stdout, lanyue::LogEntryText(entry));
    return kCompleted;
}

int Curve(QStringList args) {
    QList<std::pair<QString, QString>> options;
    if (auto problem = TakeOptions(args, {u"--x"_s, u"--step"_s}, options)) return Usage(*problem);
    const lanyue::Field* field = nullptr;
    std::optional<lanyue::CurveRange> range;
    std::int64_t step = 1;
    for (const auto& [name, value] : options) {
        if (name == u"--step") {
            const auto number = WholeNumber(value);
            if (!number || *number <= 0)
                return Usage(u"--step needs a positive whole number, got \"%1\""_s.arg(value));
            step = *number;
            continue;
        }
        const qsizetype equals = value.indexOf(QLatin1Char('='));
        if (equals <= 0) return Usage(u"--x needs KEY=FROM..TO, got \"%1\""_s.arg(value));
        const QString key = value.left(equals);
        field = lanyue::FieldForKey(lanyue::kMainFields, key);
        if (!field) return Usage(u"unknown key %1"_s.arg(key));
        if (!lanyue::IsCurveField(*field)) return Usage(u"%1 is not a number"_s.arg(key));
        range = lanyue::ParseCurveRange(QStringView(value).mid(equals + 1));
        if (!range)
            return Usage(u"--x needs KEY=FROM..TO with whole numbers, got \"%1\""_s.arg(value));
    }
    if (!field) return Usage(u"curve needs --x KEY=FROM..TO"_s);
    range->step = step;
    if (range->from > range->to)
        return Usage(u"--x needs FROM at most TO, got %1"_s.arg(lanyue::CurveRangeText(*range)));
    if (lanyue::CurvePointCount(*range) > lanyue::kMaxCurvePoints)
        return Usage(u"more than %1 rows"_s.arg(lanyue::kMaxCurvePoints));
    MemoryForm form(lanyue::kMainFields);
    if (auto status = PrepareForm(form, lanyue::kMainFields, args)) return *status;
    const QChar tab = QLatin1Char('\t');
    QString header = field->keyText();
    for (int i = 0; i < lanyue::kFigureCount; ++i)
        header += tab + lanyue::FigureName(static_cast<lanyue::Figure>(i));
    Print(stdout, header);
    for (const lanyue::CurvePoint& point : lanyue::ComputeCurve(form, *field, *range)) {
        QString line = lanyue::IntToStr(point.x);
        for (const std::int64_t figure : point.evaluation.figures) {
            line += tab;
            line += point.evaluation.completed() ? lanyue::IntToStr(figure) : u"x"_s;
        }
        Print(stdout, line);
    }
    return kCompleted;
}

// Takes a flag (an option without a value) out of the arguments.
bool TakeFlag(QStringList& args, const QString& flag) {
    const qsizetype index = args.indexOf(flag);
    if (index < 0) return false;
    args.removeAt(index);
    return true;
}

int Green(QStringList args) {
    const bool table = TakeFlag(args, u"--table"_s);
    MemoryForm form(lanyue::kGreenFields);
    if (auto status = PrepareForm(form, lanyue::kGreenFields, args)) return *status;
    const lanyue::GreenWeaponSheet sheet = lanyue::ReadGreenSheet(form);
    if (const lanyue::Field* failing = lanyue::FirstFailingGreenCheck(sheet)) {
        Print(stderr, failing->checkText());
        Print(stderr, u"(%1)"_s.arg(failing->controlName()));
        return kStopped;
    }
    if (table) {
        const QChar tab = QLatin1Char('\t');
        QString header = u"Level"_s;
        for (const lanyue::Field* input : lanyue::kGreenInputFields)
            header += tab + input->keyText();
        Print(stdout, header);
        for (const lanyue::GrowthRow& row : lanyue::GrowthTable(sheet)) {
            QString line = lanyue::IntToStr(row.level);
            for (const QString& value : row.values) line += tab + value;
            Print(stdout, line);
        }
        return kCompleted;
    }
    const lanyue::GreenProjection projection = lanyue::ProjectGreenGrowth(sheet);
    for (std::size_t i = 0; i < projection.size(); ++i)
        Print(stdout, lanyue::kGreenResultFields[i]->keyText() + QLatin1Char('=') + projection[i]);
    return kCompleted;
}

int Experience(QStringList args) {
    if (args.isEmpty() || args.size() > 2) return Usage(u"exp needs LEVEL [PHOENIX]"_s);
    for (const QString& arg : args)
        if (arg.startsWith(u"--")) return Usage(u"unknown option %1"_s.arg(arg));
    const bool phoenix = args.size() == 2;
    const lanyue::ExperienceResult result = lanyue::DurabilityExperience(
        lanyue::StrToIntOr(args[0], 0), phoenix, phoenix ? lanyue::StrToIntOr(args[1], 0) : 0);
    Print(stdout, result.text);
    return kCompleted;
}

int Explain(QStringList args) {
    MemoryForm form(lanyue::kMainFields);
    if (auto status = PrepareForm(form, lanyue::kMainFields, args)) return *status;
    lanyue::Breakdown breakdown;
    const lanyue::SheetEvaluation evaluation = lanyue::ExplainSheet(form, breakdown);
    for (int i = 0; i < evaluation.figuresReached; ++i) {
        const auto figure = static_cast<lanyue::Figure>(i);
        if (i > 0) Print(stdout, QString());
        Print(stdout, lanyue::FigureName(figure) + u" = "_s + lanyue::IntToStr(evaluation[figure]));
        for (const lanyue::BreakdownRow& row :
             lanyue::BreakdownRows(breakdown, figure, lanyue::BreakdownLanguage::English))
            Print(stdout, u"  "_s + lanyue::BreakdownLine(row));
    }
    if (evaluation.completed()) return kCompleted;
    Print(stderr, lanyue::StopText(evaluation));
    return kStopped;
}

int Compare(QStringList args) {
    for (const QString& arg : args)
        if (arg.startsWith(u"--")) return Usage(u"unknown option %1"_s.arg(arg));
    if (args.size() != 2) return Usage(u"compare needs A B"_s);
    MemoryForm first(lanyue::kMainFields);
    MemoryForm second(lanyue::kMainFields);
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
    Print(stdout, u"--"_s);
    const lanyue::SheetEvaluation a = lanyue::EvaluateSheet(first);
    const lanyue::SheetEvaluation b = lanyue::EvaluateSheet(second);
    const QString none = u"x"_s;
    for (int i = 0; i < lanyue::kFigureCount; ++i) {
        const auto figure = static_cast<lanyue::Figure>(i);
        const bool both = a.completed() && b.completed();
        Print(stdout, lanyue::FigureName(figure) + tab +
                          (a.completed() ? lanyue::IntToStr(a[figure]) : none) + tab +
                          (b.completed() ? lanyue::IntToStr(b[figure]) : none) + tab +
                          (both ? lanyue::SignedChange(b[figure] - a[figure]) : none));
    }
    if (!a.completed()) Print(stderr, u"A: "_s + lanyue::StopText(a));
    if (!b.completed()) Print(stderr, u"B: "_s + lanyue::StopText(b));
    return a.completed() && b.completed() ? kCompleted : kStopped;
}

int Durability(QStringList args) {
    if (!args.isEmpty()) return Usage(u"durability takes no arguments"_s);
    Print(stdout, lanyue::FormatFloat(u"0.00", lanyue::TotalDurability()));
    return kCompleted;
}

// One command: its name, its synopsis after the name, its description, and
// what it runs. The usage text is made from these, in this order.
struct Command {
    const char* name;
    const char* synopsis;     // empty for none; a second line continues it
    const char* description;  // lines indented by six spaces
    int (*run)(QStringList args);
};

// clang-format off
constexpr Command kCommands[] = {
    {"calc", "[--set KEY=VALUE]... [FILE]",
     "      One press of the main window's calculation. Starts from the built-in\n"
     "      values, loads FILE (a settings file) when given, applies each --set\n"
     "      (KEY a main-window settings key such as DJ, TP or XZ), and prints the\n"
     "      result log lines. Message boxes and errors go to stderr.\n",
     Calc},
    {"green", "[--table] [--set KEY=VALUE]... [FILE]",
     "      The green weapon projection: prints PGXEnd=... to XiEnd=....\n"
     "      Keys are the green window's (Type, LevelInit, PGX, ...). With\n"
     "      --table: a line \"Level PGX PGS HGX HGS BGX BGS DGX DGS FJ FJTX Xi\"\n"
     "      (tab-separated), then one line per level from LevelInit to\n"
     "      LevelEnd, each value as green prints it for that end level.\n",
     Green},
    {"points", "[--by N] [--set KEY=VALUE]... [FILE]",
     "      What one attribute alone raised by N (default 1) changes: four lines,\n"
     "      TP, LL, JG and YS, each the key and then, tab-separated, the change of\n"
     "      PGLower PGUpper YGLower YGUpper Attack Life Spirit Stamina Load\n"
     "      Defence DamageLower DamageUpper, with its sign (+3, 0, -1), or x where\n"
     "      the raised sheet's calculation does not complete. Exit 1 with the\n"
     "      message or error on stderr when the sheet itself does not complete.\n",
     Points},
    {"plan", "[--points P] [--objective NAME] [--min NAME=VALUE]...\n"
             "                  [--set KEY=VALUE]... [FILE]",
     "      The best split of P points (default: the free points 属性点) among TP,\n"
     "      LL, JG and YS on top of their values. NAME is damage (the two totals\n"
     "      of 总伤 added), attack, life, spirit, stamina, load or defence; the\n"
     "      objective defaults to damage; each --min asks the split's NAME to be\n"
     "      at least VALUE. Prints TP=a LL=b JG=c YS=d (the values after the\n"
     "      split), NAME=V (the objective's value), then the calc output of that\n"
     "      sheet. Among equally good splits the one with the fewest points on TP,\n"
     "      then LL, then JG wins. P is at most 2000. Exit 1 when no split\n"
     "      completes and meets the minimums, or the free points are negative.\n",
     Plan},
    {"exp", "LEVEL [PHOENIX]",
     "      Experience of one durability point at LEVEL, with the phoenix\n"
     "      feather percentage PHOENIX when given.\n",
     Experience},
    {"durability", "",
     "      Durability spent from level 9 to 99.\n",
     Durability},
    {"explain", "[--set KEY=VALUE]... [FILE]",
     "      How each of the twelve figures of calc comes about: one block per\n"
     "      figure, \"NAME = VALUE\", then its inputs and every step indented by\n"
     "      two spaces (\"q = JG ÷ d = 0.05 → single 0.05000000075\"),\n"
     "      naming each rounding: single, trunc, round half to even, div.\n"
     "      Where the calculation stops: the blocks so far, the message on stderr.\n",
     Explain},
    {"curve", "--x KEY=FROM..TO [--step N] [--set KEY=VALUE]... [FILE]",
     "      The twelve figures for each value x of one numeric main-window key\n"
     "      from FROM to TO by N (default 1): a line \"KEY\" and the figure names,\n"
     "      then one line per x, tab-separated; twelve x where the calculation\n"
     "      does not complete. At most 10001 rows. No boxes or warnings.\n",
     Curve},
    {"compare", "A B",
     "      Two settings files of the main window: \"KEY<tab>A<tab>B\" for each\n"
     "      value that differs, a line \"--\", then \"NAME<tab>A<tab>B<tab>B-A\"\n"
     "      for the twelve figures (x for a side that does not complete; its\n"
     "      message on stderr after \"A: \" or \"B: \").\n",
     Compare},
};
// clang-format on

const std::string& UsageText() {
    static const std::string text = [] {
        std::string usage = "Usage:\n";
        for (const Command& command : kCommands) {
            usage += std::string("  lanyue-cli ") + command.name;
            if (*command.synopsis != 0) usage += std::string(" ") + command.synopsis;
            usage += std::string("\n") + command.description;
        }
        usage +=
            "  lanyue-cli --help\n"
            "  lanyue-cli --version\n"
            "\n"
            "Exit status: 0 done, 1 a check or an error ended the computation,\n"
            "2 an unreadable file or bad arguments.\n";
        return usage;
    }();
    return text;
}

QStringList Arguments(int argc, char** argv) {
    QStringList args;
#ifdef Q_OS_WIN
    // argv is in the ANSI code page, which cannot hold every file name; the
    // command line itself is UTF-16.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 1; i < count; ++i) args.append(QString::fromWCharArray(wide[i]));
    ::LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
#endif
    return args;
}

// Bytes go out as UTF-8 with bare line feeds on every platform, so that
// scripts see the same bytes (a console takes whole lines: see LineOutput).
void SetUpOutput() {
#ifdef Q_OS_WIN
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    SetUpOutput();
    QStringList args = Arguments(argc, argv);
    if (args.contains(u"--help"_s)) {
        Output(stdout).text(UsageText());
        return kCompleted;
    }
    if (args.contains(u"--version"_s)) {
        Print(stdout, QStringLiteral("lanyue-cli " LANYUE_VERSION));
        return kCompleted;
    }
    if (args.isEmpty()) return Usage(QString());
    const QString command = args.takeFirst();
    try {
        for (const Command& known : kCommands)
            if (command == QLatin1StringView(known.name)) return known.run(args);
    } catch (const lanyue::Error& error) {
        Print(stderr, lanyue::ErrorBoxText(error.message()));
        return kStopped;
    }
    return Usage(u"unknown command %1"_s.arg(command));
}
