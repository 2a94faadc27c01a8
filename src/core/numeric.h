// Number conventions shared by every calculation: the text parses, the text
// formats and the rounding steps. Results have to match the game to the last
// unit, so each rule here is exact:
//   - reals are x87 extended (`Extended`, 64-bit significand) unless a formula
//     marks a value single, which `ToSingle` rounds once;
//   - every integer quantity is exact in 64 bits, and an overflow of a sum,
//     difference or product raises "Integer overflow" instead of wrapping;
//   - a division by zero, an invalid operation or a single overflow raises
//     its error, so no infinity or NaN ever reaches a result.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <exception>
#include <limits>
#include <utility>

namespace lanyue {

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the calculations need x87 extended precision (64-bit significand)");
static_assert(std::numeric_limits<float>::digits == 24 && std::numeric_limits<float>::is_iec559,
              "single precision must be IEEE binary32");

// Every calculation runs with the x87 unit in its standard state: 64-bit
// significands, rounding to nearest, every exception masked (control word
// 0x037F). Windows starts each thread at 53 bits; MinGW's start-up raises only
// the threads it creates itself, and any library may change the word again,
// which would silently shift results in the last unit. Each calculation entry
// holds one of these: it sets the standard word for its lifetime when the
// caller's differs, and puts the caller's back.
class StandardFloatingPoint {
public:
    static constexpr std::uint16_t kControlWord = 0x037F;

    StandardFloatingPoint() : saved_(ControlWord()) {
        if (saved_ != kControlWord) SetControlWord(kControlWord);
    }
    ~StandardFloatingPoint() {
        if (saved_ != kControlWord) SetControlWord(saved_);
    }
    StandardFloatingPoint(const StandardFloatingPoint&) = delete;
    StandardFloatingPoint& operator=(const StandardFloatingPoint&) = delete;

    static std::uint16_t ControlWord() {
        std::uint16_t word = 0;
        asm volatile("fnstcw %0" : "=m"(word));
        return word;
    }
    static void SetControlWord(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

private:
    std::uint16_t saved_;
};

// Every public calculation entry runs its body through this: at the standard
// word, with the caller's word given back however the body ends.
template <class Body>
decltype(auto) AtStandardPrecision(Body&& body) {
    const StandardFloatingPoint standard;
    return std::forward<Body>(body)();
}

// An error that ends the handler in which it arises; the window shows its
// message in the error box.
struct Field;

class Error : public std::exception {
public:
    explicit Error(QString message);
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

    // The field whose text did not parse; none for an error of the arithmetic.
    const Field* field() const noexcept { return field_; }
    void setField(const Field& field) noexcept { field_ = &field; }

private:
    QString message_;
    QByteArray utf8_;
    const Field* field_ = nullptr;
};

namespace errors {
inline constexpr char16_t kDivisionByZero[] = u"Floating point division by zero";
inline constexpr char16_t kInvalidOperation[] = u"Invalid floating point operation";
inline constexpr char16_t kOverflow[] = u"Floating point overflow";
inline constexpr char16_t kIntegerOverflow[] = u"Integer overflow";
}  // namespace errors

[[noreturn]] void Fail(const char16_t* message);

// The text the error box shows: the message with a full stop appended when it
// lacks one (an empty message stays empty).
QString ErrorBoxText(const QString& message);

// Whole-number parse: leading blanks, optional sign, decimal digits or
// hexadecimal digits after "$", "x", "X", "0x" or "0X", nothing after. A
// decimal value must fit 32 bits; up to eight hexadecimal digits are a 32-bit
// pattern ("$FFFFFFFF" is -1).
bool TryStrToInt(QStringView text, std::int32_t& value);
// The same, raising "'%s' is not a valid integer value" on failure.
std::int32_t StrToInt(QStringView text);
// The same, giving `fallback` on failure, for callers that ignore success.
std::int32_t StrToIntOr(QStringView text, std::int32_t fallback);

// Real parse: blanks before and after, optional sign, digits with an optional
// decimal separator (the locale's) and fraction, an optional exponent. The
// value is the nearest extended-precision number; a value beyond the extended
// range fails.
bool TryStrToFloat(QStringView text, Extended& value);
// The same, raising "'%s' is not a valid floating point value" on failure.
Extended StrToFloat(QStringView text);

// The locale's decimal separator used by the real parse and `FormatFloat`.
// Taken from the default QLocale on first use; tests pin it.
QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);

QString IntToStr(std::int64_t value);

// FormatFloat with the patterns "0.0", "0.00" (any count of zeros after the
// point, or "0" alone): the value is first taken to 18 significant digits,
// then rounded at the last shown decimal with an exact half going away from
// zero. No "-" appears on a value that shows as zero.
QString FormatFloat(QStringView pattern, Extended value);
// The same with the number of decimals given directly.
QString FormatFixed(Extended value, int decimals);

inline constexpr int kSignificantDigits = 18;
namespace detail {
// The first 18 significant digits of a positive value, correctly rounded,
// and its decimal exponent (value ≈ 0.d1…d18 × 10^exponent). The fast form
// works exactly on 128-bit integers and declines values outside its range.
bool FastSignificantDigits(Extended value, char* digits, int& exponent);
void SlowSignificantDigits(Extended value, char* digits, int& exponent);
}  // namespace detail

// Rounds to IEEE single once; "Floating point overflow" when the value is
// beyond the single range.
float ToSingle(Extended value);

// Real quotient: "Floating point division by zero" for a zero divisor, or
// "Invalid floating point operation" when the dividend is zero too.
Extended Divide(Extended dividend, Extended divisor);

// Drops the fraction toward zero; "Invalid floating point operation" when the
// result does not fit 64 bits.
std::int64_t Trunc(Extended value);

// RoundTo(x, 0): to double first, then to the nearest integer with exact
// halves going to the even neighbour.
std::int64_t Round(Extended value);

// Exact 64-bit integer arithmetic; "Integer overflow" instead of wrapping.
std::int64_t Add(std::int64_t a, std::int64_t b);
std::int64_t Sub(std::int64_t a, std::int64_t b);
std::int64_t Mul(std::int64_t a, std::int64_t b);
// Integer division truncating toward zero (-7 div 2 = -3); the divisors of the
// formulas are nonzero constants.
std::int64_t Div(std::int64_t a, std::int64_t b);

}  // namespace lanyue
