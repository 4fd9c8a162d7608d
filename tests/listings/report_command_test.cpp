// zore-cli report: the report text of one listing, byte for byte as the
// programs write it, and the refusals with their exit status.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli.h"
#include "listings/listing_fixture.h"
#include "maintenance/jobs_done.h"
#include "support/run_cli.h"
#include "support/test_support.h"

namespace zore::cli {
namespace {

using namespace listing_test;
using test::CliResult;
using test::ReadFileBytes;
using test::RunCli;
using test::TempDir;

// The fixtures of both programs, plus a card set of an area named with a
// character beyond ASCII.
std::string WriteFixtureSet(const TempDir& dir, bool with_spares = true) {
    // The set is named by its .zo1 file; its other files share the stem with other extensions,
    // such as .zo2, .zo4 and .sps.
    const std::string path = dir.File("plant.zo1");
    maint::DataSet data;
    FillMaintenanceFixture(data);
    // The stored area name holds the single byte 0xE9; the command line later gives it as the
    // UTF-8 pair C3 A9.
    data.AddCardSet({.area = "Caf\xE9", .item = "Urn", .inventory_code = "U-1"},
                    {.area = "Caf\xE9", .item = "Urn"}, {.area = "Caf\xE9", .item = "Urn"});
    data.set_data_set_path(path);
    EXPECT_TRUE(data.Write().ok());
    // Without the spare-part file, a test gets a set that has the maintenance files but no .sps.
    if (with_spares) {
        spare::DataSet parts;
        FillSpareFixture(parts);
        parts.set_data_set_path(path);
        EXPECT_TRUE(parts.WriteSparePartFile().ok());
    }
    return path;
}

class ReportCommandTest : public ::testing::Test {
  protected:
    TempDir dir;
    // The directory is declared first, so it already exists when the set is written into it.
    const std::string path = WriteFixtureSet(dir);
};

TEST_F(ReportCommandTest, WritesTheReportTextOfEachMaintenanceListing) {
    const struct {
        std::string kind;
        std::string expected;
    } cases[] = {
        {"inventory", Joined(InventoryHeading(), InventoryRows())},
        {"maintenance", Joined(MaintenanceHeading(), MaintenanceRows())},
        {"repairs", Joined(RepairHeading(), RepairRows())},
        {"todo", Joined(ToDoHeading(), ToDoRows())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The --today option fixes the date that the heading and the to-do rule use.
        CliResult r = RunCli({"report", c.kind, "--area", "Office", "--today", "2024-03-15", path});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, c.expected);
    }
}

TEST_F(ReportCommandTest, WritesTheSparePartListingsWithTheItemFoundByName) {
    const std::string date = "Date: 15/03/24";
    // The spares heading is a blank line, a title padded to put the date at the right, the
    // order-due note at column 63, the column heads and the rule.
    const std::string boiler_heading = Lines({"", "Spare parts listing for Boiler" + S(34) + date,
                                              S(63) + "* = Order due", SpareHeads(), kRule});
    const struct {
        std::vector<std::string> options;
        std::string expected;
    } cases[] = {
        {{},
         AllSparesHeading() + BoltLine() + FilterLine() + SealLine() + VBeltLine() + VBeltALine()},
        {{"--equipment", "Boiler"}, boiler_heading + BoltLine()},
        // The first inventory card whose item contains "Pump" is Pump 2.
        {{"--equipment", "Pump"}, SparesOfPump2Heading() + SealLine() + VBeltALine()},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"report", "spares", "--today", "2024-03-15"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(path);
        CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.expected);
    }
}

// Only figures that read as numbers mark a part, decimals included.
TEST(ReportSparesCommandTest, MarksAPartDueOnlyWhenBothFiguresAreNumbers) {
    TempDir dir;
    const std::string path = dir.File("plant.zo1");
    maint::DataSet data;
    FillMaintenanceFixture(data);
    data.set_data_set_path(path);
    ASSERT_TRUE(data.Write().ok());
    spare::DataSet parts;
    // The stock figure ends at column 68 and the order level at column 76. "Bolt" plus 60 spaces
    // puts "N.A." at 64 to 68. For Gasket, 1.5 is below 2 and both read as numbers, so " *"
    // follows the stock figure and "2" is right-aligned in the remaining five spaces. Empty
    // figures leave the line padded to 76 characters.
    const struct {
        const char* item;
        const char* in_stock;
        const char* order_at;
        std::string line;
    } cases[] = {
        {"Bolt", "N.A.", "N.A.", "Bolt" + S(60) + "N.A." + S(4) + "N.A."},
        {"Gasket", "1.5", "2", "Gasket" + S(59) + "1.5 *" + S(5) + "2"},
        {"Hose", "3", "2,5", "Hose" + S(63) + "3" + S(5) + "2,5"},
        {"Nut", "", "", "Nut" + S(73)},
    };
    for (const auto& c : cases)
        parts.AddSparePart({.item = c.item, .in_stock = c.in_stock, .order_at = c.order_at});
    parts.set_data_set_path(path);
    ASSERT_TRUE(parts.WriteSparePartFile().ok());
    // Without --equipment, every part is listed under the all-parts heading.
    CliResult r = RunCli({"report", "spares", "--today", "2024-03-15", path});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string lines;
    for (const auto& c : cases) lines += Lines({c.line});
    EXPECT_EQ(r.out, AllSparesHeading() + lines);
}

TEST_F(ReportCommandTest, OutputGoesToTheFileNamedAndAreasAreGivenInUtf8) {
    const std::string file = dir.File("cafe.inv");
    // The UTF-8 area on the command line matches the stored byte 0xE9, and the heading writes the
    // stored byte back, not the UTF-8 pair.
    CliResult r = RunCli({"report", "inventory", "--area", "Caf\xC3\xA9", "--today", "2024-03-15",
                          "--output", file, path});
    EXPECT_EQ(r.status, 0) << r.err;
    // With --output, nothing goes to standard output.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(
        ReadFileBytes(file),
        Lines({"", "Inventory listing - Area: Caf\xE9" + S(34) + "Date: 15/03/24", "",
               "Item" + S(37) + "Code Year" + S(4) + "Price" + S(3) + "Deprec." + S(3) + "Value",
               kRule, "Urn" + S(39) + "U-1 " + S(27)}));
}

TEST_F(ReportCommandTest, RefusesWithStatusOneForNothingToListAndTwoForBadArguments) {
    TempDir empty;
    // A set name with no files behind it; the refusal names the .zo2 file, which holds the
    // inventory cards.
    const std::string missing = empty.File("none.zo1");
    // A second set in the same directory, without a spare-part file.
    const std::string no_spares = WriteFixtureSet(empty, false);
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"report", "todo", "--area", "office", path},
         1,
         "no area \"office\" in the area list or on any card; the nearest: \"Office\""},
        {{"report", "todo", "--area", "Office", missing},
         1,
         "no inventory cards to list: " + empty.File("none.zo2") + " could not be read"},
        {{"report", "spares", no_spares},
         1,
         "no spare parts to list: " + empty.File("plant.sps") + " does not exist"},
        {{"report", "spares", "--equipment", "Lathe", path}, 1, "Lathe"},
        {{"report", "todo", path}, 2, "--area"},
        {{"report", "todo", "--area", "", path}, 2, "--area"},
        {{"report", "todo", "--area", "Office", "--today", "2024-02-30", path}, 2, "--today"},
        {{"report", "todo", "--area", "Office", "--today", "24-03-15", path}, 2, "--today"},
        {{"report", "todo", "--area", "Snow\xE2\x98\x83", path}, 2, "--area"},
        {{"report", "spares", "--area", "Office", path}, 2, "--area"},
        {{"report", "inventory", "--equipment", "Pump", "--area", "Office", path},
         2,
         "--equipment"},
        {{"report", "stock", "--area", "Office", path}, 2, "stock"},
    };
    for (const auto& c : cases) {
        // The trace shows the listing kind and the first argument after it.
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        // Status 1 means nothing could be listed and status 2 means the arguments were wrong; each
        // message names the offending value or option.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // No refusal falls back on the interactive programs' wording.
        EXPECT_EQ(r.err.find("You must first"), std::string::npos) << r.err;
    }
}

// An area that neither the area list nor a card has is named with those the
// user may have meant: the same letters in another case first, then those a
// few edits away; when none is near, every area.
TEST_F(ReportCommandTest, AnUnknownAreaIsNamedWithTheNearestAreas) {
    // The full area list is written in UTF-8 and in listing order.
    const std::string all = "\"Caf\xC3\xA9\", \"Field\", \"Office\"";
    const struct {
        std::string kind, area, nearest;
    } cases[] = {
        {"inventory", "office", "the nearest: \"Office\""},
        {"maintenance", "OFFICE", "the nearest: \"Office\""},
        {"repairs", "Ofice", "the nearest: \"Office\""},
        {"todo", "fiel", "the nearest: \"Field\""},
        {"downtime", "CAF\xC3\x89", "the nearest: \"Caf\xC3\xA9\""},
        {"downtime", "Warehouse", "the areas are: " + all},
        {"todo", "x", "the areas are: " + all},
    };
    maint::DataSet data;
    ASSERT_TRUE(data.Load(path).ok());
    // Byte order puts the Café area first, because 'C' is below 'F' and 'O'.
    ASSERT_EQ(maint::AreasInListingOrder(data),
              (std::vector<std::string>{"Caf\xE9", "Field", "Office"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind + " " + c.area);
        CliResult r = RunCli({"report", c.kind, "--area", c.area, path});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // The whole error output is the program's prefix, the message and a single newline.
        EXPECT_EQ(r.err, "zore-cli: no area \"" + c.area + "\" in the area list or on any card; " +
                             c.nearest + "\n");
    }
}

// Options a listing does not read are refused rather than ignored.
TEST_F(ReportCommandTest, AnOptionThatDoesNotBelongToTheListingIsAUsageError) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"report", "downtime", "--area", "Office", "--today", "2024-03-15", path},
         "--today does not belong to the downtime report: it counts --from to --to"},
        {{"report", "inventory", "--area", "Office", "--from", "2024-03-15", path},
         "--from and --to belong to the downtime and reliability reports"},
        {{"report", "repairs", "--area", "Office", "--days", "5", path},
         "--days belongs to the todo listing"},
        {{"report", "downtime", "--all-areas", path},
         "--all-areas belongs to the todo, forecast and reliability reports"},
        {{"report", "spares", "--area", "Office", path},
         "--area belongs to the maintenance listings"},
        {{"report", "downtime", "--area", "Office", "--equipment", "Pump", path},
         "--equipment belongs to the spares listing"},
    };
    // Each misplaced option gives status 2 and a message naming the listings it belongs to.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(ReportCommandTest, AnItemThatNoPartUsesListsTheHeadingAlone) {
    TempDir other;
    const std::string set = WriteFixtureSet(other, false);
    spare::DataSet parts;
    // A single part that no item uses.
    parts.AddSparePart(kUnusedFilter);
    parts.set_data_set_path(set);
    ASSERT_TRUE(parts.WriteSparePartFile().ok());
    CliResult r =
        RunCli({"report", "spares", "--equipment", "Pump 2", "--today", "2024-03-15", set});
    EXPECT_EQ(r.status, 0) << r.err;
    // The spares listing for Pump 2 is its heading with no lines under it.
    EXPECT_EQ(r.out, SparesOfPump2Heading());
}

TEST_F(ReportCommandTest, ADamagedFileIsReportedButWhatWasReadIsListed) {
    // Damages the .zo4 file only; the inventory comes from the other files.
    test::WriteFileBytes(dir.File("plant.zo4"), "damaged");
    CliResult r =
        RunCli({"report", "inventory", "--area", "Office", "--today", "2024-03-15", path});
    EXPECT_EQ(r.status, 1);
    // A failed load gives status 1 and two messages, the general one and one naming the file, yet
    // the inventory is still listed in full.
    EXPECT_EQ(r.err, "zore-cli: Error loading file.\nzore-cli: " + dir.File("plant.zo4") +
                         ": a record of an unknown or unexpected type (status -5): type 24932 at "
                         "byte 0\n");
    EXPECT_EQ(r.out, Joined(InventoryHeading(), InventoryRows()));
}

// The spare-parts program keeps the whole stored date format; the
// maintenance program its first eight characters.
TEST_F(ReportCommandTest, EachListingKeepsAsMuchOfTheDateFormatAsItsProgram) {
    // The stored date format is the last thing in the .zo1 file, as the assertion checks.
    std::string areas = ReadFileBytes(path);
    const std::string stored = test::Text("dd/mm/yy");
    ASSERT_TRUE(areas.ends_with(stored));
    areas.replace(areas.size() - stored.size(), stored.size(), test::Text("dd/mm/yyyy"));
    test::WriteFileBytes(path, areas);

    CliResult spares = RunCli({"report", "spares", "--today", "2024-03-15", path});
    EXPECT_EQ(spares.status, 0) << spares.err;
    // The spares listing shows the full four-digit-year format.
    EXPECT_NE(spares.out.find("Date: 15/03/2024"), std::string::npos) << spares.out;
    CliResult inventory =
        RunCli({"report", "inventory", "--area", "Office", "--today", "2024-03-15", path});
    EXPECT_EQ(inventory.status, 0) << inventory.err;
    // The inventory listing keeps the first eight characters, "dd/mm/yy", so its text does not
    // change.
    EXPECT_EQ(inventory.out, Joined(InventoryHeading(), InventoryRows()));
}

// Every listing reads the whole set, but names only the files its program
// reads, and fails only for them: the maintenance listings the four
// maintenance files, the spare-part listings the .zo1, the .zo2 and the .sps.
TEST_F(ReportCommandTest, AListingWarnsOnlyAboutTheFilesItsProgramReads) {
    const std::vector<std::string> inventory{"report", "inventory", "--area", "Office", path};
    const std::vector<std::string> spares{"report", "spares", path};
    const struct {
        std::string damaged;
        std::vector<std::string> args;
        bool warned;
    } cases[] = {
        {".zo2", inventory, true}, {".zo2", spares, true},  {".zo3", inventory, true},
        {".zo3", spares, false},   {".zo4", spares, false}, {".sps", inventory, false},
        {".sps", spares, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damaged + " " + c.args[1]);
        // Each case damages a fresh set in its own directory, so one case's damaged file cannot
        // affect another.
        TempDir other;
        const std::string set = WriteFixtureSet(other);
        const std::string damaged = other.File("plant" + c.damaged);
        test::WriteFileBytes(damaged, "damaged");
        std::vector<std::string> args = c.args;
        // The argument list's last entry, the set's path, is swapped for the fresh set.
        args.back() = set;
        CliResult r = RunCli(args);
        // A warning about the damaged file and an exit status of 1 go together; a file the
        // listing's program does not read changes neither.
        EXPECT_EQ(r.err.find("zore-cli: " + damaged + ": ") != std::string::npos, c.warned)
            << r.err;
        EXPECT_EQ(r.status, c.warned ? 1 : 0) << r.err;
    }
}

}  // namespace
}  // namespace zore::cli
