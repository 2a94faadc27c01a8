// The free attribute points shown beside the level: the points granted by
// level, enlightenment and rebirth tier less those spent on the four
// attributes. Unparsable texts count as 0, so this never fails.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

namespace lanyue {

struct AttributeBudgetInput {
    QStringView level;          // edDJ
    QStringView enlightenment;  // edCW
    int rebirthIndex = -1;      // cmbZS: 0 "未转", 1 "一转", 2 "二转", -1 none
    QStringView TP, LL, JG, YS;
};

struct AttributeBudget {
    std::int64_t freePoints = 0;
    QString freePointsText;         // the text of edSXD
    int enlightenmentMaximum = 20;  // the maximum of udCW
};

AttributeBudget ComputeAttributeBudget(const AttributeBudgetInput& input);

}  // namespace lanyue
