// lanyue-cli durability: the durability spent from level 9 to 99.
#include "cli/commands/commands.h"
#include "core/green_calc.h"
#include "core/numeric.h"

using namespace Qt::StringLiterals;

namespace lanyue::cli {

namespace {

// Prints one number that depends on no form and no settings file.
class Durability final : public Command {
public:
    Durability() : Command("durability", "", "      Durability spent from level 9 to 99.\n") {}

    int run(QStringList args) const override {
        // Options are refused as well, so a --set given here is not silently ignored.
        if (!args.isEmpty()) return Usage(u"durability takes no arguments"_s);
        // The pattern asks for two decimals, for whole values too.
        Print(stdout, FormatFloat(u"0.00", TotalDurability()));
        return kCompleted;
    }
};

}  // namespace

const Command& DurabilityCommand() {
    static const Durability command;
    return command;
}

}  // namespace lanyue::cli
