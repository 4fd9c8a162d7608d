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
        {{kCmdNew, "&File", "&New", kOn, 2006}, [](P& p) { p.FileNew(); }},
        {{kCmdOpen, "&File", "&Open...", kOn, 2008, true}, [](P& p) { p.FileOpen(); }},
        {{kCmdSave, "&File", "&Save", kData, 2012}, [](P& p) { p.Save(); }},
        {{kCmdSaveAs, "&File", "Save &as...", kData, 2012}, [](P& p) { p.SaveAs(); }},
        {{kCmdPreferences, "&File", "&Preferences", kOn, 2017, true},
         [](P& p) { p.Preferences(); }},
        {{kCmdPrinterSetup, "&File", "P&rinter setup", kOn, 0, true},
         [](P& p) { p.port_.PrinterSetup(); }},
        {{kCmdExit, "&File", "E&xit", kOn, 0, true}, [](P& p) { p.FileExit(); }},

        {{kCmdListAreas, "&Area", "&List areas", kData}, [](P& p) { p.ListAreas(); }},
        {{kCmdAddArea, "&Area", "&Add area", kData, 2018}, [](P& p) { p.AddArea(); }},
        {{kCmdDeleteArea, "&Area", "&Delete area", kData}, [](P& p) { p.DeleteArea(); }},

        {{kCmdInventoryNew, "&Inventory", "&New", kData, 2002}, [](P& p) { p.InventoryNew(); }},
        {{kCmdSelectEdit, "&Inventory", "&Select/Edit", kData, 2007, true},
         [](P& p) { p.SelectEdit(); }},
        {{kCmdInventoryDisplay, "&Inventory/&Inventory listing", "&Display", kData, 2004, true},
         [](P& p) { p.DisplayListing(ListingKind::kInventory); }},
        {{kCmdInventoryPrint, "&Inventory/&Inventory listing", "&Print", kData, 2014},
         [](P& p) { p.OutputListing(ListingKind::kInventory, false); }},
        {{kCmdInventoryFile, "&Inventory/&Inventory listing", "&File", kData, 2014},
         [](P& p) { p.OutputListing(ListingKind::kInventory, true); }},

        {{kCmdMaintenanceCard, "&Maintenance", "&Card", kCard, 2009},
         [](P& p) { p.MaintenanceCardStep(); }},
        {{kCmdMaintenanceDisplay, "&Maintenance/&Report", "&Display", kData, 2004, true},
         [](P& p) { p.DisplayListing(ListingKind::kMaintenance); }},
        {{kCmdMaintenancePrint, "&Maintenance/&Report", "&Print", kData, 2014},
         [](P& p) { p.OutputListing(ListingKind::kMaintenance, false); }},
        {{kCmdMaintenanceFile, "&Maintenance/&Report", "&File", kData, 2014},
         [](P& p) { p.OutputListing(ListingKind::kMaintenance, true); }},

        {{kCmdRepairCard, "&Repairs//Downtime", "&Card", kCard, 2011},
         [](P& p) { p.RepairCardStep(); }},
        {{kCmdRepairDisplay, "&Repairs//Downtime/&Report", "&Display", kData, 2004, true},
         [](P& p) { p.DisplayListing(ListingKind::kRepairs); }},
        {{kCmdRepairPrint, "&Repairs//Downtime/&Report", "&Print", kData, 2014},
         [](P& p) { p.OutputListing(ListingKind::kRepairs, false); }},
        {{kCmdRepairFile, "&Repairs//Downtime/&Report", "&File", kData, 2014},
         [](P& p) { p.OutputListing(ListingKind::kRepairs, true); }},

        {{kCmdToDoDisplay, "&To do ...", "&Display", kData, 2004},
         [](P& p) { p.DisplayListing(ListingKind::kToDo); }},
        {{kCmdToDoPrint, "&To do ...", "&Print", kData, 2013},
         [](P& p) { p.OutputListing(ListingKind::kToDo, false); }},
        {{kCmdToDoFile, "&To do ...", "&File", kData, 2013},
         [](P& p) { p.OutputListing(ListingKind::kToDo, true); }},

        {{kCmdSpareParts, "&More", "Spare &parts inventory", kOn},
         [](P& p) { p.StartSibling(kSparePartsProgram, true); }},
        {{kCmdSuppliers, "&More", "Supplier's &database", kOn},
         [](P& p) { p.StartSibling(kSuppliersProgram, false); }},

        {{kCmdHelpContents, "&Help", "&Help on ZOR", kOn},
         [](P& p) { p.port_.OpenHelp(kHelpFile, std::nullopt); }},
        {{kCmdHelpOnHelp, "&Help", "Help &on Help", kOn},
         [](P& p) { p.port_.OpenHelp(kHelpFile, kHelpOnHelpContext); }},
        {{kCmdAbout, "&Help", "&About...", kOn, 0, true},
         [](P& p) { p.port_.ShowAbout(MakeAbout()); }},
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

void MaintenanceProgram::StartSibling(std::string_view program, bool pass_data_set) {
    if (!OfferToSaveChanges(kDataChangedBeforeSwitch)) return;
    // The spare-parts program opens the data set it is given.
    std::vector<std::string> args;
    if (pass_data_set && HasFileName()) args.push_back(data_.data_set_path);
    if (!port_.StartProgram(program, args)) port_.ShowMessage(ProgramNotStartedMessage(program));
}

}  // namespace zore::maint
