#include "maintenance/program.h"

#include <cstdint>

#include "maintenance/strings.h"

namespace zore::maint {

namespace {

// The About box names the release that was built; the title window keeps
// the program's historic version text.
AboutBox MakeAbout() {
    AboutBox about;
    about.caption = "About ZOR";
    about.full_name = "ZOR for Windows: maintenance management of plant and equipment";
    about.version = "Version " ZORE_VERSION;
    about.rights = "All rights reserved.";
    return about;
}

}  // namespace

// The menu bar: every entry with its id, when it becomes available, its help
// context and the operation it runs. A '/' in a popup title opens a submenu;
// "//" stands for a slash in the title itself.
struct CommandTable {
    using P = MaintenanceProgram;
    static constexpr InitialState kOn = InitialState::kAvailable;
    static constexpr InitialState kData = InitialState::kAfterNewOrOpen;
    static constexpr InitialState kCard = InitialState::kAfterCardOpen;

    static constexpr Command<P> kCommands[] = {
        {{kCmdNew, "&File", "&New", kOn, 2006}, &P::FileNew},
        {{kCmdOpen, "&File", "&Open...", kOn, 2008, true}, &P::FileOpen},
        {{kCmdSave, "&File", "&Save", kData, 2012}, &P::FileSave},
        {{kCmdSaveAs, "&File", "Save &as...", kData, 2012}, &P::FileSaveAs},
        {{kCmdPreferences, "&File", "&Preferences", kOn, 2017, true}, &P::Preferences},
        {{kCmdPrinterSetup, "&File", "P&rinter setup", kOn, 0, true}, &P::PrinterSetup},
        {{kCmdExit, "&File", "E&xit", kOn, 0, true}, &P::FileExit},

        {{kCmdListAreas, "&Area", "&List areas", kData}, &P::ListAreas},
        {{kCmdAddArea, "&Area", "&Add area", kData, 2018}, &P::AddArea},
        {{kCmdDeleteArea, "&Area", "&Delete area", kData}, &P::DeleteArea},

        {{kCmdInventoryNew, "&Inventory", "&New", kData, 2002}, &P::InventoryNew},
        {{kCmdSelectEdit, "&Inventory", "&Select/Edit", kData, 2007, true}, &P::SelectEdit},
        {{kCmdInventoryDisplay, "&Inventory/&Inventory listing", "&Display", kData, 2004, true},
         &P::InventoryDisplay},
        {{kCmdInventoryPrint, "&Inventory/&Inventory listing", "&Print", kData, 2014},
         &P::InventoryPrint},
        {{kCmdInventoryFile, "&Inventory/&Inventory listing", "&File", kData, 2014},
         &P::InventoryFile},

        {{kCmdMaintenanceCard, "&Maintenance", "&Card", kCard, 2009}, &P::MaintenanceCardStep},
        {{kCmdMaintenanceDisplay, "&Maintenance/&Report", "&Display", kData, 2004, true},
         &P::MaintenanceDisplay},
        {{kCmdMaintenancePrint, "&Maintenance/&Report", "&Print", kData, 2014},
         &P::MaintenancePrint},
        {{kCmdMaintenanceFile, "&Maintenance/&Report", "&File", kData, 2014}, &P::MaintenanceFile},

        {{kCmdRepairCard, "&Repairs//Downtime", "&Card", kCard, 2011}, &P::RepairCardStep},
        {{kCmdRepairDisplay, "&Repairs//Downtime/&Report", "&Display", kData, 2004, true},
         &P::RepairDisplay},
        {{kCmdRepairPrint, "&Repairs//Downtime/&Report", "&Print", kData, 2014}, &P::RepairPrint},
        {{kCmdRepairFile, "&Repairs//Downtime/&Report", "&File", kData, 2014}, &P::RepairFile},

        {{kCmdToDoDisplay, "&To do ...", "&Display", kData, 2004}, &P::ToDoDisplay},
        {{kCmdToDoPrint, "&To do ...", "&Print", kData, 2013}, &P::ToDoPrint},
        {{kCmdToDoFile, "&To do ...", "&File", kData, 2013}, &P::ToDoFile},

        {{kCmdSpareParts, "&More", "Spare &parts inventory", kOn}, &P::StartSpareParts},
        {{kCmdSuppliers, "&More", "Supplier's &database", kOn}, &P::StartSuppliers},

        {{kCmdHelpContents, "&Help", "&Help on ZOR", kOn}, &P::HelpContents},
        {{kCmdHelpOnHelp, "&Help", "Help &on Help", kOn}, &P::HelpOnHelp},
        {{kCmdAbout, "&Help", "&About...", kOn, 0, true}, &P::About},
    };
};

MaintenanceProgram::MaintenanceProgram(Port& port)
    : port_(port),
      menu_entries_(MenuEntries(CommandTable::kCommands)),
      host_(port, menu_entries_, std::string(kHelpFile)) {
    host_.Start();
}

MaintenanceProgram::~MaintenanceProgram() = default;

void MaintenanceProgram::Dispatch(int command_id) {
    if (!host_.IsEnabled(command_id)) return;
    if (!host_.ShouldRun(command_id)) return;
    const std::uint64_t version = data_.version();
    DispatchCommand(*this, CommandTable::kCommands, command_id);
    // A listing on screen shows the data as they are now.
    if (data_.version() != version && listing_.listing_open()) port_.RepaintReportWindows();
}

ReportView& MaintenanceProgram::Reports() {
    return view_;
}

void MaintenanceProgram::HandleHelpKey(HelpKey key) {
    host_.HandleHelpKey(key);
}

void MaintenanceProgram::FirstActivation() {
    if (title_opened_) return;
    title_opened_ = true;
    port_.OpenTitleWindow();
}

void MaintenanceProgram::HelpContents() {
    port_.OpenHelp(kHelpFile, std::nullopt);
}
void MaintenanceProgram::HelpOnHelp() {
    port_.OpenHelp(kHelpFile, kHelpOnHelpContext);
}
void MaintenanceProgram::About() {
    port_.ShowAbout(MakeAbout());
}

void MaintenanceProgram::StartSpareParts() {
    StartSibling(kSparePartsProgram, true);
}
void MaintenanceProgram::StartSuppliers() {
    StartSibling(kSuppliersProgram, false);
}

void MaintenanceProgram::StartSibling(std::string_view program, bool pass_data_set) {
    if (!OfferToSaveChanges(kDataChangedBeforeSwitch)) return;
    // The spare-parts program opens the data set it is given.
    std::vector<std::string> args;
    if (pass_data_set && HasFileName()) args.push_back(data_.data_set_path);
    if (!port_.StartProgram(program, args)) port_.ShowMessage(ProgramNotStartedMessage(program));
}

}  // namespace zore::maint
