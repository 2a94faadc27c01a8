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

// The exact change from one figure value to another. Two 64-bit figures can
// lie up to 2^64 − 1 apart, one bit more than a 64-bit difference holds, so
// the change is kept as its sign and its magnitude, which never overflow.
struct FigureChange {
    int sign = 0;                 // −1, 0 or +1
    std::uint64_t magnitude = 0;  // |after − before|

    static constexpr FigureChange Between(std::int64_t before, std::int64_t after) {
        // Unsigned subtraction is exact here: the true difference lies in
        // [0, 2^64 − 1] once the larger value comes first.
        const auto b = static_cast<std::uint64_t>(before);
        const auto a = static_cast<std::uint64_t>(after);
        if (after > before) return {1, a - b};
        if (after < before) return {-1, b - a};
        return {};
    }
    friend constexpr bool operator==(const FigureChange&, const FigureChange&) = default;
};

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
