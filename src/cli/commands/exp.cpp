// lanyue-cli exp: the experience of one durability point at a weapon level.
#include "cli/commands/commands.h"
#include "core/green_calc.h"
#include "core/numeric.h"

using namespace Qt::StringLiterals;

namespace lanyue::cli {

namespace {

// Passes its one or two numbers straight to DurabilityExperience and prints the text of the
// result, without a form.
class Experience final : public Command {
public:
    Experience()
        : Command("exp", "LEVEL [PHOENIX]",
                  "      Experience of one durability point at LEVEL, with the phoenix\n"
                  "      feather percentage PHOENIX when given.\n") {}

    int run(QStringList args) const override {
        if (args.isEmpty() || args.size() > 2) return Usage(u"exp needs LEVEL [PHOENIX]"_s);
        // Only a double dash marks an option, so an argument such as -5 goes on to be read as a
        // number.
        for (const QString& arg : args)
            if (arg.startsWith(u"--")) return Usage(u"unknown option %1"_s.arg(arg));
        // The presence of the second argument counts, not its value: "exp 50 0" passes true with
        // 0, "exp 50" passes false.
        const bool phoenix = args.size() == 2;
        // Text that is not a number is taken as 0 and does not end in a usage error.
        const ExperienceResult result = DurabilityExperience(StrToIntOr(args[0], 0), phoenix,
                                                             phoenix ? StrToIntOr(args[1], 0) : 0);
        Print(stdout, result.text);
        return kCompleted;
    }
};

}  // namespace

const Command& ExperienceCommand() {
    static const Experience command;
    return command;
}

}  // namespace lanyue::cli
