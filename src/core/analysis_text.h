// The names a player reads in the analysis: the twelve figures (English for
// lanyue-cli, Chinese for the windows), a check box's state, and a change
// written with its sign.
// The inputs' captions are the fields' own (core/fields.h).
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <optional>

#include "core/fields.h"
#include "core/figure.h"

namespace lanyue {

// "PGLower", "Attack", "DamageUpper", ...
QString FigureName(Figure figure);
// "PG下限", "总攻", "总伤上限", ...
QString FigureLabel(Figure figure);
// The figure named `name` in FigureName's spelling.
std::optional<Figure> FigureNamed(QStringView name);

// A check box's state as a player says it: "勾选", "未勾选".
QString TickText(bool ticked);

// A settings value of a field of `table` as the player knows it: a combo
// box's index by its item ("一转"; for a list the program fills, the armour
// sets, by `filledItems` when given), a check box as ticked or not, an empty
// text as "（空）".
QString ShownSettingValue(FieldTable table, QStringView key, const QString& value,
                          const QStringList& filledItems = {});
// The same for the main window's fields.
QString ShownSettingValue(QStringView key, const QString& value);

// A change with its sign, every digit written: "+3", "0", "-1",
// "-17600000258500000000".
QString SignedChange(FigureChange change);
// after − before, exactly, with its sign.
QString SignedChange(std::int64_t before, std::int64_t after);

}  // namespace lanyue
