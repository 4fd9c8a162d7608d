// A data set whose cards pass the import checks comes back whole through
// CSV: exported, imported into a new set and exported again, the inventory,
// maintenance and spare-part files are the same bytes.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text/dates.h"
#include "maintenance/data_set.h"
#include "spare_parts/data_set.h"
#include "support/run_cli.h"
#include "support/test_support.h"

namespace zore::cli {
namespace {

namespace fs = std::filesystem;
using test::RunCli;
using test::TempDir;
using test::WriteFileBytes;

// The kinds that go both ways, in the order a new set takes them in:
// the inventory first, since maintenance rows and spare parts name it.
const std::vector<std::string> kKinds = {"inventory", "maintenance", "spares"};

std::vector<std::string> ExportAll(const std::string& set) {
    std::vector<std::string> files;
    for (const std::string& kind : kKinds) {
        const test::CliResult result = RunCli({"export", kind, set});
        EXPECT_EQ(result.status, 0) << kind << ": " << result.err;
        files.push_back(result.out);
    }
    return files;
}

void ImportAll(const std::vector<std::string>& files, const std::string& set,
               const std::string& mask, const TempDir& dir) {
    for (std::size_t k = 0; k < kKinds.size(); ++k) {
        const std::string csv = dir.File(kKinds[k] + ".csv");
        WriteFileBytes(csv, files[k]);
        std::vector<std::string> args = {"import", kKinds[k], csv, set};
        if (k == 0) args.insert(args.end(), {"--add-areas", "--date-format", mask});
        const test::CliResult result = RunCli(args);
        ASSERT_EQ(result.status, 0) << kKinds[k] << ": " << result.err;
    }
}

void ExpectRoundTrip(const std::string& set, const std::string& mask) {
    TempDir dir;
    const std::vector<std::string> first = ExportAll(set);
    const std::string copy = dir.File("copy.zo1");
    ImportAll(first, copy, mask, dir);
    const std::vector<std::string> second = ExportAll(copy);
    for (std::size_t k = 0; k < kKinds.size(); ++k)
        EXPECT_TRUE(first[k] == second[k]) << kKinds[k] << " differs after the round trip";
}

TEST(RoundTripTest, TheSampleSetComesBackByteForByte) {
    TempDir dir;
    const std::string set = test::CopySampleSet(dir);
    maint::DataSet sample;
    ASSERT_TRUE(sample.Load(set).ok());
    ASSERT_GT(sample.card_set_count(), 0u);
    ExpectRoundTrip(set, sample.date_mask());
}

// Texts of every storable character but the control characters (which an
// import refuses), with commas, semicolons, quotes and blanks at either end,
// cut to `width`.
std::string Text(std::size_t seed, std::size_t width) {
    static const std::string kMixed = [] {
        std::string text = " a,\"b\";c ";
        for (int b = 0x20; b <= 0xFF; ++b)
            if (b != 0x7F) text += static_cast<char>(b);
        return text;
    }();
    std::string text;
    for (std::size_t k = 0; k < width; ++k) text += kMixed[(seed * 7 + k * 13) % kMixed.size()];
    return text.substr(0, seed % (width + 1));
}

// Card sets in three areas, with duplicate item names (told apart by their
// codes), maintenance rows with gaps between them, and spare parts of the
// items; every date reads in the set's format and every row with a last
// date has a next date, as an import keeps them.
void WriteGeneratedSet(const std::string& path, std::size_t card_sets) {
    const std::string mask = "mm-dd-yy";
    maint::DataSet data;
    data.StartNew();
    data.ChangeDateFormat(mask);
    const std::vector<std::string> areas = {"Boiler", "Press\xE9", "Yard"};
    for (const std::string& area : areas) data.AddArea(area);
    const DayNumber first_day = ToDayNumber(1, 1, 2020);
    for (std::size_t i = 0; i < card_sets; ++i) {
        const std::string& area = areas[i % areas.size()];
        // Every fifth item is a pump: many of one name in each area.
        const std::string item = i % 5 == 0 ? "Pump" : "Item " + std::to_string(i) + Text(i, 10);
        maint::MaintenanceCard jobs{.area = area, .item = item};
        for (std::size_t k = 0; k < maint::kCardRows; ++k) {
            if ((i + k) % 3 == 0) continue;  // an empty row, not exported
            const std::string last = DayNumberToText(mask, first_day + DayNumber(i * 5 + k));
            jobs.rows[k] = {
                .action = Text(i + k, 22),
                .interval_days = std::to_string((i + k) % 400),
                .last_date = (i + k) % 4 == 0 ? "" : last,
                .next_date = DayNumberToText(mask, first_day + DayNumber(i * 5 + k + 30))};
        }
        ASSERT_EQ(data.AddCardSet({.area = area,
                                   .item = item,
                                   .inventory_code = "C" + std::to_string(i),
                                   .serial_no = Text(i, 15),
                                   .year_purchased = std::to_string(1990 + i % 30),
                                   .price = Text(i + 1, 10),
                                   .comments = Text(i + 2, 30)},
                                  jobs, {.area = area, .item = item}),
                  AddResult::kAdded);
    }
    data.set_data_set_path(path);
    ASSERT_TRUE(data.Write().ok());

    spare::DataSet parts;
    ASSERT_TRUE(parts.Load(path).ok());
    for (std::size_t i = 0; i < card_sets; ++i)
        ASSERT_EQ(parts.AddSparePart({.inventory_code = "C" + std::to_string(i),
                                      .part_code = "S" + std::to_string(i),
                                      .price = Text(i, 10),
                                      .item = "Part " + Text(i + 3, 40),
                                      .use = Text(i + 4, 45),
                                      .in_stock = std::to_string(i % 50),
                                      .order_at = std::to_string(i % 7),
                                      .quantity = Text(i, 6)}),
                  AddResult::kAdded);
    ASSERT_TRUE(parts.WriteSparePartFile().ok());
}

TEST(RoundTripTest, AGeneratedSetComesBackByteForByte) {
    TempDir dir;
    const std::string path = dir.File("generated.zo1");
    WriteGeneratedSet(path, 3000);
    ExpectRoundTrip(path, "mm-dd-yy");
}

}  // namespace
}  // namespace zore::cli
