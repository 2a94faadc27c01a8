// The names a player reads in the analysis: the twelve figures (English for
// lanyue-cli, Chinese for the windows), a check box's state, and a change
// written with its sign.
// The inputs' captions are the fields' own (core/fields.h).
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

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

// B − A with its sign: "+3", "0", "-1".
QString SignedChange(std::int64_t change);

}  // namespace lanyue
