/*
 * Builds the spare-parts program on ProgramBase from a fixed program description and one command
 * table. The menu is built from that table, and RunCommand sends each chosen id back through the
 * same table to its lambda. Loading resets whether the .sps has been written. Saving writes only
 * the .sps and sets that flag for a set that has a path, and the Save as path follows the flag.
 * Clearing the data or loading repaints an open listing and empties the area box text.
 */
#include "spare_parts/program.h"

#include "common/files/file_naming.h"
#include "common/program/command_host.h"
#include "common/program/file_commands.h"
#include "spare_parts/strings.h"

namespace zore::spare {

namespace {

// The spare-part file's pattern serves both as the Save as pattern and as the second Open pattern.
constexpr std::string_view kSparePartPattern = "*.sps";
// A set that the program saved on its own has only its .sps.
constexpr std::string_view kOpenPatterns[] = {kDataSetPattern, kSparePartPattern};

// Handed to ProgramBase by the constructor: window and about texts, help files and contexts, the
// string table, the file patterns and dialog captions, and the lock name. Open is tied to kCmdOpen
// here.
constexpr ProgramInfo kInfo = {
    .window_title = "Main VESKAR Menu",
    .short_name = "VESKAR",
    .title_window_version = kProgramVersion,
    .open_command = kCmdOpen,
    .help_file = kHelpFile,
    .f1_help_file = kHelpFileForF1,
    .help_on_help_context = kHelpOnHelpContext,
    .dialog_help_context = kDialogHelpContext,
    .about_caption = "About VESKAR",
    .about_full_name = "VESKAR for Windows: spare parts inventory of plant and equipment",
    .strings = kStrings,
    .open_patterns = kOpenPatterns,
    .open_caption = "Open data set",
    .save_as_caption = "Save spare parts as",
    .save_as_pattern = kSparePartPattern,
    .saving_icon = kSavingFileIcon,
    .lock_name = "VESKAR",
};

}  // namespace

// The menu bar. A separator before the first entry of a submenu stands
// before the submenu.
struct CommandTable : CommandTableBase<SparePartsProgram> {
    // Shorthands for the two targets that PrintOrFile takes in the rows below.
    static constexpr ReportTarget kPrinter = ReportTarget::kPrinter;
    static constexpr ReportTarget kFile = ReportTarget::kFile;

    // Each row pairs a menu entry with the lambda run on the program. Listing rows take their help
    // context from InfoOf of the same kind they display, so the menu entry and the listing share
    // one topic.
    static constexpr Command<P> kCommands[] = {
        {{.id = kCmdClearData,
          .menu = "&File",
          .entry = "&Clear data",
          .initial = kOn,
          .help_context = 114},
         [](P& p) { p.ClearData(); }},
        {{.id = kCmdOpen,
          .menu = "&File",
          .entry = "&Open...",
          .initial = kOn,
          .help_context = 109,
          .shortcut = "Ctrl+O"},
         [](P& p) { p.FileOpen(); }},
        {{.id = kCmdSave,
          .menu = "&File",
          .entry = "&Save",
          .initial = kData,
          .help_context = 112,
          .shortcut = "Ctrl+S"},
         [](P& p) { p.Save(); }},
        {{.id = kCmdExportSpares,
          .menu = "&File",
          .entry = "&Export spare parts...",
          .initial = kData,
          .help_context = 116,
          .separator_before = true},
         [](P& p) { p.ExportSpares(); }},
        {{.id = kCmdImportSpares,
          .menu = "&File",
          .entry = "&Import spare parts...",
          .initial = kData,
          .help_context = 117},
         [](P& p) { p.ImportSpares(); }},
        {{.id = kCmdPrinterSetup,
          .menu = "&File",
          .entry = "P&rinter setup...",
          .initial = kOn,
          .separator_before = true},
         [](P& p) { p.PrinterSetup(); }},
        {{.id = kCmdExit,
          .menu = "&File",
          .entry = "E&xit",
          .initial = kOn,
          .separator_before = true,
          .shortcut = "Ctrl+Q",
          .recent_before = true},
         [](P& p) { p.FileExit(); }},

        {{.id = kCmdListSparesDisplay,
          .menu = "&Equipment/&List spares",
          .entry = "&Display",
          .initial = kData,
          .help_context = InfoOf(ListingKind::kSparesOfEquipment).help_context},
         [](P& p) { p.DisplayListing(ListingKind::kSparesOfEquipment); }},
        {{.id = kCmdListSparesPrint,
          .menu = "&Equipment/&List spares",
          .entry = "&Print",
          .initial = kData},
         [](P& p) { p.PrintOrFile(ListingKind::kSparesOfEquipment, kPrinter); }},
        {{.id = kCmdListSparesFile,
          .menu = "&Equipment/&List spares",
          .entry = "&File",
          .initial = kData},
         [](P& p) { p.PrintOrFile(ListingKind::kSparesOfEquipment, kFile); }},
        {{.id = kCmdFindSpares,
          .menu = "&Equipment",
          .entry = "&Find spares",
          .initial = kData,
          .help_context = 111},
         [](P& p) { p.FindPartsOfEquipment(); }},
        {{.id = kCmdAllEquipment,
          .menu = "&Equipment",
          .entry = "&All equipment",
          .initial = kData,
          .help_context = InfoOf(ListingKind::kEquipmentOfArea).help_context,
          .separator_before = true},
         [](P& p) { p.DisplayListing(ListingKind::kEquipmentOfArea); }},

        {{.id = kCmdNewSpare,
          .menu = "&Spares",
          .entry = "&New",
          .initial = kData,
          .help_context = 110},
         [](P& p) { p.NewSparePart(); }},
        {{.id = kCmdSearchByItem,
          .menu = "&Spares/&Select//Edit",
          .entry = "Search by &item",
          .initial = kData,
          .help_context = 111,
          .separator_before = true},
         [](P& p) { p.SearchByItem(); }},
        {{.id = kCmdSearchByCode,
          .menu = "&Spares/&Select//Edit",
          .entry = "Search by &code",
          .initial = kData,
          .help_context = 111},
         [](P& p) { p.SearchByCode(); }},
        {{.id = kCmdAllSparesDisplay,
          .menu = "&Spares/&All spares",
          .entry = "&Display",
          .initial = kData,
          .help_context = InfoOf(ListingKind::kAllSpareParts).help_context,
          .separator_before = true},
         [](P& p) { p.DisplayListing(ListingKind::kAllSpareParts); }},
        {{.id = kCmdAllSparesPrint,
          .menu = "&Spares/&All spares",
          .entry = "&Print",
          .initial = kData},
         [](P& p) { p.PrintOrFile(ListingKind::kAllSpareParts, kPrinter); }},
        {{.id = kCmdAllSparesFile,
          .menu = "&Spares/&All spares",
          .entry = "&File",
          .initial = kData},
         [](P& p) { p.PrintOrFile(ListingKind::kAllSpareParts, kFile); }},
        {{.id = kCmdListEquipment,
          .menu = "&Spares",
          .entry = "&List equipment",
          .initial = kData,
          .help_context = InfoOf(ListingKind::kEquipmentUsingPart).help_context},
         [](P& p) { p.DisplayListing(ListingKind::kEquipmentUsingPart); }},

        {{.id = kCmdHelpContents,
          .menu = "&Help",
          .entry = "&Help on Veskar",
          .initial = kOn,
          .help_context = kHelpOnHelpContext},
         [](P& p) { p.HelpContents(); }},
        {{.id = kCmdHelpOnHelp,
          .menu = "&Help",
          .entry = "H&elp on Help",
          .initial = kOn,
          .help_context = kHelpOnHelpContext},
         [](P& p) { p.HelpOnHelp(); }},
        {{.id = kCmdAbout,
          .menu = "&Help",
          .entry = "&About...",
          .initial = kOn,
          .separator_before = true},
         [](P& p) { p.About(); }},
    };
};

// The menu entries come from the same table that RunCommand dispatches on, so a row added to
// kCommands both appears in the menu and runs.
SparePartsProgram::SparePartsProgram(Port& port)
    : ProgramBase(port, kInfo, MenuEntries(CommandTable::kCommands)) {}

SparePartsProgram::~SparePartsProgram() = default;

void SparePartsProgram::RunCommand(int command_id) {
    DispatchCommand(*this, CommandTable::kCommands, command_id);
}

// --- File ----------------------------------------------------------------------
// The program reads the .zo1 and .zo2 files of a data set and writes only the
// .sps file beside them.

void SparePartsProgram::ClearData() {
    // Nothing is cleared when OfferToSave returns false. The set file is left before its data are
    // emptied, and an open listing is repainted to show the empty data.
    if (!OfferToSave()) return;
    LeaveDataSetFile();
    data_.ClearData();
    RepaintListing();
}

LoadReport SparePartsProgram::ReadDataSet(const std::string& path) {
    // A new load has not written its .sps yet, so Save as starts from the opened path again.
    spare_file_written_ = false;
    return data_.Load(path);
}

void SparePartsProgram::AfterLoad() {
    RepaintListing();
}

// A listing on screen shows the data as they are now; once it shows, the
// next area box opens empty.
void SparePartsProgram::RepaintListing() {
    // Without an open listing, neither the repaint nor the clearing happens, so the area box keeps
    // its text.
    if (!ListingOpen()) return;
    port_.RepaintReportWindows();
    current_area_.clear();
}

SaveOutcome SparePartsProgram::WriteDataSet(const SaveHooks& hooks) {
    // An untitled set leaves the flag false even after writing, so FileDialogPath still offers
    // only the folder.
    if (!data_.data_set_path().empty()) spare_file_written_ = true;
    return data_.WriteSparePartFile(hooks);
}

// For example, after opening a set's .zo1 and saving, Save as starts at that set's .sps; before
// any save it starts at the .zo1 itself.
std::string SparePartsProgram::FileDialogPath() {
    if (!data_.HasFileName()) return StartPathFor(data_, "");
    const std::string& path = data_.data_set_path();
    return spare_file_written_ ? DataSet::SparePartPath(path) : path;
}

// Open proposes no name: the set's .sps would stand in a dialog of data
// sets as if it were one of them.
std::string SparePartsProgram::OpenDialogPath() {
    return StartPathFor(data_, "");
}

// The overwrite question concerns the .sps that will be written.
}  // namespace zore::spare
