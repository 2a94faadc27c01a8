#include "core/gbk.h"

#include <algorithm>
#include <cstdint>

namespace lanyue {

namespace gbk {

namespace {

bool IsLeadByte(std::uint8_t b) { return b >= 0x81 && b <= 0xFE; }
bool IsTrailByte(std::uint8_t b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

}  // namespace

qsizetype CharLength(QByteArrayView bytes, qsizetype i) {
    const bool pair = IsLeadByte(static_cast<std::uint8_t>(bytes[i])) && i + 1 < bytes.size() &&
                      IsTrailByte(static_cast<std::uint8_t>(bytes[i + 1]));
    return pair ? 2 : 1;
}

// The decoder drops a lead byte that the input ends with instead of reporting
// it, so the caller has to find it.
bool EndsWithDanglingLeadByte(QByteArrayView bytes) {
    qsizetype i = 0;
    while (i < bytes.size() - 1) i += CharLength(bytes, i);
    return i == bytes.size() - 1 && IsLeadByte(static_cast<std::uint8_t>(bytes[i]));
}

bool IsAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char b) { return static_cast<std::uint8_t>(b) < 0x80; });
}

bool IsAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

}  // namespace gbk

QByteArrayView CutGbk(QByteArrayView bytes, qsizetype limit) {
    if (bytes.size() <= limit) return bytes;
    qsizetype i = 0;
    while (i < limit) i += gbk::CharLength(bytes, i);
    return bytes.first(i > limit ? i - 2 : i);
}

}  // namespace lanyue
