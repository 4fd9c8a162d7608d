// Calendar dates: conversion between a calendar date, a day count and date
// text written under a date mask such as "dd/mm/yy".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zore {

// Days since 1 January 1600 (day 0) in the proleptic Gregorian calendar.
using DayNumber = std::int32_t;
// The day count of "no valid date".
inline constexpr DayNumber kNoDate = -1;

// Day, month and year as given or read. The stored files hold them as 16-bit
// values; arithmetic on them is done in (at least) 32 bits.
struct CalendarDate {
    int day = 0;
    int month = 0;
    int year = 0;
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// Turns a two-digit year into a full one: 0..68 are 2000..2068, 69..99 are
// 1969..1999. Any other year (negative, 100, four digits) is returned as is.
// Every place that accepts a short year goes through this function.
int ExpandTwoDigitYear(int year);

// Gregorian leap-year rule (plus the never-reached 4000 rule); the year is
// taken literally, without the two-digit expansion.
bool IsLeapYear(int year);

// 28..31 for months 1..12 (two-digit years expanded first); 0 otherwise.
int DaysInMonth(int month, int year);

// True for a real date from 1 January 1600 to 31 December 3999, after the
// two-digit expansion of the year.
bool IsValidDate(int day, int month, int year);

// Day count of the date, or kNoDate when it is not valid.
DayNumber ToDayNumber(int day, int month, int year);

// Inverse of ToDayNumber. kNoDate gives 0/0/0; other negative counts give a
// (non-positive) day in January 1600. No upper bound is checked.
CalendarDate FromDayNumber(DayNumber n);

// Reads a whole number the way date fields and numeric entry fields are read:
// spaces are dropped, then an optional sign followed by decimal digits or by
// '$' and hexadecimal digits. Anything else, or nothing, reads as 0. Values
// beyond the range of long are clamped to it.
long ParseFieldNumber(std::string_view text);

// A typed entry without the blanks (spaces and tabs) around it: a date or
// number that looks right on the screen reads as it looks.
std::string_view TrimBlanks(std::string_view text);

struct ParsedDate {
    // The fields read, with a two-digit year already expanded.
    CalendarDate date;
    bool valid = false;
};

// Reads day, month and year from text written under the mask. Only the
// first 20 characters of each count; a text whose length differs from the
// mask's reads every field as 0. Characters outside the fields are ignored.
ParsedDate ParseDateText(std::string_view mask, std::string_view text);

// ParseDateText followed by ToDayNumber; kNoDate for an unreadable entry.
DayNumber TextToDayNumber(std::string_view mask, std::string_view text);

// Reads date texts written under one mask, as ParseDateText and
// TextToDayNumber do; the fields' places are found once, so reading the
// dates of a whole data set costs little more than their digits.
class DateReader {
  public:
    explicit DateReader(std::string_view mask);
    ParsedDate Parse(std::string_view text) const;
    DayNumber DayOf(std::string_view text) const;
    // The length of the texts that can hold a date, the mask's.
    std::size_t size() const { return size_; }

  private:
    // Where a field's letters run in the mask; length 0 when it has none.
    struct Run {
        std::size_t start = 0;
        std::size_t length = 0;
    };
    int ReadRun(std::string_view text, Run run) const;
    // The fields as read, the year expanded; not checked.
    CalendarDate Fields(std::string_view text) const;

    std::size_t size_;  // of the mask, cut to 20 characters
    Run day_, month_, year_;
};

// A DateReader that remembers the days of the texts it read last, by their
// bytes: the dates of a data set repeat, so most are read once. Only texts
// of up to eight bytes are remembered. Each loop over many cards keeps one.
class RememberingDateReader {
  public:
    explicit RememberingDateReader(std::string_view mask) : reader_(mask) {}
    DayNumber DayOf(std::string_view text);

  private:
    struct Remembered {
        std::uint64_t text = 0;
        DayNumber day = kNotRemembered;
    };
    static constexpr DayNumber kNotRemembered = -2;
    static constexpr std::size_t kRememberedSlots = 64;

    DateReader reader_;
    std::array<Remembered, kRememberedSlots> remembered_{};
};

// Writes the date into the mask (cut to 20 characters). Lower-case field
// letters pad with '0', upper-case ones with ' '; digits that do not fit are
// dropped from the left, so 1993 under "yy" is written "93".
std::string FormatDate(std::string_view mask, int day, int month, int year);

// FormatDate of FromDayNumber(n); for kNoDate the mask with every field
// letter blanked, leaving only the separators.
std::string DayNumberToText(std::string_view mask, DayNumber n);

// --- ISO dates, for files read by other programs ---------------------------
// "YYYY-MM-DD" cannot be read with day and month swapped, as a spreadsheet
// may read a date written under the set's mask.

// The date as "YYYY-MM-DD" (the year with at least four digits).
std::string FormatIsoDate(const CalendarDate& date);
// `text` as "YYYY-MM-DD" when it reads as a valid date under `reader`'s
// mask; nothing otherwise (the text then goes out as stored).
std::optional<std::string> MaskDateAsIso(const DateReader& reader, std::string_view text);
// Reads exactly "YYYY-MM-DD" (four, two and two digits) naming a real date
// from 1600 to 3999; nothing for any other text. Exports write their dates
// so, and imports read them.
std::optional<CalendarDate> ParseIsoDate(std::string_view text);

// --- Dates typed into a spreadsheet and imported --------------------------

// Reads a text written exactly under the mask: as long as the mask, a digit
// at every field letter (or a blank where an upper-case letter pads with
// blanks), every other character the mask's own. "01.12.26" does not read
// under "dd/mm/yy", nor "1/12/26". Not valid otherwise.
ParsedDate ParseDateExactly(std::string_view mask, std::string_view text);

// The date written under the mask when that text reads back as the same
// date; nothing when the mask cannot hold its year (1950 under "yy").
std::optional<std::string> FormatDateExactly(std::string_view mask, CalendarDate date);

// The first and last years whose dates the mask holds (1969 and 2068 under
// a two-letter year); {0, 0} for a mask that holds none.
struct YearRange {
    int first = 0;
    int last = 0;
};
YearRange YearsMaskHolds(std::string_view mask);

// The current local date, or the override when one is set; kNoDate when the
// system year lies outside 1600..3999.
DayNumber Today();

// Makes Today() return the given day (tests, command-line option); nullopt
// goes back to the system clock. Not synchronised: set it from one thread.
void SetTodayOverride(std::optional<DayNumber> day);
std::optional<DayNumber> TodayOverride();

// Sets the Today() override for the lifetime of the object and restores the
// previous one afterwards.
class ScopedToday {
  public:
    explicit ScopedToday(DayNumber day) : previous_(TodayOverride()) { SetTodayOverride(day); }
    ~ScopedToday() { SetTodayOverride(previous_); }
    ScopedToday(const ScopedToday&) = delete;
    ScopedToday& operator=(const ScopedToday&) = delete;

  private:
    std::optional<DayNumber> previous_;
};

}  // namespace zore
