// lanyue-cli points: what one attribute alone, raised by N, changes.
#include "cli/commands/commands.h"
#include "core/analysis_text.h"
#include "core/point_analysis.h"

using namespace Qt::StringLiterals;

namespace lanyue::cli {

namespace {

// Has ComputePointValues evaluate the sheet as it is and once more per raised attribute, then
// prints the changes as one line per attribute.
class Points final : public Command {
public:
    Points()
        : Command("points", "[--by N] [--set KEY=VALUE]... [FILE | --code CODE]",
                  "      What one attribute alone raised by N (default 1) changes: four lines,\n"
                  "      TP, LL, JG and YS, each the key and then, tab-separated, the change of\n"
                  "      PGLower PGUpper YGLower YGUpper Attack Life Spirit Stamina Load\n"
                  "      Defence DamageLower DamageUpper, with its sign (+3, 0, -1), or x where\n"
                  "      the raised sheet's calculation does not complete. Exit 1 with the\n"
                  "      message or error on stderr when the sheet itself does not complete.\n") {}

    int run(QStringList args) const override {
        QList<std::pair<QString, QString>> options;
        if (auto problem = TakeOptions(args, {u"--by"_s}, options)) return Usage(*problem);
        // Used when --by is not given. With several, each must be a whole number and the last one
        // counts.
        std::int64_t by = 1;
        for (const auto& [name, value] : options) {
            const auto number = WholeNumber(value);
            // The sign is not tested, so --by -1 is accepted and shows what taking a point away
            // would change.
            if (!number) return Usage(u"--by needs a whole number, got \"%1\""_s.arg(value));
            by = *number;
        }
        MemoryForm form(kMainFields);
        if (auto status = PrepareForm(form, kMainFields, args)) return *status;
        const PointValues values = ComputePointValues(form, by);
        // The changes are measured against the current sheet, so without its figures there is
        // nothing to compare and the reason is printed instead.
        if (!values.current.completed()) {
            Print(stderr, StopText(values.current));
            return kStopped;
        }
        for (Attribute attribute : kAttributes) {
            QString line = AttributeField(attribute).keyText();
            // raises is indexed by the Attribute value, so the order of that enum and of the array
            // must agree.
            for (const auto& change : values.raises[static_cast<std::size_t>(attribute)].change) {
                line += QLatin1Char('\t');
                // The test asks whether a change exists, not whether it is zero: an unchanged
                // figure prints 0, and x is left for a raised sheet that stops.
                line += change ? SignedChange(*change) : u"x"_s;
            }
            Print(stdout, line);
        }
        // An x in some line does not alter the exit code. Only the unraised sheet can cause
        // kStopped.
        return kCompleted;
    }
};

}  // namespace

const Command& PointsCommand() {
    static const Points command;
    return command;
}

}  // namespace lanyue::cli
