// lanyue-cli calc: one press of the main window's "计算".
#include "cli/commands/commands.h"
#include "core/character_calc.h"

namespace lanyue::cli {

namespace {

// Runs one calculation over a form held in memory. PrepareForm fills it from the arguments,
// RunCharacterCalculation writes into a RecordedOutput, and the recording is printed once the run
// is over.
class Calc final : public Command {
public:
    Calc()
        : Command("calc", "[--set KEY=VALUE]... [FILE | --code CODE]",
                  "      One press of the main window's calculation. Starts from the built-in\n"
                  "      values, loads FILE (a settings file) when given, applies each --set\n"
                  "      (KEY a main-window settings key such as DJ, TP or XZ), and prints the\n"
                  "      result log lines. Message boxes and errors go to stderr.\n") {}

    int run(QStringList args) const override {
        MemoryForm form(kMainFields);
        // A status here means the form could not be built, so it becomes the exit code and nothing
        // is calculated.
        if (auto status = PrepareForm(form, kMainFields, args)) return *status;
        RecordedOutput output;
        CalcOutcome outcome = CalcOutcome::Stopped;
        // An Error is kept, not printed at once, so the log lines and messages recorded before the
        // throw still come out ahead of it.
        std::optional<QString> error;
        try {
            outcome = RunCharacterCalculation(form, output);
        } catch (const Error& e) {
            error = e.message();
        }
        for (const QString& entry : output.log) Print(stdout, LogEntryText(entry));
        for (const QString& message : output.messages) Print(stderr, message);
        if (error) {
            Print(stderr, ErrorBoxText(*error));
            return kStopped;
        }
        // A run can stop without throwing, so the outcome decides the exit code here.
        return outcome == CalcOutcome::Completed ? kCompleted : kStopped;
    }
};

}  // namespace

const Command& CalcCommand() {
    static const Calc command;
    return command;
}

}  // namespace lanyue::cli
