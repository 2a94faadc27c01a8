// GBK, the code page of settings files and the armour set list: text to bytes
// and back, and the cut that counts bytes.
//
// The conversion has two platform halves: ICU's GBK through Qt
// (gbk_icu.cpp) and Windows' code page 936 (gbk_windows.cpp). Both follow the
// byte rules below, so the two agree on every text a settings file can hold.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace lanyue {

// GBK bytes into text; invalid bytes, a dangling lead byte included, become U+FFFD.
QString DecodeGbk(QByteArrayView bytes);
// Text into GBK bytes; nullopt when a character has no GBK form.
std::optional<QByteArray> EncodeGbk(QStringView text);
// At most `limit` bytes, without the lead byte of a two-byte character that
// the cut splits.
QByteArrayView CutGbk(QByteArrayView bytes, qsizetype limit);

// The byte rules the two halves share; nothing else needs them.
namespace gbk {

// The length of the character at `i`: a lead byte followed by a trail byte is
// one two-byte character; every other byte stands alone (ASCII, 0x80, 0xFF,
// or an invalid byte).
qsizetype CharLength(QByteArrayView bytes, qsizetype i);
// Whether the last character is a lead byte without its trail byte.
bool EndsWithDanglingLeadByte(QByteArrayView bytes);
// Bytes below 0x80 are ASCII in GBK and never part of a two-byte character
// when they start one, so a text of them alone needs no codec.
bool IsAscii(QByteArrayView bytes);
bool IsAscii(QStringView text);

}  // namespace gbk

}  // namespace lanyue
