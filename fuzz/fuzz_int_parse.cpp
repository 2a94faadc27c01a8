// The whole-number parse on arbitrary text: never crashes, and whatever it
// accepts prints back to a text that parses to the same value.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "core/numeric.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::int32_t value = 0;
    if (lanyue::TryStrToInt(text, value)) {
        std::int32_t again = 0;
        if (!lanyue::TryStrToInt(lanyue::IntToStr(value), again) || again != value) std::abort();
    } else {
        try {
            lanyue::StrToInt(text);
            std::abort();
        } catch (const lanyue::Error&) {
        }
    }
    return 0;
}
