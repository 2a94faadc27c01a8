// lanyue-cli compare: two settings files, the keys that differ and the
// twelve figures side by side with their exact change.
#include "cli/commands/commands.h"
#include "core/analysis_text.h"
#include "core/character_calc.h"
#include "core/settings_file.h"

using namespace Qt::StringLiterals;

namespace lanyue::cli {

namespace {

// Loads two forms over the same field table, prints their differing settings, then evaluates both
// and prints the figures in three columns.
class Compare final : public Command {
public:
    Compare()
        : Command("compare", "A B",
                  "      Two settings files of the main window: \"KEY<tab>A<tab>B\" for each\n"
                  "      value that differs, a line \"--\", then \"NAME<tab>A<tab>B<tab>B-A\"\n"
                  "      for the twelve figures (x for a side that does not complete; its\n"
                  "      message on stderr after \"A: \" or \"B: \").\n") {}

    int run(QStringList args) const override {
        FormArguments parsed;
        if (auto problem = ParseFormArguments(args, parsed)) return Usage(*problem);
        // The shared parser accepts --set, but with two sheets it would not say which one to
        // change, so it is refused.
        if (!parsed.overrides.isEmpty()) return Usage(u"unknown option --set"_s);
        if (parsed.sources.size() != 2) return Usage(u"compare needs A B"_s);
        // A is loaded before B, and a failure returns at once, so when both files are bad only the
        // first is reported.
        MemoryForm first(kMainFields);
        MemoryForm second(kMainFields);
        if (auto status = LoadFormSource(first, kMainFields, parsed.sources[0])) return *status;
        if (auto status = LoadFormSource(second, kMainFields, parsed.sources[1])) return *status;
        const QChar tab = QLatin1Char('\t');
        // Both forms come from kMainFields, so the control list of the first serves for both.
        // These lines need no calculation and appear even when a side stops.
        for (const SettingsDifference& difference :
             DifferingSettings(first.settingsControls(), first, second))
            Print(stdout, difference.key + tab + difference.first + tab + difference.second);
        // Printed even when no setting differs, so a reader of the output can split the two parts
        // at this line.
        Print(stdout, u"--"_s);
        const SheetEvaluation a = EvaluateSheet(first);
        const SheetEvaluation b = EvaluateSheet(second);
        const bool both = a.completed() && b.completed();
        const QString none = u"x"_s;
        // The cast relies on the Figure values running from 0 to kFigureCount - 1. If A gives 120
        // and B stops, the row reads NAME, 120, x, x: a change needs both sides.
        for (int i = 0; i < kFigureCount; ++i) {
            const auto figure = static_cast<Figure>(i);
            Print(stdout, FigureName(figure) + tab + (a.completed() ? IntToStr(a[figure]) : none) +
                              tab + (b.completed() ? IntToStr(b[figure]) : none) + tab +
                              (both ? SignedChange(a[figure], b[figure]) : none));
        }
        // Each side is tested by itself, so two stopped sheets give two messages, and one stopped
        // side is enough for kStopped.
        if (!a.completed()) Print(stderr, u"A: "_s + StopText(a));
        if (!b.completed()) Print(stderr, u"B: "_s + StopText(b));
        return both ? kCompleted : kStopped;
    }
};

}  // namespace

const Command& CompareCommand() {
    static const Compare command;
    return command;
}

}  // namespace lanyue::cli
