#include "cli/commands/commands.h"

#include <array>

namespace lanyue::cli {

std::span<const Command* const> AllCommands() {
    // The usage text lists them in this order.
    static const std::array<const Command*, 9> commands = {
        &CalcCommand(),    &GreenCommand(),      &PointsCommand(),
        &PlanCommand(),    &ExperienceCommand(), &DurabilityCommand(),
        &ExplainCommand(), &CurveCommand(),      &CompareCommand(),
    };
    return commands;
}

}  // namespace lanyue::cli
