// The iCalendar text, byte for byte: TEXT escaping, folding at 75 octets
// without splitting a character, the UID, the export time, and a whole
// calendar whose RRULE ends at the horizon as a DATE. (Calendar parsers are
// lenient; they read the files in tests/calendar.)
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/files/byte_sink.h"
#include "maintenance/calendar.h"
#include "maintenance/jobs_done.h"
#include "support/plan_fixture.h"

namespace zore::maint {
namespace {

// Puts CR LF after every line, the last one included, since the whole calendar text ends with one.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

// Each case maps cp1252 input to the exact TEXT value. Backslash, comma and semicolon gain a
// backslash; CR LF, a lone LF and a lone CR each become backslash n. The tab is kept, while the
// other control bytes shown, 0x07 and 0x7F, turn into spaces. Bytes from 0x80 up are converted to
// UTF-8, so 0x80 alone grows to three bytes, and the empty string stays empty.
TEST(IcsText, EscapesTextSpecialsAndLineBreaksAndConvertsToUtf8) {
    const struct {
        std::string cp1252;
        std::string ics;
    } cases[] = {
        {"Oil, filter; belt", "Oil\\, filter\\; belt"},
        {"a\\b", "a\\\\b"},
        {"line 1\r\nline 2", "line 1\\nline 2"},
        {"a\nb\rc", "a\\nb\\nc"},
        {"tab\tstays", "tab\tstays"},
        {"bell\x07 del\x7F", "bell  del "},
        {"Caf\xE9 \x80", "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp1252);
        EXPECT_EQ(IcsText(c.cp1252), c.ics);
    }
}

// The first line holds 75 octets, every later line starts with a space that leaves 74 for text,
// and each line ends in CR LF. With 150 letters that gives 75 on the first line, 74 on the second
// and the last one alone on a third.
TEST(IcsFolding, FoldsAt75OctetsNeverInsideAUtf8Character) {
    const std::string a74(74, 'a'), a73(73, 'a');
    const std::string e_acute = "\xC3\xA9", euro = "\xE2\x82\xAC";
    const struct {
        std::string line;
        std::string folded;
    } cases[] = {
        {std::string(75, 'a'), std::string(75, 'a') + "\r\n"},
        {std::string(76, 'a'), std::string(75, 'a') + "\r\n a\r\n"},
        // The two-byte é would straddle octet 75: the line breaks before it.
        {a74 + e_acute, a74 + "\r\n " + e_acute + "\r\n"},
        {a74 + "a" + e_acute, a74 + "a\r\n " + e_acute + "\r\n"},
        // The three-byte euro sign at octets 74 to 76 moves whole.
        {a73 + euro, a73 + "\r\n " + euro + "\r\n"},
        // Continuation lines hold 74 octets after their space.
        {std::string(150, 'a'),
         std::string(75, 'a') + "\r\n " + std::string(74, 'a') + "\r\n a\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string out;
        AppendFolded(out, c.line);
        EXPECT_EQ(out, c.folded);
    }
    // A line of euro signs alone: each line but the last holds whole ones.
    std::string euros;
    // 60 three-byte euro signs make 180 octets, so the line must be split several times and never
    // inside a sign.
    for (int i = 0; i < 60; ++i) euros += euro;
    std::string out;
    AppendFolded(out, euros);
    std::string unfolded;
    std::size_t start = 0;
    // Splits the output at each CR LF, checks every physical line against 75 octets, and drops the
    // leading space of continuation lines, so the joined text must equal the input.
    for (std::size_t end; (end = out.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = out.substr(start, end - start);
        EXPECT_LE(line.size(), 75u);
        unfolded += start == 0 ? line : line.substr(1);
    }
    EXPECT_EQ(unfolded, euros);
}

// The UID is the code, the item and the row number counted from 1, joined by dots and ending in
// "@zore". A dash, space, dot or underscore becomes an underscore and two hex digits, and
// non-ASCII bytes are escaped as the UTF-8 bytes IcsText would produce. A fourth argument comes
// after the row number, and an empty code leaves the UID starting with a dot.
TEST(IcsUid, MadeOfCodeItemAndRowInLettersDigitsAndHexEscapes) {
    EXPECT_EQ(EventUid("P-2", "Pump 2", 0), "P_2D2.Pump_202.1@zore");
    EXPECT_EQ(EventUid("", "Caf\xE9", 4), ".Caf_C3_A9.5@zore");
    EXPECT_EQ(EventUid("a.b", "c_d", 1, 2), "a_2Eb.c_5Fd.2.2@zore");
    // Dots and underscores are escaped, so the parts cannot run into each other.
    EXPECT_NE(EventUid("A.B", "C", 0), EventUid("A", "B.C", 0));
}

// Only the exact form YYYY-MM-DDTHH:MM:SSZ is accepted. A missing Z, a space for T, an offset,
// hour 24 and 29 February of a non-leap year all give no value. Accepted times print as DTSTAMP in
// basic format.
TEST(IcsTime, ExportTimesReadOnlyAsUtcMoments) {
    const struct {
        std::string text;
        std::optional<std::string> dtstamp;
    } cases[] = {
        {"2024-03-15T08:30:05Z", "20240315T083005Z"}, {"2000-01-01T00:00:00Z", "20000101T000000Z"},
        {"2024-02-29T23:59:59Z", "20240229T235959Z"}, {"2023-02-29T10:00:00Z", std::nullopt},
        {"2024-03-15T24:00:00Z", std::nullopt},       {"2024-03-15T08:30:05", std::nullopt},
        {"2024-03-15 08:30:05Z", std::nullopt},       {"2024-03-15T08:30:05+01:00", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<ExportTime> time = ParseExportTime(c.text);
        ASSERT_EQ(time.has_value(), c.dtstamp.has_value());
        if (time) EXPECT_EQ(IcsDateTime(*time), *c.dtstamp);
    }
    // The two sequences agree with seconds since 2000-01-01T00:00:00Z: 15 March 2024 is 8840 days
    // later, and 8840 × 86400 + 30605 (08:30:05) = 763806605.
    EXPECT_EQ(SequenceOf(*ParseExportTime("2000-01-01T00:00:00Z")), 0);
    EXPECT_EQ(SequenceOf(*ParseExportTime("2024-03-15T08:30:05Z")), 763806605);
}

// Calendar builds a forecast over the given area, or over every area when none is given, for the
// given number of weeks from the plan day. It writes the result with the one fixed export time
// into a string.
class CalendarTest : public ::testing::Test {
  protected:
    std::string Calendar(std::optional<std::string_view> area, int weeks) {
        ListingModel model(data);
        const Forecast forecast = MakeForecast(model, area, PeriodOf(test::PlanDay(), weeks));
        StringSink sink;
        // The calendar name falls back to "all areas" when no area is given.
        WriteCalendar(data, forecast, area ? *area : "all areas", time, sink);
        return sink.Take();
    }
    DataSet data;
    // A single export time for every calendar, so DTSTAMP and SEQUENCE are the same on all events
    // and between runs.
    const ExportTime time = *ParseExportTime("2024-03-15T08:30:05Z");
};

// The overdue job is written starting 15 March and repeats every 90 days. Its UNTIL is a DATE like
// DTSTART: 20240613 is the 91st day, 13 weeks, counting 15 March as the first. The once-only Paint
// job has no RRULE. The rows 2 and 4 in the UIDs are rows[1] and rows[3] plus one, DTEND is the
// day after DTSTART, and the long DESCRIPTION is folded at 75 octets.
TEST_F(CalendarTest, AWholeCalendarWithItsRuleEndingAtTheHorizonAsADate) {
    data.AddArea("Hall, east");
    // The item holds cp1252 bytes; they reach SUMMARY as UTF-8, and the UID as hex escapes of
    // those UTF-8 bytes.
    MaintenanceCard jobs{.area = "Hall, east", .item = "M\xFChle; gro\xDF"};
    jobs.rows[1] = {.action = "Oil\\grease",
                    .interval_days = "90",
                    .last_date = "12/12/23",
                    .next_date = "11/03/24"};  // overdue
    // A row with only a next date becomes a single event whose DESCRIPTION says "Once" and ends
    // with an empty last date.
    jobs.rows[3] = {.action = "Paint", .next_date = "01/04/24"};
    data.AddCardSet({.area = "Hall, east", .item = jobs.item, .inventory_code = "M-1"}, jobs,
                    {.area = "Hall, east", .item = jobs.item});
    EXPECT_EQ(Calendar("Hall, east", 13),
              Lines({
                  "BEGIN:VCALENDAR",
                  "VERSION:2.0",
                  "PRODID:-//zore//Maintenance forecast//EN",
                  "CALSCALE:GREGORIAN",
                  "METHOD:PUBLISH",
                  "X-WR-CALNAME:Maintenance - Hall\\, east",
                  "BEGIN:VEVENT",
                  "UID:M_2D1.M_C3_BChle_3B_20gro_C3_9F.2@zore",
                  "DTSTAMP:20240315T083005Z",
                  "SEQUENCE:763806605",
                  "DTSTART;VALUE=DATE:20240315",
                  "DTEND;VALUE=DATE:20240316",
                  "RRULE:FREQ=DAILY;INTERVAL=90;UNTIL=20240613",
                  "SUMMARY:Oil\\\\grease - M\xC3\xBChle\\; gro\xC3\x9F",
                  "LOCATION:Hall\\, east",
                  "DESCRIPTION:Inventory code: M-1\\nEvery 90 days\\nLast done: 12/12/23\\nOverdu",
                  " e: was due 11/03/24",
                  "TRANSP:TRANSPARENT",
                  "END:VEVENT",
                  "BEGIN:VEVENT",
                  "UID:M_2D1.M_C3_BChle_3B_20gro_C3_9F.4@zore",
                  "DTSTAMP:20240315T083005Z",
                  "SEQUENCE:763806605",
                  "DTSTART;VALUE=DATE:20240401",
                  "DTEND;VALUE=DATE:20240402",
                  "SUMMARY:Paint - M\xC3\xBChle\\; gro\xC3\x9F",
                  "LOCATION:Hall\\, east",
                  "DESCRIPTION:Inventory code: M-1\\nOnce\\nLast done: ",
                  "TRANSP:TRANSPARENT",
                  "END:VEVENT",
                  "END:VCALENDAR",
              }));
}

TEST_F(CalendarTest, TheUidOfAJobStaysWhenItIsDoneAndSetsOfOneCodeAndItemDiffer) {
    // The fixture supplies the Press, Lathe and Crane card sets whose UIDs are listed below.
    test::FillPlanFixture(data);
    // A second press of the same code: its jobs get UIDs of their own.
    MaintenanceCard twin{.area = "Hall", .item = "Press"};
    // The twin shares code PR-1 and item Press with an existing set, so its one job's UID gets
    // ".2" after the row number to stay distinct.
    twin.rows[0] = {.action = "Oil", .interval_days = "5", .next_date = "18/03/24"};
    data.AddCardSet({.area = "Hall", .item = "Press", .inventory_code = "PR-1"}, twin,
                    {.area = "Hall", .item = "Press"});
    // Collects each "UID:" line up to its CR LF, in the order the events are written.
    const auto uids = [](const std::string& ics) {
        std::vector<std::string> found;
        for (std::size_t at = ics.find("UID:"); at != std::string::npos;
             at = ics.find("UID:", at + 1))
            found.push_back(ics.substr(at, ics.find("\r\n", at) - at));
        return found;
    };
    const std::vector<std::string> before = uids(Calendar(std::nullopt, 2));
    // Card by card in list order, rows top to bottom.
    EXPECT_EQ(before,
              (std::vector<std::string>{"UID:PR_2D1.Press.1@zore", "UID:PR_2D1.Press.2@zore",
                                        "UID:PR_2D1.Press.3@zore", "UID:PR_2D1.Press.4@zore",
                                        "UID:LA_2D1.Lathe.1@zore", "UID:CR_2D1.Crane.1@zore",
                                        "UID:PR_2D1.Press.1.2@zore"}));
    // The belt (card set 0, row 1) done today: it moves to 22/03 and keeps its UID.
    ASSERT_TRUE(MarkJobDone(data, 0, 1, test::PlanDay()));
    const std::string after = Calendar(std::nullopt, 2);
    EXPECT_EQ(uids(after), before);
    // The search string spans from the UID line to DTSTART, so it proves that this UID's event now
    // starts on 20240322 with the same DTSTAMP and SEQUENCE.
    EXPECT_NE(after.find("UID:PR_2D1.Press.2@zore\r\nDTSTAMP:20240315T083005Z\r\nSEQUENCE:763806605"
                         "\r\nDTSTART;VALUE=DATE:20240322\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace zore::maint
