/*
 * Builds the maintenance program's main menu and routes each menu command to its handler on
 * MaintenanceProgram. It also holds the file, preferences and program-switching handlers. One
 * table, CommandTable::kCommands, serves twice: the constructor turns it into menu entries, and
 * RunCommand finds the handler in it by command id. RunCommand compares the data set's version
 * before and after each command, and refreshes any open report windows when it changed. Save as
 * carries the set's companion files (spare parts, job-sheet register, history) to the new name in
 * the same write as the set itself.
 */
#include "maintenance/program.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <utility>

#include "common/files/file_naming.h"
#include "common/files/output_file.h"
#include "common/program/command_host.h"
#include "maintenance/dialogs.h"
#include "maintenance/history.h"
#include "maintenance/sheet_register.h"
#include "maintenance/strings.h"

namespace zore::maint {

namespace {

// The open dialog offers only the data-set pattern, the same one Save as uses.
constexpr std::string_view kOpenPatterns[] = {kDataSetPattern};

// Describes the program to ProgramBase: window and about texts, help files and contexts, the
// command the title window uses to open a set, file-dialog captions and patterns, and the name
// used for the program's lock.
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

}  // namespace

// The menu bar. Each popup of the bar has its own underlined letter: More
// takes its second, Maintenance has the M.
struct CommandTable : CommandTableBase<MaintenanceProgram> {
    // Short aliases so the Print and File entries below read as one pair per listing.
    static constexpr ReportTarget kPrinter = ReportTarget::kPrinter;
    static constexpr ReportTarget kFile = ReportTarget::kFile;

    // Each entry pairs the menu description (id, menu path, entry text, initial state, help
    // context, separator, shortcut) with a lambda that calls the handler. A slash in the menu path
    // nests a submenu, as in File/Export. The Print and File entries of a listing take their help
    // context from InfoOf for that listing kind, while every listing's Display entry uses 2004.
    static constexpr Command<P> kCommands[] = {
        {{.id = kCmdNew, .menu = "&File", .entry = "&New", .initial = kOn, .help_context = 2006},
         [](P& p) { p.FileNew(); }},
        {{.id = kCmdOpen,
          .menu = "&File",
          .entry = "&Open...",
          .initial = kOn,
          .help_context = 2008,
          .separator_before = true,
          .shortcut = "Ctrl+O"},
         [](P& p) { p.FileOpen(); }},
        {{.id = kCmdSave,
          .menu = "&File",
          .entry = "&Save",
          .initial = kData,
          .help_context = 2012,
          .shortcut = "Ctrl+S"},
         [](P& p) { p.Save(); }},
        {{.id = kCmdSaveAs,
          .menu = "&File",
          .entry = "Save &as...",
          .initial = kData,
          .help_context = 2012},
         [](P& p) { p.SaveAs(); }},
        {{.id = kCmdExportInventory,
          .menu = "&File/&Export",
          .entry = "&Inventory...",
          .initial = kData,
          .help_context = 2034,
          .separator_before = true},
         [](P& p) { p.ExportCards(ExportKind::kInventory); }},
        {{.id = kCmdExportMaintenance,
          .menu = "&File/&Export",
          .entry = "&Maintenance...",
          .initial = kData,
          .help_context = 2034},
         [](P& p) { p.ExportCards(ExportKind::kMaintenance); }},
        {{.id = kCmdExportRepairs,
          .menu = "&File/&Export",
          .entry = "&Repairs...",
          .initial = kData,
          .help_context = 2034},
         [](P& p) { p.ExportCards(ExportKind::kRepairs); }},
        {{.id = kCmdExportCalendar,
          .menu = "&File/&Export",
          .entry = "&Calendar (.ics)...",
          .initial = kData,
          .help_context = 2034},
         [](P& p) { p.ExportCalendar(); }},
        {{.id = kCmdImportInventory,
          .menu = "&File/&Import",
          .entry = "&Inventory...",
          .initial = kData,
          .help_context = 2035},
         [](P& p) { p.ImportCards(ImportKind::kInventory); }},
        {{.id = kCmdImportMaintenance,
          .menu = "&File/&Import",
          .entry = "&Maintenance...",
          .initial = kData,
          .help_context = 2035},
         [](P& p) { p.ImportCards(ImportKind::kMaintenance); }},
        {{.id = kCmdPreferences,
          .menu = "&File",
          .entry = "&Preferences",
          .initial = kOn,
          .help_context = 2017,
          .separator_before = true},
         [](P& p) { p.Preferences(); }},
        {{.id = kCmdPrinterSetup,
          .menu = "&File",
          .entry = "P&rinter setup",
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

        {{.id = kCmdListAreas, .menu = "&Area", .entry = "&List areas", .initial = kData},
         [](P& p) { p.ListAreas(); }},
        {{.id = kCmdAddArea,
          .menu = "&Area",
          .entry = "&Add area",
          .initial = kData,
          .help_context = 2018},
         [](P& p) { p.AddArea(); }},
        {{.id = kCmdDeleteArea, .menu = "&Area", .entry = "&Delete area", .initial = kData},
         [](P& p) { p.DeleteArea(); }},

        {{.id = kCmdInventoryNew,
          .menu = "&Inventory",
          .entry = "&New",
          .initial = kData,
          .help_context = 2002},
         [](P& p) { p.InventoryNew(); }},
        {{.id = kCmdSelectEdit,
          .menu = "&Inventory",
          .entry = "&Select/Edit",
          .initial = kData,
          .help_context = 2007,
          .separator_before = true},
         [](P& p) { p.SelectEdit(); }},
        {{.id = kCmdInventoryDisplay,
          .menu = "&Inventory/&Inventory listing",
          .entry = "&Display",
          .initial = kData,
          .help_context = 2004,
          .separator_before = true},
         [](P& p) { p.DisplayListing(ListingKind::kInventory); }},
        {{.id = kCmdInventoryPrint,
          .menu = "&Inventory/&Inventory listing",
          .entry = "&Print",
          .initial = kData,
          .help_context = InfoOf(ListingKind::kInventory).help_context},
         [](P& p) { p.PrintOrFile(ListingKind::kInventory, kPrinter); }},
        {{.id = kCmdInventoryFile,
          .menu = "&Inventory/&Inventory listing",
          .entry = "&File",
          .initial = kData,
          .help_context = InfoOf(ListingKind::kInventory).help_context},
         [](P& p) { p.PrintOrFile(ListingKind::kInventory, kFile); }},

        {{.id = kCmdHistoryDisplay,
          .menu = "&Inventory/&History",
          .entry = "&Display",
          .initial = kData,
          .help_context = 2033,
          .separator_before = true},
         [](P& p) { p.DisplayHistory(); }},
        {{.id = kCmdHistoryPrint,
          .menu = "&Inventory/&History",
          .entry = "&Print",
          .initial = kData,
          .help_context = 2033},
         [](P& p) { p.PrintOrFileHistory(kPrinter); }},
        {{.id = kCmdHistoryFile,
          .menu = "&Inventory/&History",
          .entry = "&File",
          .initial = kData,
          .help_context = 2033},
         [](P& p) { p.PrintOrFileHistory(kFile); }},

        {{.id = kCmdMaintenanceCard,
          .menu = "&Maintenance",
          .entry = "&Card",
          .initial = kCard,
          .help_context = 2009},
         [](P& p) { p.MaintenanceCardStep(); }},
        {{.id = kCmdMaintenanceDisplay,
          .menu = "&Maintenance/&Report",
          .entry = "&Display",
          .initial = kData,
          .help_context = 2004,
          .separator_before = true},
         [](P& p) { p.DisplayListing(ListingKind::kMaintenance); }},
        {{.id = kCmdMaintenancePrint,
          .menu = "&Maintenance/&Report",
          .entry = "&Print",
          .initial = kData,
          .help_context = InfoOf(ListingKind::kMaintenance).help_context},
         [](P& p) { p.PrintOrFile(ListingKind::kMaintenance, kPrinter); }},
        {{.id = kCmdMaintenanceFile,
          .menu = "&Maintenance/&Report",
          .entry = "&File",
          .initial = kData,
          .help_context = InfoOf(ListingKind::kMaintenance).help_context},
         [](P& p) { p.PrintOrFile(ListingKind::kMaintenance, kFile); }},

        {{.id = kCmdRepairCard,
          .menu = "&Repairs//Downtime",
          .entry = "&Card",
          .initial = kCard,
          .help_context = 2011},
         [](P& p) { p.RepairCardStep(); }},
        {{.id = kCmdRepairDisplay,
          .menu = "&Repairs//Downtime/&Report",
          .entry = "&Display",
          .initial = kData,
          .help_context = 2004,
          .separator_before = true},
         [](P& p) { p.DisplayListing(ListingKind::kRepairs); }},
        {{.id = kCmdRepairPrint,
          .menu = "&Repairs//Downtime/&Report",
          .entry = "&Print",
          .initial = kData,
          .help_context = InfoOf(ListingKind::kRepairs).help_context},
         [](P& p) { p.PrintOrFile(ListingKind::kRepairs, kPrinter); }},
        {{.id = kCmdRepairFile,
          .menu = "&Repairs//Downtime/&Report",
          .entry = "&File",
          .initial = kData,
          .help_context = InfoOf(ListingKind::kRepairs).help_context},
         [](P& p) { p.PrintOrFile(ListingKind::kRepairs, kFile); }},
        {{.id = kCmdDowntimeDisplay,
          .menu = "&Repairs//Downtime/Downtime &summary",
          .entry = "&Display",
          .initial = kData,
          .help_context = 2030,
          .separator_before = true},
         [](P& p) { p.DisplayDowntimeSummary(); }},
        {{.id = kCmdDowntimePrint,
          .menu = "&Repairs//Downtime/Downtime &summary",
          .entry = "&Print",
          .initial = kData,
          .help_context = 2030},
         [](P& p) { p.PrintOrFileDowntimeSummary(kPrinter); }},
        {{.id = kCmdDowntimeFile,
          .menu = "&Repairs//Downtime/Downtime &summary",
          .entry = "&File",
          .initial = kData,
          .help_context = 2030},
         [](P& p) { p.PrintOrFileDowntimeSummary(kFile); }},

        {{.id = kCmdToDoDisplay,
          .menu = "&To do ...",
          .entry = "&Display",
          .initial = kData,
          .help_context = 2004},
         [](P& p) { p.DisplayListing(ListingKind::kToDo); }},
        {{.id = kCmdToDoPrint,
          .menu = "&To do ...",
          .entry = "&Print",
          .initial = kData,
          .help_context = InfoOf(ListingKind::kToDo).help_context},
         [](P& p) { p.PrintOrFile(ListingKind::kToDo, kPrinter); }},
        {{.id = kCmdToDoFile,
          .menu = "&To do ...",
          .entry = "&File",
          .initial = kData,
          .help_context = InfoOf(ListingKind::kToDo).help_context},
         [](P& p) { p.PrintOrFile(ListingKind::kToDo, kFile); }},
        {{.id = kCmdToDoAllDisplay,
          .menu = "&To do .../&All areas",
          .entry = "&Display",
          .initial = kData,
          .help_context = 2031,
          .separator_before = true},
         [](P& p) { p.DisplayAllAreas(); }},
        {{.id = kCmdToDoAllPrint,
          .menu = "&To do .../&All areas",
          .entry = "&Print",
          .initial = kData,
          .help_context = 2031},
         [](P& p) { p.PrintOrFileAll(kPrinter); }},
        {{.id = kCmdToDoAllFile,
          .menu = "&To do .../&All areas",
          .entry = "&File",
          .initial = kData,
          .help_context = 2031},
         [](P& p) { p.PrintOrFileAll(kFile); }},
        {{.id = kCmdMarkDone,
          .menu = "&To do ...",
          .entry = "&Mark done ...",
          .initial = kData,
          .help_context = kMarkDoneHelpContext},
         [](P& p) { p.MarkDone(); }},
        {{.id = kCmdJobSheets,
          .menu = "&To do ...",
          .entry = "&Job sheets...",
          .initial = kData,
          .help_context = kJobSheetsHelpContext},
         [](P& p) { p.JobSheets(); }},

        {{.id = kCmdSpareParts, .menu = "M&ore", .entry = "Spare &parts inventory", .initial = kOn},
         [](P& p) { p.StartSibling(kSparePartsProgram, /*pass_data_set=*/true); }},
        {{.id = kCmdSuppliers, .menu = "M&ore", .entry = "Supplier's &database", .initial = kOn},
         [](P& p) { p.StartSibling(kSuppliersProgram, /*pass_data_set=*/false); }},

        {{.id = kCmdHelpContents, .menu = "&Help", .entry = "&Help on ZOR", .initial = kOn},
         [](P& p) { p.HelpContents(); }},
        {{.id = kCmdHelpOnHelp, .menu = "&Help", .entry = "Help &on Help", .initial = kOn},
         [](P& p) { p.HelpOnHelp(); }},
        {{.id = kCmdAbout,
          .menu = "&Help",
          .entry = "&About...",
          .initial = kOn,
          .separator_before = true},
         [](P& p) { p.About(); }},
    };
};

// The menu is built from the same table that RunCommand dispatches on, so an entry added to
// kCommands gets both a menu item and a handler.
MaintenanceProgram::MaintenanceProgram(Port& port)
    : ProgramBase(port, kInfo, MenuEntries(CommandTable::kCommands)) {}

MaintenanceProgram::~MaintenanceProgram() = default;

// Every menu command passes through here, so the repaint check below covers all commands that
// change the data.
void MaintenanceProgram::RunCommand(int command_id) {
    // The version is taken before dispatch; any change a handler makes to data_ shows up as a
    // different version afterwards.
    const std::uint64_t version = data_.version();
    DispatchCommand(*this, CommandTable::kCommands, command_id);
    // A listing on screen shows the data as they are now.
    if (data_.version() != version && listing_.listing_open()) {
        // Repainting happens only when the data changed and a listing window is open; otherwise
        // the windows are left alone.
        port_.RepaintReportWindows();
        // current_area_ is cleared only in this same case, after the report windows were asked to
        // repaint.
        current_area_.clear();
    }
}

// The order matters when more than one view is shown: the history view wins over the downtime
// view, and view_ is used when neither is shown.
ReportView& MaintenanceProgram::Reports() {
    if (history_view_.shown()) return history_view_;
    if (downtime_view_.shown()) return downtime_view_;
    return view_;
}

// --- File ------------------------------------------------------------------------

void MaintenanceProgram::FileNew() {
    // OfferToSave returning false means the user backed out, and the current set stays as it is.
    if (!OfferToSave()) return;
    // The menu is enabled first, and then the old file is left before data_ starts a new set. The
    // selection is dropped last, so no card command still points into the old set.
    host().EnableAfterNewOrOpen();
    LeaveDataSetFile();
    data_.StartNew();
    ForgetSelectedSet();
}

// The card commands must not store into a set of the data set replaced.
void MaintenanceProgram::ForgetSelectedSet() {
    // A row and an item choice of -1 mean nothing is selected, and the card commands must choose
    // again.
    entries_.ClearHeaders();
    current_row_ = -1;
    last_item_choice_ = -1;
}

// Save as replaces the whole set, so any of its four files counts.
// The spare parts go along to the new name, in the same save as the four
// files, so that the spare-parts program finds them there; the register of
// the job sheets goes along the same way, so that sheets printed before are
// still entered under the new name. A .sps or .zos the new name has already
// is the user's and stays. The history belongs to the data
// and goes along: a history the new name has already is kept, and the old
// set's lines are added after it.
SaveOutcome MaintenanceProgram::WriteDataSetAs(const std::string& previous_path,
                                               const SaveHooks& hooks) {
    // data_ already carries the new path here, while previous_path names the set being saved from.
    const std::string& path = data_.data_set_path();
    std::vector<FileToWrite> more;
    // The two companion files are only gathered into more here. If either fails, its outcome is
    // returned before WriteWith runs, so nothing is saved under the new name.
    for (std::string_view ext : {std::string_view(".sps"), kSheetRegisterExtension})
        if (auto failed = CopyAlong(previous_path, path, ext, false, more)) return *failed;
    // The history is gathered on its own, because WriteWith takes it as bytes rather than as a
    // file to write.
    std::vector<FileToWrite> history;
    // When both names lead to the same history file, nothing is copied, since adding the old set's
    // lines after the history would put the file's lines after themselves.
    if (!SameFile(HistoryPath(previous_path), HistoryPath(path)))
        if (auto failed = CopyAlong(previous_path, path, kHistoryExtension, true, history))
            return *failed;
    // Only the first gathered history entry is passed on. An empty string is passed when none was
    // gathered, as when the two history paths are the same file.
    return data_.WriteWith(std::move(more), hooks, history.empty() ? "" : history.front().bytes);
}

// The set a chosen name stands for is the one found under any letter case
// (NEW.ZO1 for new.zo1), so that its every file, the .zo1 included, is
// replaced under the name it has.
std::string MaintenanceProgram::DataSetPathFound(const std::string& path) const {
    // The file system's own spelling of the name is returned, so a save writes over the existing
    // files instead of beside them.
    return FoundUnderAnyCase(path);
}

// DataSetFileNames gives the names of the set's files under path, and they are copied into a
// vector of strings for the caller.
std::vector<std::string> MaintenanceProgram::FilesWritten(const std::string& path) const {
    auto names = DataSetFileNames(path);
    return {names.begin(), names.end()};
}

// The date format belongs to the data set; how far the jobs to do look
// ahead is the user's own and kept in the user's settings.
void MaintenanceProgram::Preferences() {
    // The form starts with the set's date formats as choices and the user's current look-ahead in
    // days.
    DialogForm form;
    FormValue& formats = form[kDateFormatControl];
    for (std::string_view f : kDateFormats) formats.choices.emplace_back(f);
    // If the set's date mask is not one of kDateFormats, no choice is preselected.
    auto current = std::find(std::begin(kDateFormats), std::end(kDateFormats), data_.date_mask());
    if (current != std::end(kDateFormats))
        formats.selected = static_cast<int>(current - std::begin(kDateFormats));
    form[kDaysAheadControl].text = std::to_string(DaysAhead());
    // Shown again after days ahead that do not read, until they do.
    std::optional<int> days;
    // Cancel at any pass leaves both settings unchanged. Because form keeps what the user typed,
    // each rerun shows the last entry together with the error message.
    for (;;) {
        if (port_.RunDialog(kDateFormatDialog, form) != kIdOk) return;
        // The text is trimmed of blanks before it is read; a text that does not read as days
        // yields no value and the dialog runs again.
        days = ReadDaysAhead(TrimBlanks(form.Text(kDaysAheadControl)));
        if (days) break;
        ShowFixed(port_, kInvalidDaysAhead);
    }
    // The setting is written only when it differs from the stored value. It is saved before the
    // date format is checked, so a missing format choice still keeps the new days.
    if (port_.DaysAhead() != days) port_.SetDaysAhead(*days);
    const FormValue* picked = form.Find(kDateFormatControl);
    // With no valid selection (below 0 or past the last format), the set's date format stays as it
    // was.
    if (!picked || picked->selected < 0 || picked->selected >= std::ssize(kDateFormats)) return;
    data_.ChangeDateFormat(kDateFormats[static_cast<std::size_t>(picked->selected)]);
}

// --- More ------------------------------------------------------------------------

void MaintenanceProgram::StartSibling(std::string_view program, bool pass_data_set) {
    // The user is asked to save before switching; backing out means no program is started.
    if (!OfferToSave(kDataChangedBeforeSwitch)) return;
    // The spare-parts program opens the data set it is given.
    std::vector<std::string> args;
    // An untitled set passes no arguments, so the spare-parts program starts without a data set.
    // The supplier database never gets one.
    if (pass_data_set && data_.HasFileName()) args.push_back(data_.data_set_path());
    // A failed start is only reported; this program's state is unchanged.
    if (!port_.StartProgram(program, args)) port_.ShowMessage(ProgramNotStartedMessage(program));
}

}  // namespace zore::maint
