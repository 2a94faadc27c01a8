// GBK through Windows' code page 936.
#include <windows.h>

#include <cstdint>
#include <utility>

#include "core/gbk.h"

namespace lanyue {

// Code page 936 is Windows' own GBK; Qt built without ICU has no GBK codec
// there. Its strict calls agree with the two-byte characters of the rules
// in gbk.h, so only a text they refuse, or one ending in a lead byte, is taken
// apart: each character alone, an invalid lead byte as U+FFFD followed by the
// byte after it, as ICU does on other platforms.
constexpr UINT kGbkCodePage = 936;

namespace {

// Nullopt when the code page refuses the bytes.
std::optional<QString> StrictDecode(QByteArrayView bytes) {
    const int size = static_cast<int>(bytes.size());
    const int length =
        ::MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    QString text(length, Qt::Uninitialized);
    ::MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                          reinterpret_cast<wchar_t*>(text.data()), length);
    return text;
}

QString DecodeCharacter(QByteArrayView character) {
    if (character.size() == 1) {
        const auto b = static_cast<std::uint8_t>(character[0]);
        if (b < 0x80) return QString(QChar(b));
        // The two single bytes above ASCII, as ICU's GBK has them.
        if (b == 0x80) return QString(QChar(0x20AC));
        if (b == 0xFF) return QString(QChar(0xF8F5));
        return QString(QChar::ReplacementCharacter);  // a lead byte without its trail byte
    }
    return StrictDecode(character).value_or(QString(QChar::ReplacementCharacter));
}

}  // namespace

QString DecodeGbk(QByteArrayView bytes) {
    if (gbk::IsAscii(bytes)) return QString::fromLatin1(bytes);
    if (!gbk::EndsWithDanglingLeadByte(bytes)) {
        if (std::optional<QString> text = StrictDecode(bytes)) return *std::move(text);
    }
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = gbk::CharLength(bytes, i);
        text += DecodeCharacter(bytes.sliced(i, length));
        i += length;
    }
    return text;
}

std::optional<QByteArray> EncodeGbk(QStringView text) {
    if (gbk::IsAscii(text)) return text.toLatin1();
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int size = static_cast<int>(text.size());
    // No best fit: a character GBK lacks must be refused, never written as a
    // look-alike or "?".
    BOOL usedDefault = FALSE;
    const int length = ::WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide, size,
                                             nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) return std::nullopt;
    QByteArray bytes(length, Qt::Uninitialized);
    ::WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide, size, bytes.data(), length,
                          nullptr, &usedDefault);
    if (usedDefault || DecodeGbk(bytes) != text) return std::nullopt;
    return bytes;
}

}  // namespace lanyue
