// Any bytes as lanyue.ini: reading never fails, what it reads is always
// usable (a zoom on the steps, places with a sane size), and writing the
// settings out and reading them back gives the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/display_settings.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lanyue;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const DisplaySettings read = ParseDisplaySettings(bytes);
    Check(IsZoomStep(read.zoom));
    Check(read.theme == ThemeChoice::Light || read.theme == ThemeChoice::Dark ||
          read.theme == ThemeChoice::System);
    for (auto it = read.places.cbegin(); it != read.places.cend(); ++it) {
        Check(!it.key().isEmpty());
        Check(it.value().width() > 0 && it.value().height() > 0);
    }
    Check(ParseDisplaySettings(DisplaySettingsText(read)) == read);
    return 0;
}
