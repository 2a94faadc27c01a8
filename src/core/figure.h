// The twelve figures of a sheet in their fixed order, sets of them, and the
// roundings that end a real step of their calculation. The calculation, its
// breakdown and the analysis all speak in these.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lanyue {

enum class Figure {
    PGLower,
    PGUpper,
    YGLower,
    YGUpper,
    Attack,   // 总攻
    Life,     // 生命
    Spirit,   // 精气
    Stamina,  // 体力
    Load,     // 负重
    Defence,  // 防御
    DamageLower,
    DamageUpper,  // the two numbers of the "总伤：" line
};
inline constexpr int kFigureCount = 12;
using SheetFigures = std::array<std::int64_t, kFigureCount>;

constexpr std::size_t FigureIndex(Figure figure) { return static_cast<std::size_t>(figure); }

// The figures a step feeds, one bit each.
using FigureSet = std::uint16_t;
constexpr FigureSet FiguresOf(Figure figure) {
    return FigureSet(1u << static_cast<unsigned>(figure));
}
constexpr FigureSet FiguresOf(Figure a, Figure b) { return FiguresOf(a) | FiguresOf(b); }

// The rounding that ends a real step.
enum class Rounding : std::uint8_t {
    None,           // kept at extended precision
    Single,         // to IEEE single, nearest even
    Trunc,          // to a whole number toward zero
    RoundHalfEven,  // RoundTo(x, 0): to double, then nearest, halves to even
};

}  // namespace lanyue
