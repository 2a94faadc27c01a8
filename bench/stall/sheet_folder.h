// The player's settings folder of the stall benchmark: config.txt and
// GreenConfig.txt (so that the start reports nothing missing), a history
// of varied sheets (so that 历史's change column has texts), eight builds in
// 方案/ and eight opponents in 对手/.
#pragma once

#include <QString>

namespace lanyue::bench {

inline constexpr int kBuilds = 8;
inline constexpr int kOpponents = 8;

// Fills `folder` (created when missing); config.txt holds the newest entry's
// sheet. Raises lanyue::Error when a file cannot be written, or when the
// history read back does not hold `historyEntries` entries.
void WriteSheetFolder(const QString& folder, int historyEntries);

}  // namespace lanyue::bench
