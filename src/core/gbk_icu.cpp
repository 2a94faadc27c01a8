// GBK through ICU, Qt's codec on every platform but Windows.
#include <QStringDecoder>
#include <QStringEncoder>

#include "core/gbk.h"
#include "core/numeric.h"

using namespace Qt::StringLiterals;

namespace lanyue {

namespace {

[[noreturn]] void FailNoCodec() { throw Error(u"The GBK text encoding is not available"_s); }

}  // namespace

// Opening the codec is far dearer than converting a short value, so each
// direction keeps one stateless converter for the whole run (the program has
// one thread). Its error flag sticks once raised, so it is never consulted.
QString DecodeGbk(QByteArrayView bytes) {
    if (gbk::IsAscii(bytes)) return QString::fromLatin1(bytes);
    static QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) FailNoCodec();
    QString text = decoder.decode(bytes);
    if (gbk::EndsWithDanglingLeadByte(bytes)) text.append(QChar::ReplacementCharacter);
    return text;
}

std::optional<QByteArray> EncodeGbk(QStringView text) {
    if (gbk::IsAscii(text)) return text.toLatin1();
    static QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) FailNoCodec();
    QByteArray bytes = encoder.encode(text);
    // A character without a GBK form comes out as "?": only a text that
    // decodes back to itself is held faithfully.
    if (DecodeGbk(bytes) != text) return std::nullopt;
    return bytes;
}

}  // namespace lanyue
