// lanyue-cli's commands, one class each in this folder.
#pragma once

#include "cli/command.h"

namespace lanyue::cli {

// CalcCommand and its like return a function-local static, built on first use, so the reference
// outlives its callers. A new command also needs a place in the AllCommands array and its count
// raised.
const Command& CalcCommand();
const Command& GreenCommand();
const Command& PointsCommand();
const Command& PlanCommand();
const Command& ExperienceCommand();
const Command& DurabilityCommand();
const Command& ExplainCommand();
const Command& CurveCommand();
const Command& CompareCommand();
const Command& ShareCommand();
const Command& ImportCommand();
const Command& TableCommand();
const Command& HistoryCommand();

}  // namespace lanyue::cli
