// zore-cli report downtime: the repairs and down hours of each item of an
// area as CSV, the warnings about rows that do not read, and the exit codes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maintenance/data_set.h"
#include "support/run_cli.h"
#include "support/test_support.h"

namespace zore::cli {
namespace {

using test::CliResult;
using test::RunCli;
using test::TempDir;

// Runs report downtime on a set that WriteSet builds in the fixture's temporary directory and
// compares the exact CSV output, the warnings on stderr and the exit status. Repairs places a row
// list into a card's slots from 0; AddItem adds an inventory card with the given code, a
// maintenance card holding only area and item, and that repair card. Each expected CSV line gives
// item, code, repair count, summed hours and the mean to two decimals, with CRLF line ends, then a
// TOTAL line.
const std::string kHeader = "item,inventory_code,repairs,down_hours,mean_hours\r\n";

maint::RepairCard Repairs(const std::string& area, const std::string& item,
                          const std::vector<maint::RepairRow>& rows) {
    maint::RepairCard card{.area = area, .item = item};
    // Rows fill slots 0, 1 and so on in order, and the slots after them stay empty.
    for (std::size_t k = 0; k < rows.size(); ++k) card.rows[k] = rows[k];
    return card;
}

void AddItem(maint::DataSet& data, const std::string& area, const std::string& item,
             const std::string& code, const std::vector<maint::RepairRow>& rows) {
    data.AddCardSet({.area = area, .item = item, .inventory_code = code},
                    {.area = area, .item = item}, Repairs(area, item, rows));
}

// Area "Plant": two boilers of the same name (listed in card order), a pump
// whose name needs quoting, with a decimal comma, hours that are no number
// and a date that does not read, and a valve never repaired. Area "Empty"
// has no cards; "Gone" is on a card only.
std::string WriteSet(const TempDir& dir) {
    const std::string path = dir.File("plant.zo1");
    maint::DataSet data;
    data.StartNew();
    // Empty is in the area list with no cards, while Gone appears only on a card and is never
    // added to the list.
    EXPECT_EQ(data.AddArea("Plant"), AddResult::kAdded);
    EXPECT_EQ(data.AddArea("Empty"), AddResult::kAdded);
    AddItem(data, "Plant", "Valve", "V-1", {});
    // Pump rows: "2,5" reads as 2.5 and " 1.25 " as 1.25 despite the spaces; "two" still counts as
    // a repair but adds no hours and draws a warning; the bad date is left out of the count and
    // warned about; the empty row is ignored.
    AddItem(data, "Plant", "Pump, feed", "P-1",
            {{"01/03/24", "Leak", "Seal", "2,5"},
             {"15/03/24", "Noise", "Bearing", " 1.25 "},
             {"31/03/24", "Stuck", "Freed", "two"},
             {"32/03/24", "Leak", "Seal", "4"},
             {}});
    // Two items share the name Boiler and stay separate lines, told apart by their codes; B-1's
    // blank hours count as 0 with no warning.
    AddItem(data, "Plant", "Boiler", "B-1",
            {{"10/02/24", "Burner", "Cleaned", "3"}, {"01/04/24", "Gauge", "", "  "}});
    AddItem(data, "Plant", "Boiler", "B-2",
            {{"05/03/24", "Fan", "", "0.1"}, {"06/03/24", "Fan", "", "0.2"}});
    // The 0xE9 byte is printed in UTF-8 as C3 A9, and the year 69 is read as 1969.
    AddItem(data, "Gone", "Caf\xE9 urn", "C-1", {{"01/01/69", "Scale", "", "1"}});
    data.set_data_set_path(path);
    EXPECT_TRUE(data.Write().ok());
    return path;
}

class DowntimeReportTest : public ::testing::Test {
  protected:
    TempDir dir;
    // dir is declared before path, so it exists when WriteSet runs; each TEST_F gets a new fixture
    // and so a new directory.
    const std::string path = WriteSet(dir);
};

// Rows are numbered from 1: the row at slot 3 is "repair 4", and the "two" row at slot 2 is
// "repair 3".
const std::string kDateWarning =
    "zore-cli: Pump, feed, repair 4: date \"32/03/24\" is not a date (dd/mm/yy)\n";
const std::string kHoursWarning =
    "zore-cli: Pump, feed, repair 3: down hours \"two\" are not a number\n";

TEST_F(DowntimeReportTest, CountsTheRepairsOfTheRangeAndAddsTheirHoursExactly) {
    const struct {
        const char* name;
        std::vector<std::string> range;
        std::string lines;
        std::string err;
    } cases[] = {
        {"every repair",
         {},
         "Boiler,B-1,2,3,1.5\r\nBoiler,B-2,2,0.3,0.15\r\n\"Pump, feed\",P-1,3,3.75,1.25\r\n"
         "Valve,V-1,0,0,\r\nTOTAL,,7,7.05,1.01\r\n",
         kHoursWarning + kDateWarning},
        {"both ends included",
         {"--from", "2024-03-01", "--to", "2024-03-15"},
         "Boiler,B-1,0,0,\r\nBoiler,B-2,2,0.3,0.15\r\n\"Pump, feed\",P-1,2,3.75,1.88\r\n"
         "Valve,V-1,0,0,\r\nTOTAL,,4,4.05,1.01\r\n",
         kDateWarning},
        {"one day, blank hours count as 0 silently",
         {"--from", "2024-04-01", "--to", "2024-04-01"},
         "Boiler,B-1,1,0,0\r\nBoiler,B-2,0,0,\r\n\"Pump, feed\",P-1,0,0,\r\nValve,V-1,0,0,\r\n"
         "TOTAL,,1,0,0\r\n",
         kDateWarning},
        {"open start",
         {"--to", "2024-02-10"},
         "Boiler,B-1,1,3,3\r\nBoiler,B-2,0,0,\r\n\"Pump, feed\",P-1,0,0,\r\nValve,V-1,0,0,\r\n"
         "TOTAL,,1,3,3\r\n",
         kDateWarning},
        {"no repair in range",
         {"--from", "2024-04-02"},
         "Boiler,B-1,0,0,\r\nBoiler,B-2,0,0,\r\n\"Pump, feed\",P-1,0,0,\r\nValve,V-1,0,0,\r\n"
         "TOTAL,,0,0,\r\n",
         kDateWarning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"report", "downtime", "--area", "Plant"};
        args.insert(args.end(), c.range.begin(), c.range.end());
        // The range options go before the set's path, which is always the last argument.
        args.push_back(path);
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, kHeader + c.lines);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(DowntimeReportTest, AreasOnlyInTheListOrOnlyOnCardsAreListedAndOthersRefused) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err_part;
    } cases[] = {
        {{"--area", "Empty"}, 0, kHeader + "TOTAL,,0,0,\r\n", ""},
        // A two-digit year of 69 is 1969; the item is written in UTF-8.
        {{"--area", "Gone", "--to", "1969-12-31"},
         0,
         kHeader + "Caf\xC3\xA9 urn,C-1,1,1,1\r\nTOTAL,,1,1,1\r\n",
         ""},
        {{"--area", "Nowhere"}, 1, "", "no area \"Nowhere\" in the area list or on any card"},
        {{"--area", "Plant", "--from", "2024-03-02", "--to", "2024-03-01"},
         2,
         "",
         "--from 2024-03-02 lies after --to 2024-03-01"},
        {{"--area", "Plant", "--from", "2024-02-30"},
         2,
         "",
         "--from: \"2024-02-30\" is not a real day written YYYY-MM-DD"},
        {{"--area", "Plant", "--to", "15/03/24"},
         2,
         "",
         "--to: \"15/03/24\" is not a real day written YYYY-MM-DD"},
        {{}, 2, "", "the downtime listing needs --area AREA"},
        {{"--area", "Plant", "--equipment", "Pump"},
         2,
         "",
         "--equipment belongs to the spares listing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args{"report", "downtime"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(path);
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_NE(r.err.find(c.err_part), std::string::npos) << r.err;
    }
}

TEST_F(DowntimeReportTest, TheRangeBelongsToThePeriodReportsOnly) {
    // --from and --to given with the repairs report are refused as a usage error.
    const CliResult r =
        RunCli({"report", "repairs", "--area", "Plant", "--from", "2024-01-01", path});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--from and --to belong to the downtime and reliability reports"),
              std::string::npos)
        << r.err;
}

TEST_F(DowntimeReportTest, WritesTheSameBytesToAnOutputFile) {
    const std::string output = dir.File("plant.csv");
    const CliResult to_file =
        RunCli({"report", "downtime", "--area", "Plant", "--output", output, path});
    EXPECT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(to_file.out, "");
    const CliResult to_stdout = RunCli({"report", "downtime", "--area", "Plant", path});
    EXPECT_EQ(test::ReadFileBytes(output), to_stdout.out);
}

}  // namespace
}  // namespace zore::cli
