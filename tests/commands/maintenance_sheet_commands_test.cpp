// To do, Job sheets... through the scripted port: the dialog, the printer,
// the PDF file and what is refused.
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "commands/maintenance_fixture.h"
#include "common/program/shared_strings.h"
#include "maintenance/sheet_numbers.h"
#include "maintenance/sheet_register.h"
#include "support/sheet_fixture.h"

namespace zore::maint::testing {
namespace {

// Every test starts from the sheet data set opened through File Open. That open uses the first
// scripted file choice and must load five card sets. Forget then clears what the open recorded, so
// each test sees only its own events.
class MaintSheetCommands : public MaintProgramTest {
  protected:
    void SetUp() override {
        test::WriteSheetSet(path, false);
        port.ChooseFile(path);
        Run(kCmdOpen);
        ASSERT_EQ(data().card_set_count(), 5u);
        Forget();
    }
    std::size_t SheetsRegistered() const {
        // The register file may not exist yet. Its absence is read as empty text, which the
        // refusal test expects to give 0.
        const std::string text = std::filesystem::exists(dir.File("works.zos"))
                                     ? test::ReadFileBytes(dir.File("works.zos"))
                                     : std::string();
        return LastSequence(text);
    }
    test::TempDir dir;
    const std::string path = dir.File("works.zo1");
    // Today is fixed at the sheet fixture's day, which sets both the due jobs and the date in the
    // proposed PDF name.
    ScopedToday today{test::kSheetToday};
};

TEST_F(MaintSheetCommands, PrintSendsTheNumberedSheetsToThePrinter) {
    port.days_ahead = 7;
    DialogForm seen;
    port.Dialog(Fill({}, {}, kIdOk, &seen));
    Run(kCmdJobSheets);
    ASSERT_TRUE(port.messages.empty()) << port.messages.front().text;
    // Preset: all areas, the user's days ahead, the printer.
    EXPECT_EQ(seen.Find(kSheetAreaControl)->selected, 0);
    // The days field is preset from the user's stored days ahead, here 7.
    EXPECT_EQ(seen.Text(kSheetDaysControl), "7");
    EXPECT_EQ(seen.Find(kSheetOutputControl)->choices,
              (std::vector<std::string>{"Printer", "PDF file"}));
    ASSERT_FALSE(port.events.empty());
    const test::Event& printed = port.events.back();
    EXPECT_EQ(printed.kind, "print-document");
    EXPECT_EQ(printed.id, 4);  // four sheets; without a parts reader none runs over
    EXPECT_EQ(SheetsRegistered(), 4u);
    // ScriptDone confirms every scripted dialog and answer was used.
    EXPECT_TRUE(port.ScriptDone());
}

TEST_F(MaintSheetCommands, SaveAsPdfProposesANameAndWritesTheFile) {
    // Büro only (the first area), three days ahead.
    port.Dialog(
            Fill({{kSheetDaysControl, "3"}}, {{kSheetAreaControl, 1}, {kSheetOutputControl, 1}}))
        .ChooseFile(dir.File("round.pdf"));
    Run(kCmdJobSheets);
    ASSERT_EQ(port.file_choices.size(), 2u);  // Open, then the sheets' file
    const FileChoice& choice = port.file_choices.back();
    EXPECT_EQ(choice.caption, "Save job sheets as");
    EXPECT_EQ(choice.patterns, std::vector<std::string>{"*.pdf"});
    EXPECT_TRUE(choice.start_path.ends_with("/works-sheets-2026-12-10.pdf")) << choice.start_path;
    // The fake PDF records the sheet count, 2, which matches the two sequence numbers registered.
    EXPECT_EQ(test::ReadFileBytes(dir.File("round.pdf")), "%PDF-fake 2\n");
    EXPECT_EQ(SheetsRegistered(), 2u);
}

TEST_F(MaintSheetCommands, RefusalsMakeNoSheets) {
    struct Case {
        const char* what;
        std::function<void(test::FakePort&)> script;
        std::string says;
    };
    const std::string zo3 = dir.File("works.zo3"), zos = dir.File("works.zos");
    const Case cases[] = {
        {"days that do not read",
         [](test::FakePort& p) {
             // The bad days are refused and the dialog is shown again. The scripted Cancel then
             // ends the command.
             p.Dialog(Type({{kSheetDaysControl, "x"}})).Dialog(Press(kIdCancel));
         },
         "Not a valid number of days ahead"},
        {"a file of the set",
         [&](test::FakePort& p) {
             // The set's own .zo3 is refused and the file dialog is offered again; the nullopt
             // cancels it.
             p.Dialog(Pick(kSheetOutputControl, 1)).ChooseFile(zo3).ChooseFile(std::nullopt);
         },
         "is a file of the open data set"},
        {"the register itself",
         [&](test::FakePort& p) {
             p.Dialog(Pick(kSheetOutputControl, 1)).ChooseFile(zos).ChooseFile(std::nullopt);
         },
         "is the job sheet register of the open data set"},
        {"nothing due in an area without cards",
         [](test::FakePort& p) { p.Dialog(Pick(kSheetAreaControl, 2)); },
         "There are no maintenance jobs to do now."},
    };
    // Each refusal must show a message containing its text and use up its whole script.
    for (const Case& c : cases) {
        Forget();
        c.script(port);
        Run(kCmdJobSheets);
        ASSERT_FALSE(port.messages.empty()) << c.what;
        EXPECT_NE(port.messages.front().text.find(c.says), std::string::npos)
            << c.what << ": " << port.messages.front().text;
        EXPECT_TRUE(port.ScriptDone()) << c.what;
    }
    // None of the refusals registered a sheet.
    EXPECT_EQ(SheetsRegistered(), 0u);
}

}  // namespace
}  // namespace zore::maint::testing
