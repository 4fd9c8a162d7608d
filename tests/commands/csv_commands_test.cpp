// File, Export and File, Import in both programs: the file chosen, what is
// written to it, what the import shows, and that only OK takes its cards.
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/maintenance_fixture.h"
#include "commands/spare_fixture.h"
#include "common/program/csv_commands.h"
#include "maintenance/card_csv.h"
#include "spare_parts/part_csv.h"

namespace zore {
namespace {

using maint::testing::AddSet;
using maint::testing::MaintProgramTest;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The UTF-8 byte order mark that the menu exports begin with.
const std::string kBom = "\xEF\xBB\xBF";

// Answers the findings dialog with `button`, keeping what it showed.
test::DialogAnswer Findings(int button, DialogForm& seen, DialogLayout* layout = nullptr) {
    // seen and layout are captured by reference and filled while Run shows the dialog, so they
    // must outlive that call. The form is copied before the button is returned, so the test reads
    // what the dialog showed.
    return [&seen, button, layout](const DialogLayout& shown, DialogForm& form) {
        seen = form;
        if (layout) *layout = shown;
        return button;
    };
}

// The fixture's one card set has an item in Windows-1252 (0xE9) and inventory code C-1. Every
// card_set_count check counts from this 1.
class MaintExchangeTest : public MaintProgramTest {
  protected:
    void SetUp() override {
        StartNewDataSet();
        AddSet(data(), "Office", "Copier \xE9", "C-1");
    }
    TempDir dir;
};

// The menu export must match ExportCsv with bom=true byte for byte. The Windows-1252 é must come
// out as UTF-8 C3 A9.
TEST_F(MaintExchangeTest, ExportWritesTheListWithAByteOrderMarkToTheChosenFile) {
    const std::string csv = dir.File("register.csv");
    port.ChooseFile(csv);
    Run(maint::kCmdExportInventory);
    StringSink expected;
    maint::ExportCsv(data(), ExportKind::kInventory, /*bom=*/true, expected);
    EXPECT_EQ(ReadFileBytes(csv), expected.text());
    EXPECT_TRUE(ReadFileBytes(csv).starts_with(kBom + "area,item,inventory_code,"));
    EXPECT_NE(ReadFileBytes(csv).find("Copier \xC3\xA9"), std::string::npos);
    // The set is untitled: the name alone, in the folder last used.
    EXPECT_EQ(port.file_dialog_starts.back(), "inventory.csv");
    EXPECT_EQ(port.max_wait_depth, 1);
}

TEST_F(MaintExchangeTest, ExportOverAnExistingFileAsksFirst) {
    const std::string csv = dir.File("old.csv");
    WriteFileBytes(csv, "keep");
    // After No to the overwrite question the file dialog comes back, and it is cancelled here. So
    // the old file must keep its bytes.
    port.Press(kIdOk).ChooseFile(csv).Press(kIdNo).ChooseFile(std::nullopt);
    Run(maint::kCmdExportRepairs);
    EXPECT_EQ(ReadFileBytes(csv), "keep");
    EXPECT_TRUE(maint::testing::ShownString(port, kFileExists));
    // Yes lets the repairs export replace the file, recognisable by its row and date columns.
    port.Press(kIdOk).ChooseFile(csv).Press(kIdYes);
    Run(maint::kCmdExportRepairs);
    EXPECT_TRUE(ReadFileBytes(csv).starts_with(kBom + "area,item,inventory_code,row,date,"));
}

TEST_F(MaintExchangeTest, ExportThatCannotBeWrittenShowsTheErrorBox) {
    // The folder does not exist, so the write fails and the error box is expected instead.
    port.Press(kIdOk).ChooseFile(dir.File("no-such-dir/out.csv"));
    Run(maint::kCmdExportMaintenance);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].caption, "Application error");
    EXPECT_TRUE(port.messages[0].text.starts_with("Error saving file.\n"));
}

// Answers the first import dialog: shows the separator found, chooses
// whether existing cards are updated.
test::DialogAnswer Choose(ImportMode mode, int button = kIdOk, std::string* separator = nullptr) {
    // Checks that the first import dialog offers the two modes with add-only preselected and has
    // Cancel. It copies the separator text if asked, then selects index 1 for update and 0
    // otherwise.
    return [mode, button, separator](const DialogLayout& layout, DialogForm& form) {
        EXPECT_EQ(form[kImportModeControl].choices,
                  (std::vector<std::string>{"Add new cards only",
                                            "Add new cards and update existing ones"}));
        EXPECT_EQ(form[kImportModeControl].selected, 0);
        EXPECT_TRUE(layout.has_cancel);
        if (separator) *separator = form[kImportSeparatorControl].text;
        form[kImportModeControl].selected = mode == ImportMode::kAddAndUpdate ? 1 : 0;
        return button;
    };
}

// An export is a file the user makes: a new one has the user's usual mode,
// a replaced one keeps its own.
TEST_F(MaintExchangeTest, AnExportHasTheUsersUsualModeAndAReplacedOneKeepsItsOwn) {
    // A new file gets 0666 with the umask bits removed: 022 gives 0644 and 077 gives 0600. A
    // replaced file keeps its 0640 even under 022.
    const struct {
        mode_t umask;
        std::optional<mode_t> old_mode;
        mode_t mode;
    } cases[] = {
        {022, std::nullopt, 0644},
        {077, std::nullopt, 0600},
        {022, 0640, 0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::oct << c.umask << " " << c.old_mode.value_or(0));
        const std::string csv = dir.File("register.csv");
        // Each case starts without the file. Only the old_mode case then writes one to be
        // replaced.
        std::filesystem::remove(csv);
        port.ChooseFile(csv);
        if (c.old_mode) {
            WriteFileBytes(csv, "old");
            ASSERT_EQ(::chmod(csv.c_str(), *c.old_mode), 0);
            // Yes answers the question about replacing the existing file.
            port.Press(kIdYes);
        }
        // The umask applies only for this iteration's export, while the scoped object lives.
        test::ScopedUmask mask(c.umask);
        Run(maint::kCmdExportInventory);
        EXPECT_TRUE(ReadFileBytes(csv).starts_with(kBom));
        struct stat st {};
        ASSERT_EQ(::stat(csv.c_str(), &st), 0);
        // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        // Every scripted answer must have been used, so no expected dialog was skipped.
        EXPECT_TRUE(port.ScriptDone());
    }
}

// No export replaces a file of the open set or one kept beside it.
TEST_F(MaintExchangeTest, AnExportOverAFileOfTheOpenSetIsRefusedAndTheNameAskedAgain) {
    // With the set at plant.zo1, the names below are refused. These include other extensions, the
    // same name in another case, the history, the save record, the lock and damaged copies.
    data().set_data_set_path(dir.File("plant.zo1"));
    const struct {
        std::string name;
        std::string words;
    } cases[] = {
        {"plant.zo2", "a file"},           {"Plant.Zo1", "a file"},
        {"plant.zoh", "the history"},      {"plant.saving", "the save record"},
        {"plant.sps.lock", "a lock file"}, {"plant.zo4.damaged.3", "a kept copy of a damaged file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string chosen = dir.File(c.name);
        WriteFileBytes(chosen, "kept");
        // Each case clears the port's records so the size checks count only this case.
        port.messages.clear();
        port.file_choices.clear();
        // The refused name is followed by the dialog coming back, and that second dialog is
        // cancelled.
        port.ChooseFile(chosen).ChooseFile(std::nullopt);
        Run(maint::kCmdExportInventory);
        ASSERT_EQ(port.messages.size(), 1u);
        // The dialog comes back with its caption and pattern, on the name refused.
        ASSERT_EQ(port.file_choices.size(), 2u);
        EXPECT_EQ(port.file_choices[1].caption, port.file_choices[0].caption);
        EXPECT_EQ(port.file_choices[1].patterns, std::vector<std::string>{"*.csv"});
        // The second dialog opens on the refused name rather than the first start path.
        EXPECT_EQ(port.file_choices[1].start_path, chosen);
        EXPECT_EQ(port.messages[0].text,
                  chosen + " is " + c.words + " of the open data set; choose another name.");
        EXPECT_EQ(port.messages[0].caption, "Error");
        EXPECT_EQ(ReadFileBytes(chosen), "kept");
        EXPECT_TRUE(port.ScriptDone());
        std::filesystem::remove(chosen);
    }
}

// card_sets is the count after the import. The fixture starts at 1, so 3 means two card sets were
// added.
struct ImportCase {
    const char* name;
    std::string csv;
    std::optional<int> areas_answer;  // to the question about areas the list lacks
    int button;                       // in the findings dialog
    bool can_take;                    // the dialog has Cancel: there are cards to take
    std::size_t card_sets;            // afterwards
    std::vector<std::string> findings{};
    std::string done{};  // the box after OK; empty: none
};

class MaintImportTest : public MaintExchangeTest,
                        public ::testing::WithParamInterface<ImportCase> {};

TEST_P(MaintImportTest, AsksAboutNewAreasSaysWhatWillBeDoneAndDoesItOnlyOnOk) {
    const ImportCase& c = GetParam();
    const std::string csv = dir.File("in.csv");
    WriteFileBytes(csv, c.csv);
    // Clearing the flag first shows whether the import itself sets it.
    data().set_changed_flag(false);
    DialogForm seen;
    DialogLayout layout{};
    port.ChooseFile(csv).Dialog(Choose(ImportMode::kAddOnly));
    // Only cases that name areas outside the list get the area question answered.
    if (c.areas_answer) port.Press(*c.areas_answer);
    // After No to the area question no findings dialog appears.
    if (c.areas_answer != kIdNo) port.Dialog(Findings(c.button, seen, &layout));
    Run(maint::kCmdImportInventory);
    EXPECT_TRUE(port.ScriptDone());
    EXPECT_EQ(data().card_set_count(), c.card_sets);
    // The set is marked changed exactly when cards were taken, that is when the count rose above
    // the fixture's one.
    EXPECT_EQ(data().changed_flag(), c.card_sets > 1);
    if (c.areas_answer) {
        const Message& question = port.messages.front();
        EXPECT_EQ(question.text,
                  "The file names areas that are not in the area list:\nYard, Dock\n\n"
                  "Add them to the area list and import the file?");
        EXPECT_EQ(question.buttons, MessageButtons::kYesNo);
        EXPECT_EQ(question.caption, "Import inventory");
    }
    // areas_answer counts as true when it holds a value. Yard joins the area list only when cards
    // were taken after the area question.
    EXPECT_EQ(data().areas().names.Contains("Yard"), c.card_sets > 1 && c.areas_answer);
    // After No nothing further is shown, so the findings checks are skipped.
    if (c.areas_answer == kIdNo) return;
    EXPECT_EQ(layout.has_cancel, c.can_take);
    EXPECT_EQ(layout.caption, "Import inventory");
    std::string findings;
    // Findings lines are joined with CRLF, as the findings text control holds them.
    for (const std::string& line : c.findings) findings += (findings.empty() ? "" : "\r\n") + line;
    EXPECT_EQ(seen[kImportFindingsControl].text, findings);
    // With no done text, no information box may appear, though an error box may.
    if (c.done.empty()) {
        EXPECT_TRUE(port.messages.empty() ||
                    port.messages.back().icon != MessageIcon::kInformation);
    } else {
        ASSERT_FALSE(port.messages.empty());
        EXPECT_EQ(port.messages.back().text, c.done);
        EXPECT_EQ(port.messages.back().icon, MessageIcon::kInformation);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, MaintImportTest,
    ::testing::Values(
        ImportCase{"NoNewAreasNoQuestion",
                   "area,item,inventory_code\r\nOffice,Fax,F-1\r\nOffice,Crane,K-1\r\n",
                   std::nullopt,
                   kIdOk,
                   true,
                   3,
                   {"2 records read", "2 card sets will be added"},
                   "2 records read\n2 card sets added"},
        ImportCase{
            "NewAreasYes",
            "area,item,inventory_code\r\nYard,Fax,F-1\r\nDock,Crane,K-1\r\n",
            kIdYes,
            kIdOk,
            true,
            3,
            {"2 records read", "2 card sets will be added", "2 areas will be added: Yard, Dock"},
            "2 records read\n2 card sets added\n2 areas added: Yard, Dock"},
        ImportCase{"NewAreasNoChangesNothing",
                   "area,item,inventory_code\r\nYard,Fax,F-1\r\nDock,Crane,K-1\r\n", kIdNo, kIdOk,
                   true, 1},
        ImportCase{"Cancelled",
                   "area,item,inventory_code\r\nOffice,Fax,F-1\r\n",
                   std::nullopt,
                   kIdCancel,
                   true,
                   1,
                   {"1 record read", "1 card set will be added"}},
        // An error: the dialog lists it and has OK only; nothing is taken.
        ImportCase{"Refused",
                   "area,item,inventory_code,Notes\r\nOffice,Fax,C-1,x\r\nOffice,Pen,P-1,\r\n",
                   std::nullopt,
                   kIdOk,
                   false,
                   1,
                   {"2: inventory_code: \"C-1\" is the inventory code of an existing card",
                    "1 error; nothing imported",
                    "Only an update changes existing cards: choose \"Add new cards and update "
                    "existing ones\" (zore-cli import --update)."}}),
    [](const auto& info) { return std::string(info.param.name); });

// The semicolon is detected from the header line. The 60-character item exceeds the field's 35,
// and the unknown "My notes" column becomes a warning rather than an error.
TEST_F(MaintExchangeTest, ImportShowsTheSeparatorFoundTheWarningsAndWholeErrorLines) {
    const std::string csv = dir.File("in.csv");
    const std::string long_item(60, 'x');
    WriteFileBytes(csv, "area;item;inventory_code;My notes\r\nOffice;" + long_item + ";F-1;a\r\n");
    std::string separator;
    DialogForm seen;
    DialogLayout layout{};
    port.ChooseFile(csv)
        .Dialog(Choose(ImportMode::kAddOnly, kIdOk, &separator))
        .Dialog(Findings(kIdOk, seen, &layout));
    Run(maint::kCmdImportInventory);
    EXPECT_EQ(separator, "Fields separated by: semicolon (found in the first line)");
    EXPECT_EQ(seen[kImportFindingsControl].text,
              "2: item: 60 characters, more than the 35 the field holds\r\n"
              "1 error; nothing imported");
    EXPECT_EQ(seen[kImportWarningsControl].text,
              "Columns ignored (no field of these cards has their names): \"My notes\"");
    ASSERT_EQ(layout.controls.size(), 2u);
    EXPECT_EQ(layout.controls[0].kind, ControlKind::kReadOnlyText);
    EXPECT_EQ(data().card_set_count(), 1u);
}

// Cancel in the first dialog ends the command with no further prompt, so only the file and mode
// dialogs appear.
TEST_F(MaintExchangeTest, ImportCancelledAtItsFirstDialogReadsNothingMore) {
    const std::string csv = dir.File("in.csv");
    WriteFileBytes(csv, "area,item,inventory_code\r\nOffice,Fax,F-1\r\n");
    port.ChooseFile(csv).Dialog(Choose(ImportMode::kAddOnly, kIdCancel));
    Run(maint::kCmdImportInventory);
    EXPECT_TRUE(port.ScriptDone());
    EXPECT_EQ(data().card_set_count(), 1u);
    EXPECT_EQ(port.Kinds(), (std::vector<std::string>{"open-file", "dialog"}));
}

TEST_F(MaintExchangeTest, ImportCanUpdateExistingCards) {
    const std::string csv = dir.File("in.csv");
    WriteFileBytes(csv, "inventory_code,serial_no\r\nC-1,SN 1\r\n0042,\r\n");
    DialogForm seen;
    port.ChooseFile(csv).Dialog(Choose(ImportMode::kAddAndUpdate)).Dialog(Findings(kIdOk, seen));
    Run(maint::kCmdImportInventory);
    // 0042 has no area and item: a new card needs them.
    EXPECT_EQ(seen[kImportFindingsControl].text,
              "3: area: must not be empty\r\n3: item: must not be empty\r\n"
              "2 errors; nothing imported");
    WriteFileBytes(csv, "inventory_code,serial_no\r\nC-1,SN 1\r\n");
    port.ChooseFile(csv).Dialog(Choose(ImportMode::kAddAndUpdate)).Dialog(Findings(kIdOk, seen));
    Run(maint::kCmdImportInventory);
    EXPECT_EQ(seen[kImportFindingsControl].text,
              "1 record read\r\n0 card sets will be added, 1 updated, 0 unchanged\r\n"
              "Changes (card, then each field: before -> after):\r\n"
              "\"C-1\" (line 2):\r\n    serial_no: \"\" -> \"SN 1\"");
    // inventory()[0] is the fixture's C-1 card, now holding the imported serial number.
    EXPECT_EQ(data().inventory()[0].serial_no, "SN 1");
    EXPECT_EQ(port.messages.back().text,
              "1 record read\n0 card sets added, 1 updated, 0 unchanged");
}

// A missing file gives an error box that names it, and the set is unchanged.
TEST_F(MaintExchangeTest, ImportShowsAFileThatCannotBeRead) {
    port.ChooseFile(dir.File("missing.csv"));
    Run(maint::kCmdImportMaintenance);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_TRUE(port.messages[0].text.starts_with("Error loading file.\n"));
    EXPECT_NE(port.messages[0].text.find("missing.csv"), std::string::npos);
    EXPECT_EQ(data().card_set_count(), 1u);
}

// LF line endings and no BOM are accepted. The UTF-8 item matches the fixture's Windows-1252 card,
// so the row fills maintenance()[0]. next_date is derived as 01/12/26 + 30 days = 31/12/26.
TEST_F(MaintExchangeTest, ImportedMaintenanceRowsFillTheCard) {
    const std::string csv = dir.File("jobs.csv");
    WriteFileBytes(
        csv,
        "area,item,action,interval_days,last_date\nOffice,Copier \xC3\xA9,Toner,30,01/12/26\n");
    DialogForm seen;
    port.ChooseFile(csv).Dialog(Choose(ImportMode::kAddOnly)).Dialog(Findings(kIdOk, seen));
    Run(maint::kCmdImportMaintenance);
    const maint::MaintenanceAction& row = data().maintenance()[0].rows[0];
    EXPECT_EQ(row.action, "Toner");
    EXPECT_EQ(row.next_date, "31/12/26");
    EXPECT_TRUE(data().changed_flag());
}

// --- VESKAR ----------------------------------------------------------------------------

using spare::test::SpareCommandTest;

// The comma and quotes in the spare's name force quoting on export. Each " is doubled inside the
// quoted field.
TEST_F(SpareCommandTest, SparePartsGoOutAndComeBackThroughTheFileMenu) {
    OpenDataSet(spare::test::WriteDataSet(dir, "plant",
                                          {spare::test::Equipment("Office", "Fax", "F-1")},
                                          {spare::test::Spare("F-1", "Roller, \"soft\"")}));
    const std::string csv = dir.File("parts.csv");
    port.ChooseFile(csv);
    program.Dispatch(spare::kCmdExportSpares);
    const std::string exported = ReadFileBytes(csv);
    EXPECT_TRUE(exported.starts_with(kBom + "inventory_code,part_code,price,item,"));
    EXPECT_NE(exported.find("\"Roller, \"\"soft\"\"\""), std::string::npos);

    // This add-only import appends a new spare after the existing one, at index 1.
    WriteFileBytes(csv, "inventory_code,part_code,item\r\nF-2,P9,Toner\r\n");
    DialogForm seen;
    DialogLayout layout{};
    port.ChooseFile(csv)
        .Dialog(Choose(ImportMode::kAddOnly))
        .Dialog(Findings(kIdOk, seen, &layout));
    program.Dispatch(spare::kCmdImportSpares);
    EXPECT_EQ(layout.caption, "Import spare parts");
    EXPECT_EQ(seen[kImportFindingsControl].text, "1 record read\r\n1 spare part will be added");
    EXPECT_EQ(port.messages.back().text, "1 record read\n1 spare part added");
    ASSERT_EQ(program.data().spare_parts().size(), 2u);
    EXPECT_EQ(program.data().spare_parts()[1].part_code, "P9");
    EXPECT_TRUE(program.data().changed_flag());

    // A stock count comes back as an update.
    WriteFileBytes(csv, "Inventory code\tIn stock\r\nF-2\t12\r\n");
    // A tab-separated file with the headers "Inventory code" and "In stock" updates F-2's
    // in_stock. No part is added, so there are still two parts.
    port.ChooseFile(csv).Dialog(Choose(ImportMode::kAddAndUpdate)).Dialog(Findings(kIdOk, seen));
    program.Dispatch(spare::kCmdImportSpares);
    EXPECT_EQ(seen[kImportFindingsControl].text,
              "1 record read\r\n0 spare parts will be added, 1 updated, 0 unchanged");
    EXPECT_EQ(program.data().spare_parts()[1].in_stock, "12");
    EXPECT_EQ(program.data().spare_parts().size(), 2u);
}

// The parts file itself and its lock are each refused with their own message before the dialog is
// cancelled. The parts file keeps its bytes.
TEST_F(SpareCommandTest, AnExportOverAFileOfTheOpenSetIsRefused) {
    OpenDataSet(spare::test::WriteDataSet(dir, "plant",
                                          {spare::test::Equipment("Office", "Fax", "F-1")},
                                          {spare::test::Spare("F-1", "Roller")}));
    const std::string parts = dir.File("plant.sps");
    const std::string before = ReadFileBytes(parts);
    const std::string lock = dir.File("plant.sps.lock");
    port.ChooseFile(parts).ChooseFile(lock).ChooseFile(std::nullopt);
    program.Dispatch(spare::kCmdExportSpares);
    ASSERT_EQ(port.messages.size(), 2u);
    EXPECT_EQ(port.messages[0].text,
              parts + " is a file of the open data set; choose another name.");
    EXPECT_EQ(port.messages[1].text,
              lock + " is a lock file of the open data set; choose another name.");
    EXPECT_EQ(ReadFileBytes(parts), before);
    EXPECT_TRUE(port.ScriptDone());
}

}  // namespace
}  // namespace zore
