// lanyue-cli plan: the best split of the free points, then that sheet's press.
#include <algorithm>

#include "cli/commands/commands.h"
#include "core/character_calc.h"
#include "core/numeric.h"
#include "core/point_analysis.h"

using namespace Qt::StringLiterals;

namespace lanyue::cli {

namespace {

// Turns the options into a PlanRequest, lets PlanPoints search on the prepared form, then writes
// the winning values back into that form and runs the calculation on it.
class Plan final : public Command {
public:
    Plan()
        : Command("plan",
                  "[--points P] [--objective NAME] [--min NAME=VALUE]...\n"
                  "                  [--set KEY=VALUE]... [FILE | --code CODE]",
                  "      The best split of P points (default: the free points 属性点) among TP,\n"
                  "      LL, JG and YS on top of their values. NAME is damage (the two totals\n"
                  "      of 总伤 added), attack, life, spirit, stamina, load or defence; the\n"
                  "      objective defaults to damage; each --min asks the split's NAME to be\n"
                  "      at least VALUE. Prints TP=a LL=b JG=c YS=d (the values after the\n"
                  "      split), NAME=V (the objective's value), then the calc output of that\n"
                  "      sheet. Among equally good splits the one with the fewest points on TP,\n"
                  "      then LL, then JG wins. P is at most 2000. Exit 1 when no split\n"
                  "      completes and meets the minimums, or the free points are negative.\n") {}

    int run(QStringList args) const override {
        QList<std::pair<QString, QString>> options;
        // These options are handled before PrepareForm, so a usage fault is reported without a
        // settings file being loaded.
        if (auto problem =
                TakeOptions(args, {u"--points"_s, u"--objective"_s, u"--min"_s}, options))
            return Usage(*problem);
        PlanRequest request;
        // Stays empty without --points, so an explicit 0 can be told from the default. The later
        // checks depend on this.
        std::optional<std::int64_t> points;
        for (const auto& [name, value] : options) {
            if (name == u"--points") {
                const auto number = WholeNumber(value);
                // The lower bound allows 0, which asks for the sheet as it stands, with nothing to
                // spread.
                if (!number || *number < 0 || *number > kMaxPlanPoints)
                    return Usage(u"--points needs a whole number from 0 to %1, got \"%2\""_s
                                     .arg(kMaxPlanPoints)
                                     .arg(value));
                points = *number;
            } else if (name == u"--objective") {
                const auto objective = ObjectiveFromName(value);
                if (!objective) return Usage(u"unknown objective %1"_s.arg(value));
                request.objective = *objective;
            } else if (auto problem = AddMinimum(value, request)) {
                return Usage(*problem);
            }
        }
        MemoryForm form(kMainFields);
        if (auto status = PrepareForm(form, kMainFields, args)) return *status;
        // The argument of value_or is evaluated even when points is set. It reads the form, so
        // this line has to come after PrepareForm.
        request.points = points.value_or(FreePoints(form));
        // A given --points was range-checked above, so only the default needs these two tests.
        // They end in kStopped and not in a usage error, because the number comes from the sheet
        // and not from the command line.
        if (!points && request.points < 0) {
            Print(stderr, u"lanyue-cli: the free points are negative (%1)"_s.arg(request.points));
            return kStopped;
        }
        if (!points && request.points > kMaxPlanPoints) {
            Print(stderr, u"lanyue-cli: %1 free points are more than the planner takes (%2)"_s
                              .arg(request.points)
                              .arg(kMaxPlanPoints));
            return kStopped;
        }
        const PlanResult plan = PlanPoints(form, request);
        // Handled apart from the failed search below, because here the plan brings its own text.
        if (plan.status == PlanResult::Status::BadAttributes) {
            Print(stderr, plan.stopText);
            return kStopped;
        }
        if (!plan.found()) {
            Print(stderr,
                  u"lanyue-cli: no split of %1 points completes and meets the minimums"_s.arg(
                      request.points));
            // What stops the current sheet, as calc shows it, says why more often than not.
            const SheetEvaluation now = EvaluateSheet(form);
            if (!now.completed()) Print(stderr, StopText(now));
            return kStopped;
        }
        QStringList split;
        // The values are totals after the split, not the points added: TP at 10 given 3 more
        // prints TP=13. Each is also set in the form, which the calculation below depends on.
        for (Attribute attribute : kAttributes) {
            const std::int64_t value = plan.values[static_cast<std::size_t>(attribute)];
            split << AttributeField(attribute).keyText() + QLatin1Char('=') + IntToStr(value);
            form.setEditText(AttributeField(attribute).controlName(), IntToStr(value));
        }
        Print(stdout, split.join(QLatin1Char(' ')));
        Print(stdout,
              ObjectiveName(request.objective) + QLatin1Char('=') + IntToStr(plan.objectiveValue));
        // The split's sheet completes, so its press shows every line; its boxes
        // (the level warnings) are not part of the plan.
        RecordedOutput output;
        RunCharacterCalculation(form, output);
        // Only the log is printed. The recorded messages are left out on purpose, so stderr stays
        // empty for a plan that was found.
        for (const QString& entry : output.log) Print(stdout, LogEntryText(entry));
        return kCompleted;
    }

private:
    // "--min NAME=VALUE" into the request; an error text on failure.
    static std::optional<QString> AddMinimum(const QString& value, PlanRequest& request) {
        // Without an equals sign the index is -1, which left() would take as the whole text.
        // Raising it to 0 makes the name empty instead, and the test below refuses it.
        const qsizetype equals = value.indexOf(QLatin1Char('='));
        const auto figure =
            ObjectiveFromName(QStringView(value).left(std::max<qsizetype>(equals, 0)));
        if (equals <= 0 || !figure)
            return u"--min needs NAME=VALUE with a known NAME, got \"%1\""_s.arg(value);
        // All that follows the first equals sign must be a whole number, so "life=5=6" is refused.
        const auto minimum = WholeNumber(value.mid(equals + 1));
        if (!minimum) return u"--min needs a whole number VALUE, got \"%1\""_s.arg(value);
        // Minimums add up over repeated --min options, unlike --points and --objective, where the
        // last one counts.
        request.minimums.push_back({*figure, *minimum});
        return std::nullopt;
    }
};

}  // namespace

const Command& PlanCommand() {
    static const Plan command;
    return command;
}

}  // namespace lanyue::cli
