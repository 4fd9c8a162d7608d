// The file dialogs of both programs: their captions, the files they show,
// where they start and the name they propose; the export dialog that asks
// how to write dates; and VESKAR's sets that have only their .sps.
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/maintenance_fixture.h"
#include "commands/spare_fixture.h"
#include "common/program/csv_commands.h"
#include "maintenance/dialogs.h"
#include "maintenance/program.h"
#include "spare_parts/data_set.h"
#include "spare_parts/program.h"
#include "support/fake_port.h"
#include "support/test_support.h"

namespace zore {
namespace {

using test::FakePort;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

using spare::test::Equipment;
using spare::test::Spare;

// Writes plant.zo1 to .zo4 with one card set whose maintenance row holds
// dates, and plant.sps with one part, into `dir`; returns the .zo1.
std::string WritePlant(const TempDir& dir) {
    maint::DataSet set;
    set.StartNew();
    maint::MaintenanceCard maintenance;
    // The next date "soon" is not a date, so the export must write it as stored.
    maintenance.rows[0] = {
        .action = "Oil", .interval_days = "30", .last_date = "15/06/26", .next_date = "soon"};
    set.AddCardSet(Equipment("Office", "Pump", "P-1"), maintenance, {});
    set.set_data_set_path(dir.File("plant.zo1"));
    EXPECT_TRUE(set.Write().ok());
    spare::DataSet spares;
    spares.AddSparePart(Spare("S-1", "Bearing"));
    spares.set_data_set_path(set.data_set_path());
    // The .sps is written at the set's .zo1 path, as part of the same set.
    EXPECT_TRUE(spares.WriteSparePartFile().ok());
    return set.data_set_path();
}

// --- Captions, patterns, starting folders -----------------------------------------

enum class Which { kZore, kVeskar };

struct DialogCase {
    const char* name;
    Which program;
    int command;
    // Answers before the file dialog (an area box, the export dialog).
    std::function<void(FakePort&)> before;
    const char* kind;  // "open-file" or "save-file"
    const char* caption;
    std::vector<std::string> patterns;
    const char* proposed;  // the file name after the set's folder
};

void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << c.name;
}

void Nothing(FakePort&) {}
// The maintenance and repair exports show the export dialog before the file dialog; OK lets them
// go on.
void ExportDialogOk(FakePort& port) {
    port.Press(kIdOk);
}
// A listing file needs an area chosen before the file dialog.
void OfficeArea(FakePort& port) {
    port.Dialog(maint::testing::Type({{maint::kAreaBoxControl, "Office"}}));
}

class FileDialogTest : public ::testing::TestWithParam<DialogCase> {
  protected:
    FakePort port;
    TempDir dir;
};

TEST_P(FileDialogTest, StartsInTheSetsFolderWithItsCaptionAndPatterns) {
    const DialogCase& c = GetParam();
    const std::string zo1 = WritePlant(dir);
    // Both programs are used through the common Program base, so one test body serves either.
    std::unique_ptr<Program> program;
    if (c.program == Which::kZore)
        program = std::make_unique<maint::MaintenanceProgram>(port);
    else
        program = std::make_unique<spare::SparePartsProgram>(port);
    program->OpenFromCommandLine(zo1);
    c.before(port);
    // The dialog is cancelled; only what it was shown is checked.
    port.ChooseFile(std::nullopt);
    program->Dispatch(c.command);

    ASSERT_EQ(port.file_choices.size(), 1u);
    const FileChoice& shown = port.file_choices[0];
    EXPECT_EQ(shown.caption, c.caption);
    EXPECT_EQ(shown.patterns, c.patterns);
    // The start path is the set's folder followed by the proposed name; an empty name gives the
    // folder alone.
    EXPECT_EQ(shown.start_path, dir.File(c.proposed));
    EXPECT_EQ(port.events.back().kind, c.kind);
}

const std::vector<std::string> kCsv = {"*.csv"};

// Exports propose "<set>-<list>.csv", e.g. plant-inventory.csv. Imports and listing files propose
// only the folder.
INSTANTIATE_TEST_SUITE_P(
    BothPrograms, FileDialogTest,
    ::testing::Values(
        DialogCase{"ZoreOpen",
                   Which::kZore,
                   maint::kCmdOpen,
                   Nothing,
                   "open-file",
                   "Open data set",
                   {"*.zo1"},
                   "plant.zo1"},
        DialogCase{"ZoreSaveAs",
                   Which::kZore,
                   maint::kCmdSaveAs,
                   Nothing,
                   "save-file",
                   "Save data set as",
                   {"*.zo1"},
                   "plant.zo1"},
        DialogCase{"ZoreExportInventory", Which::kZore, maint::kCmdExportInventory, Nothing,
                   "save-file", "Export inventory cards", kCsv, "plant-inventory.csv"},
        DialogCase{"ZoreExportMaintenance", Which::kZore, maint::kCmdExportMaintenance,
                   ExportDialogOk, "save-file", "Export maintenance cards", kCsv,
                   "plant-maintenance.csv"},
        DialogCase{"ZoreExportRepairs", Which::kZore, maint::kCmdExportRepairs, ExportDialogOk,
                   "save-file", "Export repair cards", kCsv, "plant-repairs.csv"},
        DialogCase{"ZoreImportInventory", Which::kZore, maint::kCmdImportInventory, Nothing,
                   "open-file", "Import inventory", kCsv, ""},
        DialogCase{"ZoreImportMaintenance", Which::kZore, maint::kCmdImportMaintenance, Nothing,
                   "open-file", "Import maintenance", kCsv, ""},
        DialogCase{"ZoreListingFile",
                   Which::kZore,
                   maint::kCmdInventoryFile,
                   OfficeArea,
                   "save-file",
                   "Save listing as",
                   {"*.inv"},
                   ""},
        // Open proposes no name: a .sps there would stand for a set.
        DialogCase{"VeskarOpen",
                   Which::kVeskar,
                   spare::kCmdOpen,
                   Nothing,
                   "open-file",
                   "Open data set",
                   {"*.zo1", "*.sps"},
                   ""},
        DialogCase{"VeskarExport", Which::kVeskar, spare::kCmdExportSpares, Nothing, "save-file",
                   "Export spare parts", kCsv, "plant-spares.csv"},
        DialogCase{"VeskarImport", Which::kVeskar, spare::kCmdImportSpares, Nothing, "open-file",
                   "Import spare parts", kCsv, ""},
        DialogCase{"VeskarListingFile",
                   Which::kVeskar,
                   spare::kCmdAllSparesFile,
                   Nothing,
                   "save-file",
                   "Save listing as",
                   {"*.spl"},
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

// An untitled set proposes no previous set's name: the folder it last
// belonged to, or, never having had one, the name alone (the dialog then
// starts in the folder last used, else the home directory).
TEST(UntitledFileDialogs, StartInTheFolderLastUsedWithoutThePreviousName) {
    TempDir dir;
    const std::string zo1 = WritePlant(dir);
    // dir.File("") yields the folder path, which is expected as a start path.
    const std::string folder = dir.File("");
    {
        FakePort port;
        maint::MaintenanceProgram zore(port);
        zore.OpenFromCommandLine(zo1);
        zore.Dispatch(maint::kCmdNew);
        // Two cancels: one for Save as, one for the export.
        port.ChooseFile(std::nullopt).ChooseFile(std::nullopt);
        zore.Dispatch(maint::kCmdSaveAs);
        zore.Dispatch(maint::kCmdExportInventory);
        // Save as starts in the folder with no name. The export proposes "inventory.csv" without
        // the previous set's name.
        EXPECT_EQ(port.file_dialog_starts,
                  (std::vector<std::string>{folder, folder + "inventory.csv"}));
    }
    {
        FakePort port;
        spare::SparePartsProgram veskar(port);
        veskar.OpenFromCommandLine(zo1);
        // Clear data leaves VESKAR untitled, so Save opens "Save spare parts as" in the folder of
        // the set it had.
        veskar.Dispatch(spare::kCmdClearData);
        port.ChooseFile(std::nullopt);
        veskar.Dispatch(spare::kCmdSave);
        EXPECT_EQ(port.file_dialog_starts, std::vector<std::string>{folder});
        EXPECT_EQ(port.file_choices[0].caption, "Save spare parts as");
    }
    {
        // Having never opened a set, VESKAR gives an empty start path to both Open and Save.
        FakePort port;
        spare::SparePartsProgram veskar(port);
        port.ChooseFile(std::nullopt);
        veskar.Dispatch(spare::kCmdOpen);
        veskar.Dispatch(spare::kCmdClearData);
        port.ChooseFile(std::nullopt);
        veskar.Dispatch(spare::kCmdSave);
        EXPECT_EQ(port.file_dialog_starts, (std::vector<std::string>{"", ""}));
    }
}

// --- The export dialog ---------------------------------------------------------------

struct ExportDatesCase {
    const char* name;
    // nullopt means the user's settings hold no answer yet.
    std::optional<bool> remembered;  // in the user's settings before
    bool shown_checked;
    std::optional<bool> ticked;  // what the user leaves it at; nothing: Cancel
    const char* last_date;       // in the file, or nothing written
    std::optional<bool> remembered_after;
};

void PrintTo(const ExportDatesCase& c, std::ostream* os) {
    *os << c.name;
}

class ExportDatesTest : public ::testing::TestWithParam<ExportDatesCase> {};

TEST_P(ExportDatesTest, AsksHowToWriteDatesAndRemembersTheAnswer) {
    const ExportDatesCase& c = GetParam();
    TempDir dir;
    FakePort port;
    maint::MaintenanceProgram zore(port);
    zore.OpenFromCommandLine(WritePlant(dir));
    // The remembered answer lives on the port, which stands for the user's settings.
    port.iso_dates_in_exports = c.remembered;
    bool checked_when_shown = false;
    DialogLayout shown_layout{};
    // Records the layout and the box's initial state, then either cancels or sets the box and
    // presses OK.
    port.Dialog([&](const DialogLayout& layout, DialogForm& form) {
        shown_layout = layout;
        checked_when_shown = form[kIsoDatesControl].checked.at(0);
        if (!c.ticked) return kIdCancel;
        form[kIsoDatesControl].checked = {*c.ticked};
        return kIdOk;
    });
    const std::string csv = dir.File("jobs.csv");
    // A file is scripted only after OK, since Cancel ends the export before the file dialog.
    if (c.ticked) port.ChooseFile(csv);
    zore.Dispatch(maint::kCmdExportMaintenance);

    EXPECT_EQ(shown_layout.resource, kExportDialogId);
    EXPECT_EQ(shown_layout.caption, "Export maintenance cards");
    ASSERT_EQ(shown_layout.controls.size(), 1u);
    EXPECT_EQ(shown_layout.controls[0].kind, ControlKind::kCheckBox);
    EXPECT_EQ(shown_layout.controls[0].label, "&Dates as YYYY-MM-DD");
    EXPECT_EQ(checked_when_shown, c.shown_checked);
    // The answer is stored only when the dialog ends with OK; Cancel leaves the setting as it was.
    EXPECT_EQ(port.iso_dates_in_exports, c.remembered_after);
    if (!c.ticked) {
        EXPECT_FALSE(std::filesystem::exists(csv));
        return;
    }
    // A next date that is no date goes out as stored.
    EXPECT_NE(ReadFileBytes(csv).find(std::string(",Oil,30,") + c.last_date + ",soon\r\n"),
              std::string::npos)
        << ReadFileBytes(csv);
}

// With nothing remembered the box starts ticked; a remembered false starts it unticked.
INSTANTIATE_TEST_SUITE_P(
    Answers, ExportDatesTest,
    ::testing::Values(
        ExportDatesCase{"FirstTimeCheckedIso", std::nullopt, true, true, "2026-06-15", true},
        ExportDatesCase{"FirstTimeUnchecked", std::nullopt, true, false, "15/06/26", false},
        ExportDatesCase{"RememberedUnchecked", false, false, false, "15/06/26", false},
        ExportDatesCase{"RememberedThenChecked", false, false, true, "2026-06-15", true},
        ExportDatesCase{"CancelWritesAndKeepsNothing", std::nullopt, true, std::nullopt, "",
                        std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Lists without dates go straight to the file dialog.
TEST(ExportDates, ListsWithoutDatesAskNothingBeforeTheFile) {
    // The spare parts list has no dates, so the only event is the save dialog.
    TempDir dir;
    FakePort port;
    spare::SparePartsProgram veskar(port);
    veskar.OpenFromCommandLine(WritePlant(dir));
    port.ChooseFile(std::nullopt);
    veskar.Dispatch(spare::kCmdExportSpares);
    EXPECT_EQ(port.Kinds(), std::vector<std::string>{"save-file"});
}

// --- VESKAR's sets of spare parts alone -------------------------------------------

class SparePartsOnlyTest : public ::testing::Test {
  protected:
    // A set that VESKAR saved after Clear data: newset.sps and nothing else.
    void SetUp() override {
        // VESKAR with no set: Open is cancelled, Clear data, one part added, then Save under
        // newset.sps, which must write only that file.
        FakePort port;
        spare::SparePartsProgram veskar(port);
        port.ChooseFile(std::nullopt);
        veskar.Dispatch(spare::kCmdOpen);
        veskar.Dispatch(spare::kCmdClearData);
        veskar.data().AddSparePart(Spare("S-1", "Bearing"));
        port.ChooseFile(sps);
        veskar.Dispatch(spare::kCmdSave);
        ASSERT_TRUE(port.messages.empty());
        ExpectNoMaintenanceFiles();
    }
    void ExpectNoMaintenanceFiles() {
        for (const char* ext : {".zo1", ".zo2", ".zo3", ".zo4"})
            EXPECT_FALSE(std::filesystem::exists(dir.File(std::string("newset") + ext))) << ext;
    }
    // Five area names with an empty inventory are the defaults. The set counts as unchanged and
    // titled, and the .sps is listed as the recent set.
    void ExpectPartsAloneWithoutAnError(spare::SparePartsProgram& program, FakePort& shown) {
        EXPECT_TRUE(shown.messages.empty()) << shown.messages[0].text;
        ASSERT_EQ(program.data().spare_parts().size(), 1u);
        EXPECT_EQ(program.data().spare_parts()[0].item, "Bearing");
        EXPECT_EQ(program.data().areas().names.texts.size(), 5u);
        EXPECT_TRUE(program.data().inventory().empty());
        EXPECT_FALSE(program.data().changed_flag());
        EXPECT_FALSE(program.data().untitled_flag());
        EXPECT_EQ(shown.recent_data_sets, std::vector<std::string>{sps});
        // The default areas are not written: only the .sps is VESKAR's.
        ExpectNoMaintenanceFiles();
    }

    TempDir dir;
    // Declared after `dir`, so the folder exists when this member is initialised.
    std::string sps = dir.File("newset.sps");
};

// A second VESKAR opens the lone .sps. Saving it again after an addition writes only the .sps,
// which then loads back with both parts.
TEST_F(SparePartsOnlyTest, OpenReadsThePartsAloneAndTheyCanBeAddedTo) {
    FakePort other_port;
    spare::SparePartsProgram reader(other_port);
    other_port.ChooseFile(sps);
    reader.Dispatch(spare::kCmdOpen);
    ExpectPartsAloneWithoutAnError(reader, other_port);
    EXPECT_TRUE(reader.IsEnabled(spare::kCmdNewSpare));

    reader.data().AddSparePart(Spare("S-2", "Belt"));
    reader.Dispatch(spare::kCmdSave);
    EXPECT_TRUE(other_port.messages.empty());
    spare::DataSet again;
    EXPECT_TRUE(again.Load(sps).ok());
    EXPECT_EQ(again.spare_parts().size(), 2u);
    ExpectNoMaintenanceFiles();
}

// OpenRecent must handle a lone .sps just as Open does.
TEST_F(SparePartsOnlyTest, TheRecentFilesOpenItAsOpenDoes) {
    FakePort other_port;
    spare::SparePartsProgram reader(other_port);
    reader.OpenRecent(sps);
    ExpectPartsAloneWithoutAnError(reader, other_port);
}

// Once the set has a .zo1, the maintenance files are read, and their
// faults reported, whichever of its files is chosen.
TEST_F(SparePartsOnlyTest, ASetWithAZo1IsReadWholeAndItsFaultsReported) {
    // plant's .zo1 is copied under newset's name; WritePlant also writes plant's own files into
    // the folder.
    WriteFileBytes(dir.File("newset.zo1"), ReadFileBytes(WritePlant(dir)));
    FakePort other_port;
    spare::SparePartsProgram reader(other_port);
    other_port.ChooseFile(sps);
    reader.Dispatch(spare::kCmdOpen);
    // plant's .zo1 names no .zo2 of newset: that is the fault to report.
    ASSERT_EQ(other_port.messages.size(), 1u);
    // The box names newset.zo2, and the parts are still read.
    EXPECT_NE(other_port.messages[0].text.find(dir.File("newset.zo2")), std::string::npos)
        << other_port.messages[0].text;
    EXPECT_EQ(reader.data().spare_parts().size(), 1u);
}

// --- Preferences --------------------------------------------------------------------

struct PreferencesCase {
    const char* name;
    // The existing comment holds: entry 0 keeps the set's own format, so only 1 and 2 change the
    // set.
    int format;        // the entry picked, 0 being the set's own
    const char* days;  // typed
    bool changed;      // the data set afterwards
    std::optional<int> days_kept;
};

void PrintTo(const PreferencesCase& c, std::ostream* os) {
    *os << c.name;
}

class PreferencesTest : public maint::testing::MaintProgramTest,
                        public ::testing::WithParamInterface<PreferencesCase> {};

TEST_P(PreferencesTest, OnlyAnotherDateFormatChangesTheDataSet) {
    const PreferencesCase& c = GetParam();
    StartNewDataSet();
    // Types the days into their field and picks the format entry.
    port.Dialog(maint::testing::Fill({{maint::kDaysAheadControl, c.days}},
                                     {{maint::kDateFormatControl, c.format}}));
    Run(maint::kCmdPreferences);
    EXPECT_EQ(data().changed_flag(), c.changed);
    // The days are kept on the port in every case, whether or not the set changed.
    EXPECT_EQ(port.days_ahead, c.days_kept);
}

INSTANTIATE_TEST_SUITE_P(Choices, PreferencesTest,
                         ::testing::Values(PreferencesCase{"NothingChanged", 0, "3", false, 3},
                                           PreferencesCase{"DaysAheadOnly", 0, "14", false, 14},
                                           PreferencesCase{"AnotherFormat", 1, "3", true, 3},
                                           PreferencesCase{"Both", 2, "7", true, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zore
