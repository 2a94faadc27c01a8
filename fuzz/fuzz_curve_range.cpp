// lanyue-cli's curve range "FROM..TO" on arbitrary text: never crashes; a
// range it accepts holds two whole numbers with step 1, counts its points as
// the curve does for any positive step, and its canonical text reads back to
// the same range.
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include "core/curve.h"
#include "core/numeric.h"

namespace {

// The count by plain arithmetic: whole numbers keep the span far from the
// 64-bit edges, so nothing here overflows.
std::int64_t ExpectedCount(std::int64_t from, std::int64_t to, std::int64_t step) {
    return from > to ? 0 : (to - from) / step + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<lanyue::CurveRange> range = lanyue::ParseCurveRange(text);
    if (!range) return 0;
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    if (range->step != 1 || range->from < kMin || range->from > kMax || range->to < kMin ||
        range->to > kMax) {
        std::abort();
    }
    // Every "FROM..TO" the curve accepts has FROM at most TO: exactly the
    // ranges with points.
    if ((range->from <= range->to) != (lanyue::CurvePointCount(*range) > 0)) std::abort();
    for (const std::int64_t step : {std::int64_t{1}, std::int64_t{2}, std::int64_t{7},
                                    std::int64_t{500}, kMax, std::int64_t{1} << 40}) {
        lanyue::CurveRange stepped = *range;
        stepped.step = step;
        if (lanyue::CurvePointCount(stepped) != ExpectedCount(range->from, range->to, step))
            std::abort();
    }
    for (const std::int64_t step : {std::int64_t{0}, std::int64_t{-1}, kMin}) {
        lanyue::CurveRange stepped = *range;
        stepped.step = step;
        if (lanyue::CurvePointCount(stepped) != 0) std::abort();
    }
    const std::optional<lanyue::CurveRange> again =
        lanyue::ParseCurveRange(lanyue::CurveRangeText(*range));
    if (!again || again->from != range->from || again->to != range->to || again->step != 1)
        std::abort();
    return 0;
}
