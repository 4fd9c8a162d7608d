// Exact decimal numbers as typed into the text fields of the cards: read by
// one rule, added and divided without binary floating point, so that sums of
// hours such as 0.1 + 0.2 come out as 0.3 on every machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zore {

// A sign, the decimal digits of the magnitude and how many of them are
// fraction digits: value = (negative ? -1 : 1) * digits / 10^scale.
// Kept normalised (no leading zeros, no trailing fraction zeros, zero is "0"
// with scale 0 and not negative), so equal numbers compare equal field by field.
struct Decimal {
    bool negative = false;
    std::string digits = "0";
    int scale = 0;
    friend bool operator==(const Decimal&, const Decimal&) = default;
};

// Reads a number typed into a text field: blanks (spaces, tabs) around it,
// an optional sign, decimal digits with at most one decimal point or comma
// and at least one digit. Anything else ("N.A.", "", "1e3", "1 000") is no
// number.
std::optional<Decimal> ReadDecimal(std::string_view text);

Decimal operator+(const Decimal& a, const Decimal& b);

// Negative, zero or positive as a is less than, equal to or greater than b.
int Compare(const Decimal& a, const Decimal& b);

// value / divisor rounded to `places` fraction digits, halves away from zero
// (2.345 -> 2.35, -2.345 -> -2.35). The divisor must not be 0.
Decimal DivideRoundHalfUp(const Decimal& value, long divisor, int places);

// An exact running sum of numbers read by ReadDecimal's rule. While the sum
// fits 18 digits it is one integer and a scale, so adding the hours of a
// whole data set costs little more than reading them; beyond that it goes
// on in Decimal's digits.
class DecimalSum {
  public:
    // Reads `text` as ReadDecimal does and adds it; false, adding nothing,
    // when the text is no number.
    bool AddText(std::string_view text);
    void Add(const Decimal& value);
    void Add(const DecimalSum& other);

    Decimal Total() const;
    // Total() / divisor, as DivideRoundHalfUp gives it.
    Decimal DivideRoundHalfUp(long divisor, int places) const;

  private:
    bool AddSmall(std::int64_t units, int scale);

    // The sum is units_ / 10^scale_ + large_.
    std::int64_t units_ = 0;
    int scale_ = 0;
    std::optional<Decimal> large_;
};

// The number with a point, without trailing zeros or a trailing point:
// "6", "6.5", "-0.25".
std::string ToText(const Decimal& value);

}  // namespace zore
