#include "spare_parts/program.h"

#include "common/command_host.h"
#include "common/file_commands.h"
#include "common/file_naming.h"
#include "spare_parts/strings.h"

namespace zore::spare {

namespace {

constexpr std::string_view kSparePartPattern = "*.sps";
// A set that the program saved on its own has only its .sps.
constexpr std::string_view kOpenPatterns[] = {kDataSetPattern, kSparePartPattern};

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
    static constexpr ReportTarget kPrinter = ReportTarget::kPrinter;
    static constexpr ReportTarget kFile = ReportTarget::kFile;

    static constexpr Command<P> kCommands[] = {
        {{kCmdClearData, "&File", "&Clear data", kOn, 114}, [](P& p) { p.ClearData(); }},
        {{kCmdOpen, "&File", "&Open...", kOn, 109, false, "Ctrl+O"}, [](P& p) { p.FileOpen(); }},
        {{kCmdSave, "&File", "&Save", kData, 112, false, "Ctrl+S"}, [](P& p) { p.Save(); }},
        {{kCmdExportSpares, "&File", "&Export spare parts...", kData, 116, true},
         [](P& p) { p.ExportSpares(); }},
        {{kCmdImportSpares, "&File", "&Import spare parts...", kData, 117},
         [](P& p) { p.ImportSpares(); }},
        {{kCmdPrinterSetup, "&File", "P&rinter setup...", kOn, 0, true},
         [](P& p) { p.PrinterSetup(); }},
        {{kCmdExit, "&File", "E&xit", kOn, 0, true, "Ctrl+Q", true}, [](P& p) { p.FileExit(); }},

        {{kCmdListSparesDisplay, "&Equipment/&List spares", "&Display", kData, 108},
         [](P& p) { p.DisplayListing(ListingKind::kSparesOfEquipment); }},
        {{kCmdListSparesPrint, "&Equipment/&List spares", "&Print", kData},
         [](P& p) { p.PrintOrFile(ListingKind::kSparesOfEquipment, kPrinter); }},
        {{kCmdListSparesFile, "&Equipment/&List spares", "&File", kData},
         [](P& p) { p.PrintOrFile(ListingKind::kSparesOfEquipment, kFile); }},
        {{kCmdFindSpares, "&Equipment", "&Find spares", kData, 111},
         [](P& p) { p.FindPartsOfEquipment(); }},
        {{kCmdAllEquipment, "&Equipment", "&All equipment", kData, 0, true},
         [](P& p) { p.DisplayListing(ListingKind::kEquipmentOfArea); }},

        {{kCmdNewSpare, "&Spares", "&New", kData, 110}, [](P& p) { p.NewSparePart(); }},
        {{kCmdSearchByItem, "&Spares/&Select//Edit", "Search by &item", kData, 111, true},
         [](P& p) { p.SearchByItem(); }},
        {{kCmdSearchByCode, "&Spares/&Select//Edit", "Search by &code", kData, 111},
         [](P& p) { p.SearchByCode(); }},
        {{kCmdAllSparesDisplay, "&Spares/&All spares", "&Display", kData, 108, true},
         [](P& p) { p.DisplayListing(ListingKind::kAllSpareParts); }},
        {{kCmdAllSparesPrint, "&Spares/&All spares", "&Print", kData},
         [](P& p) { p.PrintOrFile(ListingKind::kAllSpareParts, kPrinter); }},
        {{kCmdAllSparesFile, "&Spares/&All spares", "&File", kData},
         [](P& p) { p.PrintOrFile(ListingKind::kAllSpareParts, kFile); }},
        {{kCmdListEquipment, "&Spares", "&List equipment", kData, 111},
         [](P& p) { p.DisplayListing(ListingKind::kEquipmentUsingPart); }},

        {{kCmdHelpContents, "&Help", "&Help on Veskar", kOn, kHelpOnHelpContext},
         [](P& p) { p.HelpContents(); }},
        {{kCmdHelpOnHelp, "&Help", "H&elp on Help", kOn, kHelpOnHelpContext},
         [](P& p) { p.HelpOnHelp(); }},
        {{kCmdAbout, "&Help", "&About...", kOn, 0, true}, [](P& p) { p.About(); }},
    };
};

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
    if (!OfferToSave()) return;
    LeaveDataSetFile();
    data_.ClearData();
    RepaintListing();
}

LoadReport SparePartsProgram::ReadDataSet(const std::string& path) {
    spare_file_written_ = false;
    return data_.Load(path);
}

void SparePartsProgram::AfterLoad() {
    RepaintListing();
}

// A listing on screen shows the data as they are now; once it shows, the
// next area box opens empty.
void SparePartsProgram::RepaintListing() {
    if (!ListingOpen()) return;
    port_.RepaintReportWindows();
    current_area_.clear();
}

SaveOutcome SparePartsProgram::WriteDataSet(const SaveHooks& hooks) {
    if (!data_.data_set_path().empty()) spare_file_written_ = true;
    return data_.WriteSparePartFile(hooks);
}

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
