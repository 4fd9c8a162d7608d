/*
 * Tests the calendar code that turns day, month and year into a count of days from 1 January 1600
 * and back, and the mask-driven reading and writing of dates as text. A mask such as "dd/mm/yy"
 * places each field by a run of letters: lower-case runs write zero-padded digits, upper-case runs
 * write space-padded ones. Two-digit years pass through a window before any count is made, so the
 * same day can appear under a short and a full year. Later tests cover ISO YYYY-MM-DD conversion,
 * exact parsing, the years a mask can hold, and a scoped override of today's date.
 */
#include "common/text/dates.h"

#include <climits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace zore {
namespace {

// One row of kDayCases: the calendar fields as given, possibly with a two-digit or out-of-range
// year, and the day count they must map to, or kNoDate where the date must be refused.
struct DayCase {
    int day, month, year;
    DayNumber expected;
};

// Two-digit years follow the 2000..2068 / 1969..1999 window: "1 January 99"
// is still 1999, while "29 February 00" is now 29 February 2000, a real
// leap day, instead of the non-existent 29 February 1900.
constexpr DayCase kDayCases[] = {
    {1, 1, 1600, 0},        {31, 1, 1600, 30},     {1, 2, 1600, 31},      {29, 2, 1600, 59},
    {1, 3, 1600, 60},       {1, 1, 1900, 109573},  {1, 1, 99, 145732},    {1, 1, 1999, 145732},
    {15, 6, 1993, 143706},  {29, 2, 2000, 146156}, {29, 2, 0, 146156},    {31, 12, 3999, 876581},
    {29, 2, 1900, kNoDate}, {1, 1, 100, kNoDate},  {1, 1, -1, kNoDate},   {31, 12, 1599, kNoDate},
    {1, 1, 4000, kNoDate},  {0, 6, 1993, kNoDate}, {1, 0, 1993, kNoDate}, {1, 13, 1993, kNoDate},
    {31, 4, 1993, kNoDate},
};

// Each row is checked both ways: ToDayNumber must give the count, and IsValidDate must refuse
// exactly the kNoDate rows.
TEST(DatesTest, ToDayNumberTable) {
    for (const DayCase& c : kDayCases) {
        EXPECT_EQ(ToDayNumber(c.day, c.month, c.year), c.expected)
            << c.day << "/" << c.month << "/" << c.year;
        EXPECT_EQ(IsValidDate(c.day, c.month, c.year), c.expected != kNoDate)
            << c.day << "/" << c.month << "/" << c.year;
    }
}

TEST(DatesTest, FromDayNumberInvertsTable) {
    for (const DayCase& c : kDayCases) {
        if (c.expected == kNoDate) continue;
        // FromDayNumber always returns a full year, so the expected date expands the row's year
        // first; the row {1, 1, 99} therefore expects 1999.
        const CalendarDate expected{c.day, c.month, ExpandTwoDigitYear(c.year)};
        EXPECT_EQ(FromDayNumber(c.expected), expected) << c.expected;
    }
}

TEST(DatesTest, FromDayNumberOutsideRange) {
    // kNoDate comes back as all-zero fields rather than as any calendar date.
    EXPECT_EQ(FromDayNumber(kNoDate), (CalendarDate{0, 0, 0}));
    // Out-of-range counts are still converted rather than refused. 876582 is one past 31 December
    // 3999, since 2400 years hold 876000 plus 582 leap days, so it gives 1 January 4000. A count
    // of -5 runs the day below 1 and gives day -4 of January 1600.
    EXPECT_EQ(FromDayNumber(876582), (CalendarDate{1, 1, 4000}));
    EXPECT_EQ(FromDayNumber(-5), (CalendarDate{-4, 1, 1600}));
    // Must not overflow on the largest count.
    EXPECT_GT(FromDayNumber(INT32_MAX).year, 4000);
}

// Walks the whole valid range one day at a time: each date is one more than
// the previous one and reads back unchanged.
TEST(DatesTest, EveryDayRoundTrips) {
    CalendarDate date{1, 1, 1600};
    // 876581 is 31 December 3999. The date is stepped by hand with DaysInMonth, so each count is
    // checked against a date built independently of FromDayNumber.
    for (DayNumber n = 0; n <= 876581; ++n) {
        // ASSERT stops at the first mismatch instead of reporting every later day as a failure
        // too.
        ASSERT_EQ(ToDayNumber(date.day, date.month, date.year), n);
        ASSERT_EQ(FromDayNumber(n), date);
        if (++date.day > DaysInMonth(date.month, date.year)) {
            date.day = 1;
            if (++date.month > 12) {
                date.month = 1;
                ++date.year;
            }
        }
    }
    // After the final step the stepped date lands on 1 January 4000, which shows the loop covered
    // exactly 876582 days.
    EXPECT_EQ(date, (CalendarDate{1, 1, 4000}));
}

TEST(DatesTest, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(IsLeapYear(1600));
    EXPECT_TRUE(IsLeapYear(1996));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(1993));
    EXPECT_FALSE(IsLeapYear(4000));
    EXPECT_EQ(DaysInMonth(2, 1900), 28);
    EXPECT_EQ(DaysInMonth(2, 0), 29);   // 2000
    EXPECT_EQ(DaysInMonth(2, 69), 28);  // 1969
    EXPECT_EQ(DaysInMonth(4, 1993), 30);
    EXPECT_EQ(DaysInMonth(12, 1993), 31);
    // Months outside 1..12 give a length of 0 instead of failing.
    EXPECT_EQ(DaysInMonth(0, 1993), 0);
    EXPECT_EQ(DaysInMonth(13, 1993), 0);
}

TEST(DatesTest, TwoDigitYearWindow) {
    const struct {
        int year, expanded;
    } cases[] = {{0, 2000}, {68, 2068}, {69, 1969},   {99, 1999},
                 {-1, -1},  {100, 100}, {1993, 1993}, {2093, 2093}};
    // Only 0..99 are windowed: 0..68 become 2000..2068 and 69..99 become 1969..1999. Negative,
    // three-digit and four-digit years pass through unchanged.
    for (const auto& c : cases) EXPECT_EQ(ExpandTwoDigitYear(c.year), c.expanded) << c.year;

    // The window's edge years, 68 and 69, go through parsing, day counting and writing. This shows
    // that all three paths use the same window.
    const ParsedDate last = ParseDateText("dd/mm/yy", "31/12/68");
    EXPECT_TRUE(last.valid);
    EXPECT_EQ(last.date, (CalendarDate{31, 12, 2068}));
    const ParsedDate first = ParseDateText("dd/mm/yy", "01/01/69");
    EXPECT_TRUE(first.valid);
    EXPECT_EQ(first.date, (CalendarDate{1, 1, 1969}));
    EXPECT_EQ(TextToDayNumber("dd/mm/yy", "31/12/68"), ToDayNumber(31, 12, 2068));
    EXPECT_EQ(TextToDayNumber("dd/mm/yy", "01/01/69"), ToDayNumber(1, 1, 1969));
    // Written back under a two-letter year run, both keep their two digits.
    EXPECT_EQ(DayNumberToText("dd/mm/yy", ToDayNumber(31, 12, 2068)), "31/12/68");
    EXPECT_EQ(DayNumberToText("dd/mm/yy", ToDayNumber(1, 1, 1969)), "01/01/69");
}

// Mask, text and expected day count, with kNoDate where the text must be refused.
struct TextCase {
    const char* mask;
    const char* text;
    DayNumber expected;
};

// The blank year reads as year 0, which is 2000: 15 June 2000 is
// 29 February 2000 (146156) + 1 + 31 + 30 + 31 + 14.
constexpr TextCase kTextCases[] = {
    {"dd/mm/yy", "15/06/93", 143706},
    {"dd/mm/yy", " 5/ 6/93", 143696},
    {"dd/mm/yy", "5/6/93", kNoDate},
    {"dd/mm/yy", "15/06/930", kNoDate},
    {"dd/mm/yy", "31/02/93", kNoDate},
    {"dd/mm/yy", "15/06/  ", 146263},
    {"dd/mm/yy", "15x06x93", 143706},
    {"mm-dd-yy", "06-15-93", 143706},
    {"yy.mm.dd", "93.06.15", 143706},
    {"dd/mm/yy", "  /  /  ", kNoDate},
    {"dd/mm/yy", "1x/06/93", kNoDate},
    {"dd/mm/yy", "$F/06/93", 143706},
    {"dd/mm/yy", "+5/06/93", 143696},
    {"dd/mm/yy", "29/02/00", 146156},
    {"dd/mm/yyyy", "15/06/1993", 143706},
    {"dd/mm/yyyy", "01/01/0099", 145732},
    {"DD/MM/YY", "15/06/93", 143706},
    {"mm/yy", "06/93", kNoDate},  // no day field
    // Only the first 20 characters of mask and text count.
    {"dd/mm/yy            IGNORED", "15/06/93            anything", 143706},
};

TEST(DatesTest, TextToDayNumberTable) {
    for (const TextCase& c : kTextCases) {
        // The rows show that the text must match the mask's length ("5/6/93" fails) and that
        // separators are not compared ("15x06x93" reads). A field may be space-padded, signed or
        // $-hex ("$F" is 15). A blank year alone reads as 2000, but a wholly blank date fails.
        EXPECT_EQ(TextToDayNumber(c.mask, c.text), c.expected)
            << '"' << c.mask << "\" \"" << c.text << '"';
        // Validity from ParseDateText must agree with whether TextToDayNumber produced a count.
        EXPECT_EQ(ParseDateText(c.mask, c.text).valid, c.expected != kNoDate)
            << '"' << c.mask << "\" \"" << c.text << '"';
    }
    // A reader made once for a mask reads every text of it alike.
    const DateReader reader("dd/mm/yy");
    for (const TextCase& c : kTextCases) {
        if (std::string_view(c.mask) == "dd/mm/yy") {
            // A DateReader built once must give the same counts as TextToDayNumber for every text
            // of its mask.
            EXPECT_EQ(reader.DayOf(c.text), c.expected) << c.text;
        }
    }
}

TEST(DatesTest, ParseReportsFieldsOfInvalidDate) {
    const ParsedDate parsed = ParseDateText("dd/mm/yy", "31/02/93");
    // An invalid date still reports the fields it read, so 31/02/93 comes back as {31, 2, 1993}.
    EXPECT_FALSE(parsed.valid);
    EXPECT_EQ(parsed.date, (CalendarDate{31, 2, 1993}));
    const ParsedDate wrong_length = ParseDateText("dd/mm/yy", "1/6/93");
    // A text of the wrong length reads no fields. The zeros left behind expand their year 0 to
    // 2000.
    EXPECT_EQ(wrong_length.date, (CalendarDate{0, 0, 2000}));
}

TEST(DatesTest, FormatDate) {
    const struct {
        const char* mask;
        int day, month, year;
        const char* expected;
    } cases[] = {
        {"dd/mm/yy", 5, 6, 1993, "05/06/93"},
        {"mm-dd-yy", 5, 6, 1993, "06-05-93"},
        {"yy.mm.dd", 5, 6, 1993, "93.06.05"},
        {"DD/MM/YY", 5, 6, 1993, " 5/ 6/93"},
        {"dd/mm/yyyy", 5, 6, 1993, "05/06/1993"},
        {"dd/mm/yy", 15, 6, 2093, "15/06/93"},
        {"dd/mm/yy", 1, 1, 2005, "01/01/05"},
        {"YYYY", 1, 1, 5, "   5"},
        {"d.m.y", 25, 12, 1993, "5.2.3"},
        {"--:--", 5, 6, 1993, "--:--"},
        {"dd/mm/yy   ------------x", 5, 6, 1993, "05/06/93   ---------"},
    };
    for (const auto& c : cases) {
        // A write keeps each run's width. A one-letter run keeps only the last digit, so
        // 25/12/1993 under "d.m.y" gives "5.2.3", and yy drops the century even for 2093.
        // Characters that name no field are copied as they are. Masks longer than 20 characters
        // are cut, which leaves 8 + 3 + 9 characters in the last row.
        EXPECT_EQ(FormatDate(c.mask, c.day, c.month, c.year), c.expected) << c.mask;
    }
}

TEST(DatesTest, FourDigitYearReadsAndWritesFullYear) {
    const ParsedDate parsed = ParseDateText("dd/mm/yyyy", "15/06/2093");
    // A four-letter year run carries 2093 through reading, the day count and writing. The same day
    // under yy writes only 93, which would read back as 1993.
    ASSERT_TRUE(parsed.valid);
    EXPECT_EQ(parsed.date, (CalendarDate{15, 6, 2093}));
    const DayNumber n = TextToDayNumber("dd/mm/yyyy", "15/06/2093");
    EXPECT_EQ(FromDayNumber(n), (CalendarDate{15, 6, 2093}));
    EXPECT_EQ(DayNumberToText("dd/mm/yyyy", n), "15/06/2093");
    EXPECT_EQ(DayNumberToText("dd/mm/yy", n), "15/06/93");
}

TEST(DatesTest, NoDateBlanksEveryField) {
    // kNoDate writes spaces over every letter run, in either case, and keeps the separators, so
    // the output stays the mask's width.
    EXPECT_EQ(DayNumberToText("dd/mm/yy", kNoDate), "  /  /  ");
    EXPECT_EQ(DayNumberToText("mm-dd-yy", kNoDate), "  -  -  ");
    EXPECT_EQ(DayNumberToText("DD.Mm.yYyy", kNoDate), "  .  .    ");
    EXPECT_EQ(DayNumberToText("dd/mm/yy", 143696), "05/06/93");
}

// A letter present in both cases in separate places is read at the earliest
// occurrence, whatever its case, but written at the first lower-case one.
TEST(DatesTest, MixedCaseMask) {
    const char* mask = "DD-mm-yy-dd";
    EXPECT_EQ(FormatDate(mask, 5, 6, 1993), "DD-06-93-05");
    // The trailing 27 is never read, so a second day field cannot change the date or make it
    // invalid.
    const ParsedDate parsed = ParseDateText(mask, "15-06-93-27");
    EXPECT_TRUE(parsed.valid);
    EXPECT_EQ(parsed.date.day, 15);
    // Upper case used when no lower-case occurrence exists.
    EXPECT_EQ(FormatDate("DD-mm-yy-DD", 5, 6, 1993), " 5-06-93-DD");
}

TEST(DatesTest, ParseFieldNumber) {
    const struct {
        const char* text;
        long expected;
    } cases[] = {
        {"  12", 12}, {"1 2", 12}, {"-3", -3}, {"+7", 7}, {"$1F", 31}, {"$1f", 31}, {"-$10", -16},
        {"1x", 0},    {"", 0},     {"   ", 0}, {"-", 0},  {"$", 0},    {"$G", 0},   {"1F", 0},
        {"--1", 0},   {"$-1", 0},  {"1.5", 0}, {"0", 0},  {"007", 7},
    };
    // Leading and inner spaces are skipped, and one sign may be followed by a $ hex prefix.
    // Anything else, including a bare sign, a bare $, a doubled sign or a fraction, gives 0.
    for (const auto& c : cases) EXPECT_EQ(ParseFieldNumber(c.text), c.expected) << c.text;

    // Too many digits clamp to LONG_MAX or LONG_MIN rather than wrapping, but only when the rest
    // of the text is valid, as the trailing x shows.
    EXPECT_EQ(ParseFieldNumber("99999999999999999999999999"), LONG_MAX);
    EXPECT_EQ(ParseFieldNumber("-99999999999999999999999999"), LONG_MIN);
    EXPECT_EQ(ParseFieldNumber("$FFFFFFFFFFFFFFFFFFFFFFFF"), LONG_MAX);
    EXPECT_EQ(ParseFieldNumber("99999999999999999999999999x"), 0);
    EXPECT_EQ(ParseFieldNumber(std::to_string(LONG_MAX)), LONG_MAX);
    EXPECT_EQ(ParseFieldNumber(std::to_string(LONG_MIN)), LONG_MIN);
    // A huge year never wraps round into a valid one.
    EXPECT_EQ(TextToDayNumber("dd/mm/yyyyyyyyyyyyyy", "15/06/99999999999999"), kNoDate);
}

// Dates leave the set as YYYY-MM-DD only where they read under its mask;
// the reverse reads exactly that shape, so both directions round-trip.
TEST(DatesTest, IsoDatesOnlyForDatesThatRead) {
    // A text under a mask and its expected ISO form, with nullopt where the text must not convert.
    struct Case {
        const char* mask;
        const char* text;
        std::optional<std::string> iso;
    };
    const Case cases[] = {
        {"dd/mm/yy", "15/06/93", "1993-06-15"},
        {"dd/mm/yy", "01/12/26", "2026-12-01"},
        {"mm-dd-yy", "12-01-26", "2026-12-01"},
        {"yy.mm.dd", "68.12.31", "2068-12-31"},
        {"dd/mm/yyyy", "29/02/2000", "2000-02-29"},
        {"dd/mm/yy", "29/02/01", std::nullopt},
        {"dd/mm/yy", "", std::nullopt},
        {"dd/mm/yy", "soon", std::nullopt},
        {"dd/mm/yy", "1/6/93", std::nullopt},
        {"dd/mm/yy", "  /  /  ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.text);
        const DateReader reader(c.mask);
        const std::optional<std::string> iso = MaskDateAsIso(reader, c.text);
        EXPECT_EQ(iso, c.iso);
        if (!iso) continue;
        // The ISO form is read back and rewritten under the original mask. Getting the original
        // text again shows that nothing was lost, including the two-digit window.
        const std::optional<CalendarDate> back = ParseIsoDate(*iso);
        ASSERT_TRUE(back);
        EXPECT_EQ(FormatDate(c.mask, back->day, back->month, back->year), c.text);
    }
    // ISO reading demands a four-digit year, a two-digit month and day, and dashes, with nothing
    // extra. The date must be real and its year inside the range, so "0099" is refused.
    for (const char* not_iso : {"2026-13-01", "2026-02-30", "26-12-01", "2026/12/01", "2026-1-01",
                                "2026-12-01 ", "0099-12-01", "+026-12-01", "2026-12-0x", ""})
        EXPECT_FALSE(ParseIsoDate(not_iso)) << not_iso;
    EXPECT_EQ(ParseIsoDate("1600-01-01"), (CalendarDate{1, 1, 1600}));
    EXPECT_EQ(FormatIsoDate({5, 3, 2026}), "2026-03-05");
}

TEST(DatesTest, TodayOverride) {
    const std::optional<DayNumber> before = TodayOverride();
    {
        // ScopedToday overrides nest, kNoDate included, and each one restores the previous
        // override when it leaves scope. Afterwards TodayOverride is back to its value from before
        // the test.
        ScopedToday today(143706);
        EXPECT_EQ(Today(), 143706);
        {
            ScopedToday inner(kNoDate);
            EXPECT_EQ(Today(), kNoDate);
        }
        EXPECT_EQ(Today(), 143706);
    }
    EXPECT_EQ(TodayOverride(), before);
    // The system clock of any machine running this lies well inside the range.
    const DayNumber now = Today();
    EXPECT_GT(now, ToDayNumber(1, 1, 2020));
    EXPECT_LT(now, ToDayNumber(1, 1, 3999));
}

TEST(DatesTest, IsoDatesReadOnlyWhenWholeAndReal) {
    const struct {
        const char* text;
        std::optional<CalendarDate> date;
    } cases[] = {
        {"2026-12-01", CalendarDate{1, 12, 2026}},
        {"1600-01-01", CalendarDate{1, 1, 1600}},
        {"2028-02-29", CalendarDate{29, 2, 2028}},
        {"2026-02-29", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"1599-12-31", std::nullopt},
        {"2026-1-01", std::nullopt},
        {"2026/12/01", std::nullopt},
        {"2026-12-01 ", std::nullopt},
        {"+026-12-01", std::nullopt},
        {"", std::nullopt},
    };
    // 29 February 2028 reads but 29 February 2026 does not, and 1599 falls before day 0 of the
    // range.
    for (const auto& c : cases) EXPECT_EQ(ParseIsoDate(c.text), c.date) << c.text;
}

TEST(DatesTest, ExactReadingTakesTheMaskAsItIs) {
    const struct {
        const char* mask;
        const char* text;
        bool valid;
    } cases[] = {
        {"dd/mm/yy", "01/12/26", true},     {"dd/mm/yy", "01.12.26", false},
        {"dd/mm/yy", "1/12/26", false},     {"dd/mm/yy", "01/12/2026", false},
        {"dd/mm/yy", "31/02/26", false},    {"dd/mm/yy", "0a/12/26", false},
        {"dd/mm/yy", " 1/12/26", false},    {"DD/mm/yy", " 1/12/26", true},
        {"mm-dd-yy", "12-01-26", true},     {"yy.mm.dd", "26.12.01", true},
        {"dd/mm/yyyy", "01/12/2026", true},
    };
    // Unlike TextToDayNumber, exact parsing compares separators and requires full width with zero
    // padding under lower-case runs. It accepts a leading space only under an upper-case run.
    for (const auto& c : cases)
        EXPECT_EQ(ParseDateExactly(c.mask, c.text).valid, c.valid) << c.mask << " " << c.text;
}

TEST(DatesTest, AFormatHoldsTheYearsItCanWriteBack) {
    EXPECT_EQ(FormatDateExactly("dd/mm/yy", {1, 12, 2026}), "01/12/26");
    // A two-letter year holds only the window 1969..2068, so 1950 has no exact form under
    // "dd/mm/yy". Four letters hold the whole range, 1600..3999.
    EXPECT_EQ(FormatDateExactly("dd/mm/yy", {1, 12, 1950}), std::nullopt);
    EXPECT_EQ(FormatDateExactly("dd/mm/yyyy", {1, 12, 1950}), "01/12/1950");
    const YearRange two = YearsMaskHolds("dd/mm/yy");
    EXPECT_EQ(two.first, 1969);
    EXPECT_EQ(two.last, 2068);
    const YearRange four = YearsMaskHolds("yyyy-mm-dd");
    EXPECT_EQ(four.first, 1600);
    EXPECT_EQ(four.last, 3999);
}

}  // namespace
}  // namespace zore
