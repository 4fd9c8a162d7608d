/*
 * Converts between calendar dates, day numbers and date texts laid out by a mask, where the first
 * run of d, m and y letters (either case) holds day, month and year and every other character
 * stands as it is. Day numbers count from 1 January 1600 as day 0. DateReader locates the runs
 * once and reads texts; ToDayNumber and FromDayNumber convert both ways; FormatDate writes fields
 * back. Today reads the clock unless SetTodayOverride has set a day, which stays until cleared.
 */
#include "common/text/dates.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace zore {
namespace {

// Only this many characters of a mask or a date text are ever looked at.
constexpr std::size_t kMaxDateText = 20;

// Two-digit years are widened by ExpandTwoDigitYear before these bounds are checked, so 24 passes
// as 2024.
constexpr int kFirstYear = 1600;
constexpr int kLastYear = 3999;

// When set, Today returns this day instead of reading the clock.
std::optional<DayNumber> g_today_override;

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLowerAscii(char c) {
    return c >= 'a' && c <= 'z';
}

// True when the mask character is the field letter (given in lower case) in
// either case.
bool IsFieldLetter(char mask_char, char letter) {
    return LowerAscii(mask_char) == letter;
}

std::string_view Cut(std::string_view s) {
    return s.substr(0, kMaxDateText);
}

int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') {
        v = c - '0';
    } else if (base == 16 && LowerAscii(c) >= 'a' && LowerAscii(c) <= 'f') {
        v = LowerAscii(c) - 'a' + 10;
    }
    return v < base ? v : -1;
}

int ClampToInt(long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Writes `value` into the run of `letter` in `out` (a copy of `mask`).
void WriteField(std::string_view mask, std::string& out, char letter, int value) {
    const char upper = static_cast<char>(letter - 'a' + 'A');
    std::size_t start = mask.find(letter);
    if (start == std::string_view::npos) start = mask.find(upper);
    if (start == std::string_view::npos) return;
    std::size_t last = start;
    while (last + 1 < mask.size() && IsFieldLetter(mask[last + 1], letter)) ++last;

    // Example: under "dd.mm.yyyy" year 2024 fills positions 6..9 with "2024"; under "dd.mm.yy"
    // only "24" is kept. A short value is padded by case: day 5 under "dd" gives "05", under "DD"
    // gives " 5". Only the first run found is written, lower case searched first.
    const std::string digits = std::to_string(value);
    std::size_t remaining = digits.size();
    // Right-aligned, leftwards from the end of the run for as long as the
    // mask holds the letter; surplus leading digits are dropped.
    for (std::size_t i = last + 1; i-- > 0 && IsFieldLetter(mask[i], letter);) {
        if (remaining > 0) {
            out[i] = digits[--remaining];
        } else {
            out[i] = IsLowerAscii(mask[i]) ? '0' : ' ';
        }
    }
}

}  // namespace

// 0..68 become 2000..2068 and 69..99 become 1969..1999; any other value, negatives included, is
// returned unchanged.
int ExpandTwoDigitYear(int year) {
    if (year >= 0 && year <= 68) return year + 2000;
    if (year >= 69 && year <= 99) return year + 1900;
    return year;
}

bool IsLeapYear(int year) {
    return year % 4 == 0 && year % 4000 != 0 && (year % 100 != 0 || year % 400 == 0);
}

// Widens a two-digit year first, so February of year 0 counts as 2000 and has 29 days; a month
// outside 1..12 gives 0, which makes IsValidDate fail.
int DaysInMonth(int month, int year) {
    year = ExpandTwoDigitYear(year);
    switch (month) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12:
            return 31;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        case 2:
            return IsLeapYear(year) ? 29 : 28;
        default:
            return 0;
    }
}

bool IsValidDate(int day, int month, int year) {
    year = ExpandTwoDigitYear(year);
    return day >= 1 && year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 &&
           day <= DaysInMonth(month, year);
}

// kNoDate for an invalid date. 1 January 1600 is day 0 and 29 February 1600 day 59; from March the
// formula adds century, four-year and month blocks, so 1 March 1600 (y 0, m 0) gives 0 + 0 + 2/5 +
// 1 + 59 = 60.
DayNumber ToDayNumber(int day, int month, int year) {
    year = ExpandTwoDigitYear(year);
    if (!IsValidDate(day, month, year)) return kNoDate;
    // January and February 1600 lie before the first March-based year.
    if (year == kFirstYear && month == 1) return day - 1;
    if (year == kFirstYear && month == 2) return day + 30;
    // Count years from March so that the leap day ends the year.
    int m;
    int y;
    if (month > 2) {
        m = month - 3;
        y = year - kFirstYear;
    } else {
        m = month + 9;
        y = year - kFirstYear - 1;
    }
    return (1461 * (y % 100)) / 4 + (146097 * (y / 100)) / 4 + (153 * m + 2) / 5 + day + 59;
}

// Days 0..59 fall in January and February 1600; later ones split into 146097-day centuries and
// 1461-day four-year blocks from March. Day 60 traces to t 3, k 3, e 2, month index 0 and day 1: 1
// March 1600.
CalendarDate FromDayNumber(DayNumber n) {
    if (n == kNoDate) return {};
    if (n <= 30) return {n + 1, 1, kFirstYear};
    if (n <= 59) return {n - 30, 2, kFirstYear};
    // 64-bit intermediates: the products overflow 32 bits for huge counts.
    const std::int64_t t = 4 * (std::int64_t{n} - 59) - 1;
    const std::int64_t centuries = t / 146097;
    const std::int64_t rest = t % 146097;
    const std::int64_t k = 4 * (rest / 4) + 3;
    std::int64_t year = k / 1461 + 100 * centuries;
    const std::int64_t e = 5 * ((k % 1461 + 4) / 4) - 3;
    std::int64_t month = e / 153;
    const std::int64_t day = (e % 153 + 5) / 5;
    // Indexes 10 and 11 are January and February of the next calendar year.
    if (month < 10) {
        month += 3;
    } else {
        month -= 9;
        year += 1;
    }
    year += kFirstYear;
    return {static_cast<int>(day), static_cast<int>(month), static_cast<int>(year)};
}

// Blanks anywhere are dropped, then an optional sign and an optional '$' for hexadecimal are read.
// No digits, or any character not a digit of the base (even after saturating), gives 0; past the
// range gives LONG_MIN or LONG_MAX. "- $1F" gives -31.
long ParseFieldNumber(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        if (c != ' ') s.push_back(c);
    }
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    }
    if (i == s.size()) return 0;

    // Accumulate the magnitude on the negative side, where long reaches
    // furthest, and saturate instead of overflowing.
    long value = 0;
    bool saturated = false;
    for (; i < s.size(); ++i) {
        const int digit = DigitValue(s[i], base);
        if (digit < 0) return 0;
        if (saturated) continue;
        if (value < (LONG_MIN + digit) / base) {
            saturated = true;
        } else {
            value = value * base - digit;
        }
    }
    if (negative) return saturated ? LONG_MIN : value;
    // A positive LONG_MIN magnitude cannot be negated into a long, so it saturates to LONG_MAX.
    if (saturated || value == LONG_MIN) return LONG_MAX;
    return -value;
}

std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

ParsedDate ParseDateText(std::string_view mask, std::string_view text) {
    return DateReader(mask).Parse(text);
}

DayNumber TextToDayNumber(std::string_view mask, std::string_view text) {
    return DateReader(mask).DayOf(text);
}

// Only the first 20 mask characters and the first run of each letter count. A letter the mask
// lacks leaves a run of length 0, read as 0, so a mask without a d or m run never yields a valid
// date.
DateReader::DateReader(std::string_view mask) {
    mask = Cut(mask);
    size_ = mask.size();
    const auto find_run = [mask](char letter) {
        Run run;
        std::size_t pos = 0;
        while (pos < mask.size() && !IsFieldLetter(mask[pos], letter)) ++pos;
        if (pos == mask.size()) return run;
        run.start = pos;
        while (pos < mask.size() && IsFieldLetter(mask[pos], letter)) ++pos;
        run.length = pos - run.start;
        return run;
    };
    day_ = find_run('d');
    month_ = find_run('m');
    year_ = find_run('y');
}

// A field of plain digits is read at once; anything else (blanks, a sign,
// '$' and hexadecimal digits) the way every numeric field is read.
int DateReader::ReadRun(std::string_view text, Run run) const {
    if (run.length == 0) return 0;
    const std::string_view field = text.substr(run.start, run.length);
    constexpr std::size_t kDigitsThatFitInt = 9;
    // Nine digits cannot pass INT_MAX, so plain digits are summed directly; anything else, such as
    // " 7" or "$1F", falls back to ParseFieldNumber clamped to int.
    if (field.size() <= kDigitsThatFitInt) {
        int value = 0;
        std::size_t digits = 0;
        for (; digits < field.size() && field[digits] >= '0' && field[digits] <= '9'; ++digits)
            value = value * 10 + (field[digits] - '0');
        if (digits == field.size()) return value;
    }
    return ClampToInt(ParseFieldNumber(field));
}

CalendarDate DateReader::Fields(std::string_view text) const {
    text = Cut(text);
    CalendarDate date;
    // A text whose length, after the 20-character cut, differs from the mask's is not read at all.
    if (text.size() == size_) {
        date.month = ReadRun(text, month_);
        date.day = ReadRun(text, day_);
        date.year = ReadRun(text, year_);
    }
    date.year = ExpandTwoDigitYear(date.year);
    return date;
}

ParsedDate DateReader::Parse(std::string_view text) const {
    ParsedDate parsed;
    parsed.date = Fields(text);
    parsed.valid = IsValidDate(parsed.date.day, parsed.date.month, parsed.date.year);
    return parsed;
}

DayNumber DateReader::DayOf(std::string_view text) const {
    // ToDayNumber checks the date itself.
    const CalendarDate date = Fields(text);
    return ToDayNumber(date.day, date.month, date.year);
}

DayNumber RememberingDateReader::DayOf(std::string_view text) {
    // A text of another length than the mask's reads as no date.
    if (text.size() != reader_.size() || text.size() > sizeof(std::uint64_t))
        return reader_.DayOf(text);
    // Each cached text has the mask's length, at most eight bytes, so the zero-filled key
    // identifies it exactly. The top six bits of a Fibonacci hash pick one of 64 slots; another
    // text landing there replaces the entry, and a slot holding kNotRemembered is always
    // recomputed.
    std::uint64_t key = 0;
    std::memcpy(&key, text.data(), text.size());
    constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15;  // Fibonacci hashing
    Remembered& slot = remembered_[(key * kSpread) >> 58];
    static_assert(kRememberedSlots == 64);
    if (slot.day == kNotRemembered || slot.text != key) slot = {key, reader_.DayOf(text)};
    return slot.day;
}

std::string FormatDate(std::string_view mask, int day, int month, int year) {
    mask = Cut(mask);
    std::string out(mask);
    WriteField(mask, out, 'm', month);
    WriteField(mask, out, 'd', day);
    WriteField(mask, out, 'y', year);
    return out;
}

std::string DayNumberToText(std::string_view mask, DayNumber n) {
    // No date blanks the field letters and keeps the rest: "dd.mm.yyyy" gives "  .  .    ".
    if (n == kNoDate) {
        std::string out(Cut(mask));
        for (char& c : out) {
            const char lower = LowerAscii(c);
            if (lower == 'd' || lower == 'm' || lower == 'y') c = ' ';
        }
        return out;
    }
    const CalendarDate date = FromDayNumber(n);
    return FormatDate(mask, date.day, date.month, date.year);
}

std::optional<CalendarDate> ParseIsoDate(std::string_view text) {
    constexpr std::size_t kDigitPlaces[] = {0, 1, 2, 3, 5, 6, 8, 9};
    // Only ten characters shaped YYYY-MM-DD pass; "2024-02-30" passes the shape but fails
    // IsValidDate.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (const std::size_t i : kDigitPlaces)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const auto number = [text](std::size_t start, std::size_t length) {
        int value = 0;
        for (std::size_t i = start; i < start + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const CalendarDate date{number(8, 2), number(5, 2), number(0, 4)};
    // Checked before IsValidDate, which would take a year of two digits or
    // less ("0099") for a short one.
    if (date.year < kFirstYear || !IsValidDate(date.day, date.month, date.year))
        return std::nullopt;
    return date;
}

ParsedDate ParseDateExactly(std::string_view mask, std::string_view text) {
    mask = Cut(mask);
    if (text.size() != mask.size()) return {};
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const char m = mask[i], lower = LowerAscii(m), c = text[i];
        const bool field = lower == 'd' || lower == 'm' || lower == 'y';
        const bool digit = c >= '0' && c <= '9';
        // A field position takes a digit, or a blank only under an upper-case letter; other
        // positions must equal the mask. Under "DD.mm.yy", " 5.03.24" is accepted while "05/03/24"
        // and " 5.3 .24" are refused.
        if (field ? !(digit || (c == ' ' && m != lower)) : c != m) return {};
    }
    return ParseDateText(mask, text);
}

std::optional<std::string> FormatDateExactly(std::string_view mask, CalendarDate date) {
    std::string text = FormatDate(mask, date.day, date.month, date.year);
    const ParsedDate back = ParseDateExactly(mask, text);
    // The round trip catches years the mask cannot hold: under "dd.mm.yy" 1999 writes "99" and
    // reads back as 1999, but 2075 writes "75", reads back as 1975 and is refused.
    if (!back.valid || back.date != date) return std::nullopt;
    return text;
}

YearRange YearsMaskHolds(std::string_view mask) {
    // Only asked when a date does not fit, so a plain search will do.
    YearRange range;
    // Keeps only the first and last year that format exactly: a "yy" mask gives 1969..2068, "yyyy"
    // gives 1600..3999.
    for (int year = 1600; year <= 3999; ++year) {
        if (!FormatDateExactly(mask, {1, 1, year})) continue;
        if (range.first == 0) range.first = year;
        range.last = year;
    }
    return range;
}

DayNumber Today() {
    // A local time that cannot be found, or a year outside 1600..3999, gives kNoDate.
    if (g_today_override) return *g_today_override;
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &now) != 0) return kNoDate;
#else
    if (localtime_r(&now, &local) == nullptr) return kNoDate;
#endif
    const int year = local.tm_year + 1900;
    // A four-digit year is never shortened, so the range check is exact.
    if (year < kFirstYear || year > kLastYear) return kNoDate;
    return ToDayNumber(local.tm_mday, local.tm_mon + 1, year);
}

std::string FormatIsoDate(const CalendarDate& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::optional<std::string> MaskDateAsIso(const DateReader& reader, std::string_view text) {
    const ParsedDate parsed = reader.Parse(text);
    if (!parsed.valid) return std::nullopt;
    return FormatIsoDate(parsed.date);
}

void SetTodayOverride(std::optional<DayNumber> day) {
    g_today_override = day;
}

std::optional<DayNumber> TodayOverride() {
    return g_today_override;
}

}  // namespace zore
