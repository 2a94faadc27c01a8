// lanyue-cli explain: how each of the twelve figures comes about.
#include "cli/commands/commands.h"
#include "core/analysis_text.h"
#include "core/breakdown.h"
#include "core/character_calc.h"

using namespace Qt::StringLiterals;

namespace lanyue::cli {

namespace {

// Evaluates the sheet once through ExplainSheet, which returns the figures and fills the
// breakdown, then prints one block for each figure reached.
class Explain final : public Command {
public:
    Explain()
        : Command("explain", "[--set KEY=VALUE]... [FILE | --code CODE]",
                  "      How each of the twelve figures of calc comes about: one block per\n"
                  "      figure, \"NAME = VALUE\", then its inputs and every step indented by\n"
                  "      two spaces (\"q = JG ÷ d = 0.05 → single 0.05000000075\"),\n"
                  "      naming each rounding: single, trunc, round half to even, div.\n"
                  "      Where the calculation stops: the blocks so far, the message on "
                  "stderr.\n") {}

    int run(QStringList args) const override {
        MemoryForm form(kMainFields);
        // With a status the form is not usable, so it is returned before any block is printed.
        if (auto status = PrepareForm(form, kMainFields, args)) return *status;
        Breakdown breakdown;
        const SheetEvaluation evaluation = ExplainSheet(form, breakdown);
        // figuresReached bounds the loop so that no figure beyond the stop is shown. With 5
        // reached, the figures numbered 0 to 4 are printed.
        for (int i = 0; i < evaluation.figuresReached; ++i) {
            const auto figure = static_cast<Figure>(i);
            // The blank line goes before every block but the first, so it separates blocks and
            // leaves none at the start or end.
            if (i > 0) Print(stdout, QString());
            Print(stdout, FigureName(figure) + u" = "_s + IntToStr(evaluation[figure]));
            for (const BreakdownRow& row :
                 BreakdownRows(breakdown, figure, BreakdownLanguage::English))
                Print(stdout, u"  "_s + BreakdownLine(row));
        }
        // The blocks are already on stdout at this point. A sheet that stopped adds its reason on
        // stderr and changes only the exit code.
        if (evaluation.completed()) return kCompleted;
        Print(stderr, StopText(evaluation));
        return kStopped;
    }
};

}  // namespace

const Command& ExplainCommand() {
    static const Explain command;
    return command;
}

}  // namespace lanyue::cli
