// zore-cli done and zore-cli history, on data sets written to disk.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/files/files.h"
#include "common/files/set_lock.h"
#include "common/text/dates.h"
#include "maintenance/data_set.h"
#include "maintenance/history.h"
#include "support/planted_files.h"
#include "support/run_cli.h"
#include "support/test_support.h"

namespace zore::cli {
namespace {

using test::CliResult;
using test::ReadFileBytes;
using test::RunCli;
using test::TempDir;
using test::WriteFileBytes;

// Runs the tool's done and history subcommands against a data set that the fixture writes into a
// scratch directory, then checks exit status, output and the files on disk. SetUp builds three
// card sets in area Office, writes them as plant.* and deletes any history. Table-driven tests
// call SetUp again for each case, so every case starts from the same files. Stored reloads the set
// to read what done saved, and Done puts the subcommand, path and area in front of a case's
// arguments. kHeader is the history's header line with its newline; every history read or printed
// here starts with it.
const std::string kHeader = std::string(maint::kHistoryHeader) + "\n";

// Office: two pumps of one name (P-1, P-2) and a lift whose first and third
// rows have the same action; row 4 of the lift has none.
void AddSet(maint::DataSet& data, const std::string& item, const std::string& code,
            const std::vector<std::string>& actions) {
    // Rows are filled by position: actions[k] goes to rows[k], so a list of three leaves rows 4
    // and 5 of the card at their defaults.
    maint::MaintenanceCard card{.area = "Office", .item = item};
    // Only the second row (k == 1) gets the interval "x", which is not a number. Done on such a
    // row keeps next equal to last: Lift's Ropes done on 2026-12-17 gives last 17/12/26 and next
    // 17/12/26. Every other row gets 10 days: Lift's third row done on 2026-12-31 gives next
    // 10/01/27.
    for (std::size_t k = 0; k < actions.size(); ++k)
        if (!actions[k].empty())
            card.rows[k] = {.action = actions[k],
                            .interval_days = k == 1 ? "x" : "10",
                            .last_date = "01/12/26",
                            .next_date = "11/12/26"};
    // Sets are stored in the order AddSet is called. That order is what Stored's set index means:
    // 0 is Pump P-1, 1 is Lift L-1 and 2 is Pump P-2.
    data.AddCardSet({.area = "Office", .item = item, .inventory_code = code}, card,
                    {.area = "Office", .item = item});
}

class JobCommandTest : public ::testing::Test {
  protected:
    // The fixture runs SetUp once before each test body, and the loops call it again for each
    // case. Each call rewrites the whole set, so no case sees what an earlier one saved.
    void SetUp() override {
        maint::DataSet data;
        data.StartNew();
        AddSet(data, "Pump", "P-1", {"Oil"});
        AddSet(data, "Lift", "L-1", {"Check", "Ropes", "Check"});
        AddSet(data, "Pump", "P-2", {"Oil", "Seal"});
        // The path must be set before Write so that the files land in dir. The tests then read
        // plant.zo3 and plant.zo4 directly beside plant.zo1.
        data.set_data_set_path(path);
        ASSERT_TRUE(data.Write().ok());
        // Removes any history an earlier case's done appended, so failure cases can check that
        // none was created.
        std::filesystem::remove(maint::HistoryPath(path));
    }

    // Row `row` (0-4) of card set `set` as stored: last and next date.
    std::pair<std::string, std::string> Stored(std::size_t set, std::size_t row) const {
        // Loads a fresh copy from disk, so the dates are what the tool wrote rather than anything
        // held in memory. EXPECT is used instead of ASSERT because ASSERT cannot be used in a
        // function that returns a value.
        maint::DataSet data;
        EXPECT_TRUE(data.Load(path).ok());
        const auto& r = data.maintenance()[set].rows[row];
        return {r.last_date.str(), r.next_date.str()};
    }

    CliResult Done(std::vector<std::string> args) const {
        // Inserting at the front gives the command line "done <path> --area Office" followed by
        // the case's own options.
        args.insert(args.begin(), {"done", path, "--area", "Office"});
        return RunCli(args);
    }

    // dir must be declared before path: members are built in declaration order, and path is
    // computed from dir.
    TempDir dir;
    const std::string path = dir.File("plant.zo1");
};

// A case expects either success, with exact stdout and the stored dates, or failure, with a
// fragment of stderr.
struct DoneCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;  // on success; on failure the text stderr holds
    // The row index here is zero-based, while the tool's --row counts from 1: "--row 3" is checked
    // here as row 2.
    std::size_t set = 0, row = 0;
    std::string last{}, next{};
    // This is the whole expected stderr of a successful run; it stays empty unless the tool warns.
    std::string err{};  // on success
};

TEST_F(JobCommandTest, DoneChoosesTheCardAndRowOrSaysWhyNot) {
    const DoneCase cases[] = {
        {"by action",
         {"--item", "Lift", "--action", "Ropes", "--date", "2026-12-17"},
         0,
         "Done: Lift - Ropes: last 17/12/26, next 17/12/26\n",
         1,
         1,
         "17/12/26",
         "17/12/26"},
        {"by row, a date with blanks around it",
         {"--item", "Lift", "--row", "3", "--date", " 2026-12-31\t"},
         0,
         "Done: Lift - Check: last 31/12/26, next 10/01/27\n",
         1,
         2,
         "31/12/26",
         "10/01/27"},
        {"code chooses",
         {"--item", "Pump", "--code", "P-2", "--row", "2", "--date", "2026-12-20"},
         0,
         "Done: Pump - Seal: last 20/12/26, next 20/12/26\n",
         2,
         1,
         "20/12/26",
         "20/12/26"},
        // 2069 would be written 69 and read back as 1969.
        {"two-digit year 2068",
         {"--item", "Lift", "--row", "1", "--date", "2068-12-31"},
         0,
         "Done: Lift - Check: last 31/12/68, next 31/12/68\n",
         1,
         0,
         "31/12/68",
         "31/12/68",
         "zore-cli: The next date of \"Check\" (31/12/68 plus 10 days) lies outside the years the "
         "date format dd/mm/yy can hold; it stays 31/12/68.\n"},
        {"two-digit year 2068, next in it",
         {"--item", "Lift", "--row", "1", "--date", "2068-12-21"},
         0,
         "Done: Lift - Check: last 21/12/68, next 31/12/68\n",
         1,
         0,
         "21/12/68",
         "31/12/68"},
        {"same name without code",
         {"--item", "Pump", "--row", "1"},
         2,
         "several inventory cards have area \"Office\" and item \"Pump\"; choose one with --code: "
         "\"P-1\", \"P-2\""},
        {"code of another item",
         {"--item", "Lift", "--code", "P-1", "--row", "1"},
         1,
         "no inventory card has area \"Office\" and item \"Lift\" and code \"P-1\""},
        {"no such item",
         {"--item", "Crane", "--row", "1"},
         1,
         "no inventory card has area \"Office\" and item \"Crane\""},
        {"action twice",
         {"--item", "Lift", "--action", "Check"},
         2,
         "the maintenance card of \"Lift\" has the action \"Check\" in rows 1, 3; choose one with "
         "--row"},
        {"no such action",
         {"--item", "Lift", "--action", "Paint"},
         1,
         "the maintenance card of \"Lift\" has no action \"Paint\"; its actions are \"Check\" "
         "(row 1), \"Ropes\" (row 2), \"Check\" (row 3)"},
        {"row without action",
         {"--item", "Lift", "--row", "4"},
         1,
         "row 4 of the maintenance card of \"Lift\" has no action"},
        {"row 6", {"--item", "Lift", "--row", "6"}, 2, "--row"},
        {"neither action nor row", {"--item", "Lift"}, 2, "give either --action TEXT or --row N"},
        {"year 2069 under yy",
         {"--item", "Lift", "--row", "1", "--date", "2069-01-01"},
         2,
         "--date: \"2069-01-01\" cannot be written in the data set's date format \"dd/mm/yy\""},
        {"year 1968 under yy",
         {"--item", "Lift", "--row", "1", "--date", "1968-12-31"},
         2,
         "cannot be written"},
        {"not a day",
         {"--item", "Lift", "--row", "1", "--date", "2026-02-30"},
         2,
         "--date: \"2026-02-30\" is not a real day written YYYY-MM-DD"},
    };
    // SCOPED_TRACE attaches the case name to every failure inside this iteration.
    for (const DoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Snapshot of one stored file, so failure cases can prove that the set was not rewritten.
        const std::string before = ReadFileBytes(dir.File("plant.zo3"));
        const CliResult r = Done(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status == 0) {
            EXPECT_EQ(r.out, c.out);
            EXPECT_EQ(r.err, c.err);
            EXPECT_EQ(Stored(c.set, c.row), std::make_pair(c.last, c.next));
        } else {
            // On failure, `out` need only appear somewhere in stderr, because the message may
            // carry a prefix or more lines.
            EXPECT_NE(r.err.find(c.out), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(ReadFileBytes(dir.File("plant.zo3")), before);
            // A refused done must not start a history either.
            EXPECT_FALSE(FileExists(maint::HistoryPath(path)));
        }
    }
}

// Intervals no date format can reach are added without overflow; the next
// date stays the last date and the tool says so.
TEST_F(JobCommandTest, DoneKeepsTheLastDateAsNextWhenTheIntervalGoesBeyondTheDateFormat) {
    // Each case pairs a date format with an interval that cannot produce a date inside it. The
    // huge and signed values check that the interval is added without overflow. The last two cases
    // step one day after 3999-12-31 and one day before 1600-01-01, which the test expects the
    // four-digit formats not to hold.
    const struct {
        std::string mask, interval, date, last;
    } cases[] = {
        {"dd/mm/yy", std::string(30, '9'), "2026-12-17", "17/12/26"},
        {"dd/mm/yy", "-" + std::string(30, '9'), "2026-12-17", "17/12/26"},
        {"dd/mm/yy", "$" + std::string(30, 'F'), "2026-12-17", "17/12/26"},
        {"dd/mm/yy", "2147483647", "2026-12-17", "17/12/26"},
        {"ddmmyyyy", "9223372036854775807", "2026-12-17", "17122026"},
        {"ddmmyyyy", "1", "3999-12-31", "31123999"},
        {"yyyymmdd", "-1", "1600-01-01", "16000101"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask + " " + c.interval);
        SetUp();
        {
            maint::DataSet data;
            ASSERT_TRUE(data.Load(path).ok());
            // The format changes before the row is edited, so the last date is written in the new
            // mask. For example, "ddmmyyyy" stores 17122026.
            data.ChangeDateFormat(c.mask);
            // Set 1 is the lift; its row 0 ("Check") gets the case's interval.
            maint::MaintenanceCard card = data.maintenance()[1];
            card.rows[0].interval_days = c.interval;
            ASSERT_TRUE(data.ReplaceMaintenanceCard(1, std::move(card)));
            ASSERT_TRUE(data.Write().ok());
        }
        const CliResult r = Done({"--item", "Lift", "--row", "1", "--date", c.date});
        EXPECT_EQ(r.status, 0) << r.err;
        // Next is printed equal to last because the interval put the next date beyond the format.
        EXPECT_EQ(r.out, "Done: Lift - Check: last " + c.last + ", next " + c.last + "\n");
        EXPECT_EQ(r.err, "zore-cli: The next date of \"Check\" (" + c.last + " plus " + c.interval +
                             " days) lies outside the years the date format " + c.mask +
                             " can hold; it stays " + c.last + ".\n");
        // The fallback is also what is saved, not only what is printed.
        EXPECT_EQ(Stored(1, 0), std::make_pair(c.last, c.last));
    }
}

TEST_F(JobCommandTest, DoneRecordsTheJobInTheHistory) {
    ASSERT_EQ(
        Done({"--item", "Pump", "--code", "P-1", "--action", "Oil", "--date", "2026-12-17"}).status,
        0);
    const std::string history = ReadFileBytes(maint::HistoryPath(path));
    ASSERT_TRUE(history.starts_with(kHeader));
    // What follows the header is the single record this done appended.
    const std::string line = history.substr(kHeader.size());
    // The part before the first comma is not compared. The rest must name the tool, the current
    // user, the command, area, item, code and action, then the new last date 17/12/26 and the
    // previous one, 01/12/26.
    EXPECT_NE(line.find(",zore-cli," + ThisProcess("zore").user +
                        ",done,Office,Pump,P-1,Oil,17/12/26,01/12/26\n"),
              std::string::npos)
        << line;
}

TEST_F(JobCommandTest, DoneRefusesASetOpenInZore) {
    // A lock file naming another holder is planted beside the set, so done must refuse.
    WriteFileBytes(dir.File("plant.zo1.lock"), test::kLockOfZoreElsewhere);
    const std::string before = ReadFileBytes(dir.File("plant.zo3"));
    const CliResult r = Done({"--item", "Lift", "--row", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("is open in zore by ann on another-computer.example"), std::string::npos)
        << r.err;
    // The set is left untouched when it is held elsewhere.
    EXPECT_EQ(ReadFileBytes(dir.File("plant.zo3")), before);
}

// A history that is no file is an error of the set: done saves nothing.
TEST_F(JobCommandTest, DoneSavesNothingWhenTheHistoryIsNoFile) {
    // A directory standing at the history's name.
    std::filesystem::create_directory(maint::HistoryPath(path));
    const CliResult r = Done({"--item", "Lift", "--row", "1", "--date", "2026-12-17"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(maint::HistoryPath(path) + " is not a regular file (a directory)"),
              std::string::npos)
        << r.err;
    // Clears the directory before reloading the set to inspect it.
    std::filesystem::remove(maint::HistoryPath(path));
    // The last date is still the one SetUp wrote, so the set itself was not saved.
    EXPECT_EQ(Stored(1, 0).first, "01/12/26");
}

TEST_F(JobCommandTest, DoneRefusesASetThatDidNotReadCleanly) {
    // Corrupts one file of the set so that it loads with errors.
    WriteFileBytes(dir.File("plant.zo4"), "broken");
    const std::string before = ReadFileBytes(dir.File("plant.zo3"));
    const CliResult r = Done({"--item", "Lift", "--row", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the data set did not read cleanly; nothing written"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(dir.File("plant.zo3")), before);
}

TEST_F(JobCommandTest, HistoryPrintsTheMatchingRecordsAsStored) {
    // Record 2 holds a quoted field with a comma and a line break, so it spans two lines and must
    // be printed as one record. Record 3 is in area Yard and has empty dates. Record 4's date is
    // unreadable.
    const std::string lines[] = {
        "2026-12-01T08:00:00+01:00,zore,ann,done,Office,Lift,L-1,Check,01/12/26,01/11/26\n",
        "2026-12-02T08:00:00+01:00,zore,ann,repair,Office,Pump,P-1,\"Leak,\nbig\",15/12/26,2\n",
        "2026-12-02T08:00:00+01:00,zore,ann,added,Yard,Pump,P-9,,,\n",
        "2026-12-03T08:00:00+01:00,zore,ann,done,Office,Lift,L-1,Check,xx/12/26,01/12/26\n",
    };
    std::string all = kHeader;
    for (const auto& line : lines) all += line;
    WriteFileBytes(maint::HistoryPath(path), all);
    // The date filters go by the record's date field, not by its leading timestamp. --to
    // 2026-12-14 keeps only record 0 (01/12/26); record 1, dated 15/12/26, is left out even though
    // its timestamp is 12-02. Records with an empty or unreadable date drop out whenever a date
    // filter is given. The bounds are inclusive: --to 2026-12-15 keeps record 1.
    const struct {
        std::vector<std::string> args;
        std::vector<int> shown;
    } cases[] = {
        {{}, {0, 1, 2, 3}},
        {{"--area", "Office"}, {0, 1, 3}},
        {{"--item", "Pump"}, {1, 2}},
        {{"--area", "Office", "--item", "Pump"}, {1}},
        {{"--from", "2026-12-01", "--to", "2026-12-15"}, {0, 1}},
        {{"--from", "2026-12-02"}, {1}},
        {{"--to", "2026-12-14"}, {0}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"history", path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Expected output is the header plus the chosen records, byte for byte as stored.
        std::string expected = kHeader;
        for (int i : c.shown) expected += lines[i];
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected) << testing::PrintToString(c.args);
    }
    // A --from after --to is a command-line error, status 2.
    EXPECT_EQ(RunCli({"history", path, "--from", "2026-12-02", "--to", "2026-12-01"}).status, 2);
}

// Records are printed as stored up to the first that is not a history
// record, which is named by its number (the header is record 1).
TEST_F(JobCommandTest, HistoryStopsAtARecordThatIsNotOne) {
    const std::string good =
        "2026-12-01T08:00:00+01:00,zore,ann,done,Office,Lift,L-1,Check,01/12/26,01/11/26\n";
    const struct {
        const char* name;
        // The bad record sits between two good ones. Output must end at the first good record, and
        // the second good one is never printed. In the unclosed-quote case, the quote runs on to
        // the end of the file.
        std::string bad;
    } cases[] = {
        {"too few fields", "2026-12-02T08:00:00+01:00,zore,ann,done\n"},
        {"a quote that does not end", "2026-12-02,zore,ann,repair,Office,Pump,P-1,\"Leak,,,\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Header is record 1, the first good line is record 2 and the bad one is record 3, which
        // the message names.
        WriteFileBytes(maint::HistoryPath(path), kHeader + good + c.bad + good);
        const CliResult r = RunCli({"history", path});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, kHeader + good);
        EXPECT_NE(r.err.find(maint::HistoryPath(path) + ": record 3 is not a history record"),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(JobCommandTest, HistoryOfASetWithoutOneIsTheHeaderAlone) {
    // With no history file, the output is the header alone and the status is 0, even with a
    // filter.
    const CliResult r = RunCli({"history", path, "--area", "Office"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kHeader);
}

// A mistyped path is no set without history: it exits with 1 and names the
// file, before anything is printed.
TEST_F(JobCommandTest, HistoryOfASetThatIsNotThereNamesTheFile) {
    // Covers a missing directory, a missing file with a filter given, and a directory given as the
    // set. Stderr starts with "zore-cli: " and the path, and it holds the system's reason.
    const struct {
        std::string path;
        std::vector<std::string> more;
        std::string reason;
    } cases[] = {
        {dir.File("nonexist/plant.zo1"), {}, "No such file or directory"},
        {dir.File("other.zo1"), {"--from", "2026-01-01"}, "No such file or directory"},
        {dir.path().string(), {}, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> args = {"history", c.path};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("zore-cli: " + c.path + ": ")) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
}

// What stands at a lock's name and keeps `done` from the set: exit 1, the
// file named, nothing written, and no wait.
TEST_F(JobCommandTest, DoneRefusesALockItCannotReadAsAnError) {
    test::HangGuard guard;
    const std::string lock = dir.File("plant.zo1.lock");
    // Each case plants something at the lock's name that done cannot read as a lock. Done must
    // refuse without writing or waiting.
    const struct {
        const char* name;
        std::function<void()> plant;
        std::string says;
    } cases[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0666), 0); },
         lock + " is not a regular file (a FIFO).  Nothing written."},
        {"directory", [&] { std::filesystem::create_directory(lock); },
         lock + " is not a regular file (a directory).  Nothing written."},
        {"empty", [&] { WriteFileBytes(lock, ""); },
         path + " may be open by someone unknown: its lock " + lock +
             " is empty.  The lock may be deleted when nobody is using the set.  Nothing "
             "written."},
        {"no host", [&] { WriteFileBytes(lock, "user=ann\npid=1\nstart=1\n"); },
         "does not name the user, host, process id and start time of its holder.  The lock "
         "may be deleted when nobody is using the set."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all, because an earlier case may have left a directory there.
        std::filesystem::remove_all(lock);
        c.plant();
        const std::string before = ReadFileBytes(dir.File("plant.zo3"));
        const CliResult r = Done({"--item", "Lift", "--row", "1"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(ReadFileBytes(dir.File("plant.zo3")), before);
        // symlink_status counts a FIFO or directory without following links; done must leave the
        // lock where it found it.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(lock)));
    }
}

// The history is never appended to through a link: root saves nothing
// there, another user saves the set without its history line.
TEST_F(JobCommandTest, DoneAppendsNothingThroughALinkAtTheHistory) {
    test::HangGuard guard;
    const std::string target = dir.File("crontab");
    // The history's name is a link to a file that does not exist yet.
    ASSERT_EQ(::symlink(target.c_str(), maint::HistoryPath(path).c_str()), 0);
    const CliResult r = Done({"--item", "Lift", "--row", "1", "--date", "2026-12-17"});
    EXPECT_EQ(r.status, 1);
    // Named as the set is read, for every user.
    const std::string says = maint::HistoryPath(path) + " is not a regular file (a symbolic link)";
    EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
    // The link's target was never created, so nothing was written through it.
    EXPECT_FALSE(std::filesystem::exists(target));
}

// A disk that fills up during the append: the piece written is cut back,
// so the next save's line stands on a line of its own and every record
// reads.
TEST_F(JobCommandTest, AHistoryAppendCutShortLeavesEveryLineReadable) {
    std::string history = kHeader;
    // 400 records make the history larger than every file of the set by more than 1000 bytes; the
    // next assertion checks this.
    for (int i = 0; i < 400; ++i)
        history += "2026-12-01T08:00:00+01:00,zore,ann,done,Office,Lift,L-1,Check,01/12/26," +
                   std::to_string(i) + "\n";
    const std::string zoh = maint::HistoryPath(path);
    WriteFileBytes(zoh, history);
    for (const char* file : {"plant.zo1", "plant.zo2", "plant.zo3", "plant.zo4"})
        ASSERT_LT(std::filesystem::file_size(dir.File(file)) + 1000, history.size()) << file;
    // The size limit is set in a forked child so that it binds only that run and the parent stays
    // unlimited.
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The limit lets the set's smaller files be saved but lets the history grow by only 30
        // bytes, less than one record, so the append is cut short.
        const rlimit limit{history.size() + 30, history.size() + 30};
        // 99 marks a failed setrlimit; the parent sees any nonzero status as a failure.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(99);
        const CliResult r = Done({"--item", "Lift", "--row", "1", "--date", "2026-12-17"});
        // _exit leaves the child without running the test framework's exit handlers.
        const bool reported = r.err.find("its history could not be written") != std::string::npos;
        ::_exit(r.status == 1 && reported ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The partial append was cut back, so the history holds exactly its old bytes.
    EXPECT_EQ(ReadFileBytes(zoh), history);
    // The set was still saved: the lift's first row has the new last date.
    EXPECT_EQ(Stored(1, 0).first, "17/12/26");

    // A second done, without any limit, must append a record that starts on a line of its own.
    ASSERT_EQ(Done({"--item", "Lift", "--row", "3", "--date", "2026-12-18"}).status, 0);
    const CliResult all = RunCli({"history", path});
    EXPECT_EQ(all.status, 0) << all.err;
    // Every old record is printed unchanged, and the new one follows them.
    ASSERT_TRUE(all.out.starts_with(history));
    EXPECT_NE(
        all.out.substr(history.size()).find(",done,Office,Lift,L-1,Check,18/12/26,01/12/26\n"),
        std::string::npos)
        << all.out.substr(history.size());
    // A filtered read succeeds only if every record parses.
    const CliResult lift = RunCli({"history", path, "--item", "Lift", "--from", "2026-12-18"});
    EXPECT_EQ(lift.status, 0) << lift.err;
}

}  // namespace
}  // namespace zore::cli
