#include "maintenance/program.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <utility>

#include "common/command_host.h"
#include "common/file_naming.h"
#include "common/output_file.h"
#include "maintenance/dialogs.h"
#include "maintenance/history.h"
#include "maintenance/strings.h"

namespace zore::maint {

namespace {

constexpr std::string_view kOpenPatterns[] = {kDataSetPattern};

constexpr ProgramInfo kInfo = {
    .window_title = "Main ZOR Menu",
    .short_name = "ZOR",
    .title_window_version = kProgramVersion,
    .open_command = kCmdOpen,
    .help_file = kHelpFile,
    .f1_help_file = kHelpFile,
    .help_on_help_context = kHelpOnHelpContext,
    .dialog_help_context = kDialogHelpContext,
    .about_caption = "About ZOR",
    .about_full_name = "ZOR for Windows: maintenance management of plant and equipment",
    .strings = kStrings,
    .open_patterns = kOpenPatterns,
    .open_caption = "Open data set",
    .save_as_caption = "Save data set as",
    .save_as_pattern = kDataSetPattern,
    .lock_name = "zore",
};

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// The menu bar. Each popup of the bar has its own underlined letter: More
// takes its second, Maintenance has the M.
struct CommandTable : CommandTableBase<MaintenanceProgram> {
    static constexpr ReportTarget kPrinter = ReportTarget::kPrinter;
    static constexpr ReportTarget kFile = ReportTarget::kFile;

    static constexpr Command<P> kCommands[] = {
        {{kCmdNew, "&File", "&New", kOn, 2006}, [](P& p) { p.FileNew(); }},
        {{kCmdOpen, "&File", "&Open...", kOn, 2008, true, "Ctrl+O"}, [](P& p) { p.FileOpen(); }},
        {{kCmdSave, "&File", "&Save", kData, 2012, false, "Ctrl+S"}, [](P& p) { p.Save(); }},
        {{kCmdSaveAs, "&File", "Save &as...", kData, 2012}, [](P& p) { p.SaveAs(); }},
        {{kCmdExportInventory, "&File/&Export", "&Inventory...", kData, 2034, true},
         [](P& p) { p.ExportCards(ExportKind::kInventory); }},
        {{kCmdExportMaintenance, "&File/&Export", "&Maintenance...", kData, 2034},
         [](P& p) { p.ExportCards(ExportKind::kMaintenance); }},
        {{kCmdExportRepairs, "&File/&Export", "&Repairs...", kData, 2034},
         [](P& p) { p.ExportCards(ExportKind::kRepairs); }},
        {{kCmdImportInventory, "&File/&Import", "&Inventory...", kData, 2035},
         [](P& p) { p.ImportCards(ImportKind::kInventory); }},
        {{kCmdImportMaintenance, "&File/&Import", "&Maintenance...", kData, 2035},
         [](P& p) { p.ImportCards(ImportKind::kMaintenance); }},
        {{kCmdPreferences, "&File", "&Preferences", kOn, 2017, true},
         [](P& p) { p.Preferences(); }},
        {{kCmdPrinterSetup, "&File", "P&rinter setup", kOn, 0, true},
         [](P& p) { p.PrinterSetup(); }},
        {{kCmdExit, "&File", "E&xit", kOn, 0, true, "Ctrl+Q", true}, [](P& p) { p.FileExit(); }},

        {{kCmdListAreas, "&Area", "&List areas", kData}, [](P& p) { p.ListAreas(); }},
        {{kCmdAddArea, "&Area", "&Add area", kData, 2018}, [](P& p) { p.AddArea(); }},
        {{kCmdDeleteArea, "&Area", "&Delete area", kData}, [](P& p) { p.DeleteArea(); }},

        {{kCmdInventoryNew, "&Inventory", "&New", kData, 2002}, [](P& p) { p.InventoryNew(); }},
        {{kCmdSelectEdit, "&Inventory", "&Select/Edit", kData, 2007, true},
         [](P& p) { p.SelectEdit(); }},
        {{kCmdInventoryDisplay, "&Inventory/&Inventory listing", "&Display", kData, 2004, true},
         [](P& p) { p.DisplayListing(ListingKind::kInventory); }},
        {{kCmdInventoryPrint, "&Inventory/&Inventory listing", "&Print", kData, 2014},
         [](P& p) { p.PrintOrFile(ListingKind::kInventory, kPrinter); }},
        {{kCmdInventoryFile, "&Inventory/&Inventory listing", "&File", kData, 2014},
         [](P& p) { p.PrintOrFile(ListingKind::kInventory, kFile); }},

        {{kCmdHistoryDisplay, "&Inventory/&History", "&Display", kData, 2033, true},
         [](P& p) { p.DisplayHistory(); }},
        {{kCmdHistoryPrint, "&Inventory/&History", "&Print", kData, 2033},
         [](P& p) { p.PrintOrFileHistory(kPrinter); }},
        {{kCmdHistoryFile, "&Inventory/&History", "&File", kData, 2033},
         [](P& p) { p.PrintOrFileHistory(kFile); }},

        {{kCmdMaintenanceCard, "&Maintenance", "&Card", kCard, 2009},
         [](P& p) { p.MaintenanceCardStep(); }},
        {{kCmdMaintenanceDisplay, "&Maintenance/&Report", "&Display", kData, 2004, true},
         [](P& p) { p.DisplayListing(ListingKind::kMaintenance); }},
        {{kCmdMaintenancePrint, "&Maintenance/&Report", "&Print", kData, 2014},
         [](P& p) { p.PrintOrFile(ListingKind::kMaintenance, kPrinter); }},
        {{kCmdMaintenanceFile, "&Maintenance/&Report", "&File", kData, 2014},
         [](P& p) { p.PrintOrFile(ListingKind::kMaintenance, kFile); }},

        {{kCmdRepairCard, "&Repairs//Downtime", "&Card", kCard, 2011},
         [](P& p) { p.RepairCardStep(); }},
        {{kCmdRepairDisplay, "&Repairs//Downtime/&Report", "&Display", kData, 2004, true},
         [](P& p) { p.DisplayListing(ListingKind::kRepairs); }},
        {{kCmdRepairPrint, "&Repairs//Downtime/&Report", "&Print", kData, 2014},
         [](P& p) { p.PrintOrFile(ListingKind::kRepairs, kPrinter); }},
        {{kCmdRepairFile, "&Repairs//Downtime/&Report", "&File", kData, 2014},
         [](P& p) { p.PrintOrFile(ListingKind::kRepairs, kFile); }},
        {{kCmdDowntimeDisplay, "&Repairs//Downtime/Downtime &summary", "&Display", kData, 2030,
          true},
         [](P& p) { p.DisplayDowntimeSummary(); }},
        {{kCmdDowntimePrint, "&Repairs//Downtime/Downtime &summary", "&Print", kData, 2030},
         [](P& p) { p.PrintOrFileDowntimeSummary(kPrinter); }},
        {{kCmdDowntimeFile, "&Repairs//Downtime/Downtime &summary", "&File", kData, 2030},
         [](P& p) { p.PrintOrFileDowntimeSummary(kFile); }},

        {{kCmdToDoDisplay, "&To do ...", "&Display", kData, 2004},
         [](P& p) { p.DisplayListing(ListingKind::kToDo); }},
        {{kCmdToDoPrint, "&To do ...", "&Print", kData, 2013},
         [](P& p) { p.PrintOrFile(ListingKind::kToDo, kPrinter); }},
        {{kCmdToDoFile, "&To do ...", "&File", kData, 2013},
         [](P& p) { p.PrintOrFile(ListingKind::kToDo, kFile); }},
        {{kCmdToDoAllDisplay, "&To do .../&All areas", "&Display", kData, 2031, true},
         [](P& p) { p.DisplayAllAreas(); }},
        {{kCmdToDoAllPrint, "&To do .../&All areas", "&Print", kData, 2031},
         [](P& p) { p.PrintOrFileAll(kPrinter); }},
        {{kCmdToDoAllFile, "&To do .../&All areas", "&File", kData, 2031},
         [](P& p) { p.PrintOrFileAll(kFile); }},
        {{kCmdMarkDone, "&To do ...", "&Mark done ...", kData, kMarkDoneHelpContext},
         [](P& p) { p.MarkDone(); }},

        {{kCmdSpareParts, "M&ore", "Spare &parts inventory", kOn},
         [](P& p) { p.StartSibling(kSparePartsProgram, true); }},
        {{kCmdSuppliers, "M&ore", "Supplier's &database", kOn},
         [](P& p) { p.StartSibling(kSuppliersProgram, false); }},

        {{kCmdHelpContents, "&Help", "&Help on ZOR", kOn}, [](P& p) { p.HelpContents(); }},
        {{kCmdHelpOnHelp, "&Help", "Help &on Help", kOn}, [](P& p) { p.HelpOnHelp(); }},
        {{kCmdAbout, "&Help", "&About...", kOn, 0, true}, [](P& p) { p.About(); }},
    };
};

MaintenanceProgram::MaintenanceProgram(Port& port)
    : ProgramBase(port, kInfo, MenuEntries(CommandTable::kCommands)) {}

MaintenanceProgram::~MaintenanceProgram() = default;

void MaintenanceProgram::RunCommand(int command_id) {
    const std::uint64_t version = data_.version();
    DispatchCommand(*this, CommandTable::kCommands, command_id);
    // A listing on screen shows the data as they are now.
    if (data_.version() != version && listing_.listing_open()) {
        port_.RepaintReportWindows();
        current_area_.clear();
    }
}

ReportView& MaintenanceProgram::Reports() {
    if (history_view_.shown()) return history_view_;
    if (downtime_view_.shown()) return downtime_view_;
    return view_;
}

// --- File ------------------------------------------------------------------------

void MaintenanceProgram::FileNew() {
    if (!OfferToSave()) return;
    host().EnableAfterNewOrOpen();
    LeaveDataSetFile();
    data_.StartNew();
    ForgetSelectedSet();
}

// The card commands must not store into a set of the data set replaced.
void MaintenanceProgram::ForgetSelectedSet() {
    entries_.ClearHeaders();
    current_row_ = -1;
    last_item_choice_ = -1;
}

namespace {

// Adds a copy of the previous set's file with extension `ext` under the new
// name to the save; a failure to read it is the save's.
std::optional<SaveOutcome> CopyAlong(const std::string& previous_path, const std::string& path,
                                     std::string_view ext, bool over_existing,
                                     std::vector<FileToWrite>& more) {
    const std::string old_file = SiblingPath(previous_path, ext);
    const std::string new_file = SiblingPath(path, ext);
    if (!FileExists(old_file) || (!over_existing && FileExists(new_file))) return std::nullopt;
    FileToWrite copy{new_file, {}};
    if (std::error_code error = ReadWholeFile(old_file, copy.bytes)) {
        SaveOutcome outcome;
        outcome.error = {StreamStatus::kOpenFailed, error.value(), std::nullopt};
        outcome.failed_path = old_file;
        return outcome;
    }
    more.push_back(std::move(copy));
    return std::nullopt;
}

}  // namespace

// Save as replaces the whole set, so any of its four files counts.
// The spare parts go along to the new name, in the same save as the four
// files, so that the spare-parts program finds them there. A .sps the new
// name has already is the user's and stays. The history belongs to the data
// and goes along: a history the new name has already is kept, and the old
// set's lines are added after it.
SaveOutcome MaintenanceProgram::WriteDataSetAs(const std::string& previous_path,
                                               const SaveHooks& hooks) {
    const std::string& path = data_.data_set_path();
    std::vector<FileToWrite> more;
    if (auto failed = CopyAlong(previous_path, path, ".sps", false, more)) return *failed;
    std::vector<FileToWrite> history;
    if (!SameFile(HistoryPath(previous_path), HistoryPath(path)))
        if (auto failed = CopyAlong(previous_path, path, kHistoryExtension, true, history))
            return *failed;
    return data_.WriteWith(std::move(more), hooks, history.empty() ? "" : history.front().bytes);
}

// The set a chosen name stands for is the one found under any letter case
// (NEW.ZO1 for new.zo1), so that its every file, the .zo1 included, is
// replaced under the name it has.
std::string MaintenanceProgram::DataSetPathFound(const std::string& path) const {
    return FoundUnderAnyCase(path);
}

std::vector<std::string> MaintenanceProgram::FilesWritten(const std::string& path) const {
    auto names = DataSetFileNames(path);
    return {names.begin(), names.end()};
}

// The date format belongs to the data set; how far the jobs to do look
// ahead is the user's own and kept in the user's settings.
void MaintenanceProgram::Preferences() {
    DialogForm form;
    FormValue& formats = form[kDateFormatControl];
    for (std::string_view f : kDateFormats) formats.choices.emplace_back(f);
    auto current = std::find(std::begin(kDateFormats), std::end(kDateFormats), data_.date_mask());
    if (current != std::end(kDateFormats))
        formats.selected = static_cast<int>(current - std::begin(kDateFormats));
    form[kDaysAheadControl].text = std::to_string(DaysAhead());
    // Shown again after days ahead that do not read, until they do.
    std::optional<int> days;
    for (;;) {
        if (port_.RunDialog(kDateFormatDialog, form) != kIdOk) return;
        days = ReadDaysAhead(TrimBlanks(form.Text(kDaysAheadControl)));
        if (days) break;
        ShowFixed(port_, kInvalidDaysAhead);
    }
    if (port_.DaysAhead() != days) port_.SetDaysAhead(*days);
    const FormValue* picked = form.Find(kDateFormatControl);
    if (!picked || picked->selected < 0 || picked->selected >= std::ssize(kDateFormats)) return;
    data_.ChangeDateFormat(kDateFormats[static_cast<std::size_t>(picked->selected)]);
}

// --- More ------------------------------------------------------------------------

void MaintenanceProgram::StartSibling(std::string_view program, bool pass_data_set) {
    if (!OfferToSave(kDataChangedBeforeSwitch)) return;
    // The spare-parts program opens the data set it is given.
    std::vector<std::string> args;
    if (pass_data_set && data_.HasFileName()) args.push_back(data_.data_set_path());
    if (!port_.StartProgram(program, args)) port_.ShowMessage(ProgramNotStartedMessage(program));
}

}  // namespace zore::maint
