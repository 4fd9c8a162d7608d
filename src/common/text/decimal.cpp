/*
 * Implements exact decimal arithmetic on digit strings. ReadDecimal turns typed text into a
 * normalised Decimal. operator+ and Compare first widen both operands to a common scale, then work
 * on unsigned magnitudes and handle the sign separately. DivideRoundHalfUp divides a magnitude by
 * a machine integer. DecimalSum keeps a fast path on one int64 and a scale, reading common entries
 * with ReadSmall. Whenever parsing, scaling or adding there would overflow, it falls back to the
 * Decimal routines, so the total is the same on either path.
 */
#include "common/text/decimal.h"

#include <algorithm>
#include <cstdint>

namespace zore {
namespace {

// Only space and tab count as blanks; any other whitespace, such as a newline, makes a field no
// number.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Narrows the view from both ends; no characters are copied.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Brings a number into the one form each value has.
Decimal Normalised(Decimal value) {
    std::string& d = value.digits;
    // Only fraction digits may be dropped as trailing zeros: 1.500 (digits "1500", scale 3)
    // becomes "15" with scale 1, while 100 at scale 0 keeps its zeros.
    int trailing = 0;
    while (trailing < value.scale && d.size() > static_cast<size_t>(trailing) &&
           d[d.size() - 1 - trailing] == '0')
        ++trailing;
    d.resize(d.size() - trailing);
    value.scale -= trailing;
    // Leading zeros go next; a magnitude of only zeros empties the string and becomes the default
    // Decimal, which also clears a negative sign, so -0.0 equals 0.
    const size_t first = d.find_first_not_of('0');
    d.erase(0, first == std::string::npos ? d.size() : first);
    if (d.empty()) return Decimal{};
    return value;
}

// The magnitude's digits with `scale` fraction digits (scale >= value.scale).
std::string Widened(const Decimal& value, int scale) {
    // Appends zeros, so 1.5 widened to scale 3 is "1500" and both operands line up digit for
    // digit.
    return value.digits + std::string(scale - value.scale, '0');
}

// Compares two digit strings without leading zeros as whole numbers.
int CompareMagnitudes(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // At equal length, the character order of the digits is their numeric order.
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::string AddMagnitudes(const std::string& a, const std::string& b) {
    // Adds from the last digits backwards and builds the sum reversed; the loop runs on while a
    // carry remains, so 999 + 1 gives "1000".
    std::string sum;
    sum.reserve(std::max(a.size(), b.size()) + 1);
    int carry = 0;
    for (size_t i = 0; i < a.size() || i < b.size() || carry; ++i) {
        int digit = carry;
        if (i < a.size()) digit += a[a.size() - 1 - i] - '0';
        if (i < b.size()) digit += b[b.size() - 1 - i] - '0';
        sum.push_back(static_cast<char>('0' + digit % 10));
        carry = digit / 10;
    }
    std::reverse(sum.begin(), sum.end());
    return sum;
}

// a - b for a >= b as whole numbers.
std::string SubtractMagnitudes(const std::string& a, const std::string& b) {
    // A negative digit borrows ten from the next place; the result keeps a's length, and
    // Normalised drops any leading zeros later (100 - 99 gives "001").
    std::string difference;
    difference.reserve(a.size());
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int digit = (a[a.size() - 1 - i] - '0') - borrow;
        if (i < b.size()) digit -= b[b.size() - 1 - i] - '0';
        borrow = digit < 0;
        difference.push_back(static_cast<char>('0' + digit + 10 * borrow));
    }
    std::reverse(difference.begin(), difference.end());
    return difference;
}

std::string StripLeadingZeros(std::string digits) {
    // When every digit is zero, one zero is kept, so "000" becomes "0"; an empty input also gives
    // "0".
    const size_t first = digits.find_first_not_of('0');
    digits.erase(0, first == std::string::npos ? digits.size() - 1 : first);
    return digits.empty() ? "0" : digits;
}

// floor(digits / divisor) by long division; the remainder stays below the
// divisor, so 128 bits hold every step.
std::string DivideMagnitude(const std::string& digits, std::uint64_t divisor) {
    // Each step brings the next digit into the remainder and emits one quotient digit; example:
    // "125" by 4 gives the remainders 1, 12, 5 and the digits 0, 3, 1, so "031" becomes "31".
    std::string quotient;
    quotient.reserve(digits.size());
    unsigned __int128 remainder = 0;
    for (const char c : digits) {
        remainder = remainder * 10 + static_cast<unsigned>(c - '0');
        quotient.push_back(static_cast<char>('0' + static_cast<int>(remainder / divisor)));
        remainder %= divisor;
    }
    return StripLeadingZeros(std::move(quotient));
}

}  // namespace

std::optional<Decimal> ReadDecimal(std::string_view text) {
    text = TrimBlanks(text);
    Decimal number;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        number.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Only the first point or comma splits whole from fraction; a second one lands in the fraction
    // and fails the digit check, so "1.2.3" is no number.
    const size_t separator = text.find_first_of(".,");
    std::string_view whole = text.substr(0, separator);
    std::string_view fraction =
        separator == std::string_view::npos ? std::string_view() : text.substr(separator + 1);
    const auto all_digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), IsDigit);
    };
    // Either part may be empty, as in ".5" or "5.", but not both, so a lone sign or separator is
    // rejected.
    if (whole.size() + fraction.size() == 0 || !all_digits(whole) || !all_digits(fraction))
        return std::nullopt;
    // The parts are joined and the scale records the fraction's length: "-0,50" gives digits "050"
    // at scale 2, which normalises to "5" at scale 1, negative.
    number.digits = std::string(whole) + std::string(fraction);
    number.scale = static_cast<int>(fraction.size());
    return Normalised(std::move(number));
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    const int scale = std::max(a.scale, b.scale);
    const std::string x = Widened(a, scale);
    const std::string y = Widened(b, scale);
    Decimal sum;
    sum.scale = scale;
    // Equal signs add the magnitudes; otherwise the smaller magnitude is taken from the larger one
    // and the larger operand's sign is kept: -2.5 + 1.25 is 250 - 125 at scale 2 with a's sign,
    // -1.25.
    if (a.negative == b.negative) {
        sum.negative = a.negative;
        sum.digits = AddMagnitudes(x, y);
    } else if (CompareMagnitudes(x, y) >= 0) {
        sum.negative = a.negative;
        sum.digits = SubtractMagnitudes(x, y);
    } else {
        sum.negative = b.negative;
        sum.digits = SubtractMagnitudes(y, x);
    }
    return Normalised(std::move(sum));
}

int Compare(const Decimal& a, const Decimal& b) {
    // Different signs decide at once; for two negatives the magnitude comparison is flipped, since
    // there the larger magnitude is the smaller number.
    if (a.negative != b.negative) return a.negative ? -1 : 1;
    const int scale = std::max(a.scale, b.scale);
    const int magnitude = CompareMagnitudes(Widened(a, scale), Widened(b, scale));
    return a.negative ? -magnitude : magnitude;
}

// Works on one more digit than asked for and rounds that digit: the floor of
// the truncated number divided is the floor of the exact quotient, so the
// extra digit decides the half exactly.
Decimal DivideRoundHalfUp(const Decimal& value, long divisor, int places) {
    // The divisor's magnitude is taken in unsigned arithmetic, so the most negative long converts
    // too; its sign is only used for the result's sign.
    const bool negative_divisor = divisor < 0;
    const std::uint64_t magnitude_divisor =
        negative_divisor ? 0 - static_cast<std::uint64_t>(divisor) : divisor;
    // extra is how many zeros to append, or when negative how many digits to cut, to hold places +
    // 1 fraction digits: 2.345 with places 2 gives extra 0 and digits "2345".
    const int extra = places + 1 - value.scale;
    std::string digits = value.digits;
    if (extra >= 0) {
        digits.append(extra, '0');
    } else {
        // Cutting more digits than exist truncates the value to zero.
        digits.resize(digits.size() > static_cast<size_t>(-extra) ? digits.size() + extra : 0);
        if (digits.empty()) digits = "0";
    }
    // Adding 5 to the truncated quotient and dropping its last digit rounds the magnitude half up:
    // 2345 / 1 is 2345, plus 5 is 2350, cut to "235" at scale 2, which is 2.35. Because the sign
    // is set separately, halves round away from zero.
    std::string quotient = AddMagnitudes(DivideMagnitude(digits, magnitude_divisor), "5");
    quotient.pop_back();
    Decimal result;
    result.negative = value.negative != negative_divisor;
    // A one-digit quotient empties on pop_back and stands for zero.
    result.digits = quotient.empty() ? "0" : quotient;
    result.scale = places;
    return Normalised(std::move(result));
}

std::string ToText(const Decimal& value) {
    std::string text = value.negative ? "-" : "";
    const size_t scale = static_cast<size_t>(value.scale);
    // When every digit is a fraction digit, zeros are padded after "0.", so digits "25" at scale 3
    // print as "0.025".
    if (value.digits.size() <= scale) {
        text += "0." + std::string(scale - value.digits.size(), '0') + value.digits;
        return text;
    }
    const size_t whole = value.digits.size() - scale;
    text.append(value.digits, 0, whole);
    if (scale > 0) text += "." + value.digits.substr(whole);
    return text;
}

}  // namespace zore

namespace zore {
namespace {

constexpr int kSmallDigits = 18;  // every 18-digit number fits an int64

// Repeated multiplication; callers here pass exponents of at most 18, where 10^18 still fits an
// int64.
constexpr std::int64_t PowerOfTen(int exponent) {
    std::int64_t power = 1;
    for (int i = 0; i < exponent; ++i) power *= 10;
    return power;
}

// units * 10^exponent, or nothing when it would not fit.
std::optional<std::int64_t> Scaled(std::int64_t units, int exponent) {
    // Any nonzero value times more than 10^18 exceeds an int64, so only zero survives a larger
    // exponent; otherwise the multiplication is checked for overflow.
    if (exponent > kSmallDigits) return units == 0 ? std::optional<std::int64_t>(0) : std::nullopt;
    std::int64_t result = 0;
    if (__builtin_mul_overflow(units, PowerOfTen(exponent), &result)) return std::nullopt;
    return result;
}

struct SmallNumber {
    std::int64_t units = 0;
    int scale = 0;
};

// The common case of ReadDecimal's rule, short enough for an int64: blanks,
// a sign, digits with one point or comma. Nothing for anything else, which
// ReadDecimal then judges.
std::optional<SmallNumber> ReadSmall(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    SmallNumber number;
    int digits = 0;
    bool separator = false;
    for (const char c : text) {
        if (IsDigit(c)) {
            // Stopping at 18 digits keeps units below 10^18, so units * 10 + digit cannot
            // overflow; longer entries, even ones with leading zeros, go the Decimal way.
            if (++digits > kSmallDigits) return std::nullopt;
            number.units = number.units * 10 + (c - '0');
            // Digits after the separator raise the scale: "12.50" gives units 1250 at scale 2, not
            // normalised.
            if (separator) ++number.scale;
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    if (negative) number.units = -number.units;
    return number;
}

Decimal FromSmall(std::int64_t units, int scale) {
    Decimal value;
    value.negative = units < 0;
    // The magnitude of the most negative int64 still fits an unsigned one.
    const std::uint64_t magnitude =
        value.negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    value.digits = std::to_string(magnitude);
    value.scale = scale;
    return Normalised(std::move(value));
}

}  // namespace

bool DecimalSum::AddSmall(std::int64_t units, int scale) {
    // Both numbers are scaled to the larger scale: 1.5 (15, 1) plus 0.25 (25, 2) becomes 150 + 25
    // = 175 at scale 2. On any overflow, or a scale beyond 18, it returns false and leaves the sum
    // unchanged, so the caller adds the number to large_ instead.
    const int common = std::max(scale_, scale);
    const std::optional<std::int64_t> mine = Scaled(units_, common - scale_);
    const std::optional<std::int64_t> theirs = Scaled(units, common - scale);
    std::int64_t sum = 0;
    if (!mine || !theirs || __builtin_add_overflow(*mine, *theirs, &sum) || common > kSmallDigits)
        return false;
    units_ = sum;
    scale_ = common;
    return true;
}

bool DecimalSum::AddText(std::string_view text) {
    // A number that ReadSmall reads but AddSmall cannot add still counts and is converted exactly;
    // texts ReadSmall refuses are judged by ReadDecimal alone.
    if (const std::optional<SmallNumber> small = ReadSmall(text)) {
        if (!AddSmall(small->units, small->scale)) Add(FromSmall(small->units, small->scale));
        return true;
    }
    const std::optional<Decimal> value = ReadDecimal(text);
    if (value) Add(*value);
    return value.has_value();
}

void DecimalSum::Add(const Decimal& value) {
    // The first large value is stored as it is; later ones are added with Decimal's operator+.
    large_ = large_ ? *large_ + value : value;
}

void DecimalSum::Add(const DecimalSum& other) {
    // Merges the other sum's int64 part with the same fallback AddText uses, then adds its large
    // part.
    if (!AddSmall(other.units_, other.scale_)) Add(FromSmall(other.units_, other.scale_));
    if (other.large_) Add(*other.large_);
}

Decimal DecimalSum::Total() const {
    // The int64 part converts exactly, so the total is the sum of both parts.
    const Decimal small = FromSmall(units_, scale_);
    return large_ ? *large_ + small : small;
}

Decimal DecimalSum::DivideRoundHalfUp(long divisor, int places) const {
    // The same steps as the general division, on one integer: one digit more
    // than asked for, truncated, then that digit rounded.
    const int extra = places + 1 - scale_;
    std::optional<std::int64_t> widened;
    // A negative extra drops digits by truncating division, matching the general path's
    // truncation; when more than 18 digits would be dropped, widened stays empty.
    if (extra >= 0)
        widened = Scaled(units_, extra);
    else if (-extra <= kSmallDigits)
        widened = units_ / PowerOfTen(-extra);
    // A large part, an overflow while widening, a non-positive divisor or INT64_MIN, whose
    // negation overflows, sends the work to the general division on Total().
    if (large_ || !widened || divisor <= 0 || *widened == INT64_MIN)
        return zore::DivideRoundHalfUp(Total(), divisor, places);
    const std::int64_t magnitude = *widened < 0 ? -*widened : *widened;
    // Truncating division, then + 5 and / 10, rounds the magnitude half up: units_ 2345 at scale
    // 3, divisor 1 and places 2 give (2345 + 5) / 10 = 235, which is 2.35; the sign goes back on
    // afterwards.
    const std::int64_t rounded = (magnitude / divisor + 5) / 10;
    return FromSmall(*widened < 0 ? -rounded : rounded, places);
}

}  // namespace zore
