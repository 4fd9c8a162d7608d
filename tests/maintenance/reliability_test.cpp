// Reliability figures worked out by hand: MTTR, MTBF and availability of
// items and areas, the period of the last twelve months, the items with most
// downtime, and the repairs whose dates do not read.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maintenance/reliability.h"

namespace zore::maint {
namespace {

// Reads a case's hour text as a Decimal. value() is only called on texts the cases give as
// readable.
Decimal Hours(const std::string& text) {
    return ReadDecimal(text).value();
}

// Each case feeds LineOf a repair count, total down hours and item-days. MTTR is hours over
// repairs. MTBF is days less down days, over repairs. Availability is one less hours over days x
// 24. MTTR is blank with no repairs; MTBF is blank with fewer than two repairs or no days;
// availability is blank with no days. For example, 0.25 h over 2 repairs gives 0.125, shown as
// 0.13, and (1 - 0.25/24) / 2 = 0.4948 gives 0.49.
TEST(ReliabilityLine, RatiosByTheDefinitionsToTwoPlaces) {
    const struct {
        std::size_t repairs;
        std::string hours;
        long days;
        std::string mttr, mtbf, availability;
    } cases[] = {
        // 91 days: MTBF (91 - 4/24) / 2 = 45.4166..; 1 - 4 / 2184 = 99.8168..%
        {2, "4", 91, "2.00", "45.42", "99.82"},
        // One repair: no interval between failures.
        {1, "24", 91, "24.00", "", "98.90"},
        {0, "0", 365, "", "", "100.00"},
        // Three repairs over 3 x 91 item-days: 28 / 3; (273 - 28/24) / 3; 1 - 28 / 6552.
        {3, "28", 273, "9.33", "90.61", "99.57"},
        {2, "0.25", 1, "0.13", "0.49", "98.96"},
        // More down hours than the period holds: the figures say so.
        {2, "48", 1, "24.00", "-0.50", "-100.00"},
        {2, "10", 0, "5.00", "", ""},
        // Hours too long for the integer arithmetic go through exact digits.
        {2, "1" + std::string(30, '0'), 1, "5" + std::string(29, '0') + ".00",
         "-20833333333333333333333333332.83", "-4166666666666666666666666666566.67"},
        {1, "0.0000000000000000005", 1, "0.00", "", "100.00"},
    };
    // The trace names each case by its hours and days, since the table has no case names.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hours + " h in " + std::to_string(c.days) + " days");
        const ReliabilityLine line = LineOf(c.repairs, Hours(c.hours), c.days);
        EXPECT_EQ(line.mttr_hours, c.mttr);
        EXPECT_EQ(line.mtbf_days, c.mtbf);
        EXPECT_EQ(line.availability_percent, c.availability);
    }
}

// The period runs from the day after the same date a year earlier up to today, with both ends
// counted. 29/02/2024 has no 29/02/2023, so its period starts on 01/03/2023 and spans 366 days.
// 01/03/2024 also gets 366 days because its period holds 29/02/2024.
TEST(ReliabilityPeriod, TheLastTwelveMonthsEndToday) {
    const struct {
        DayNumber today, from;
        long days;
    } cases[] = {
        {ToDayNumber(18, 12, 2026), ToDayNumber(19, 12, 2025), 365},
        {ToDayNumber(29, 2, 2024), ToDayNumber(1, 3, 2023), 366},
        {ToDayNumber(1, 3, 2024), ToDayNumber(2, 3, 2023), 366},
        {ToDayNumber(31, 12, 2025), ToDayNumber(1, 1, 2025), 365},
    };
    for (const auto& c : cases) {
        const ReliabilityPeriod period = LastTwelveMonths(c.today);
        EXPECT_EQ(period.from, c.from);
        EXPECT_EQ(period.to, c.today);
        EXPECT_EQ(period.days(), c.days);
    }
}

class ReliabilityTest : public ::testing::Test {
  protected:
    // Area Plant: Pump (two repairs in the period, one before it, one whose
    // date does not read), Valve (one repair of a day), Fan (none). Area
    // Yard: Crane, with hours that are no number.
    ReliabilityTest() {
        data.AddArea("Plant");
        data.AddArea("Yard");
        RepairCard pump{.area = "Plant", .item = "Pump"};
        // The comma in 2,5 reads as a decimal point. Pump's two repairs inside the period make 2.5
        // + 1.5 = 4 hours. 20/12/23 falls before the period, and 31/02/24 names no day.
        pump.rows[0] = {.date = "10/02/24", .problem = "Leak", .down_hours = "2,5"};
        pump.rows[1] = {.date = "15/03/24", .problem = "Noise", .down_hours = "1.5"};
        pump.rows[2] = {.date = "20/12/23", .problem = "Seal", .down_hours = "8"};
        pump.rows[3] = {.date = "31/02/24", .problem = "Stuck", .down_hours = "3"};
        Add("Plant", "Pump", "P-1", pump);
        RepairCard valve{.area = "Plant", .item = "Valve"};
        valve.rows[0] = {.date = "01/03/24", .problem = "Jammed", .down_hours = "24"};
        Add("Plant", "Valve", "V-1", valve);
        Add("Plant", "Fan", "F-1", {.area = "Plant", .item = "Fan"});
        RepairCard crane{.area = "Yard", .item = "Crane"};
        // Hours that are no number still count the repair, with zero hours, and they add a notice.
        crane.rows[0] = {.date = "05/01/24", .problem = "Rope", .down_hours = "a day"};
        Add("Yard", "Crane", "C-1", crane);
    }
    // Gives the item an inventory card carrying its code, an empty maintenance card and the given
    // repair card, all under the same area and item.
    void Add(const std::string& area, const std::string& item, const std::string& code,
             const RepairCard& repairs) {
        data.AddCardSet({.area = area, .item = item, .inventory_code = code},
                        {.area = area, .item = item}, repairs);
    }
    // 1 January to 31 March 2024: 91 days.
    ReliabilityFigures Figures(std::optional<std::string_view> area,
                               ReliabilityPeriod period = {ToDayNumber(1, 1, 2024),
                                                           ToDayNumber(31, 3, 2024)}) {
        // Each call builds a fresh ListingModel over the data as it stands.
        ListingModel model(data);
        return Reliability(model, area, period);
    }
    DataSet data;
};

// Items come out as Fan, Pump, Valve, not in the order they were added. The area total pools every
// item in the area, Fan included: 3 repairs and 28 hours over 3 x 91 = 273 item-days. That gives
// the 9.33, 90.61 and 99.57 of the ratio test. Empty cells are blank ratios, and every line ends
// in CRLF.
TEST_F(ReliabilityTest, CsvOfItemsAndAreaTotalsByHand) {
    EXPECT_EQ(ReliabilityCsv(data, Figures(std::nullopt)),
              std::string(kReliabilityCsvHeader) + "\r\n" +
                  "Plant,Fan,F-1,0,0,,,100.00\r\n"
                  "Plant,Pump,P-1,2,4,2.00,45.42,99.82\r\n"
                  "Plant,Valve,V-1,1,24,24.00,,98.90\r\n"
                  "Plant,TOTAL,,3,28,9.33,90.61,99.57\r\n"
                  "Yard,Crane,C-1,1,0,0.00,,100.00\r\n"
                  "Yard,TOTAL,,1,0,0.00,,100.00\r\n");
}

// Only the unreadable date counts toward unread_dates; the hours that are no number only add a
// notice. Notice rows are zero-based, so row 3 appears as repair 4 in the text.
TEST_F(ReliabilityTest, UnreadableDatesAreCountedAndNamedAndHoursThatAreNoNumberNamed) {
    const ReliabilityFigures figures = Figures(std::nullopt);
    EXPECT_EQ(figures.unread_dates, 1u);
    ASSERT_EQ(figures.notices.size(), 2u);
    EXPECT_EQ(NoticeText(figures.notices[0].notice, data.date_mask()),
              "date \"31/02/24\" is not a date (dd/mm/yy)");
    EXPECT_EQ(figures.notices[0].notice.row, 3u);
    EXPECT_EQ(NoticeText(figures.notices[1].notice, data.date_mask()),
              "down hours \"a day\" are not a number");
    const std::string text = ReliabilityText(data, figures, std::nullopt, ToDayNumber(31, 3, 2024));
    EXPECT_NE(text.find("Repair dates that cannot be read: 1 (not counted)\r\n"
                        "  Pump, repair 4: date \"31/02/24\" is not a date (dd/mm/yy)\r\n"),
              std::string::npos)
        << text;
}

// With Plant chosen, the text holds only Plant's items, so Crane never appears. Each line is
// matched whole, spacing included, which makes the column widths part of the check. The ranking
// puts Valve's 24 hours above Pump's 4.
TEST_F(ReliabilityTest, TextListsPeriodItemsTotalsAndMostDowntime) {
    const std::string text = ReliabilityText(data, Figures("Plant"), std::string_view("Plant"),
                                             ToDayNumber(31, 3, 2024));
    for (const std::string line : {
             std::string("Period: 01/01/24 to 31/03/24, 91 days.\r\n"),
             std::string(
                 "The figures cover the repairs the repair cards hold (their last 5 rows).\r\n"),
             std::string("Pump                          P-1             2        4    2.00   45.42 "
                         "  99.82\r\n"),
             std::string("Valve                         V-1             1       24   24.00         "
                         "  98.90\r\n"),
             std::string("TOTAL Plant                                   3       28    9.33   90.61 "
                         "  99.57\r\n"),
             std::string("Most downtime\r\n"
                         " 1. Valve                         Plant             24 h\r\n"
                         " 2. Pump                          Plant              4 h\r\n"),
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("Crane"), std::string::npos);
}

// A period in 2025 misses every repair. Each item shows zero repairs and zero hours, blank MTTR
// and MTBF, and 100.00 availability, and the ranking is empty.
TEST_F(ReliabilityTest, AnEmptyPeriodCountsNothingAndSaysSo) {
    const ReliabilityFigures figures =
        Figures("Plant", {ToDayNumber(1, 1, 2025), ToDayNumber(31, 1, 2025)});
    EXPECT_EQ(ReliabilityCsv(data, figures), std::string(kReliabilityCsvHeader) + "\r\n" +
                                                 "Plant,Fan,F-1,0,0,,,100.00\r\n"
                                                 "Plant,Pump,P-1,0,0,,,100.00\r\n"
                                                 "Plant,Valve,V-1,0,0,,,100.00\r\n"
                                                 "Plant,TOTAL,,0,0,,,100.00\r\n");
    EXPECT_TRUE(MostDowntime(figures).empty());
    EXPECT_NE(ReliabilityText(data, figures, std::string_view("Plant"), ToDayNumber(31, 1, 2025))
                  .find("Most downtime\r\nNo downtime in the period.\r\n"),
              std::string::npos);
}

// The twelve items are ranked by hours over the single day 01/01/2024. The ten kept run from I10
// with 11 h down to I01 with 2 h, and I00 and I11 drop out. The tie at 3 h keeps I02 before I03,
// as they are listed.
TEST(ReliabilityRanking, TheTenItemsWithMostDowntimeMostFirstTiesInListingOrder) {
    DataSet data;
    data.AddArea("A");
    // Items I00 .. I11 with hours 1, 2, 3, 3, 5, 6, 7, 8, 9, 10, 11, 0.
    const char* const hours[] = {"1", "2", "3", "3", "5", "6", "7", "8", "9", "10", "11", "0"};
    for (int i = 0; i < 12; ++i) {
        // Zero-padding to two digits keeps the item names in index order.
        const std::string item = (i < 10 ? "I0" : "I") + std::to_string(i);
        RepairCard card{.area = "A", .item = item};
        card.rows[0] = {.date = "01/01/24", .problem = "x", .down_hours = hours[i]};
        data.AddCardSet({.area = "A", .item = item}, {.area = "A", .item = item}, card);
    }
    ListingModel model(data);
    const ReliabilityFigures figures =
        Reliability(model, std::nullopt, {ToDayNumber(1, 1, 2024), ToDayNumber(1, 1, 2024)});
    std::vector<std::uint32_t> ranked;
    for (const RankedItem& r : MostDowntime(figures)) ranked.push_back(r.item);
    EXPECT_EQ(ranked, (std::vector<std::uint32_t>{10, 9, 8, 7, 6, 5, 4, 2, 3, 1}));
}

}  // namespace
}  // namespace zore::maint
