#include "core/share_code.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <bit>
#include <limits>
#include <vector>

#include "core/gbk.h"
#include "core/numeric.h"
#include "core/settings_file.h"

using namespace Qt::StringLiterals;

namespace lanyue {

namespace {

// Crockford's base-32 digits: no I, L, O or U, which a reader takes for 1, 1,
// 0 and V.
constexpr char kDigits[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kBitsPerDigit = 5;
// «LY», the window, the version: this program writes and reads version 1.
constexpr char kMark[] = "LY";
constexpr char kVersion = '1';
constexpr qsizetype kPrefixLength = 4;
// 35 bits of SHA-256.
constexpr qsizetype kCheckDigits = 7;

// The exp-Golomb orders: a field's distance from the one before is usually
// 0 or 1; values in a sheet have a few digits; a text a few bytes.
constexpr int kGapOrder = 0;
constexpr int kCountOrder = 0;
constexpr int kNumberOrder = 4;
constexpr int kLengthOrder = 2;

char WindowLetter(ShareWindow window) { return window == ShareWindow::Main ? 'M' : 'G'; }

// A letter or digit as its upper-case ASCII form, full-width forms included;
// 0 for any other character.
char CodeCharacter(QChar c) {
    if (c.unicode() >= 0xFF00 && c.decompositionTag() == QChar::Wide) c = c.decomposition().at(0);
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z') return static_cast<char>(u - u'a' + 'A');
    if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')) return static_cast<char>(u);
    return 0;
}

int DigitValue(char c) {
    for (int i = 0; i < 32; ++i)
        if (kDigits[i] == c) return i;
    return -1;
}

class BitWriter {
public:
    void bit(bool b) { bits_.push_back(b); }
    void bits(std::uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bit(((value >> i) & 1U) != 0);
    }
    // Exp-Golomb of order k: as many zeros as `n + 2^k` has bits beyond k + 1,
    // then those bits. Every n has one form, and the form says its own end.
    void number(std::uint64_t n, int k) {
        const std::uint64_t v = n + (std::uint64_t{1} << k);
        const int width = std::bit_width(v);
        bits(0, width - k - 1);
        bits(v, width);
    }
    // Five bits a digit, the last one filled with zeros.
    QByteArray digits() const {
        QByteArray text;
        for (std::size_t i = 0; i < bits_.size(); i += kBitsPerDigit) {
            int value = 0;
            for (std::size_t j = i; j < i + kBitsPerDigit; ++j)
                value = value * 2 + (j < bits_.size() && bits_[j] ? 1 : 0);
            text += kDigits[value];
        }
        return text;
    }

private:
    std::vector<bool> bits_;
};

class BitReader {
public:
    // nullopt when a character is no digit.
    static std::optional<BitReader> FromDigits(QByteArrayView text) {
        BitReader reader;
        for (char c : text) {
            const int value = DigitValue(c);
            if (value < 0) return std::nullopt;
            for (int i = kBitsPerDigit - 1; i >= 0; --i) reader.bits_.push_back(((value >> i) & 1));
        }
        return reader;
    }

    qsizetype left() const { return static_cast<qsizetype>(bits_.size() - next_); }
    std::optional<bool> bit() {
        if (next_ >= bits_.size()) return std::nullopt;
        return bits_[next_++];
    }
    std::optional<std::uint64_t> bits(int count) {
        if (left() < count) return std::nullopt;
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i) value = value * 2 + (bits_[next_++] ? 1 : 0);
        return value;
    }
    std::optional<std::uint64_t> number(int k) {
        int zeros = 0;
        for (;;) {
            const std::optional<bool> b = bit();
            if (!b) return std::nullopt;
            if (*b) break;
            if (++zeros + k + 1 > 64) return std::nullopt;
        }
        const int width = zeros + k + 1;
        const std::optional<std::uint64_t> rest = bits(width - 1);
        if (!rest) return std::nullopt;
        const std::uint64_t v = (std::uint64_t{1} << (width - 1)) | *rest;
        return v - (std::uint64_t{1} << k);
    }
    // The digits' last bits beyond the data: fewer than a digit's, all zero.
    bool atPaddedEnd() const {
        if (left() >= kBitsPerDigit) return false;
        for (std::size_t i = next_; i < bits_.size(); ++i)
            if (bits_[i]) return false;
        return true;
    }

private:
    std::vector<bool> bits_;
    std::size_t next_ = 0;
};

QByteArray CheckDigits(QByteArrayView prefixAndBody) {
    const QByteArray hash =
        QCryptographicHash::hash(prefixAndBody, QCryptographicHash::Algorithm::Sha256);
    std::uint64_t top = 0;
    for (int i = 0; i < 8; ++i) top = top << 8 | static_cast<std::uint8_t>(hash[i]);
    BitWriter writer;
    writer.bits(top >> (64 - kCheckDigits * kBitsPerDigit), kCheckDigits * kBitsPerDigit);
    return writer.digits();
}

// A text that IntToStr writes back letter for letter travels as a number;
// "007", "+5", " 5" and "-0" travel as bytes.
std::optional<std::int64_t> CanonicalWhole(const QString& text) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok || IntToStr(value) != text) return std::nullopt;
    return value;
}

// A value: "0" and a number n ≥ 0, "10" and -n - 1 for a negative one, "11"
// and a text's GBK bytes after their count.
void PutValue(BitWriter& writer, const QString& key, const QString& text) {
    if (const std::optional<std::int64_t> whole = CanonicalWhole(text)) {
        if (*whole >= 0) {
            writer.bit(false);
            writer.number(static_cast<std::uint64_t>(*whole), kNumberOrder);
        } else {
            writer.bits(0b10, 2);
            writer.number(static_cast<std::uint64_t>(-(*whole + 1)), kNumberOrder);
        }
        return;
    }
    const QByteArray bytes = EncodeSettingsValue(key, text);
    writer.bits(0b11, 2);
    writer.number(static_cast<std::uint64_t>(bytes.size()), kLengthOrder);
    for (char byte : bytes) writer.bits(static_cast<std::uint8_t>(byte), 8);
}

struct Value {
    QString text;
    bool whole = false;
};

std::optional<Value> TakeValue(BitReader& reader) {
    const std::optional<bool> isText = reader.bit();
    if (!isText) return std::nullopt;
    if (!*isText) {
        const std::optional<std::uint64_t> n = reader.number(kNumberOrder);
        if (!n || *n > std::numeric_limits<std::int64_t>::max()) return std::nullopt;
        return Value{IntToStr(static_cast<std::int64_t>(*n)), true};
    }
    const std::optional<bool> isBytes = reader.bit();
    if (!isBytes) return std::nullopt;
    if (!*isBytes) {
        const std::optional<std::uint64_t> n = reader.number(kNumberOrder);
        if (!n || *n > std::numeric_limits<std::int64_t>::max()) return std::nullopt;
        return Value{IntToStr(-static_cast<std::int64_t>(*n) - 1), true};
    }
    const std::optional<std::uint64_t> length = reader.number(kLengthOrder);
    if (!length || *length > static_cast<std::uint64_t>(reader.left() / 8)) return std::nullopt;
    QByteArray bytes;
    for (std::uint64_t i = 0; i < *length; ++i) bytes += static_cast<char>(*reader.bits(8));
    // Only what a settings file can hold, in the one form a maker writes.
    if (bytes.contains('\r') || bytes.contains('\n') || bytes.contains('\0')) return std::nullopt;
    QString text = DecodeGbk(bytes);
    if (EncodeGbk(text) != bytes || CanonicalWhole(text)) return std::nullopt;
    return Value{std::move(text), false};
}

bool IsArmourSet(const Field& field) { return &field == &main_field::TZFY; }

// The value a field travels with; nullopt when it is the designed one (or,
// for the armour set, when no line of the list is chosen).
std::optional<QString> TravellingValue(const Field& field, const FormValues& values,
                                       const QStringList& armourSets) {
    if (IsArmourSet(field)) {
        const int index = values.comboIndex(field.controlName());
        if (index < 0 || index >= armourSets.size()) return std::nullopt;
        return armourSets[index];
    }
    QString value = ControlSettingsValue(values, {field.controlName(), field.kind});
    if (value == field.designedText()) return std::nullopt;
    return value;
}

// The settings value a code's entry stands for, nullopt when the entry is
// not the one a maker writes for this field.
std::optional<QString> EntryValue(const Field& field, BitReader& reader) {
    if (field.kind == SettingsKind::CheckBox) return field.designedText() == u"1" ? u"0"_s : u"1"_s;
    const std::optional<Value> value = TakeValue(reader);
    if (!value) return std::nullopt;
    if (IsArmourSet(field)) return value->text;
    if (value->text == field.designedText()) return std::nullopt;
    if (field.kind == SettingsKind::ComboBox) {
        const qsizetype items = field.comboItems().size();
        const std::int64_t index = value->whole ? value->text.toLongLong() : -2;
        if (index < -1 || index >= items) return std::nullopt;
    }
    return value->text;
}

struct Decoded {
    QList<std::pair<QString, QString>> entries;
    std::optional<QString> armourSet;
};

std::optional<Decoded> DecodeBody(ShareWindow window, QByteArrayView body,
                                  const QStringList& armourSets) {
    std::optional<BitReader> reader = BitReader::FromDigits(body);
    if (!reader) return std::nullopt;
    const FieldTable fields = ShareFields(window);
    Decoded decoded;
    for (const Field* field : fields)
        decoded.entries.append({field->keyText(), field->designedText()});
    const std::optional<std::uint64_t> count = reader->number(kCountOrder);
    if (!count || *count > fields.size()) return std::nullopt;
    std::uint64_t next = 0;
    for (std::uint64_t i = 0; i < *count; ++i) {
        const std::optional<std::uint64_t> gap = reader->number(kGapOrder);
        if (!gap || *gap >= fields.size() - next) return std::nullopt;
        const std::size_t index = next + *gap;
        next = index + 1;
        const Field& field = *fields[index];
        std::optional<QString> value = EntryValue(field, *reader);
        if (!value) return std::nullopt;
        if (IsArmourSet(field)) {
            decoded.armourSet = *value;
            value = QString::number(armourSets.indexOf(*decoded.armourSet));
        }
        decoded.entries[static_cast<qsizetype>(index)].second = *value;
    }
    if (!reader->atPaddedEnd()) return std::nullopt;
    return decoded;
}

// Reads one code found by FindShareCode.
ShareCodeReading ReadFound(QStringView text, ShareCodeSpan span, ShareWindow window,
                           const QStringList& armourSets) {
    ShareCodeReading reading;
    reading.span = span;
    QByteArray code;
    for (QChar c : text.sliced(span.start, span.length)) code += CodeCharacter(c);
    if (code[3] != kVersion) {
        reading.fault = ShareCodeFault::NewerVersion;
        return reading;
    }
    const qsizetype bodyLength = code.size() - kPrefixLength - kCheckDigits;
    if (bodyLength < 1 || CheckDigits(code.first(code.size() - kCheckDigits)) !=
                              code.sliced(code.size() - kCheckDigits)) {
        reading.fault = ShareCodeFault::Damaged;
        return reading;
    }
    if (code[2] != WindowLetter(window)) {
        reading.fault = ShareCodeFault::OtherWindow;
        return reading;
    }
    std::optional<Decoded> decoded =
        DecodeBody(window, code.sliced(kPrefixLength, bodyLength), armourSets);
    if (!decoded) {
        reading.fault = ShareCodeFault::Damaged;
        return reading;
    }
    reading.entries = std::move(decoded->entries);
    reading.armourSet = std::move(decoded->armourSet);
    return reading;
}

}  // namespace

FieldTable ShareFields(ShareWindow window) {
    return window == ShareWindow::Main ? FieldTable(kMainFields) : FieldTable(kGreenFields);
}

ShareWindow ShareWindowOf(FieldTable table) {
    return table.data() == kGreenFields.data() ? ShareWindow::Green : ShareWindow::Main;
}

QString MakeShareCode(ShareWindow window, const FormValues& values, const QStringList& armourSets) {
    const FieldTable fields = ShareFields(window);
    QList<std::pair<std::size_t, QString>> carried;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (std::optional<QString> value = TravellingValue(*fields[i], values, armourSets))
            carried.append({i, *std::move(value)});
    }
    // The fields that travel, each after its distance from the one before.
    BitWriter writer;
    writer.number(static_cast<std::uint64_t>(carried.size()), kCountOrder);
    std::size_t next = 0;
    for (const auto& [index, value] : carried) {
        writer.number(index - next, kGapOrder);
        next = index + 1;
        if (fields[index]->kind == SettingsKind::CheckBox) continue;
        const Field& field = *fields[index];
        QString refusal;
        try {
            PutValue(writer, field.keyText(), value);
            // An input cut by the load would compute otherwise; a text the
            // program writes (the experience) is never read back by a
            // calculation, and the armour set travels as its set list line.
            if (field.parse != ParseRule::Text && !IsArmourSet(field) &&
                EncodeSettingsValue(field.keyText(), value).size() > kSettingsValueBytes)
                refusal = u"%1的值超过 %2 个字节，设置文件存不下"_s.arg(field.captionText())
                              .arg(kSettingsValueBytes);
        } catch (const Error&) {
            refusal = u"%1中有无法保存的字符"_s.arg(field.captionText());
        }
        if (!refusal.isEmpty()) {
            Error error(refusal);
            error.setField(field);  // so that a window can name it
            throw error;
        }
    }
    QByteArray code = QByteArray(kMark) + WindowLetter(window) + kVersion + writer.digits();
    code += CheckDigits(code);
    return QString::fromLatin1(code);
}

std::optional<ShareCodeSpan> FindShareCode(QStringView text, qsizetype from) {
    const auto at = [&text](qsizetype i) { return i < text.size() ? CodeCharacter(text[i]) : 0; };
    for (qsizetype i = std::max<qsizetype>(from, 0); i + kPrefixLength <= text.size(); ++i) {
        if (at(i) != kMark[0] || at(i + 1) != kMark[1]) continue;
        if (i > 0 && at(i - 1) != 0) continue;
        const char letter = at(i + 2);
        const char version = at(i + 3);
        if ((letter != 'M' && letter != 'G') || version < '1' || version > '9') continue;
        qsizetype end = i + kPrefixLength;
        while (at(end) != 0) ++end;
        return ShareCodeSpan{i, end - i};
    }
    return std::nullopt;
}

ShareCodeReading ReadShareCode(QStringView text, ShareWindow window,
                               const QStringList& armourSets) {
    std::optional<ShareCodeReading> first;
    for (std::optional<ShareCodeSpan> span = FindShareCode(text); span;
         span = FindShareCode(text, span->start + span->length)) {
        ShareCodeReading reading = ReadFound(text, *span, window, armourSets);
        if (reading.ok()) return reading;
        if (!first) first = std::move(reading);
    }
    if (first) return *std::move(first);
    ShareCodeReading none;
    none.fault = ShareCodeFault::NoCode;
    return none;
}

QString ShareCodeFaultText(ShareCodeFault fault, ShareWindow window) {
    switch (fault) {
        case ShareCodeFault::NoCode:
            return u"没有找到配置口令"_s;
        case ShareCodeFault::Damaged:
            return u"配置口令已损坏，请重新复制完整的口令"_s;
        case ShareCodeFault::OtherWindow:
            return window == ShareWindow::Main ? u"这是绿武计算的配置口令，请在绿武计算中导入"_s
                                               : u"这是主窗口的配置口令，请在主窗口中导入"_s;
        case ShareCodeFault::NewerVersion:
            return u"这个配置口令来自更新版本的澜岳属性计算，请先升级"_s;
    }
    return QString();
}

}  // namespace lanyue
