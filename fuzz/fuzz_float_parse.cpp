// The real parse on arbitrary text: never crashes, never yields an infinity
// or a NaN, and every accepted value formats and rounds without a fault.
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/numeric.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lanyue::SetDecimalSeparator(QLatin1Char('.'));
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    lanyue::Extended value = 0;
    if (!lanyue::TryStrToFloat(text, value)) return 0;
    if (!std::isfinite(value)) std::abort();
    const QString shown = lanyue::FormatFloat(u"0.00", value);
    if (shown.isEmpty()) std::abort();
    lanyue::FormatFloat(u"0.0", value);
    try {
        lanyue::ToSingle(value);
        lanyue::Trunc(value);
        lanyue::Round(value);
    } catch (const lanyue::Error&) {
    }
    return 0;
}
