// The spare-parts program's shell: its menu bar, which entries are grayed,
// context help, the About box and the title window.
#include <algorithm>
#include <string>
#include <vector>

#include "commands/spare_fixture.h"

namespace zore::spare::test {
namespace {

// The menu bar as the user sees it: per popup its entries, "-" for a
// separator and "[submenu]" where a submenu opens.
std::vector<std::string> MenuLayout(std::span<const MenuEntry> commands) {
    // The previous popup and submenu are remembered, so a heading is written only when they
    // change; this relies on the entries of one popup standing together in Commands().
    std::vector<std::string> lines;
    std::string popup, submenu;
    for (const auto& c : commands) {
        std::string menu(c.menu);
        // Only the first '/' splits, so "&Spares/&Select//Edit" gives top "&Spares" and submenu
        // "&Select//Edit".
        std::string top = menu.substr(0, menu.find('/'));
        // A menu with no '/' has the same size as its top part, so sub stays empty and the entry
        // is placed directly under the popup.
        std::string sub = menu.size() > top.size() ? menu.substr(top.size() + 1) : "";
        if (top != popup) lines.push_back(top + ":");
        // The separator is pushed before any submenu heading, so a separator that opens a submenu
        // appears above its "[...]" line, as above "[&Select//Edit]".
        if (c.separator_before) lines.push_back("  -");
        // Checking top as well keeps a submenu name that comes back under another popup from being
        // merged into the previous block.
        if (!sub.empty() && (top != popup || sub != submenu)) lines.push_back("  [" + sub + "]");
        // An entry after a submenu with an empty sub drops back to two spaces, as "&Find spares"
        // does after the "[&List spares]" entries.
        lines.push_back((sub.empty() ? "  " : "    ") + std::string(c.entry));
        popup = top;
        submenu = sub;
    }
    return lines;
}

TEST_F(SpareCommandTest, MenuBarLayout) {
    const std::vector<std::string> expected = {
        "&File:",
        "  &Clear data",
        "  &Open...",
        "  &Save",
        "  -",
        "  &Export spare parts...",
        "  &Import spare parts...",
        "  -",
        "  P&rinter setup...",
        "  -",
        "  E&xit",
        "&Equipment:",
        "  [&List spares]",
        "    &Display",
        "    &Print",
        "    &File",
        "  &Find spares",
        "  -",
        "  &All equipment",
        "&Spares:",
        "  &New",
        "  -",
        "  [&Select//Edit]",
        "    Search by &item",
        "    Search by &code",
        "  -",
        "  [&All spares]",
        "    &Display",
        "    &Print",
        "    &File",
        "  &List equipment",
        "&Help:",
        "  &Help on Veskar",
        "  H&elp on Help",
        "  -",
        "  &About...",
    };
    // The whole layout is compared at once, so moving an entry, separator or submenu fails here.
    EXPECT_EQ(MenuLayout(program.Commands()), expected);
    EXPECT_EQ(program.WindowTitle(), "Main VESKAR Menu");
}

// Ids are kept in Commands() order, so expected lists must follow menu order.
std::vector<int> EnabledIds(const SparePartsProgram& program) {
    std::vector<int> ids;
    for (const auto& c : program.Commands())
        if (program.IsEnabled(c.id)) ids.push_back(c.id);
    return ids;
}

TEST_F(SpareCommandTest, AtStartOnlyTheFileAndHelpBasicsAreAvailable) {
    // Written in menu order to match what EnabledIds returns.
    const std::vector<int> basics = {kCmdClearData,    kCmdOpen,       kCmdPrinterSetup, kCmdExit,
                                     kCmdHelpContents, kCmdHelpOnHelp, kCmdAbout};
    EXPECT_EQ(EnabledIds(program), basics);
    // The port was told the same: every entry, grayed unless available.
    ASSERT_EQ(port.enabled_changes.size(), program.Commands().size());
    for (const auto& [id, enabled] : port.enabled_changes)
        EXPECT_EQ(enabled, std::count(basics.begin(), basics.end(), id) == 1) << id;

    // Clear data alone makes nothing more available; a grayed entry does not run.
    program.Dispatch(kCmdClearData);
    EXPECT_EQ(EnabledIds(program), basics);
    // New spare is grayed at this point, so dispatching it must leave no event.
    program.Dispatch(kCmdNewSpare);
    EXPECT_TRUE(port.events.empty());
}

TEST_F(SpareCommandTest, OpenCancelledMakesEveryEntryAvailableForGood) {
    // A cancelled file choice is enough to make every entry available, even though no data is
    // loaded.
    port.ChooseFile(std::nullopt);
    program.Dispatch(kCmdOpen);
    EXPECT_EQ(EnabledIds(program).size(), program.Commands().size());
    EXPECT_TRUE(program.data().spare_parts().empty());

    // Availability only grows: nothing is ever grayed again.
    const std::size_t before = port.enabled_changes.size();
    program.Dispatch(kCmdClearData);
    // The No answer is queued before the second Open is dispatched, and that Open is cancelled
    // too.
    port.Press(kIdNo).ChooseFile(std::nullopt);
    program.Dispatch(kCmdOpen);
    for (std::size_t i = before; i < port.enabled_changes.size(); ++i)
        EXPECT_TRUE(port.enabled_changes[i].second) << port.enabled_changes[i].first;
    EXPECT_EQ(EnabledIds(program).size(), program.Commands().size());
}

TEST_F(SpareCommandTest, HelpModeOpensTheContextOfTheChosenCommand) {
    // Every command is made available first so that each one can be dispatched in help mode.
    port.ChooseFile(std::nullopt);
    program.Dispatch(kCmdOpen);
    port.events.clear();
    struct Case {
        int command;
        int context;
    };
    // Several commands share a context: both Display entries open 108, and the searches and List
    // equipment open 111.
    const Case cases[] = {
        {kCmdClearData, 114},
        {kCmdOpen, 109},
        {kCmdSave, 112},
        {kCmdListSparesDisplay, 108},
        {kCmdAllSparesDisplay, 108},
        {kCmdNewSpare, 110},
        {kCmdFindSpares, 111},
        {kCmdSearchByItem, 111},
        {kCmdSearchByCode, 111},
        {kCmdListEquipment, 111},
        {kCmdHelpContents, 115},
        {kCmdHelpOnHelp, 115},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        port.events.clear();
        // Help mode ends after one command that has a context (see below), so it is entered again
        // for each case.
        program.HandleHelpKey(HelpKey::kShiftF1);
        program.Dispatch(c.command);
        ASSERT_EQ(port.events.size(), 1u);  // the help, and nothing of the command
        EXPECT_EQ(port.events[0].kind, "help");
        EXPECT_EQ(port.events[0].text, "Veskar.hlp");
        EXPECT_EQ(port.events[0].id, c.context);
        EXPECT_FALSE(program.help_mode());
    }
}

TEST_F(SpareCommandTest, HelpModeIgnoresCommandsWithoutContextAndStaysOn) {
    port.ChooseFile(std::nullopt);
    program.Dispatch(kCmdOpen);
    port.events.clear();
    // F1 pressed inside a menu turns help mode on, the same as Shift+F1.
    program.HandleHelpKey(HelpKey::kF1InMenu);
    for (int command : {kCmdExit, kCmdPrinterSetup, kCmdListSparesPrint, kCmdListSparesFile,
                        kCmdAllSparesPrint, kCmdAllSparesFile, kCmdAllEquipment, kCmdAbout}) {
        program.Dispatch(command);
        EXPECT_TRUE(program.help_mode()) << command;
    }
    EXPECT_TRUE(port.events.empty());

    // Escape ends help mode: the next command runs.
    program.HandleHelpKey(HelpKey::kEscape);
    program.Dispatch(kCmdExit);
    EXPECT_EQ(port.Kinds(), std::vector<std::string>{"close"});
}

TEST_F(SpareCommandTest, HelpEntriesAndF1) {
    // F1 outside help mode opens the help file at context 0, and names it in lower case.
    program.HandleHelpKey(HelpKey::kF1);
    program.Dispatch(kCmdHelpContents);
    program.Dispatch(kCmdHelpOnHelp);
    ASSERT_EQ(port.events.size(), 3u);
    EXPECT_EQ(port.events[0].text, "veskar.hlp");  // F1 names the file in lower case
    EXPECT_EQ(port.events[0].id, 0);
    EXPECT_EQ(port.events[1].text, "Veskar.hlp");
    EXPECT_EQ(port.events[1].id, 0);
    EXPECT_EQ(port.events[2].id, 115);
    EXPECT_FALSE(program.help_mode());
    // Both help entries use this mixed-case name, and 102 is the help context for dialogs.
    EXPECT_EQ(program.HelpFile(), "Veskar.hlp");
    EXPECT_EQ(program.DialogHelpContext(), 102);
}

TEST_F(SpareCommandTest, AboutNamesProgramAndVersion) {
    program.Dispatch(kCmdAbout);
    ASSERT_EQ(port.abouts.size(), 1u);
    const AboutBox& about = port.abouts[0];
    EXPECT_EQ(about.resource, 500);
    EXPECT_EQ(about.caption, "About VESKAR");
    EXPECT_NE(about.full_name.find("VESKAR"), std::string::npos);
    // rfind with position 0 checks only for a "Version " prefix, so the number after it may be
    // anything.
    EXPECT_EQ(about.version.rfind("Version ", 0), 0u);
    EXPECT_EQ(about.rights, "Free software under the MIT licence.");
}

TEST_F(SpareCommandTest, TitleWindowOpensOnFirstActivationOnly) {
    program.FirstActivation();
    // The second call must add no event.
    program.FirstActivation();
    EXPECT_EQ(port.Kinds(), std::vector<std::string>{"title-window"});
}

TEST_F(SpareCommandTest, PrinterSetupRunsThePrinterDialog) {
    program.Dispatch(kCmdPrinterSetup);
    EXPECT_EQ(port.Kinds(), std::vector<std::string>{"printer-setup"});
}

TEST_F(SpareCommandTest, DialogTables) {
    // The trailing space is part of this caption.
    EXPECT_EQ(kAreaDialog.caption, "Select area ");
    EXPECT_EQ(kInventoryListDialog.caption, "Inventory list");
    EXPECT_EQ(kSelectionDialog.caption, "Selection box");
    EXPECT_EQ(kSparePartsCardDialog.caption, "Spare parts card");
    EXPECT_EQ(kSpareCardDialog.caption, "Spare card");
    // Only the card dialog of a search by item or code can delete; the card
    // dialog of an equipment item shows its Delete button grayed.
    for (const DialogLayout* d : {&kAreaDialog, &kInventoryListDialog, &kSelectionDialog})
        EXPECT_FALSE(d->has_delete) << d->resource;
    // Only the spare parts card has a Delete button that can be used.
    EXPECT_TRUE(kSparePartsCardDialog.has_delete && kSparePartsCardDialog.delete_enabled);
    EXPECT_TRUE(kSpareCardDialog.has_delete);
    EXPECT_FALSE(kSpareCardDialog.delete_enabled);
    // The card fields by control id: label and the most characters accepted.
    const std::pair<std::string_view, std::size_t> fields[] = {{"Inventory code:", 10},
                                                               {"Spare part code:", 10},
                                                               {"Price:", 10},
                                                               {"Item:", 45},
                                                               {"Use:", 45},
                                                               {"In stock:", 6},
                                                               {"Order at:", 6},
                                                               {"Quantity:", 6}};
    // Both card dialogs share one field table, with ids 551 to 558 in order: i = 3 gives id 554,
    // "Item:", 45 characters.
    for (const DialogLayout* d : {&kSparePartsCardDialog, &kSpareCardDialog}) {
        ASSERT_EQ(d->controls.size(), 8u);
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(d->controls[i].id, 551 + static_cast<int>(i));
            EXPECT_EQ(d->controls[i].label, fields[i].first);
            EXPECT_EQ(d->controls[i].width, fields[i].second);
        }
    }
}

}  // namespace
}  // namespace zore::spare::test
