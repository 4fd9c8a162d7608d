// zore-cli import, on data sets written to disk.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/files/file_identity.h"
#include "common/files/files.h"
#include "common/files/set_lock.h"
#include "common/files/stream.h"
#include "maintenance/data_set.h"
#include "maintenance/history.h"
#include "spare_parts/data_set.h"
#include "support/run_cli.h"
#include "support/test_support.h"

namespace zore::cli {
namespace {

using test::CliResult;
using test::ReadFileBytes;
using test::RunCli;
using test::TempDir;
using test::WriteFileBytes;

// Office holds a pump P-1 whose maintenance card has one job; the set has
// no history yet.
class ImportCommandTest : public ::testing::Test {
  protected:
    // The fixture is built in memory and written to plant.zo1; the history file is then removed,
    // so each test starts with no history and anything found there later came from the import.
    void SetUp() override {
        maint::DataSet data;
        data.StartNew();
        maint::MaintenanceCard card{.area = "Office", .item = "Pump"};
        // Only the last date is given, so the stored job has an empty next_date, which the
        // maintenance update test later fills.
        card.rows[0] = {.action = "Oil", .interval_days = "30", .last_date = "01/12/26"};
        data.AddCardSet({.area = "Office", .item = "Pump", .inventory_code = "P-1"}, card,
                        {.area = "Office", .item = "Pump"});
        data.set_data_set_path(path);
        ASSERT_TRUE(data.Write().ok());
        std::filesystem::remove(maint::HistoryPath(path));
    }

    // Every call rewrites the same csv_path, so an import never sees an earlier test's CSV;
    // options go after the kind, the CSV path and the set path.
    CliResult Import(const std::string& kind, const std::string& csv, const std::string& set,
                     std::vector<std::string> options = {}) {
        WriteFileBytes(csv_path, csv);
        std::vector<std::string> args = {"import", kind, csv_path, set};
        args.insert(args.end(), options.begin(), options.end());
        return RunCli(args);
    }

    // Every file in the directory with its identity (size, time, inode)
    // and bytes, the CSV file aside.
    std::map<std::string, std::pair<FileIdentity, std::string>> Files() const {
        std::map<std::string, std::pair<FileIdentity, std::string>> files;
        // csv_path is left out because Import itself rewrites it; comparing identity as well as
        // bytes also catches a file rewritten with the same content.
        for (const std::string& name : dir.FileNames())
            if (dir.File(name) != csv_path)
                files[name] = {IdentityOf(dir.File(name)), ReadFileBytes(dir.File(name))};
        return files;
    }

    // A failed load is recorded as a test failure, yet the DataSet is still returned so the test
    // can go on.
    maint::DataSet Loaded(const std::string& set) const {
        maint::DataSet data;
        EXPECT_TRUE(data.Load(set).ok());
        return data;
    }

    TempDir dir;
    // path and csv_path are declared after dir because their initializers call dir.File.
    const std::string path = dir.File("plant.zo1");
    const std::string csv_path = dir.File("cards.csv");
};

// Starts with a UTF-8 byte order mark and uses CR LF; "1,5" and "Big, fan" are quoted because they
// hold commas, and F-2 has an empty price.
const std::string kInventoryCsv =
    "\xEF\xBB\xBF"
    "area,item,inventory_code,price\r\nOffice,Fan,F-1,\"1,5\"\r\nOffice,\"Big, fan\",F-2,\r\n";

TEST_F(ImportCommandTest, InventoryCardsAreAddedSavedAndRecordedAsAdded) {
    const CliResult r = Import("inventory", kInventoryCsv, path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2 records read\n2 card sets added\n");
    EXPECT_EQ(r.err, "");
    const maint::DataSet data = Loaded(path);
    // The two new card sets follow P-1, so they sit at indexes 1 and 2 and P-1's job stays at
    // index 0.
    ASSERT_EQ(data.card_set_count(), 3u);
    EXPECT_EQ(data.inventory()[1].price, "1,5");
    EXPECT_EQ(data.inventory()[2].item, "Big, fan");
    EXPECT_EQ(data.maintenance()[2].item, "Big, fan");
    EXPECT_EQ(data.maintenance()[0].rows[0].action, "Oil");

    const std::string history = ReadFileBytes(maint::HistoryPath(path));
    // Each added card set is one history line carrying zore-cli, the user of this process and
    // added, then area, item and inventory code; P-1 was not touched, so no line names it.
    const std::string by = ",zore-cli," + ThisProcess("zore").user + ",added,Office,";
    EXPECT_NE(history.find(by + "Fan,F-1,,,\n"), std::string::npos) << history;
    EXPECT_NE(history.find(by + "\"Big, fan\",F-2,,,\n"), std::string::npos) << history;
    EXPECT_EQ(history.find(",P-1,"), std::string::npos) << history;
    // No lock file may be left beside the set once the import ends.
    EXPECT_FALSE(FileExists(path + ".lock"));
}

TEST_F(ImportCommandTest, AnyFaultListsEveryErrorAndLeavesEveryFileAsItWas) {
    const auto before = Files();
    const CliResult r = Import("inventory",
                               "area,item,inventory_code\nOffice,Fan,F-1\nYard,Fan,P-1\n"
                               "Office,,F-1\nOffice,Fan,\xE2\x98\x85\n",
                               path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "3: area: \"Yard\" is not in the area list\n"
              "3: inventory_code: \"P-1\" is the inventory code of an existing card\n"
              "4: item: must not be empty\n"
              "4: inventory_code: \"F-1\" is also the inventory code on line 2\n"
              "5: inventory_code: \"\xE2\x98\x85\" (U+2605) cannot be stored\n"
              "5 errors; nothing imported\n");
    EXPECT_EQ(Files(), before);
}

TEST_F(ImportCommandTest, AfterAHundredErrorsTheRestAreCounted) {
    std::string csv = "area,item,inventory_code\n";
    for (int i = 0; i < 130; ++i) csv += "Office,Fan,\n";
    const CliResult r = Import("inventory", csv, path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("101: inventory_code: must not be empty\n... and 30 more\n"
                         "130 errors; nothing imported\n"),
              std::string::npos)
        << r.err;
}

// The record that does not fit ends the reading, also in a dry run: the
// byte that is not UTF-8 at the end of the file is never reached.
TEST_F(ImportCommandTest, AnImportStopsAtTheRecordThatDoesNotFit) {
    // Over 3,000,000 bytes of records, far more than a set can hold, followed by a last record
    // whose 0xFF byte is not UTF-8.
    std::string csv = "area,item,inventory_code\r\n";
    for (int i = 0; csv.size() < 3'000'000; ++i)
        csv += "Office,Fan,F-" + std::to_string(i) + "\r\n";
    csv += "Office,Fan,\xFF\r\n";
    const std::string first_not_fitting = std::to_string(kMaxListItems - 1 + 2);
    for (const char* option : {"--dry-run", "--update"}) {
        SCOPED_TRACE(option);
        const auto before = Files();
        const CliResult r = Import("inventory", csv, path, {option});
        EXPECT_EQ(r.status, 1);
        // Only the room error is reported and no encoding error, which shows reading stopped
        // before the 0xFF record, for a dry run as for an update.
        EXPECT_EQ(r.err, first_not_fitting +
                             ": -: no room: a data set holds at most 16380 card sets; the rest of "
                             "the file was not read\n1 error; nothing imported\n");
        EXPECT_EQ(Files(), before);
    }
}

// A dry run reads and checks everything and prints what it would do, but no file in the directory
// changes, history included.
TEST_F(ImportCommandTest, DryRunChecksAndReportsButWritesNothing) {
    const auto before = Files();
    CliResult r = Import("inventory", kInventoryCsv, path, {"--dry-run"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2 records read\n2 card sets will be added\nDry run: nothing written.\n");
    EXPECT_EQ(Files(), before);

    // Into a set that does not exist: no file made, no lock left.
    r = Import("spares", "inventory_code,part_code,item\nB1,1,Belt\n", dir.File("new.zo1"),
               {"--dry-run"});
    // Files() is unchanged, so neither the new set nor a lock for it appeared in the directory.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Files(), before);

    // A dry run that finds an error still exits with 1.
    r = Import("inventory", "area,item,inventory_code\nOffice,Fan,\n", path, {"--dry-run"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Files(), before);
}

TEST_F(ImportCommandTest, ANewSetHasTheDefaultAreasAndTheDateFormatAsked) {
    const std::string fresh = dir.File("fresh.zo1");
    const CliResult r =
        Import("inventory", "area,item,inventory_code\nYard,Crane,C-1\nOffice,Fan,F-1\n", fresh,
               {"--add-areas", "--date-format", "yy.mm.dd"});
    EXPECT_EQ(r.status, 0) << r.err;
    // --add-areas puts unknown areas such as Yard into the area list instead of failing, and the
    // report names them.
    EXPECT_EQ(r.out, "2 records read\n2 card sets added\n1 area added: Yard\n");
    const maint::DataSet data = Loaded(fresh);
    EXPECT_EQ(data.date_mask(), "yy.mm.dd");
    // A new set starts with the areas Field, Mobile, Office, Process and Warehouse; Yard joins
    // them in sorted order.
    EXPECT_EQ(
        data.areas().names.texts.items(),
        (std::vector<std::string>{"Field", "Mobile", "Office", "Process", "Warehouse", "Yard"}));
    EXPECT_EQ(data.card_set_count(), 2u);
    EXPECT_NE(ReadFileBytes(maint::HistoryPath(fresh)).find(",added,Yard,Crane,C-1,,,\n"),
              std::string::npos);

    // Its maintenance rows are dated in that format.
    const CliResult m = Import("maintenance",
                               "area,item,action,interval_days,last_date\nYard,Crane,Ropes,10,"
                               "26.12.25\n",
                               fresh);
    EXPECT_EQ(m.status, 0) << m.err;
    EXPECT_EQ(m.out, "1 record read\n1 maintenance row written\n");
    // In yy.mm.dd, 26.12.25 is 25 December 2026; ten days on is 4 January 2027, written 27.01.04
    // in the set's format.
    EXPECT_EQ(Loaded(fresh).maintenance()[0].rows[0].next_date, "27.01.04");
}

TEST_F(ImportCommandTest, MaintenanceRowsFillEmptyRowsAndOnlyAnUpdateChangesAJob) {
    const std::string header =
        "area,item,inventory_code,row,action,interval_days,last_date,"
        "next_date\r\n";
    const std::string oil = "Office,Pump,,1,Oil,30,01/12/26,01/01/27\r\n";
    // The Grease record would be accepted alone, but the Oil record names row 1, which already
    // holds a job, so the whole file is refused and the hint points to --update.
    CliResult r =
        Import("maintenance", header + "Office,Pump,P-1,,Grease,7,31/12/26,\r\n" + oil, path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "3: row: row 1 of the card set \"P-1\" is not empty; only an update changes it\n"
              "1 error; nothing imported\n"
              "Only an update changes existing cards: choose \"Add new cards and update "
              "existing ones\" (zore-cli import --update).\n");
    // With no row number Grease lands in row 2, the first empty row of the card.
    r = Import("maintenance", header + "Office,Pump,P-1,,Grease,7,31/12/26,\r\n", path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1 record read\n1 maintenance row written\n");
    // With --update the Oil record differs from the stored job only in next_date, so it counts as
    // 1 updated and the change is listed field by field.
    r = Import("maintenance", header + "Office,Pump,P-1,1,Oil,30,01/12/26,01/01/27\r\n", path,
               {"--update"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "1 record read\n0 maintenance rows added, 1 updated, 0 unchanged\n"
              "Changes (card, then each field: before -> after):\n"
              "\"P-1\" row 1 (line 2):\n    next_date: \"\" -> \"01/01/27\"\n");
    const maint::DataSet data = Loaded(path);
    const auto& rows = data.maintenance()[0].rows;
    EXPECT_EQ(rows[0].next_date, "01/01/27");
    EXPECT_EQ(rows[1].action, "Grease");
    // Grease's next date is its last date plus its interval: 31/12/26 plus 7 days is 07/01/27.
    EXPECT_EQ(rows[1].next_date, "07/01/27");
}

// Export, change a stock figure, a serial number and the dates of a job
// done in a spreadsheet, import with --update: the next export is the
// edited file, byte for byte.
TEST_F(ImportCommandTest, EditsMadeInASpreadsheetComeBackExactly) {
    // A spare-parts file with one part is written beside plant.zo1 so that the spares export has a
    // record to edit.
    spare::DataSet parts;
    parts.ClearData();
    parts.AddSparePart(
        {.inventory_code = "S1", .part_code = "6204", .item = "Bearing", .in_stock = "4"});
    parts.set_data_set_path(path);
    ASSERT_TRUE(parts.WriteSparePartFile().ok());
    // Each case replaces one text in the export: a serial number, the last and next date of the
    // Oil job, or a stock figure; 2026-12-05 plus the 30-day interval is 2027-01-04, so the edited
    // dates agree.
    const struct {
        const char* kind;
        std::string was, becomes;
    } cases[] = {
        {"inventory", "P-1,,", "P-1,SN-7,"},
        {"maintenance", "2026-12-01,\r\n", "2026-12-05,2027-01-04\r\n"},
        {"spares", "Bearing,,4,", "Bearing,,12,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The default export writes ISO dates, and the import must store them back so that the
        // next export repeats them byte for byte.
        std::string csv = RunCli({"export", c.kind, path}).out;
        const std::size_t at = csv.find(c.was);
        ASSERT_NE(at, std::string::npos) << csv;
        csv.replace(at, c.was.size(), c.becomes);
        const CliResult r = Import(c.kind, csv, path, {"--update"});
        EXPECT_EQ(r.status, 0) << r.err;
        // Each export holds a single record and the edit changed it, so the report shows one
        // updated and none unchanged.
        EXPECT_NE(r.out.find(", 1 updated, 0 unchanged\n"), std::string::npos) << r.out;
        EXPECT_EQ(RunCli({"export", c.kind, path}).out, csv);
    }
    const std::string history = ReadFileBytes(maint::HistoryPath(path));
    // The job done is in the history, by its existing rules.
    EXPECT_NE(history.find(",done,Office,Pump,P-1,"), std::string::npos) << history;
}

// Texts a spreadsheet would run as formulas go out behind an apostrophe in
// every column, and an update with the file changes nothing; --raw-text
// writes them as stored.
TEST_F(ImportCommandTest, GuardedFormulasComeBackExactly) {
    // Every text below starts with =, +, - or @, or with apostrophes before such a sign or before
    // plain letters.
    maint::DataSet data;
    ASSERT_TRUE(data.Load(path).ok());
    maint::MaintenanceCard card{.area = "=A", .item = "+B"};
    card.rows[0] = {.action = "@C", .interval_days = "-1", .last_date = "'=D", .next_date = "+"};
    data.AddCardSet({.area = "=A",
                     .item = "+B",
                     .inventory_code = "-C",
                     .serial_no = "@D",
                     .year_purchased = "'=",
                     .price = "'-1",
                     .annual_depreciation = "=1+1",
                     .present_value = "''+",
                     .comments = "'plain"},
                    card, {.area = "=A", .item = "+B"});
    ASSERT_TRUE(data.Write().ok());
    spare::DataSet parts;
    parts.ClearData();
    parts.AddSparePart({.inventory_code = "=A1",
                        .part_code = "+1",
                        .price = "-2",
                        .item = "@SUM(1)",
                        .use = "'=x",
                        .in_stock = "-3",
                        .order_at = "'-",
                        .quantity = "'a"});
    parts.set_data_set_path(path);
    ASSERT_TRUE(parts.WriteSparePartFile().ok());
    // One apostrophe is added to a text starting with =, +, - or @, and to one whose leading
    // apostrophes stand before such a sign, so '=D goes out as ''=D while 'plain and 'a stay as
    // they are; --raw-text writes each text as stored.
    const struct {
        const char* kind;
        std::string guarded, raw;
    } cases[] = {
        {"inventory", "'=A,'+B,'-C,'@D,''=,''-1,'=1+1,'''+,'plain",
         "=A,+B,-C,@D,'=,'-1,=1+1,''+,'plain"},
        {"maintenance", "'=A,'+B,'-C,1,'@C,'-1,''=D,'+", "=A,+B,-C,1,@C,-1,'=D,+"},
        {"spares", "'=A1,'+1,'-2,'@SUM(1),''=x,'-3,''-,'a", "=A1,+1,-2,@SUM(1),'=x,-3,'-,'a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string guarded = RunCli({"export", c.kind, path}).out;
        EXPECT_NE(guarded.find(c.guarded + "\r\n"), std::string::npos) << guarded;
        EXPECT_NE(RunCli({"export", c.kind, path, "--raw-text"}).out.find(c.raw + "\r\n"),
                  std::string::npos);
        // Reading the guarded file back must drop exactly the added apostrophes, so a dry-run
        // update finds nothing to change and lists no changes.
        const CliResult r = Import(c.kind, guarded, path, {"--update", "--dry-run"});
        EXPECT_NE(r.out.find(" 0 updated, "), std::string::npos) << r.out << r.err;
        EXPECT_EQ(r.out.find("Changes"), std::string::npos) << r.out;
    }
}

TEST_F(ImportCommandTest, AnUpdateListsTheKeysItWillAddAndTheColumnsItIgnores) {
    // No separator is given, the header uses spaced, capitalised names, and the record of empty
    // fields is not counted among the 2 records read; P-1 matches its card and stays unchanged.
    const CliResult r = Import("inventory",
                               "Inventory code;Area;Item;Checked by\r\nP-1;Office;Pump;me\r\n"
                               "123;Office;Fan;\r\n;;;\r\n",
                               path, {"--update", "--dry-run"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "2 records read\n1 card set will be added, 0 updated, 1 unchanged\n"
              "1 new inventory code will be added: \"123\"\nDry run: nothing written.\n");
    // An unknown column is only noted on standard error; the exit status stays 0.
    EXPECT_EQ(r.err,
              "zore-cli: Columns ignored (no field of these cards has their names): "
              "\"Checked by\"\n");
}

TEST_F(ImportCommandTest, TheSeparatorCanBeGiven) {
    const std::string csv = "area;item;inventory_code\nOffice;Fan;F-1\n";
    CliResult r = Import("inventory", csv, path, {"--dry-run", "--separator", ";"});
    EXPECT_EQ(r.status, 0) << r.err;
    r = Import("inventory", csv, path, {"--dry-run", "--separator", ","});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("1: area: column missing"), std::string::npos) << r.err;
    r = Import("inventory", "area\titem\tinventory_code\nOffice\tFan\tF-1\n", path,
               {"--dry-run", "--separator", "tab"});
    EXPECT_EQ(r.status, 0) << r.err;
    r = Import("inventory", csv, path, {"--separator", "|"});
    // Only a comma, a semicolon or tab is accepted; anything else is a usage error with status 2.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--separator: \"|\" is not one of , ; tab"), std::string::npos) << r.err;
}

TEST_F(ImportCommandTest, SparePartsGoToTheSpsBesideTheSet) {
    // The µ comes in as UTF-8 bytes C2 B5 and is read back from the set as the single byte 0xB5,
    // its Latin-1 code.
    const std::string parts = "inventory_code,part_code,item,use\nB12,6204,Bearing \xC2\xB5,P-1\n";
    CliResult r = Import("spares", parts, path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1 record read\n1 spare part added\n");
    spare::DataSet spares;
    ASSERT_TRUE(spares.Load(path).ok());
    ASSERT_EQ(spares.spare_parts().size(), 1u);
    EXPECT_EQ(spares.spare_parts()[0].item, "Bearing \xB5");

    // A new set gets zore's files too, so that it reads as a set.
    const std::string fresh = dir.File("parts.zo1");
    // The set does not exist yet, so the import creates it; it then loads with no card sets and
    // the one spare part.
    r = Import("spares", parts, fresh);
    EXPECT_EQ(r.status, 0) << r.err;
    spare::DataSet fresh_spares;
    EXPECT_TRUE(fresh_spares.Load(fresh).ok());
    EXPECT_EQ(fresh_spares.spare_parts().size(), 1u);
    EXPECT_EQ(Loaded(fresh).card_set_count(), 0u);
}

// lock is the name of the lock file put beside the set; status is the exit status the import must
// give.
struct LockCase {
    const char* kind;
    const char* lock;
    const char* csv;
    int status;
};

// Each kind writes one program's files and refuses while that program
// has the set open.
TEST_F(ImportCommandTest, AnImportRefusesASetOpenInTheProgramWhoseFilesItWrites) {
    // Inventory and maintenance write plant.zo1, so its lock stops them; spares writes plant.sps,
    // so only that lock stops it and a lock on plant.zo1 lets it through with status 0.
    const LockCase cases[] = {
        {"inventory", "plant.zo1.lock", "area,item,inventory_code\nOffice,Fan,F-1\n", 1},
        {"maintenance", "plant.zo1.lock", "area,item,action\nOffice,Pump,Wash\n", 1},
        {"spares", "plant.sps.lock", "inventory_code,part_code,item\nB1,1,Belt\n", 1},
        {"spares", "plant.zo1.lock", "inventory_code,part_code,item\nB1,1,Belt\n", 0},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.lock);
        // The lock's contents come from the test support and name another user and computer, which
        // the error must quote.
        WriteFileBytes(dir.File(c.lock), test::kLockOfZoreElsewhere);
        const auto before = Files();
        const CliResult r = Import(c.kind, c.csv, path);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status == 1) {
            EXPECT_NE(r.err.find("is open in zore by ann on another-computer.example"),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(Files(), before);
        }
        // Removing the lock gives the next case a set with no lock; in the case that succeeded the
        // set keeps what was written.
        std::filesystem::remove(dir.File(c.lock));
    }
}

TEST_F(ImportCommandTest, ASetThatDidNotReadCleanlyIsNotWritten) {
    // A malformed plant.zo4 makes the set read uncleanly, so the import writes nothing even though
    // its records are valid.
    WriteFileBytes(dir.File("plant.zo4"), "broken");
    const auto before = Files();
    const CliResult r = Import("inventory", kInventoryCsv, path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the data set did not read cleanly; nothing written"), std::string::npos);
    EXPECT_EQ(Files(), before);
}

// A history that is no file is an error of the set: nothing is imported.
TEST_F(ImportCommandTest, NothingIsImportedWhenTheHistoryIsNoFile) {
    // A directory is made where the history file goes.
    std::filesystem::create_directory(maint::HistoryPath(path));
    const CliResult r = Import("inventory", kInventoryCsv, path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(maint::HistoryPath(path) + " is not a regular file (a directory)"),
              std::string::npos)
        << r.err;
    std::filesystem::remove(maint::HistoryPath(path));
    // With the directory gone the set still loads with only P-1, so the failed import added
    // nothing.
    EXPECT_EQ(Loaded(path).card_set_count(), 1u);
}

TEST_F(ImportCommandTest, UsageErrors) {
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"import", "repairs", csv_path, path}, "repairs are history and are not imported"},
        {{"import", "parts", csv_path, path}, "KIND: \"parts\" is not one of inventory"},
        {{"import", "inventory", csv_path, path, "--date-format", "dd/mm/yy"},
         "--date-format is for a new data set"},
        {{"import", "inventory", csv_path, dir.File("new.zo1"), "--date-format", "dd.mm.yyyy"},
         "--date-format: \"dd.mm.yyyy\" is not one of dd/mm/yy, mm-dd-yy, yy.mm.dd"},
        {{"import", "spares", csv_path, path, "--add-areas"}, "--add-areas"},
        {{"import", "inventory", csv_path}, "PATH"},
    };
    // The CSV exists and the set is whole, so each failure comes from the arguments alone, and no
    // file may change.
    WriteFileBytes(csv_path, kInventoryCsv);
    const auto before = Files();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    EXPECT_EQ(Files(), before);
}

TEST_F(ImportCommandTest, AMissingCsvFileIsNamed) {
    // A missing input file is a run-time error with status 1, not a usage error, and the message
    // names its path.
    const CliResult r = RunCli({"import", "inventory", dir.File("missing.csv"), path});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(dir.File("missing.csv")), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zore::cli
