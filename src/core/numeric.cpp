#include "core/numeric.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace lanyue {

Error::Error(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

void Fail(const char16_t* message) { throw Error(QString::fromUtf16(message)); }

QString ErrorBoxText(const QString& message) {
    return message.isEmpty() || message.endsWith(QLatin1Char('.')) ? message
                                                                   : message + QLatin1Char('.');
}

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

QString Quoted(const char16_t* pattern, QStringView text) {
    return QString::fromUtf16(pattern).arg(text);
}

}  // namespace

bool TryStrToInt(QStringView text, std::int32_t& value) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == u' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n) return false;

    std::uint64_t magnitude = 0;
    if (hex) {
        for (; i < n; ++i) {
            const int digit = HexValue(text[i].unicode());
            if (digit < 0) return false;
            magnitude = magnitude * 16 + static_cast<std::uint64_t>(digit);
            if (magnitude > 0xFFFFFFFFu) return false;
        }
        // Up to eight hexadecimal digits are a 32-bit pattern; the sign
        // negates that pattern with 32-bit wrap-around.
        std::uint32_t pattern = static_cast<std::uint32_t>(magnitude);
        if (negative) pattern = 0u - pattern;
        value = static_cast<std::int32_t>(pattern);
        return true;
    }
    for (; i < n; ++i) {
        if (!IsDigit(text[i].unicode())) return false;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i].unicode() - u'0');
        if (magnitude > 2147483648u) return false;
    }
    if (!negative && magnitude > 2147483647u) return false;
    value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                     : static_cast<std::int32_t>(magnitude);
    return true;
}

std::int32_t StrToInt(QStringView text) {
    std::int32_t value = 0;
    if (!TryStrToInt(text, value)) throw Error(Quoted(u"'%1' is not a valid integer value", text));
    return value;
}

std::int32_t StrToIntOr(QStringView text, std::int32_t fallback) {
    std::int32_t value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

namespace {

QChar g_decimalSeparator;
bool g_decimalSeparatorSet = false;

}  // namespace

QChar DecimalSeparator() {
    if (!g_decimalSeparatorSet) {
        const QString point = QLocale().decimalPoint();
        g_decimalSeparator = point.size() == 1 ? point.front() : QLatin1Char('.');
        g_decimalSeparatorSet = true;
    }
    return g_decimalSeparator;
}

void SetDecimalSeparator(QChar separator) {
    g_decimalSeparator = separator;
    g_decimalSeparatorSet = true;
}

bool TryStrToFloat(QStringView text, Extended& value) {
    return AtStandardPrecision([&]() -> bool {
        const QChar separator = DecimalSeparator();
        const qsizetype n = text.size();
        qsizetype i = 0;
        while (i < n && text[i] == u' ') ++i;
        qsizetype end = n;
        while (end > i && text[end - 1] == u' ') --end;

        // The text is rewritten into the C form "-12345e-8" for strtold, which
        // rounds correctly to the nearest extended value. Without a decimal point
        // the form means the same in every C locale and C library.
        std::string c;
        c.reserve(static_cast<std::size_t>(end - i) + 2);
        if (i < end && (text[i] == u'+' || text[i] == u'-')) {
            if (text[i] == u'-') c.push_back('-');
            ++i;
        }
        int digits = 0;
        for (; i < end && IsDigit(text[i].unicode()); ++i, ++digits)
            c.push_back(static_cast<char>(text[i].unicode()));
        std::int64_t exponent = 0;
        if (i < end && text[i] == separator) {
            for (++i; i < end && IsDigit(text[i].unicode()); ++i, ++digits, --exponent)
                c.push_back(static_cast<char>(text[i].unicode()));
        }
        if (digits == 0) return false;
        if (i < end && (text[i] == u'e' || text[i] == u'E')) {
            ++i;
            const bool negative = i < end && text[i] == u'-';
            if (i < end && (text[i] == u'+' || text[i] == u'-')) ++i;
            // Past a billion the exponent only says "overflow" or "zero", however
            // many digits the mantissa has; holding it there keeps the sum exact.
            constexpr std::int64_t kExponentCap = 1'000'000'000;
            std::int64_t written = 0;
            int exponentDigits = 0;
            for (; i < end && IsDigit(text[i].unicode()); ++i, ++exponentDigits)
                written = std::min(kExponentCap, written * 10 + (text[i].unicode() - u'0'));
            if (exponentDigits == 0) return false;
            exponent += negative ? -written : written;
        }
        if (i != end) return false;
        c += 'e' + std::to_string(exponent);

        errno = 0;
        char* parsedEnd = nullptr;
        const Extended parsed = std::strtold(c.c_str(), &parsedEnd);
        if (parsedEnd != c.c_str() + c.size()) return false;
        if (std::isinf(parsed) || std::isnan(parsed)) return false;  // beyond the extended range
        value = parsed;
        return true;
    });
}

Extended StrToFloat(QStringView text) {
    Extended value = 0;
    if (!TryStrToFloat(text, value))
        throw Error(Quoted(u"'%1' is not a valid floating point value", text));
    return value;
}

QString IntToStr(std::int64_t value) {
    std::array<char16_t, 24> buffer{};
    std::size_t pos = buffer.size();
    std::uint64_t magnitude =
        value < 0 ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        buffer[--pos] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) buffer[--pos] = u'-';
    return QString(reinterpret_cast<const QChar*>(buffer.data() + pos),
                   static_cast<qsizetype>(buffer.size() - pos));
}

namespace detail {

// The digits of a binary value are finite, so for values whose exponent is
// in a modest range they are generated exactly with 128-bit integers: the
// integer part, then one fraction digit per multiplication by ten.
bool FastSignificantDigits(Extended value, char* digits, int& exponent) {
    int binaryExponent = 0;
    const Extended fraction =
        std::frexp(value, &binaryExponent);  // value = fraction × 2^e, fraction in [0.5, 1)
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    const int shift = 64 - binaryExponent;  // value = mantissa / 2^shift
    if (shift < 0 || shift > 120) return false;

    __extension__ typedef unsigned __int128 U128;
    std::uint64_t integerPart = 0;
    U128 remainder = 0;
    if (shift == 0) {
        integerPart = mantissa;
    } else if (shift < 64) {
        integerPart = mantissa >> shift;
        remainder = mantissa & ((std::uint64_t{1} << shift) - 1);
    } else {
        remainder = mantissa;
    }
    const U128 mask = (U128{1} << shift) - 1;

    constexpr int kWanted = kSignificantDigits + 1;  // one more to round with
    char buffer[kWanted];
    int count = 0;
    bool sticky = false;
    exponent = 0;
    if (integerPart != 0) {
        char integerDigits[20];
        int n = 0;
        for (std::uint64_t rest = integerPart; rest != 0; rest /= 10)
            integerDigits[n++] = static_cast<char>('0' + rest % 10);
        exponent = n;
        for (int k = n - 1; k >= 0; --k) {
            if (count < kWanted)
                buffer[count++] = integerDigits[k];
            else if (integerDigits[k] != '0')
                sticky = true;
        }
    }
    while (remainder != 0 && count < kWanted) {
        remainder *= 10;
        const auto digit = static_cast<char>('0' + static_cast<int>(remainder >> shift));
        remainder &= mask;
        if (count == 0 && digit == '0') {
            --exponent;  // a leading zero of a value below 1
            continue;
        }
        buffer[count++] = digit;
    }
    if (remainder != 0) sticky = true;
    while (count < kWanted) buffer[count++] = '0';

    // Nearest at 18 digits, ties to even, as printf rounds.
    const char next = buffer[kSignificantDigits];
    const bool up =
        next > '5' || (next == '5' && (sticky || (buffer[kSignificantDigits - 1] - '0') % 2 == 1));
    std::memcpy(digits, buffer, kSignificantDigits);
    if (up) {
        int k = kSignificantDigits - 1;
        while (k >= 0 && digits[k] == '9') digits[k--] = '0';
        if (k >= 0) {
            ++digits[k];
        } else {
            digits[0] = '1';
            ++exponent;
        }
    }
    return true;
}

void SlowSignificantDigits(Extended value, char* digits, int& exponent) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17Le", value);  // "d.ddddddddddddddddde±x"
    // The point between the digits is the C locale's, which may be longer
    // than one byte: the digits are read around it.
    const char* at = text;
    digits[0] = *at++;
    while (*at != 0 && (*at < '0' || *at > '9')) ++at;
    std::memcpy(digits + 1, at, kSignificantDigits - 1);
    exponent = std::atoi(at + kSignificantDigits) + 1;
}

}  // namespace detail

QString FormatFixed(Extended value, int decimals) {
    return AtStandardPrecision([&]() -> QString {
        // 18 significant digits, correctly rounded, then a second rounding at
        // the last shown decimal where a 5 rounds away from zero: 1.125 shows as
        // 1.13 although its binary value may lie a hair below.
        std::array<char, kSignificantDigits + 1> digits{};  // one extra for a carry
        int exponent = 0;                                   // value = 0.d1d2… × 10^exponent
        bool negative = false;
        int count = 0;
        if (value != 0) {
            negative = value < 0;
            const Extended magnitude = negative ? -value : value;
            if (!detail::FastSignificantDigits(magnitude, digits.data(), exponent))
                detail::SlowSignificantDigits(magnitude, digits.data(), exponent);
            count = kSignificantDigits;
        }

        // Digits kept: those before the decimal point plus `decimals` after it.
        const int keep = exponent + decimals;
        if (count > 0) {
            if (keep < 0) {
                count = 0;
            } else if (keep < count) {
                const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
                count = keep;
                if (up) {
                    int k = count - 1;
                    while (k >= 0 && digits[static_cast<std::size_t>(k)] == '9') {
                        digits[static_cast<std::size_t>(k)] = '0';
                        --k;
                    }
                    if (k >= 0) {
                        ++digits[static_cast<std::size_t>(k)];
                    } else {
                        // All nines: the value gains a leading 1.
                        for (int m = count; m > 0; --m)
                            digits[static_cast<std::size_t>(m)] =
                                digits[static_cast<std::size_t>(m - 1)];
                        digits[0] = '1';
                        ++count;
                        ++exponent;
                    }
                }
            }
        }
        bool allZero = true;
        for (int k = 0; k < count; ++k)
            if (digits[static_cast<std::size_t>(k)] != '0') allZero = false;

        auto digitAt = [&](int position) -> char16_t {  // position 0 is the first digit
            return position >= 0 && position < count
                       ? static_cast<char16_t>(digits[static_cast<std::size_t>(position)])
                       : u'0';
        };
        QString out;
        out.reserve(std::max(exponent, 1) + decimals + 2);
        if (negative && !allZero) out += QLatin1Char('-');
        if (exponent <= 0) {
            out += QLatin1Char('0');
        } else {
            for (int p = 0; p < exponent; ++p) out += QChar(digitAt(p));
        }
        if (decimals > 0) {
            out += DecimalSeparator();
            for (int d = 0; d < decimals; ++d) out += QChar(digitAt(exponent + d));
        }
        return out;
    });
}

QString FormatFloat(QStringView pattern, Extended value) {
    // Only "0", "0.0", "0.00", … are used: at least one integer digit and a
    // fixed number of decimals.
    int decimals = 0;
    const qsizetype point = pattern.indexOf(u'.');
    if (point >= 0) decimals = static_cast<int>(pattern.size() - point - 1);
    return FormatFixed(value, decimals);
}

float ToSingle(Extended value) {
    if (std::isnan(value)) Fail(errors::kInvalidOperation);
    const float single = static_cast<float>(value);
    if (std::isinf(single)) Fail(errors::kOverflow);
    return single;
}

Extended Divide(Extended dividend, Extended divisor) {
    if (divisor == 0) Fail(dividend == 0 ? errors::kInvalidOperation : errors::kDivisionByZero);
    const Extended quotient = dividend / divisor;
    if (std::isinf(quotient)) Fail(errors::kOverflow);
    return quotient;
}

std::int64_t Trunc(Extended value) {
    // Valid when the truncated value lies in [-2^63, 2^63 - 1]; both bounds
    // below are exact in extended precision. NaN fails both tests.
    if (!(value < 9223372036854775808.0L && value > -9223372036854775809.0L))
        Fail(errors::kInvalidOperation);
    return static_cast<std::int64_t>(value);
}

std::int64_t Round(Extended value) {
    const double narrowed = static_cast<double>(value);
    if (!(narrowed < 9223372036854775808.0 && narrowed >= -9223372036854775808.0))
        Fail(errors::kInvalidOperation);
    return static_cast<std::int64_t>(std::nearbyint(narrowed));  // ties to even
}

std::int64_t Add(std::int64_t a, std::int64_t b) {
    std::int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result)) Fail(errors::kIntegerOverflow);
    return result;
}

std::int64_t Sub(std::int64_t a, std::int64_t b) {
    std::int64_t result = 0;
    if (__builtin_sub_overflow(a, b, &result)) Fail(errors::kIntegerOverflow);
    return result;
}

std::int64_t Mul(std::int64_t a, std::int64_t b) {
    std::int64_t result = 0;
    if (__builtin_mul_overflow(a, b, &result)) Fail(errors::kIntegerOverflow);
    return result;
}

std::int64_t Div(std::int64_t a, std::int64_t b) {
    if (b == 0) Fail(errors::kDivisionByZero);
    if (b == -1) return Sub(0, a);
    return a / b;
}

}  // namespace lanyue
