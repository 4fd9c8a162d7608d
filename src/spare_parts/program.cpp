#include "spare_parts/program.h"

#include "spare_parts/strings.h"

namespace zore::spare {

namespace {

// The About box names the release that was built; the title window keeps
// the program's historic version text.
AboutBox MakeAbout() {
    AboutBox about;
    about.caption = "About VESKAR";
    about.full_name = "VESKAR for Windows: spare parts inventory of plant and equipment";
    about.version = "Version " ZORE_VERSION;
    about.rights = "All rights reserved.";
    return about;
}

}  // namespace

// The menu bar: every entry with its id, when it becomes available, its help
// context and the operation it runs. A '/' in a popup title opens a submenu;
// "//" stands for a slash in the title itself. A separator before the first
// entry of a submenu stands before the submenu.
struct CommandTable {
    using P = SparePartsProgram;
    static constexpr InitialState kOn = InitialState::kAvailable;
    static constexpr InitialState kData = InitialState::kAfterNewOrOpen;

    static constexpr Command<P> kCommands[] = {
        {{kCmdClearData, "&File", "&Clear data", kOn, 114}, [](P& p) { p.ClearData(); }},
        {{kCmdOpen, "&File", "&Open...", kOn, 109}, [](P& p) { p.FileOpen(); }},
        {{kCmdSave, "&File", "&Save", kData, 112}, [](P& p) { p.FileSave(); }},
        {{kCmdPrinterSetup, "&File", "P&rinter setup...", kOn, 0, true},
         [](P& p) { p.port_.PrinterSetup(); }},
        {{kCmdExit, "&File", "E&xit", kOn, 0, true}, [](P& p) { p.FileExit(); }},

        {{kCmdListSparesDisplay, "&Equipment/&List spares", "&Display", kData, 108},
         [](P& p) { p.ListSparesOfEquipment(P::Output::kDisplay); }},
        {{kCmdListSparesPrint, "&Equipment/&List spares", "&Print", kData},
         [](P& p) { p.ListSparesOfEquipment(P::Output::kPrint); }},
        {{kCmdListSparesFile, "&Equipment/&List spares", "&File", kData},
         [](P& p) { p.ListSparesOfEquipment(P::Output::kFile); }},
        {{kCmdFindSpares, "&Equipment", "&Find spares", kData, 111},
         [](P& p) { p.FindPartsOfEquipment(); }},
        {{kCmdAllEquipment, "&Equipment", "&All equipment", kData, 0, true},
         [](P& p) { p.AllEquipment(); }},

        {{kCmdNewSpare, "&Spares", "&New", kData, 110}, [](P& p) { p.NewSparePart(); }},
        {{kCmdSearchByItem, "&Spares/&Select//Edit", "Search by &item", kData, 111, true},
         [](P& p) { p.SearchByItem(); }},
        {{kCmdSearchByCode, "&Spares/&Select//Edit", "Search by &code", kData, 111},
         [](P& p) { p.SearchByCode(); }},
        {{kCmdAllSparesDisplay, "&Spares/&All spares", "&Display", kData, 108, true},
         [](P& p) { p.ListAllSpares(P::Output::kDisplay); }},
        {{kCmdAllSparesPrint, "&Spares/&All spares", "&Print", kData},
         [](P& p) { p.ListAllSpares(P::Output::kPrint); }},
        {{kCmdAllSparesFile, "&Spares/&All spares", "&File", kData},
         [](P& p) { p.ListAllSpares(P::Output::kFile); }},
        {{kCmdListEquipment, "&Spares", "&List equipment", kData, 111},
         [](P& p) { p.ListEquipment(); }},

        {{kCmdHelpContents, "&Help", "&Help on Veskar", kOn, kHelpOnHelpContext},
         [](P& p) { p.port_.OpenHelp(kHelpFile, std::nullopt); }},
        {{kCmdHelpOnHelp, "&Help", "H&elp on Help", kOn, kHelpOnHelpContext},
         [](P& p) { p.port_.OpenHelp(kHelpFile, kHelpOnHelpContext); }},
        {{kCmdAbout, "&Help", "&About...", kOn, 0, true},
         [](P& p) { p.port_.ShowAbout(MakeAbout()); }},
    };
};

SparePartsProgram::SparePartsProgram(Port& port)
    : port_(port),
      menu_entries_(MenuEntries(CommandTable::kCommands)),
      host_(port, menu_entries_, std::string(kHelpFile)) {
    host_.Start();
}

SparePartsProgram::~SparePartsProgram() = default;

void SparePartsProgram::Dispatch(int command_id) {
    if (!host_.IsEnabled(command_id)) return;
    if (!host_.ShouldRun(command_id)) return;
    DispatchCommand(*this, CommandTable::kCommands, command_id);
}

void SparePartsProgram::HandleHelpKey(HelpKey key) {
    if (key == HelpKey::kF1) {
        port_.OpenHelp(kHelpFileForF1, std::nullopt);
        return;
    }
    host_.HandleHelpKey(key);
}

void SparePartsProgram::FirstActivation() {
    if (title_opened_) return;
    title_opened_ = true;
    port_.OpenTitleWindow();
}

}  // namespace zore::spare
