// The spare-parts program: its menu commands, their dialogs and messages, on
// top of the program skeleton it shares with the maintenance program. The
// desktop main window drives it through the Program interface; tests drive
// it through a scripted port.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/set_lock.h"
#include "common/listings/selection_list.h"
#include "common/program/program_base.h"
#include "spare_parts/data_set.h"
#include "spare_parts/listings.h"
#include "spare_parts/records.h"
#include "spare_parts/report_view.h"

namespace zore::spare {

// Menu command ids.
enum CommandId : int {
    kCmdClearData = 101,
    kCmdOpen = 102,
    kCmdSave = 103,
    kCmdPrinterSetup = 106,
    kCmdExit = 108,
    kCmdExportSpares = 110,
    kCmdImportSpares = 111,
    kCmdListSparesDisplay = 181,
    kCmdListSparesPrint = 182,
    kCmdListSparesFile = 183,
    kCmdFindSpares = 141,
    kCmdAllEquipment = 142,
    kCmdNewSpare = 720,
    kCmdSearchByItem = 721,
    kCmdSearchByCode = 725,
    kCmdAllSparesDisplay = 722,
    kCmdAllSparesPrint = 723,
    kCmdAllSparesFile = 724,
    kCmdListEquipment = 726,
    kCmdHelpContents = 901,
    kCmdHelpOnHelp = 902,
    kCmdAbout = 999,
};

inline constexpr std::string_view kHelpFile = "Veskar.hlp";
// F1 in the main window names the help file in lower case.
inline constexpr std::string_view kHelpFileForF1 = "veskar.hlp";
inline constexpr int kHelpOnHelpContext = 115;
inline constexpr int kDialogHelpContext = 102;

class SparePartsProgram : public ProgramBase {
  public:
    explicit SparePartsProgram(Port& port);
    ~SparePartsProgram() override;

    ReportView& Reports() override;

    // --- State, for the windows and for tests ------------------------------------
    DataSet& data() { return data_; }
    const DataSet& data() const { return data_; }
    const std::string& current_area() const { return current_area_; }
    const SparePartCard& spare_card_form() const { return spare_card_form_; }
    bool via_equipment_flag() const { return via_equipment_flag_; }
    ListingState& listing() { return listing_; }
    const ListingState& listing() const { return listing_; }
    // The spare card the card dialog works on.
    std::ptrdiff_t current_row() const { return current_row_; }
    // Where Save as starts: the .zo1 opened, or the .sps once written; the
    // folder alone for an untitled set. Open starts in the set's folder.
    std::string FileDialogPath() override;
    std::string OpenDialogPath() override;
    // Where printed and filed listings are written first (by default a new
    // private file in the temporary directory).
    void set_temp_report_path(std::string path) { temp_report_path_ = std::move(path); }

  private:
    friend struct CommandTable;

    // --- The skeleton's hooks ------------------------------------------------------
    void RunCommand(int command_id) override;
    DataSetFile& FileState() override { return data_; }
    const DataSetFile& FileState() const override { return data_; }
    LoadReport ReadDataSet(const std::string& path) override;
    SaveOutcome WriteDataSet(const SaveHooks& hooks) override;
    void AfterLoad() override;
    std::string LockPath(const std::string& path) const override {
        return SparePartsLockPath(DataSet::SparePartPath(path));
    }
    std::vector<std::string> FilesWritten(const std::string& path) const override {
        return {DataSet::SparePartPath(path)};
    }

    // The menu stays as it is: Clear data alone makes no entry available.
    void ClearData();
    // The spare parts to a CSV file, and spare parts from one (after the
    // user saw what the file holds) (commands_csv.cpp).
    void ExportSpares();
    void ImportSpares();

    // --- Cards and searches (commands_cards.cpp) ---------------------------------
    void NewSparePart();
    void SearchByItem();
    void SearchByCode();
    void FindPartsOfEquipment();
    // Lets the user choose a spare card from `list` and opens it in the card
    // dialog; a choice made, even of no entry, marks the data as changed.
    void OpenChosenSpare(const SelectionList& list);
    void RunSpareCardDialog();
    void DeleteSparePart();
    void ClearForms();
    bool RefuseWhileListing();
    // The common start of the commands that choose a spare card from a list:
    // refused while a listing is shown or when there is no spare card.
    bool StartSpareSelection();
    bool CodeInUse(std::string_view code) const;
    // Runs the area box with current_area as its text; on OK current_area
    // takes the box's text. Returns the closing button.
    int RunAreaBox();
    // Runs a list box dialog on `list`; the entry chosen, -1 for none, or
    // nothing when the dialog was not closed with OK.
    std::optional<int> RunListDialog(const DialogLayout& dialog, const SelectionList& list,
                                     int& last_choice);
    // The equipment items of current_area, and the spare parts an item uses.
    SelectionList EquipmentOfArea() const;
    SelectionList SparesAll() const;
    SelectionList SparesUsedBy(std::string_view inventory_code) const;
    // Asks for an area, then for an equipment item of it; sets
    // via_equipment_flag on the way. Each refusal has shown its message by
    // then; an OK without a chosen entry is left to the caller.
    struct EquipmentChoice {
        enum Step { kChosen, kNoneChosen, kNoArea, kStopped } step;
        std::size_t card = 0;  // the inventory card chosen
    };
    EquipmentChoice ChooseEquipment();

    // --- Listings (commands_listings.cpp) -----------------------------------------
    void DisplayListing(ListingKind kind);
    // Prints a spare-part listing or stores it as a report file.
    void PrintOrFile(ListingKind kind, ReportTarget target);
    // The choice that comes before a listing of `kind`, for a display or
    // for a printout or report file: true when the user chose what to list,
    // and `parameters` then holds the kind's parameters (and only those have
    // been written). A refusal has shown its message by then.
    bool ChooseListing(ListingKind kind, bool display, ListingParameters& parameters);
    using ListingChoice = bool (SparePartsProgram::*)(bool display, ListingParameters& parameters);
    bool ChooseAllSpares(bool display, ListingParameters& parameters);
    bool ChooseSparesOfEquipment(bool display, ListingParameters& parameters);
    bool ChooseEquipmentOfArea(bool display, ListingParameters& parameters);
    bool ChooseEquipmentUsingPart(bool display, ListingParameters& parameters);
    bool ListingOpen() const;
    void RepaintListing();

    DataSet data_;
    std::ptrdiff_t current_row_ = 0;
    bool spare_file_written_ = false;  // a save since the last load named the .sps

    std::string current_area_;
    SparePartCard new_spare_form_;
    SparePartCard spare_card_form_;
    bool via_equipment_flag_ = false;
    int last_spare_choice_ = -1;      // the entry last chosen in dialog 300
    int last_equipment_choice_ = -1;  // the entry last chosen in dialog 301

    ListingModel listings_{data_};
    ListingState listing_;
    ListingView view_{listings_, listing_};
    std::string temp_report_path_;  // empty: a private temporary file
};

}  // namespace zore::spare
