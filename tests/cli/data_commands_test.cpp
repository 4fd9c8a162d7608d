// The data-set subcommands of zore-cli: dump, save-as and check.
#include <cctype>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli.h"
#include "common/files/file_naming.h"
#include "common/files/set_lock.h"
#include "common/text/cp1252.h"
#include "maintenance/data_set.h"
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

// Exercises the dump, save-as and check subcommands by running the command-line entry point
// through RunCli and checking its exit status, standard output and standard error. WriteFixtureSet
// builds a small data set in a temporary directory through the maintenance and spare-part writers.
// Most tests then delete, cut, lock or replace one sibling file of that set before running a
// command. ExpectSameFiles compares every file named by kSampleExtensions between two sets byte
// for byte. Across these tests, exit status 0 means success, 1 a read, write or lock failure, and
// 2 a usage error.
const std::string kExamples = test::SamplePath();
constexpr const auto& kExtensions = test::kSampleExtensions;

// Every byte value once, as one text of the files.
std::string AllBytes() {
    std::string all;
    // Builds the 256 values 0 through 255 in order, so the comments field carries NUL and every
    // byte above 127, and the dump test can show that none is lost on the way to JSON and back.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    return all;
}

// One card set and one spare part, with Windows-1252 bytes beyond ASCII.
std::string WriteFixtureSet(const TempDir& dir) {
    // The other files of the set sit beside this path under the same stem, such as plant.zo3,
    // plant.sps and plant.zoh, and the tests delete or rewrite them by those names.
    const std::string path = dir.File("plant.zo1");
    maint::DataSet data;
    // The dump test expects a date mask and a list of five areas that this fixture never adds, so
    // they come from the fresh set this call starts.
    data.StartNew();
    maint::MaintenanceCard jobs{.area = "Office", .item = "Caf\xE9 machine"};
    // Only slot 0 is filled; the dump expects five job rows with the last four empty, so the card
    // keeps its unused slots.
    jobs.rows[0] = {.action = "Descale",
                    .interval_days = "30",
                    .last_date = "01/12/26",
                    .next_date = "31/12/26"};
    maint::RepairCard repairs{.area = "Office", .item = "Caf\xE9 machine"};
    // Slot 1 is filled and slot 0 is left empty, so the dump must keep the empty rows in place
    // rather than packing them together.
    repairs.rows[1] = {
        .date = "02/11/26", .problem = "Leaks", .action_taken = "New seal", .down_hours = "1.5"};
    // The price byte 0x80 must come out of dump as U+20AC and the item's 0xE9 as U+00E9, which
    // shows the Windows-1252 to UTF-8 conversion on output.
    data.AddCardSet({.area = "Office",
                     .item = "Caf\xE9 machine",
                     .inventory_code = "K-01",
                     .serial_no = "SN 7",
                     .year_purchased = "2024",
                     .price = "\x80 450",
                     .comments = AllBytes()},
                    jobs, repairs);
    // The path is set before Write so that the files land in the temporary directory; EXPECT
    // rather than ASSERT is used because gtest's ASSERT macros only compile in functions returning
    // void.
    data.set_data_set_path(path);
    EXPECT_TRUE(data.Write().ok());
    // A separate spare-part set is given the same path, so its .sps file is written beside the
    // maintenance files and is read back as part of one set.
    spare::DataSet parts;
    parts.AddSparePart({.inventory_code = "S1",
                        .part_code = "P-9",
                        .price = "3.20",
                        .item = "Seal",
                        .use = "K-01",
                        .in_stock = "2",
                        .order_at = "2",
                        .quantity = "5"});
    parts.set_data_set_path(path);
    EXPECT_TRUE(parts.WriteSparePartFile().ok());
    return path;
}

TEST(DumpCommandTest, PrintsEveryListUnderItsFieldNames) {
    TempDir dir;
    CliResult r = RunCli({"dump", WriteFixtureSet(dir)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // parse throws if stdout is not valid JSON, which fails the test.
    nlohmann::json got = nlohmann::json::parse(r.out);

    // The comments field is checked on its own below.
    ASSERT_TRUE(got["inventory"][0].contains("comments"));
    // Converting the UTF-8 text back to Windows-1252 must give all 256 bytes again.
    EXPECT_EQ(Utf8ToCp1252(got["inventory"][0]["comments"].get<std::string>()), AllBytes());
    // The field is removed so the literal below does not have to spell out every byte.
    got["inventory"][0].erase("comments");

    const nlohmann::json empty_job = {
        {"action", ""}, {"interval_days", ""}, {"last_date", ""}, {"next_date", ""}};
    const nlohmann::json empty_repair = {
        {"date", ""}, {"problem", ""}, {"action_taken", ""}, {"down_hours", ""}};
    // Fields the fixture never sets, such as annual_depreciation and present_value, are expected
    // as empty strings, so dump prints every field of a record even when it is blank.
    const nlohmann::json expected = {
        {"date_mask", "dd/mm/yy"},
        {"areas", {"Field", "Mobile", "Office", "Process", "Warehouse"}},
        {"inventory",
         {{{"area", "Office"},
           {"item", "Caf\u00e9 machine"},
           {"inventory_code", "K-01"},
           {"serial_no", "SN 7"},
           {"year_purchased", "2024"},
           {"price", "\u20ac 450"},
           {"annual_depreciation", ""},
           {"present_value", ""}}}},
        {"maintenance",
         {{{"area", "Office"},
           {"item", "Caf\u00e9 machine"},
           {"rows",
            {{{"action", "Descale"},
              {"interval_days", "30"},
              {"last_date", "01/12/26"},
              {"next_date", "31/12/26"}},
             empty_job,
             empty_job,
             empty_job,
             empty_job}}}}},
        {"repairs",
         {{{"area", "Office"},
           {"item", "Caf\u00e9 machine"},
           {"rows",
            {empty_repair,
             {{"date", "02/11/26"},
              {"problem", "Leaks"},
              {"action_taken", "New seal"},
              {"down_hours", "1.5"}},
             empty_repair,
             empty_repair,
             empty_repair}}}}},
        {"spare_parts",
         {{{"inventory_code", "S1"},
           {"part_code", "P-9"},
           {"price", "3.20"},
           {"item", "Seal"},
           {"use", "K-01"},
           {"in_stock", "2"},
           {"order_at", "2"},
           {"quantity", "5"}}}},
    };
    // On failure, the indented dump shows the whole document that was actually printed.
    EXPECT_EQ(got, expected) << got.dump(2);
}

TEST(DumpCommandTest, DamagedSetPrintsWhatWasReadAndNamesTheFailedFile) {
    TempDir dir;
    std::string path = WriteFixtureSet(dir);
    // Without .zo3, no maintenance cards can be read, yet the other lists still load.
    std::filesystem::remove(dir.File("plant.zo3"));
    CliResult r = RunCli({"dump", path});
    // The status is 1, but stdout still holds JSON for everything that was read.
    EXPECT_EQ(r.status, 1);
    nlohmann::json got = nlohmann::json::parse(r.out);
    EXPECT_EQ(got["inventory"].size(), 1u);
    EXPECT_EQ(got["maintenance"].size(), 1u);  // padded to the other lists' length
    EXPECT_EQ(got["spare_parts"].size(), 1u);
    // The error names the failure in two lines: a general load message, then the file with its
    // status code and the system's reason.
    EXPECT_EQ(r.err, "zore-cli: Error loading file.\nzore-cli: " + dir.File("plant.zo3") +
                         ": the file cannot be opened or created (status -2): No such file or "
                         "directory\n");
}

// For each extension, derives both sibling paths with SiblingPath; the ASSERT returns only from
// this helper, so a missing target skips its byte comparison but the loop's trace still names the
// extension.
void ExpectSameFiles(const std::string& from, const std::string& to) {
    for (const char* ext : kExtensions) {
        SCOPED_TRACE(ext);
        std::string source = SiblingPath(from, ext), target = SiblingPath(to, ext);
        ASSERT_TRUE(FileExists(target)) << target;
        EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(source));
    }
}

// Reading the sample set and writing it under another name must reproduce every file exactly, so
// reading and then writing changes no byte.
TEST(SaveAsCommandTest, WritesTheExamplesSetByteForByte) {
    TempDir dir;
    std::string target = dir.File("copy.zo1");
    CliResult r = RunCli({"save-as", kExamples + ".zo1", target});
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectSameFiles(kExamples + ".zo1", target);
}

TEST(SaveAsCommandTest, UpperCaseSetIsWrittenBackUnderTheNamesFound) {
    TempDir dir;
    // Fills the directory with an older set under upper-case names, such as PLANT.ZO1 and
    // PLANT.SPS, with contents that are not a valid set.
    for (const char* ext : kExtensions) {
        std::string upper = ext;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        WriteFileBytes(dir.File("PLANT" + upper), "an older set");
    }
    const std::string path = dir.File("PLANT.ZO1");
    CliResult r = RunCli({"save-as", kExamples + ".zo1", path});
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    // Exactly these five names must remain, with no lower-case twins, so save-as overwrote the
    // upper-case files it found instead of creating new ones.
    EXPECT_EQ(names, (std::set<std::string>{"PLANT.SPS", "PLANT.ZO1", "PLANT.ZO2", "PLANT.ZO3",
                                            "PLANT.ZO4"}));
    ExpectSameFiles(kExamples + ".zo1", path);

    TempDir other;
    // Using the upper-case set as the source then shows that its files are also found and read
    // under those names.
    r = RunCli({"save-as", path, other.File("PLANT.ZO1")});
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectSameFiles(path, other.File("PLANT.ZO1"));
}

TEST(SaveAsCommandTest, SetWithoutSparePartsGetsNoSparePartFile) {
    TempDir dir;
    std::string path = WriteFixtureSet(dir);
    // With the .sps gone, the set has no spare parts, so the copy gets its card files but no .sps
    // at all.
    std::filesystem::remove(dir.File("plant.sps"));
    ASSERT_EQ(RunCli({"save-as", path, dir.File("copy.zo1")}).status, 0);
    EXPECT_TRUE(FileExists(dir.File("copy.zo4")));
    EXPECT_FALSE(FileExists(dir.File("copy.sps")));
}

// The register of the job sheets goes along as it is, where the new name
// has none; one the new name has is kept.
TEST(SaveAsCommandTest, TakesTheSheetRegisterAlongWhereTheNewNameHasNone) {
    const struct {
        std::optional<std::string> at;  // copy.zos before the save
        std::string expected;
    } cases[] = {{std::nullopt, "1,plant register\n"}, {"7,theirs\n", "7,theirs\n"}};
    // First case: copy.zos does not exist, so plant's register is copied as it is. Second case:
    // copy.zos already holds "7,theirs" and keeps it.
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = WriteFixtureSet(dir);
        WriteFileBytes(dir.File("plant.zos"), "1,plant register\n");
        if (c.at) WriteFileBytes(dir.File("copy.zos"), *c.at);
        const CliResult r = RunCli({"save-as", path, dir.File("copy.zo1")});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadFileBytes(dir.File("copy.zos")), c.expected);
        // The source register is never changed by the copy.
        EXPECT_EQ(ReadFileBytes(dir.File("plant.zos")), "1,plant register\n");
    }
}

// The history goes along as it is: copying the set changes nothing in it.
TEST(SaveAsCommandTest, TakesTheHistoryAlong) {
    TempDir dir;
    const std::string path = WriteFixtureSet(dir);
    const std::string history = ReadFileBytes(dir.File("plant.zoh"));
    // Guards the comparison below: Write must have logged the added card in the history, or
    // comparing two empty histories would prove nothing.
    ASSERT_NE(history.find(",added,Office,"), std::string::npos);
    ASSERT_EQ(RunCli({"save-as", path, dir.File("copy.zo1")}).status, 0);
    EXPECT_EQ(ReadFileBytes(dir.File("copy.zoh")), history);

    // With no history in the source, the copy gets no .zoh file.
    std::filesystem::remove(dir.File("plant.zoh"));
    ASSERT_EQ(RunCli({"save-as", path, dir.File("bare.zo1")}).status, 0);
    EXPECT_FALSE(FileExists(dir.File("bare.zoh")));
}

TEST(SaveAsCommandTest, FailuresExitWithOneAndSayWhy) {
    TempDir dir;
    std::string path = WriteFixtureSet(dir);

    // A damaged set is written as it was read.
    std::filesystem::remove(dir.File("plant.zo4"));
    CliResult r = RunCli({"save-as", path, dir.File("fixed.zo1")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(dir.File("plant.zo4")), std::string::npos) << r.err;
    maint::DataSet fixed;
    EXPECT_TRUE(fixed.Load(dir.File("fixed.zo1")).ok());
    // The copy loads with one repair card, matching the other lists' length, as dump pads its
    // missing list.
    EXPECT_EQ(fixed.repairs().size(), 1u);

    // Nothing at all to read: nothing is written.
    r = RunCli({"save-as", dir.File("none.zo1"), dir.File("out.zo1")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
    EXPECT_FALSE(FileExists(dir.File("out.zo1")));

    // A target that cannot be created is named.
    std::string target = dir.File("no-such-dir/x.zo1");
    r = RunCli({"save-as", path, target});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("zore-cli: Error saving file.\nzore-cli: " + target +
                         ": the file cannot be opened or created"),
              std::string::npos)
        << r.err;
}

// A save that another computer began and did not finish: every subcommand
// reads nothing, says why naming the record, and exits 1; save-as writes
// nothing.
TEST(LoadStepTest, SaveOfAnotherComputerStopsEverySubcommand) {
    TempDir dir;
    std::string path = WriteFixtureSet(dir);
    // The record says a save begun on another host is still at its writing phase; the loop below
    // expects each subcommand to refuse the set because of it.
    WriteFileBytes(dir.File("plant.saving"),
                   "phase=writing  \nhost=another-computer.example\npid=7\nstart=7\n");
    const std::string why = dir.File("plant.saving") +
                            ": a save of the data set begun on another computer has not finished";
    const std::vector<std::vector<std::string>> commands = {
        {"check", path}, {"dump", path}, {"save-as", path, dir.File("copy.zo1")}};
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
        CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 1);
        // The message may go to either stream, so the search covers both.
        EXPECT_NE((r.out + r.err).find(why), std::string::npos) << r.out << r.err;
    }
    // Neither save-as nor any other command may have created the copy.
    EXPECT_FALSE(FileExists(dir.File("copy.zo1")));
}

// A target set open in one of the programs is not written over: a live
// lock (of another computer, never judged stale) stops save-as, naming the
// holder; a lock a finished process of this host left is taken over.
TEST(SaveAsCommandTest, ALiveLockOfTheTargetStopsItAndAStaleOneDoesNot) {
    TempDir dir;
    const std::string path = WriteFixtureSet(dir);
    const std::string target = dir.File("copy.zo1");
    // Cases run in order in one directory: a lock of another host on the .zo1, then one on the
    // .sps (any file of the target set counts), then this host's own lock with a pid of 999999999.
    const struct {
        std::string lock_file;
        std::string host;
        int status;
    } cases[] = {
        {"copy.zo1.lock", "another-computer.example", 1},
        {"copy.sps.lock", "another-computer.example", 1},
        {"copy.zo1.lock", ThisProcess("zore").host, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lock_file + " " + c.host);
        WriteFileBytes(dir.File(c.lock_file), "user=ann\nhost=" + c.host +
                                                  "\nprogram=zore\npid=999999999\nstart=1\n"
                                                  "since=2026-12-17 07:00\n");
        CliResult r = RunCli({"save-as", path, target});
        EXPECT_EQ(r.status, c.status) << r.err;
        // When the lock blocks, the message names the program, the user and the host; the lock is
        // then removed so the next case starts without it.
        if (c.status == 1) {
            EXPECT_NE(r.err.find("is open in zore by ann on " + c.host), std::string::npos)
                << r.err;
            EXPECT_FALSE(FileExists(target));
            std::filesystem::remove(dir.File(c.lock_file));
        } else {
            // The third case's lock is taken over and no longer exists after the save.
            EXPECT_TRUE(FileExists(target));
            EXPECT_FALSE(FileExists(dir.File(c.lock_file)));
        }
    }
}

TEST(CheckCommandTest, CleanSetReportsEveryFileOk) {
    CliResult r = RunCli({"check", kExamples + ".zo1"});
    EXPECT_EQ(r.status, 0);
    std::string expected;
    // One "ok" line per file, in the order of kSampleExtensions, is the whole output for the
    // sample set.
    for (const char* ext : kExtensions) expected += kExamples + ext + ": ok\n";
    EXPECT_EQ(r.out, expected);
}

TEST(CheckCommandTest, DamagedSetsAreDescribedInWords) {
    using test::Word;
    const struct {
        const char* name;
        std::function<void(const TempDir&)> damage;
        std::vector<std::string> expected_lines;
    } cases[] = {
        {"truncated .zo2",
         [](const TempDir& d) {
             // Cutting the last three bytes makes the .zo2 end early; its cards are then read as
             // zero, so the inventory count differs from the others.
             std::string bytes = ReadFileBytes(d.File("plant.zo2"));
             WriteFileBytes(d.File("plant.zo2"), bytes.substr(0, bytes.size() - 3));
         },
         {"plant.zo1: ok", "plant.zo2: the file ends before its content does (status -3) at byte",
          "card lists have different lengths: 0 inventory, 1 maintenance, 1 repair cards"}},
        {"unregistered type in .zo4",
         [](const TempDir& d) {
             std::string bytes = ReadFileBytes(d.File("plant.zo4"));
             // Word takes two bytes, so replacing bytes 8 and 9 rewrites the type field of the
             // record there, and check reports that offset.
             WriteFileBytes(d.File("plant.zo4"), bytes.substr(0, 8) + Word(999) + bytes.substr(10));
         },
         {"plant.zo3: ok",
          "plant.zo4: a record of an unknown or unexpected type (status -5): type 999 at byte "
          "8\n"}},
        {"missing .zo3",
         [](const TempDir& d) { std::filesystem::remove(d.File("plant.zo3")); },
         {"plant.zo3: the file cannot be opened or created (status -2): No such file or "
          "directory\n",
          "plant.zo4: ok", "plant.sps: ok",
          "card lists have different lengths: 1 inventory, 0 maintenance, 1 repair cards"}},
        {".zo1 without date format",
         [](const TempDir& d) {
             // No areas, Duplicates flag 0, an empty mask text.
             WriteFileBytes(d.File("plant.zo1"), Word(101) + Word(0) + Word(10) + Word(5) +
                                                     std::string(1, '\0') + Word(0));
         },
         {"plant.zo1: ok", "plant.zo1: holds no date format; read as \"dd/mm/yy\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = WriteFixtureSet(dir);
        // The damage is done after the fixture is written and before check runs.
        c.damage(dir);
        CliResult r = RunCli({"check", path});
        EXPECT_EQ(r.status, 1);
        // Each expected line only has to appear somewhere in stdout, so its position in the output
        // is not checked.
        for (const auto& line : c.expected_lines)
            EXPECT_NE(r.out.find(line), std::string::npos) << line << "\nin:\n" << r.out;
    }
}

TEST(DataCommandsTest, GarbageFilesNeverCrashAnyCommand) {
    // Every subcommand must exit with 1 on the given set; a crash would produce another status or
    // end the test run.
    auto expect_failure_of_every_command = [](const TempDir& dir, const std::string& path) {
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"dump", path}, {"check", path}, {"save-as", path, dir.File("h.zo1")}}) {
            SCOPED_TRACE(args[0]);
            EXPECT_EQ(RunCli(args).status, 1);
        }
    };
    // Three byte patterns are used: an empty file, 64 bytes of 0xFF, and a short run of Words.
    // Each pattern is written to every file of a set.
    const std::string patterns[] = {
        "",
        std::string(64, '\xFF'),
        test::Word(103) + test::Word(3) + test::Word(5) + test::Word(1) + test::Word(102) +
            test::Word(60000),
    };
    for (const auto& bytes : patterns) {
        SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
        TempDir dir;
        for (const char* ext : kExtensions) WriteFileBytes(dir.File(std::string("g") + ext), bytes);
        expect_failure_of_every_command(dir, dir.File("g.zo1"));
    }
    // The trace stays active to the end of the test and labels the case below, where a directory
    // stands where the .zo4 file belongs.
    SCOPED_TRACE("a directory where the .zo4 belongs");
    TempDir dir;
    std::string path = WriteFixtureSet(dir);
    std::filesystem::remove(dir.File("plant.zo4"));
    std::filesystem::create_directory(dir.File("plant.zo4"));
    expect_failure_of_every_command(dir, path);
}

TEST(DataCommandsTest, UsageErrorsExitWithTwo) {
    // In order: no arguments, dump with no path, save-as with no target, check with an extra path,
    // and an unknown subcommand. Each must exit 2 with a message on stderr.
    const std::vector<std::string> cases[] = {
        {}, {"dump"}, {"save-as", "a.zo1"}, {"check", "a.zo1", "b.zo1"}, {"frobnicate", "a.zo1"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err, "");
    }
}

TEST(DataCommandsTest, EachSubcommandHasHelp) {
    const struct {
        const char* command;
        const char* description;
    } cases[] = {{"dump", "Print a data set as JSON"},
                 {"save-as", "Write a data set under a new name"},
                 {"check", "Read every file of a data set and report its state"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Help exits 0 and prints the description on stdout, even though no data set is given.
        CliResult r = RunCli({c.command, "--help"});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find(c.description), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace zore::cli
