/*
 * Gathers the command objects into one fixed table and hands it out as a read-only span. The table
 * is built on the first call and lives until the program ends, so the span stays valid.
 */
#include "cli/commands/commands.h"

#include <array>

namespace lanyue::cli {

std::span<const Command* const> AllCommands() {
    // The usage text lists them in this order.
    static const std::array<const Command*, 13> commands = {
        &CalcCommand(),       &GreenCommand(),      &PointsCommand(),  &PlanCommand(),
        &ExperienceCommand(), &DurabilityCommand(), &ExplainCommand(), &CurveCommand(),
        &CompareCommand(),    &TableCommand(),      &ShareCommand(),   &ImportCommand(),
        &HistoryCommand(),
    };
    return commands;
}

}  // namespace lanyue::cli
