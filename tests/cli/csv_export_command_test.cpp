// zore-cli export: the list of each kind, where it goes, and the exit status
// after files that did not read cleanly.
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text/dates.h"
#include "support/run_cli.h"
#include "support/test_support.h"

namespace zore::cli {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::ReadFileBytes;
using test::RunCli;
using test::TempDir;
using test::WriteFileBytes;

// The first line of each kind's output.
std::string HeaderOf(const std::string& kind) {
    // Only the first columns of each header are given, so callers test them with starts_with; any
    // kind not named above, spares included, falls through to the spare-parts prefix.
    if (kind == "inventory") return "area,item,inventory_code,serial_no,";
    if (kind == "maintenance") return "area,item,inventory_code,row,action,";
    if (kind == "repairs") return "area,item,inventory_code,row,date,";
    return "inventory_code,part_code,price,item,";
}

// The sample set copied into a scratch directory as plant.*.
struct SampleSet {
    // Members are built before this body runs, so dir exists and set already names plant.zo1
    // inside it when the sample is copied in.
    SampleSet() { test::CopySampleSet(dir); }
    // Cuts the end off a file of the set.
    void Damage(const std::string& ext) const {
        const std::string bytes = ReadFileBytes(dir.File("plant" + ext));
        // Dropping the last three bytes keeps the file where the loader looks for it but leaves it
        // short, so it no longer reads cleanly.
        WriteFileBytes(dir.File("plant" + ext), bytes.substr(0, bytes.size() - 3));
    }
    TempDir dir;
    // Declared after dir because its initializer calls dir.File; swapping the two would use a
    // TempDir that is not yet constructed.
    const std::string set = dir.File("plant.zo1");
};

class ExportCommandTest : public testing::Test {
  protected:
    SampleSet sample;
    // These references alias members of sample, which is declared first and so is constructed
    // before they bind.
    const TempDir& dir = sample.dir;
    const std::string& set = sample.set;
};

TEST_F(ExportCommandTest, ExitsWithOneOnlyWhenAFileItsKindReadsIsDamaged) {
    // A status of 1 means the damaged file is one that kind reads: .zo2 damage fails inventory,
    // repairs and spares, while .zo4 fails only repairs and .zo3 only maintenance.
    const struct {
        std::string damaged;  // extension of the damaged file; empty for none
        std::string kind;
        int status;
    } cases[] = {
        {"", "inventory", 0},       {"", "maintenance", 0}, {"", "repairs", 0},
        {"", "spares", 0},          {".zo4", "repairs", 1}, {".zo4", "inventory", 0},
        {".zo4", "maintenance", 0}, {".zo4", "spares", 0},  {".zo3", "maintenance", 1},
        {".zo3", "repairs", 0},     {".sps", "spares", 1},  {".sps", "inventory", 0},
        {".zo2", "inventory", 1},   {".zo2", "repairs", 1}, {".zo2", "spares", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind + " with " + (c.damaged.empty() ? "no" : c.damaged) + " damage");
        // Each case copies its own sample into a new TempDir, so damage from one case never
        // reaches the next.
        SampleSet fresh;
        if (!c.damaged.empty()) fresh.Damage(c.damaged);
        const CliResult r = RunCli({"export", c.kind, fresh.set});
        EXPECT_EQ(r.status, c.status);
        // What was read goes out all the same.
        EXPECT_TRUE(r.out.starts_with(HeaderOf(c.kind))) << r.out;
        if (c.status == 0) {
            EXPECT_EQ(r.err, "");
        } else {
            // The second error line names the damaged file by its full path in the scratch
            // directory.
            EXPECT_TRUE(r.err.starts_with("zore-cli: Error loading file.\nzore-cli: " +
                                          fresh.dir.File("plant" + c.damaged) + ": "))
                << r.err;
        }
    }
}

TEST_F(ExportCommandTest, GoesToTheFileNamedOrToStandardOutput) {
    const CliResult plain = RunCli({"export", "maintenance", set});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_TRUE(plain.out.starts_with(HeaderOf("maintenance")));
    // Lines of the export end in CR LF.
    EXPECT_TRUE(plain.out.ends_with("\r\n"));

    const std::string file = dir.File("jobs.csv");
    const struct {
        std::vector<std::string> options;
        bool bom;
        bool to_file;
    } cases[] = {
        {{"--output", file}, false, true},
        {{"--bom", "--output", file}, true, true},
        {{"--output", "-"}, false, false},
        {{"--bom"}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        // Seeding the file with known text shows whether a run overwrote it or left it alone.
        WriteFileBytes(file, "an older export");
        std::vector<std::string> args = {"export", "maintenance", set};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // With --bom the output is the UTF-8 byte order mark followed by exactly the plain export.
        const std::string expected = (c.bom ? "\xEF\xBB\xBF" : "") + plain.out;
        EXPECT_EQ(r.out, c.to_file ? "" : expected);
        // An output of - means standard output, so in those cases the file must still hold the
        // seeded text.
        EXPECT_EQ(ReadFileBytes(file), c.to_file ? expected : "an older export");
    }
}

// --iso-dates writes the dates that read in the set's format (the sample's
// dd/mm/yy) as YYYY-MM-DD and nothing else differs: writing each back under
// the mask gives the plain export.
TEST_F(ExportCommandTest, IsoDatesChangeOnlyTheDatesThatRead) {
    const std::regex iso_date("\\b\\d{4}-\\d{2}-\\d{2}\\b");
    for (const char* kind : {"inventory", "maintenance", "repairs", "spares"}) {
        SCOPED_TRACE(kind);
        // With --stored-dates the dates keep the set's own dd/mm/yy form; the default export
        // writes them as YYYY-MM-DD.
        const CliResult plain = RunCli({"export", kind, set, "--stored-dates"});
        const CliResult iso = RunCli({"export", kind, set});
        ASSERT_EQ(iso.status, 0) << iso.err;
        std::string back;
        std::size_t dates = 0;
        // last marks the end of the previous match; text between matches is copied unchanged and
        // each date is rewritten under the mask, so 2026-12-01 goes back as 01/12/26.
        auto last = iso.out.cbegin();
        for (std::sregex_iterator it(iso.out.begin(), iso.out.end(), iso_date), end; it != end;
             ++it) {
            const std::optional<CalendarDate> date = ParseIsoDate(it->str());
            ASSERT_TRUE(date) << it->str();
            back.append(last, (*it)[0].first);
            back += FormatDate("dd/mm/yy", date->day, date->month, date->year);
            last = (*it)[0].second;
            ++dates;
        }
        back.append(last, iso.out.cend());
        EXPECT_EQ(back, plain.out);
        // Only maintenance and repairs carry dates, so for inventory and spares no field may match
        // the ISO pattern at all.
        const bool has_dates = std::string(kind) == "maintenance" || std::string(kind) == "repairs";
        EXPECT_EQ(dates > 0, has_dates);
    }
}

TEST_F(ExportCommandTest, ASetWithoutSparePartFileGivesTheHeaderAlone) {
    fs::remove(dir.File("plant.sps"));
    const CliResult r = RunCli({"export", "spares", set});
    EXPECT_EQ(r.status, 0) << r.err;
    // Without a .sps file the full eight-column header still goes out, ending in CR LF, with no
    // rows and exit status 0.
    EXPECT_EQ(r.out, "inventory_code,part_code,price,item,use,in_stock,order_at,quantity\r\n");
}

TEST_F(ExportCommandTest, UsageErrorsExitWithTwoAndWriteNothing) {
    // The cases leave out the data set path, name an unknown kind, give an unknown option, or
    // leave --output without its value.
    const std::vector<std::string> cases[] = {
        {"export"},
        {"export", "inventory"},
        {"export", "parts", set},
        {"export", "inventory", set, "--frobnicate"},
        {"export", "inventory", set, "--output"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }
}

}  // namespace
}  // namespace zore::cli
