// zore-cli sheets and done --sheet: the sheets numbered in the register,
// the refusals, and the round trip from sheets to jobs done. The PDF itself
// is checked by real readers in sheet_pdf_test.cpp; here a stand-in writer
// only counts the pages.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli.h"
#include "common/files/byte_sink.h"
#include "common/listings/page_canvas.h"
#include "maintenance/data_set.h"
#include "maintenance/history.h"
#include "maintenance/jobs_done.h"
#include "maintenance/listings.h"
#include "maintenance/sheet_numbers.h"
#include "maintenance/sheet_register.h"
#include "support/run_cli.h"
#include "support/sheet_fixture.h"
#include "support/test_support.h"

namespace zore::cli {
namespace {

using test::CliResult;
using test::TempDir;

// Shared by every test in this file: each CountingPdf call overwrites it, so a test must read it
// right after the Sheets run it checks.
int pages_written = 0;

bool CountingPdf(const PagedDocument& document, ByteSink& sink) {
    pages_written = document.PageCount();
    sink.Append("%PDF-stand-in\n");
    return true;
}

// Runs the command in-process with captured streams and the counting writer. test::RunCli passes
// no writer, and then sheets refuses with "cannot write PDF files", as SheetsRefusals checks.
CliResult RunWithPdf(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = Run(args, out, err, -1, CountingPdf);
    return {status, out.str(), err.str()};
}

class SheetCommandTest : public ::testing::Test {
  protected:
    // The true asks for the set with its spare parts, the flag the PDF test passes as
    // with_spare_parts.
    void SetUp() override { test::WriteSheetSet(path, true); }

    // sheets with `more`, on the fixture's day into sheets.pdf unless `more`
    // says otherwise.
    CliResult Sheets(std::vector<std::string> more) {
        std::vector<std::string> args{"sheets", path};
        // Matches whole arguments only. A caller's own --today or --output suppresses the default,
        // and the caller's options come after the defaults.
        const auto has = [&](std::string_view option) {
            return std::find(more.begin(), more.end(), option) != more.end();
        };
        if (!has("--today"))
            args.insert(args.end(), {"--today", std::string(test::kSheetTodayIso)});
        if (!has("--output")) args.insert(args.end(), {"--output", dir.File("sheets.pdf")});
        args.insert(args.end(), more.begin(), more.end());
        return RunWithPdf(args);
    }
    // The date is fixed, so entered jobs read 10/12/26 in the history and on the cards. done
    // writes no PDF, so the plain runner is enough.
    CliResult Done(std::vector<std::string> more) {
        std::vector<std::string> args{"done", path, "--date", "2026-12-10"};
        args.insert(args.end(), more.begin(), more.end());
        return test::RunCli(args);
    }
    // The register and the history sit beside works.zo1 under the same stem.
    std::string Register() const { return test::ReadFileBytes(dir.File("works.zos")); }
    std::string History() const { return test::ReadFileBytes(dir.File("works.zoh")); }
    // Loads the set afresh on each call, so it sees what the command wrote. It uses EXPECT rather
    // than ASSERT because gtest's ASSERT macros only work in functions returning void.
    std::size_t DueJobCount() const {
        maint::DataSet data;
        EXPECT_TRUE(data.Load(path).ok());
        maint::ListingModel model(data);
        return maint::DueJobs(model, std::nullopt, test::kSheetToday, 3).size();
    }

    TempDir dir;
    const std::string path = dir.File("works.zo1");
};

// Four sheets on five pages means one sheet runs over a page. The second run starts at number 5,
// which shows the register keeps its count between runs.
TEST_F(SheetCommandTest, SheetsAreNumberedInTheRegister) {
    const CliResult all = Sheets({"--all-areas"});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out, "4 sheets, 5 pages: numbers " + maint::SheetNumberText(1) + " to " +
                           maint::SheetNumberText(4) + "\n");
    EXPECT_EQ(pages_written, 5);
    EXPECT_EQ(test::ReadFileBytes(dir.File("sheets.pdf")), "%PDF-stand-in\n");
    const CliResult area = Sheets({"--area", "B\xC3\xBCro", "--days", "0"});
    ASSERT_EQ(area.status, 0) << area.err;
    // Only the long item is due today; numbers go on after the first run's.
    EXPECT_EQ(area.out, "1 sheet, 1 page: numbers " + maint::SheetNumberText(5) + " to " +
                            maint::SheetNumberText(5) + "\n");
    // Looks the sheet up by its number text in the register's raw bytes.
    const std::optional<maint::RegisteredSheet> sheet =
        maint::FindRegisteredSheet(Register(), maint::SheetNumberText(5));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->item, test::kLongItem);
    EXPECT_EQ(sheet->jobs.size(), 1u);
}

// Nothing is due on that day with zero days ahead. The command still succeeds, but it creates
// neither a register nor a PDF.
TEST_F(SheetCommandTest, NothingDueMakesNoSheets) {
    const CliResult result = Sheets({"--area", "Werk", "--today", "2026-01-01", "--days", "0"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find("no sheets made"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.File("works.zos")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("sheets.pdf")));
}

// Bad or conflicting options exit with 2; an unknown area exits with 1. Naming one of the set's
// own files as --output is refused, each with its own message.
TEST_F(SheetCommandTest, SheetsRefusals) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {{}, 2, "--area AREA or --all-areas"},
        {{"--all-areas", "--area", "Werk"}, 2, "exclude each other"},
        {{"--area", "Nowhere"}, 1, "no area \"Nowhere\""},
        {{"--all-areas", "--days", "-1"}, 2, "--days"},
        {{"--all-areas", "--output", dir.File("works.zos")}, 2, "the job sheet register"},
        {{"--all-areas", "--output", dir.File("works.zo3")}, 2, "refusing to write"},
        {{"--all-areas", "--output", dir.File("works.zoh")}, 2, "the history"},
    };
    for (const Case& c : cases) {
        const CliResult result = Sheets(c.args);
        EXPECT_EQ(result.status, c.status) << c.says << ": " << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
    // No refused run may start a register, so no sheet number is used up.
    EXPECT_FALSE(std::filesystem::exists(dir.File("works.zos")));
    // A build without the renderer says so.
    const CliResult plain = test::RunCli({"sheets", path, "--all-areas", "--output", "x.pdf"});
    EXPECT_EQ(plain.status, 1);
    EXPECT_NE(plain.err.find("cannot write PDF files"), std::string::npos);
}

// Sheets, then done --sheet, then the jobs to do: the jobs are gone and the
// history holds the jobs done and the sheet.
TEST_F(SheetCommandTest, RoundTripFromSheetsToJobsDone) {
    // Making sheets marks no job done, so the six due jobs are still there.
    ASSERT_EQ(Sheets({"--all-areas"}).status, 0);
    EXPECT_EQ(DueJobCount(), 6u);
    for (std::uint64_t n = 1; n <= 4; ++n) {
        std::string number = maint::SheetNumberText(n);
        // Typed in lower case with blanks, as from a note.
        number = " " + number.substr(0, 3) + " " + number.substr(3);
        for (char& c : number) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The literal is split after \x9F because a hex escape goes on through every hex digit,
        // and 'e' is one.
        const CliResult done =
            Done({"--sheet", number, "--hours", "1.5", "--downtime", "0.5", "--notes",
                  "Gr\xC3\xBC\xC3\x9F"
                  "e"});
        ASSERT_EQ(done.status, 0) << done.err;
        EXPECT_NE(done.out.find("Sheet " + maint::SheetNumberText(n) + " entered"),
                  std::string::npos);
    }
    // Entering all four sheets clears every due job.
    EXPECT_EQ(DueJobCount(), 0u);
    const std::string history = History();
    EXPECT_NE(history.find(",zore-cli,"), std::string::npos);
    EXPECT_NE(history.find(",done,Werk,Presse M\xC3\xBCller,PR-1,"), std::string::npos);
    // All areas: Büro's Lift and long item, then Werk's Hub and Presse.
    EXPECT_NE(
        history.find(",sheet entered,Werk,Presse M\xC3\xBCller,PR-1," + maint::SheetNumberText(4) +
                     ",10/12/26,time spent 1.5 h; downtime 0.5 h; note: Gr\xC3\xBC\xC3\x9F"
                     "e"),
        std::string::npos)
        << history;
    // zore-cli history shows the new events with the rest.
    const CliResult shown = test::RunCli({"history", path, "--item", "Hub"});
    EXPECT_NE(shown.out.find("sheet entered"), std::string::npos);
}

// Sheet 1 is entered first so that entering it again can be refused.
TEST_F(SheetCommandTest, DoneSheetRefusalsChangeNothing) {
    ASSERT_EQ(Sheets({"--all-areas"}).status, 0);
    const std::string presse = maint::SheetNumberText(4);
    ASSERT_EQ(Done({"--sheet", maint::SheetNumberText(1)}).status, 0);
    std::string typo = presse;
    // This always changes the character at index 2, so the check character no longer matches.
    typo[2] = typo[2] == 'A' ? 'B' : 'A';
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {{"--sheet", typo}, 1, "check character does not match"},
        {{"--sheet", "22O2"}, 1, "is not a sheet number"},
        {{"--sheet", maint::SheetNumberText(9)}, 1, "no sheet " + maint::SheetNumberText(9)},
        {{"--sheet", maint::SheetNumberText(1)}, 1, "was entered already, at "},
        {{"--sheet", presse, "--rows", "2"}, 2, "row 2 is not on sheet " + presse},
        {{"--sheet", presse, "--rows", "1,x"}, 2, "--rows"},
        {{"--sheet", presse, "--hours", "-2"}, 2, "--hours"},
        {{"--sheet", presse, "--area", "Werk"}, 2, "--sheet takes the card"},
    };
    // Every case must leave both the card file and the history byte for byte as they were.
    const std::string before = test::ReadFileBytes(dir.File("works.zo3"));
    const std::string history = History();
    for (const Case& c : cases) {
        const CliResult result = Done(c.args);
        EXPECT_EQ(result.status, c.status) << c.says << ": " << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
    EXPECT_EQ(test::ReadFileBytes(dir.File("works.zo3")), before);
    EXPECT_EQ(History(), history);
}

// A job done since the sheet was made keeps its later completion: it is
// named and left out, the others are entered.
TEST_F(SheetCommandTest, JobDoneSinceTheSheetIsLeftOut) {
    // Only Werk's sheets are made, so Presse's sheet is number 2.
    ASSERT_EQ(Sheets({"--area", "Werk"}).status, 0);
    const std::string presse = maint::SheetNumberText(2);
    // Row 3 is done on 2026-12-11, a day after the sheet's date of 2026-12-10.
    const CliResult single = test::RunCli({"done", path, "--area", "Werk", "--item",
                                           "Presse M\xC3\xBC"
                                           "ller",
                                           "--row", "3", "--date", "2026-12-11"});
    ASSERT_EQ(single.status, 0) << single.err;
    // Entering the sheet names row 3 as left out and enters the other job, so the output says 1 of
    // 2 jobs done.
    const CliResult sheet = Done({"--sheet", presse});
    ASSERT_EQ(sheet.status, 0) << sheet.err;
    EXPECT_NE(sheet.err.find("row 3 \"Filter 5 \xE2\x82\xAC\""), std::string::npos) << sheet.err;
    EXPECT_NE(sheet.err.find("left out"), std::string::npos);
    EXPECT_NE(sheet.out.find("1 of 2 jobs done"), std::string::npos);
    maint::DataSet data;
    ASSERT_TRUE(data.Load(path).ok());
    const maint::MaintenanceCard& card = maint::MaintenanceOf(data, 0);
    // Row 1 takes the sheet's date, while row 3 keeps its later completion date.
    EXPECT_EQ(card.rows[0].last_date, "10/12/26");
    EXPECT_EQ(card.rows[2].last_date, "11/12/26");
}

}  // namespace
}  // namespace zore::cli
