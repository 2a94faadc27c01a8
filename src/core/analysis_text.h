// The names a player reads in the analysis: the twelve figures (English for
// lanyue-cli, Chinese for the windows), the main window's inputs by settings
// key with the captions of their controls, and a change written with its sign.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

#include "core/character_calc.h"

namespace lanyue {

// "PGLower", "Attack", "DamageUpper", ...
QString FigureName(Figure figure);
// "PG下限", "总攻", "总伤上限", ...
QString FigureLabel(Figure figure);
// The figure named `name` in FigureName's spelling.
std::optional<Figure> FigureNamed(QStringView name);

// The Chinese caption of a main-window settings key ("LL" gives "力量",
// "WQX" "武器下限"); the key itself for one the window does not have.
QString InputLabel(QStringView key);

// B − A with its sign: "+3", "0", "-1".
QString SignedChange(std::int64_t change);

}  // namespace lanyue
