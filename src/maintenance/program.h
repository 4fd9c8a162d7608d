// The maintenance program: its menu commands, their dialogs and messages,
// on top of the program skeleton it shares with the spare-parts program. The
// desktop main window drives it through the Program interface; tests drive
// it through a scripted port.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/exchange/csv_import.h"
#include "common/files/set_lock.h"
#include "common/program/program_base.h"
#include "maintenance/data_set.h"
#include "maintenance/item_history.h"
#include "maintenance/listings.h"
#include "maintenance/report_view.h"

namespace zore::maint {

// Menu command ids.
enum CommandId : int {
    kCmdNew = 1,
    kCmdOpen = 102,
    kCmdSave = 103,
    kCmdSaveAs = 104,
    kCmdPreferences = 106,
    kCmdPrinterSetup = 107,
    kCmdExit = 108,
    kCmdExportInventory = 110,
    kCmdExportMaintenance = 111,
    kCmdExportRepairs = 112,
    kCmdExportCalendar = 115,
    kCmdImportInventory = 113,
    kCmdImportMaintenance = 114,
    kCmdListAreas = 603,
    kCmdAddArea = 601,
    kCmdDeleteArea = 602,
    kCmdInventoryNew = 140,
    kCmdSelectEdit = 141,
    kCmdInventoryDisplay = 142,
    kCmdInventoryPrint = 143,
    kCmdInventoryFile = 144,
    kCmdHistoryDisplay = 145,
    kCmdHistoryPrint = 146,
    kCmdHistoryFile = 147,
    kCmdMaintenanceCard = 116,
    kCmdMaintenanceDisplay = 117,
    kCmdMaintenancePrint = 118,
    kCmdMaintenanceFile = 119,
    kCmdRepairCard = 128,
    kCmdRepairDisplay = 120,
    kCmdRepairPrint = 121,
    kCmdRepairFile = 122,
    kCmdDowntimeDisplay = 123,
    kCmdDowntimePrint = 124,
    kCmdDowntimeFile = 125,
    kCmdToDoDisplay = 701,
    kCmdToDoPrint = 702,
    kCmdToDoFile = 703,
    kCmdToDoAllDisplay = 704,
    kCmdToDoAllPrint = 705,
    kCmdToDoAllFile = 706,
    kCmdMarkDone = 707,
    kCmdSpareParts = 501,
    kCmdSuppliers = 502,
    kCmdHelpContents = 901,
    kCmdHelpOnHelp = 902,
    kCmdAbout = 999,
};

inline constexpr std::string_view kHelpFile = "zore.hlp";
inline constexpr int kHelpOnHelpContext = 2016;
inline constexpr int kDialogHelpContext = 2015;
inline constexpr std::string_view kSparePartsProgram = "veskar";
inline constexpr std::string_view kSuppliersProgram = "dornet";

class MaintenanceProgram : public ProgramBase {
  public:
    explicit MaintenanceProgram(Port& port);
    ~MaintenanceProgram() override;

    ReportView& Reports() override;

    // --- State, for the windows and for tests ------------------------------------
    DataSet& data() { return data_; }
    const DataSet& data() const { return data_; }
    const std::string& current_area() const { return current_area_; }
    const ListingState& listing() const { return listing_; }
    // The card set the card commands work on, -1 for none.
    std::ptrdiff_t current_row() const { return current_row_; }
    // The texts of the card dialogs.
    CardEntries& entries() { return entries_; }
    const CardEntries& entries() const { return entries_; }

  private:
    friend struct CommandTable;

    // --- The skeleton's hooks ------------------------------------------------------
    void RunCommand(int command_id) override;
    DataSetFile& FileState() override { return data_; }
    const DataSetFile& FileState() const override { return data_; }
    LoadReport ReadDataSet(const std::string& path) override { return data_.Load(path); }
    SaveOutcome WriteDataSet(const SaveHooks& hooks) override { return data_.Write(hooks); }
    SaveOutcome WriteDataSetAs(const std::string& previous_path, const SaveHooks& hooks) override;
    std::string DataSetPathFound(const std::string& path) const override;
    void AfterLoad() override { ForgetSelectedSet(); }
    std::string LockPath(const std::string& path) const override {
        return MaintenanceLockPath(path);
    }
    std::vector<std::string> FilesWritten(const std::string& path) const override;

    // --- File ------------------------------------------------------------------------
    void FileNew();
    void Preferences();
    void ForgetSelectedSet();
    // A card list to a CSV file, and cards from one (after the user saw
    // what the file holds).
    void ExportCards(ExportKind kind);
    // The jobs of every area for the coming weeks as an iCalendar file.
    void ExportCalendar();
    void ImportCards(ImportKind kind);

    // --- More ------------------------------------------------------------------------
    void StartSibling(std::string_view program, bool pass_data_set);

    // --- Areas -----------------------------------------------------------------------
    void ListAreas();
    void AddArea();
    void DeleteArea();
    // Runs an area box on the area list with current_area as its text; on OK
    // current_area takes the box's text. Returns the closing button.
    int RunAreaBox(const DialogLayout& dialog);

    // --- Cards -----------------------------------------------------------------------
    void InventoryNew();
    void SelectEdit();
    void OpenInventoryCard();
    void DeleteCardSet();
    void MaintenanceCardStep();
    void RepairCardStep();
    bool CardSetSelected(std::string_view header_area) const;
    // True when the inventory card at current_row has this code.
    bool HeaderNamesCurrentSet(std::string_view code) const;
    // The date pass of the maintenance card: derives each next date from its
    // last date and interval; false at the first last date that does not read.
    // The rows whose next date stays the last date, as the sum lies outside
    // the years of the date format, are said in `kept`.
    bool DerivedNextDates(std::vector<Message>& kept);
    void SetCardHeaders(const InventoryCard& card, std::string_view area);

    // --- Listings --------------------------------------------------------------------
    void DisplayListing(ListingKind kind);
    void ShowForArea(const std::string& area, ListingKind kind);
    // Prints the listing of an area chosen in the area box, or stores it as
    // a report file; the next area box opens empty.
    void PrintOrFile(ListingKind kind, ReportTarget target);
    // The area box of Print and File; true when it named an area with cards.
    bool AreaToOutput();
    void PrintOrFileDowntimeSummary(ReportTarget target);
    void DisplayDowntimeSummary();
    bool ListingOpen() const;
    // Opens the report windows on the listing the state names.
    void OpenListingWindows();
    // The history of the card set chosen last (Select/Edit or New).
    void DisplayHistory();
    void PrintOrFileHistory(ReportTarget target);
    // The chosen card set's history; nothing after a message said why not.
    std::optional<std::vector<ItemHistoryLine>> ChosenItemHistory();

    // --- To do: all areas and marking jobs done ----------------------------------
    // How many days ahead the jobs to do look, from the user's settings.
    int DaysAhead() const;
    void DisplayAllAreas();
    void PrintOrFileAll(ReportTarget target);
    // False, with the reason shown, when there is nothing to list.
    bool AllAreasHaveJobs();
    void MarkDone();
    // The area chosen for Mark done, empty for all areas; nullopt when cancelled.
    std::optional<std::string> ChooseMarkDoneArea();

    DataSet data_;
    std::string current_area_;  // the text of the area box last closed with OK
    ListingModel listings_{data_};
    ListingState listing_;
    ListingView view_{listings_, listing_};
    ItemHistoryView history_view_{listing_};
    DowntimeView downtime_view_{listings_, listing_};
    std::string new_area_name_;  // the name last typed into Add area
    int last_item_choice_ = -1;  // the item list entry last chosen
    bool new_set_ = false;       // Inventory New is entering a card set
    std::ptrdiff_t current_row_ = 0;
    CardEntries entries_;
};

}  // namespace zore::maint
