// The maintenance program's File, More and Help menus, the menu state and
// context help, through the scripted port.
#include <algorithm>
#include <set>

#include "commands/maintenance_fixture.h"
#include "common/files/file_naming.h"

namespace zore::maint::testing {
namespace {

using test::FakePort;
using test::TempDir;

// Compares only the visible parts of a box (text, caption, icon and buttons). The string id and
// the owned flag are left to the helpers that need them.
void ExpectMessage(const Message& m, std::string_view text, std::string_view caption,
                   MessageIcon icon, MessageButtons buttons) {
    EXPECT_EQ(m.text, text);
    EXPECT_EQ(m.caption, caption);
    EXPECT_EQ(m.icon, icon);
    EXPECT_EQ(m.buttons, buttons);
}

// The application error box: its first line, then a line per failed file.
void ExpectErrorBox(const Message& m, std::string_view first_line,
                    const std::vector<std::string>& file_lines) {
    // The expected text is the first line, then "\n" and each file line in the given order. For
    // example, "Error saving file." with one path gives "Error saving file.\n<path>". With no file
    // lines it is the first line alone.
    std::string text(first_line);
    for (const auto& line : file_lines) text += "\n" + line;
    ExpectMessage(m, text, "Application error", MessageIcon::kNone, MessageButtons::kOk);
    EXPECT_FALSE(m.owned);
}

// The whole line, status -2 and the system text included, must match word for word. Every test
// that expects an error box depends on this wording.
std::string NotFoundLine(const std::string& path) {
    return path + ": the file cannot be opened or created (status -2): No such file or directory";
}

void ExpectDataChangedQuestion(const Message& m) {
    // The string id is checked as well as the text, so tests that compare MessageIds can count
    // this question as 16.
    EXPECT_EQ(m.string_id, 16);
    ExpectMessage(m, "Data appear to have been changed.  Do you want to save?", "Warning!",
                  MessageIcon::kQuestion, MessageButtons::kYesNoCancel);
}

void ExpectSavingFile(const Message& m, const std::string& path) {
    ExpectMessage(m, "Saving file " + path, "Just to let you know", MessageIcon::kQuestion,
                  MessageButtons::kYesNo);
}

// The question names every file that the save would replace.
void ExpectOverwriteQuestion(const Message& m, const std::vector<std::string>& replaced) {
    // Each replaced path is on its own line after "Files replaced:". The order of `replaced` must
    // match the order the program lists them in.
    EXPECT_EQ(m.string_id, 32);
    std::string text = "A file with this name exists.  Overwrite?\nFiles replaced:";
    for (const std::string& file : replaced) text += "\n" + file;
    ExpectMessage(m, text, "Warning", MessageIcon::kExclamation, MessageButtons::kYesNo);
}

bool Closed(const FakePort& port) {
    auto kinds = port.Kinds();
    // Exactly one "close" event is required, so a window closed twice counts as not closed.
    return std::count(kinds.begin(), kinds.end(), "close") == 1;
}

// A data set on disk with one card set, written as the program writes it.
std::string WriteDataSet(const TempDir& dir, const std::string& name) {
    // StartNew and DataSet::Write produce the files in the program's own format. A failed write is
    // reported through EXPECT_TRUE, but the path is still returned.
    DataSet set;
    set.StartNew();
    AddSet(set, "Office", "Copier", "C-1");
    set.set_data_set_path(dir.File(name));
    EXPECT_TRUE(set.Write().ok());
    // Returns the path as the DataSet holds it, which is what Open, OpenFromCommandLine and the
    // "Saving file" text are compared against.
    return set.data_set_path();
}

class MaintFileCommands : public MaintProgramTest {
  protected:
    // Each test gets its own temporary directory, so written data sets never meet across tests.
    TempDir dir;
};

// --- Menu state ------------------------------------------------------------------------

TEST_F(MaintFileCommands, StartGraysAllButTheEntriesThatNeedNoData) {
    // These are the ids that must be enabled before any data set exists. Every other command must
    // be grayed. A new command that is enabled at start has to be added here, or the loop fails on
    // it.
    const std::set<int> available = {1, 102, 106, 107, 108, 501, 502, 901, 902, 999};
    for (const MenuEntry& c : program.Commands()) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(program.IsEnabled(c.id), available.count(c.id) == 1);
    }
    // A grayed command does nothing, even if it reaches the program.
    Run(kCmdSave);
    // The grayed Save reaches Dispatch but must record no port event at all.
    EXPECT_TRUE(port.events.empty());
}

TEST_F(MaintFileCommands, CancelledOpenEnablesTheDataEntriesAndOnlyACardSetTheCardEntries) {
    // std::nullopt makes the file dialog report a cancel.
    port.ChooseFile(std::nullopt);
    Run(kCmdOpen);
    for (const MenuEntry& c : program.Commands()) {
        SCOPED_TRACE(c.id);
        // After the cancelled Open, every command is enabled except those whose initial state
        // waits for an open card.
        EXPECT_EQ(program.IsEnabled(c.id), c.initial != InitialState::kAfterCardOpen);
    }
    // Adding a card set and selecting it through Select/Edit is what enables the card commands.
    AddSet(data(), "Office", "Copier", "C-1");
    SelectSet("Office", 0);
    EXPECT_TRUE(program.IsEnabled(kCmdMaintenanceCard));
    EXPECT_TRUE(program.IsEnabled(kCmdRepairCard));
    // Nothing is grayed again once it became available.
    port.Press(kIdNo);
    Run(kCmdNew);
    // The first Commands().size() recorded changes are skipped, so only the changes made after
    // that are checked. Each later change must be an enable, and its id is printed when one is
    // not.
    for (auto it =
             port.enabled_changes.begin() + static_cast<std::ptrdiff_t>(program.Commands().size());
         it != port.enabled_changes.end(); ++it)
        EXPECT_TRUE(it->second) << it->first;
}

// The popup title of a menu path: up to the first '/', "//" being a slash.
std::string TopMenu(std::string_view menu) {
    std::string top;
    for (std::size_t i = 0; i < menu.size(); ++i) {
        if (menu[i] != '/') {
            top += menu[i];
        } else if (i + 1 < menu.size() && menu[i + 1] == '/') {
            top += '/';
            ++i;
        } else {
            break;
        }
    }
    return top;
}

TEST_F(MaintFileCommands, MenuHasItsPopupsInOrderWithTheirSeparators) {
    std::vector<std::string> popups;
    for (const MenuEntry& c : program.Commands()) {
        std::string top = TopMenu(c.menu);
        // A popup is recorded only when it differs from the previous one. Commands must therefore
        // come grouped by popup, and a popup that came back later would appear twice and fail the
        // comparison.
        if (popups.empty() || popups.back() != top) popups.push_back(top);
    }
    EXPECT_EQ(popups,
              (std::vector<std::string>{"&File", "&Area", "&Inventory", "&Maintenance",
                                        "&Repairs/Downtime", "&To do ...", "M&ore", "&Help"}));
    std::vector<int> separated;
    for (const MenuEntry& c : program.Commands())
        if (c.separator_before) separated.push_back(c.id);
    // The separator ids are listed in command order, not sorted.
    EXPECT_EQ(separated,
              (std::vector<int>{102, 110, 106, 107, 108, 141, 142, 145, 117, 120, 123, 704, 999}));
}

// --- New, Open, Save, Save as ------------------------------------------------------------

TEST_F(MaintFileCommands, NewStartsAnUntitledChangedSetAndForgetsTheSelectedSet) {
    StartNewDataSet();
    AddSet(data(), "Office", "Copier", "C-1");
    // Giving the set a path before New shows that New keeps that path even though it marks the set
    // untitled.
    data().set_data_set_path("old.zo1");
    SelectSet("Office", 0);
    ASSERT_EQ(program.current_row(), 0);
    // The No answers the save question that New asks for the changed data.
    port.Press(kIdNo);
    Run(kCmdNew);
    EXPECT_TRUE(data().untitled_flag());
    EXPECT_TRUE(data().changed_flag());
    EXPECT_EQ(data().data_set_path(), "old.zo1");
    EXPECT_EQ(data().card_set_count(), 0u);
    // A new set starts with five area names and the dd/mm/yy mask, with no card sets.
    EXPECT_EQ(data().areas().names.texts.size(), 5u);
    EXPECT_EQ(data().date_mask(), "dd/mm/yy");
    EXPECT_EQ(program.current_row(), -1);
    EXPECT_TRUE(program.entries().maintenance.area.empty());
    EXPECT_TRUE(program.entries().repair.inventory_code.empty());
    // Forget clears the record, so the next check sees only what Maintenance card showed with no
    // set selected, which is string 48.
    Forget();
    Run(kCmdMaintenanceCard);
    EXPECT_EQ(port.MessageIds(), std::vector<int>{48});
}

TEST_F(MaintFileCommands, OpenLoadsTheChosenSetUnderTheWaitCursor) {
    const std::string path = WriteDataSet(dir, "plant.zo1");
    port.ChooseFile(path);
    Run(kCmdOpen);
    // The open-file dialog comes first and is offered the "*.zo1" pattern.
    EXPECT_EQ(port.events.front().kind, "open-file");
    EXPECT_EQ(port.events.front().text, "*.zo1");
    EXPECT_EQ(data().data_set_path(), path);
    EXPECT_EQ(data().card_set_count(), 1u);
    EXPECT_FALSE(data().changed_flag());
    EXPECT_FALSE(data().untitled_flag());
    EXPECT_EQ(program.current_row(), -1);
    // A maximum wait depth of 1 means the wait cursor was taken once and never nested.
    EXPECT_EQ(port.max_wait_depth, 1);
    EXPECT_TRUE(port.messages.empty());
}

TEST_F(MaintFileCommands, OpenOfAMissingSetShowsOneErrorBox) {
    port.ChooseFile(dir.File("missing.zo1"));
    Run(kCmdOpen);
    ASSERT_EQ(port.messages.size(), 1u);
    // The one error box lists all four files of the set, .zo1 to .zo4, one line each, rather than
    // showing four boxes.
    ExpectErrorBox(port.messages[0], "Error loading file.",
                   {NotFoundLine(dir.File("missing.zo1")), NotFoundLine(dir.File("missing.zo2")),
                    NotFoundLine(dir.File("missing.zo3")), NotFoundLine(dir.File("missing.zo4"))});
    EXPECT_FALSE(data().changed_flag());
}

TEST_F(MaintFileCommands, CancelledOpenKeepsTheSetAndSaveStillWritesToItsPath) {
    const std::string path = WriteDataSet(dir, "plant.zo1");
    program.OpenFromCommandLine(path);
    EXPECT_TRUE(program.IsEnabled(kCmdSave));
    AddSet(data(), "Field", "Truck", "T-1");
    // The No answers Open's save question for the card set just added, and the nullopt cancels the
    // file dialog.
    port.Press(kIdNo).ChooseFile(std::nullopt);
    Run(kCmdOpen);
    Run(kCmdSave);
    // Save after the cancelled Open uses the set's existing path: no save-file dialog is recorded
    // after the open.
    EXPECT_EQ(port.Kinds(), (std::vector<std::string>{"message", "open-file"}));
    EXPECT_FALSE(data().changed_flag());
    DataSet reread;
    reread.Load(path);
    // Reading the file back shows the second card set reached the disk.
    EXPECT_EQ(reread.card_set_count(), 2u);
}

TEST_F(MaintFileCommands, SaveOfAnUntitledSetGoesThroughSaveAs) {
    program.OpenFromCommandLine(WriteDataSet(dir, "plant.zo1"));
    // New leaves the set untitled, which is what routes Save to the Save as dialog.
    Run(kCmdNew);
    port.ChooseFile(std::nullopt);
    Run(kCmdSave);
    EXPECT_EQ(port.Kinds(), std::vector<std::string>{"save-file"});
    EXPECT_EQ(port.events[0].text, "*.zo1");
    EXPECT_TRUE(data().untitled_flag());
    // Cancelling Save as leaves the set both untitled and changed.
    EXPECT_TRUE(data().changed_flag());
}

// One scripted Save as run: the files present beforehand, the names given in turn, the answers to
// each overwrite question, and the name finally saved under.
struct SaveAsCase {
    const char* name;
    std::vector<std::string> existing;  // files there before
    std::vector<std::string> chosen;    // names chosen in turn; "" cancels
    std::vector<int> answers;           // to the overwrite question
    std::string saved_as;               // "" when nothing is saved
};

TEST_F(MaintFileCommands, SaveAsTakesANameOnlyOnceItIsAccepted) {
    const SaveAsCase cases[] = {
        {"new name: no question", {}, {"a.zo1"}, {}, "a.zo1"},
        {"existing .zo1: Yes overwrites", {"a.zo1"}, {"a.zo1"}, {kIdYes}, "a.zo1"},
        {"only the .zo4 exists: still asks", {"a.zo4"}, {"a.zo1"}, {kIdYes}, "a.zo1"},
        {"upper-case .ZO3 counts too", {"a.ZO3"}, {"a.zo1"}, {kIdYes}, "a.zo1"},
        {"a set in upper case is that set, its .zo1 too",
         {"A.ZO1", "A.ZO2", "A.ZO3", "A.ZO4"},
         {"a.zo1"},
         {kIdYes},
         "A.ZO1"},
        {"No, then a new name", {"a.zo2"}, {"a.zo1", "b.zo1"}, {kIdNo}, "b.zo1"},
        {"cancelled", {}, {""}, {}, ""},
        {"No, then cancelled", {"a.zo1"}, {"a.zo1", ""}, {kIdNo}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own directory, port and program, so files and scripted answers from
        // one case never reach the next.
        TempDir here;
        FakePort p;
        MaintenanceProgram prog(p);
        prog.Dispatch(kCmdNew);
        // before.zo1 is the path a refused or cancelled Save as must leave in place.
        prog.data().set_data_set_path(here.File("before.zo1"));
        for (const auto& f : c.existing) test::WriteFileBytes(here.File(f), "old");
        std::size_t answer = 0;
        std::vector<std::vector<std::string>> questions;
        // The script is built before the run. For each chosen name, the data set file names are
        // derived through SiblingPath to .zo1. If any of them exist, an answer is queued and the
        // question that must name them is recorded. For "only the .zo4 exists", a.zo1 yields
        // [a.zo4] and one Yes.
        for (const auto& name : c.chosen) {
            p.ChooseFile(name.empty() ? std::nullopt : std::optional(here.File(name)));
            std::vector<std::string> replaced;
            for (const auto& f : DataSetFileNames(SiblingPath(here.File(name), ".zo1")))
                if (FileExists(f)) replaced.push_back(f);
            // An empty name is a cancel. It never queues an answer, even though a path is still
            // computed for it.
            if (!name.empty() && !replaced.empty()) {
                p.Press(c.answers[answer++]);
                questions.push_back(replaced);
            }
        }
        prog.Dispatch(kCmdSaveAs);
        ASSERT_EQ(p.messages.size(), questions.size());
        for (std::size_t i = 0; i < questions.size(); ++i)
            ExpectOverwriteQuestion(p.messages[i], questions[i]);
        // The second count checks that every scripted answer was used by a question.
        EXPECT_EQ(p.messages.size(), c.answers.size());
        // With nothing saved, the path and both flags stay as they were, and no .zo3 appears for
        // either name.
        if (c.saved_as.empty()) {
            EXPECT_EQ(prog.data().data_set_path(), here.File("before.zo1"));
            EXPECT_TRUE(prog.data().untitled_flag());
            EXPECT_TRUE(prog.data().changed_flag());
            EXPECT_FALSE(FileExists(here.File("a.zo3")));
            EXPECT_FALSE(FileExists(here.File("b.zo3")));
        } else {
            EXPECT_EQ(prog.data().data_set_path(), here.File(c.saved_as));
            EXPECT_FALSE(prog.data().untitled_flag());
            EXPECT_FALSE(prog.data().changed_flag());
            DataSet reread;
            EXPECT_TRUE(reread.Load(here.File(c.saved_as)).ok());
            // No file of another letter case is left to pair with new ones.
            for (const auto& f : c.existing) {
                // Files with the saved name's stem must have been rewritten. For "a.ZO3" saved as
                // "a.zo1", both stems are "a", so a.ZO3 may no longer hold "old".
                if (StripExtension(f) == StripExtension(c.saved_as)) {
                    EXPECT_NE(test::ReadFileBytes(here.File(f)), "old") << f;
                }
            }
        }
        // A refused name is left as it was.
        for (const auto& f : c.existing) {
            // Files of other stems stay untouched. For "No, then a new name", a.zo2 keeps "old"
            // because the save went to b.zo1.
            if (c.saved_as.empty() || StripExtension(f) != StripExtension(c.saved_as)) {
                EXPECT_EQ(test::ReadFileBytes(here.File(f)), "old") << f;
            }
        }
    }
}

TEST_F(MaintFileCommands, AFailedSaveShowsTheErrorBoxAndKeepsTheChanges) {
    Run(kCmdNew);
    // The directory does not exist, so writing a.zo1 fails with the not-found status.
    port.ChooseFile(dir.File("no-such-directory/a.zo1"));
    Run(kCmdSaveAs);
    ASSERT_EQ(port.messages.size(), 1u);
    ExpectErrorBox(port.messages[0], "Error saving file.",
                   {NotFoundLine(dir.File("no-such-directory/a.zo1"))});
    // The data stays changed after the failure, and a wait depth of 0 shows the wait cursor was
    // released on the error path too.
    EXPECT_TRUE(data().changed_flag());
    EXPECT_EQ(port.wait_depth, 0);
}

// --- Exit and closing the window ----------------------------------------------------------

TEST_F(MaintFileCommands, ExitWithoutChangesClosesAtOnce) {
    Run(kCmdExit);
    // Unchanged data asks nothing: the only event is the close.
    EXPECT_EQ(port.Kinds(), std::vector<std::string>{"close"});
}

TEST_F(MaintFileCommands, ExitAsksTwiceAndWritesAndClosesOnlyOnYesYes) {
    for (int second : {kIdYes, kIdNo}) {
        SCOPED_TRACE(second);
        // Each answer writes its own file, named after the answer's value, and uses a fresh port
        // and program.
        const std::string path = WriteDataSet(dir, "plant" + std::to_string(second) + ".zo1");
        FakePort p;
        MaintenanceProgram prog(p);
        prog.OpenFromCommandLine(path);
        AddSet(prog.data(), "Field", "Truck " + std::to_string(second), "T");
        // Yes answers the data-changed question. `second` answers the "Saving file" confirmation
        // that follows.
        p.Press(kIdYes).Press(second);
        prog.Dispatch(kCmdExit);
        ASSERT_EQ(p.messages.size(), 2u);
        ExpectDataChangedQuestion(p.messages[0]);
        ExpectSavingFile(p.messages[1], path);
        // No to "Saving file " goes back to the work, which stays unsaved.
        EXPECT_EQ(Closed(p), second == kIdYes);
        EXPECT_EQ(prog.data().changed_flag(), second == kIdNo);
        DataSet reread;
        reread.Load(path);
        // The file gains the second card set only when both answers were Yes.
        EXPECT_EQ(reread.card_set_count(), second == kIdYes ? 2u : 1u);
    }
}

TEST_F(MaintFileCommands, ExitAnsweredNoClosesWithoutSaving) {
    Run(kCmdNew);
    port.Press(kIdNo);
    Run(kCmdExit);
    // No to the data-changed question closes at once, with no save and no further message.
    EXPECT_EQ(port.MessageIds(), std::vector<int>{16});
    EXPECT_TRUE(Closed(port));
}

TEST_F(MaintFileCommands, ExitOfAnUntitledSetSavesThroughSaveAs) {
    program.OpenFromCommandLine(WriteDataSet(dir, "plant.zo1"));
    Run(kCmdNew);
    // Cancelling the Save as dialog keeps the program open.
    port.Press(kIdYes).ChooseFile(std::nullopt);
    Run(kCmdExit);
    EXPECT_EQ(port.Kinds(), (std::vector<std::string>{"message", "save-file"}));
    EXPECT_TRUE(data().changed_flag());

    Forget();
    port.Press(kIdYes).ChooseFile(dir.File("new.zo1"));
    Run(kCmdExit);
    EXPECT_EQ(port.Kinds(), (std::vector<std::string>{"message", "save-file", "close"}));
    // Choosing new.zo1 writes the whole set, shown by new.zo4 existing, and only then closes.
    EXPECT_TRUE(FileExists(dir.File("new.zo4")));
}

TEST_F(MaintFileCommands, ExitWhoseSaveFailsStaysOpen) {
    Run(kCmdNew);
    // A titled path in a missing directory makes the save that follows two Yes answers fail.
    data().set_data_set_path(dir.File("gone/plant.zo1"));
    data().set_untitled_flag(false);
    port.Press(kIdYes).Press(kIdYes);
    Run(kCmdExit);
    ASSERT_EQ(port.messages.size(), 3u);
    // The third message is the error box, after the data-changed question and "Saving file".
    ExpectErrorBox(port.messages[2], "Error saving file.",
                   {NotFoundLine(dir.File("gone/plant.zo1"))});
    EXPECT_FALSE(Closed(port));
    EXPECT_TRUE(data().changed_flag());
}

TEST_F(MaintFileCommands, ClosingTheFrameAsksTheExitQuestions) {
    // With unchanged data the close is allowed without a question.
    EXPECT_TRUE(program.CloseRequested());
    EXPECT_TRUE(port.messages.empty());

    Run(kCmdNew);
    port.Press(kIdYes).ChooseFile(std::nullopt);
    // Yes followed by a cancelled Save as refuses the close. A later No allows it, and each
    // attempt asks question 16.
    EXPECT_FALSE(program.CloseRequested());
    port.Press(kIdNo);
    EXPECT_TRUE(program.CloseRequested());
    EXPECT_EQ(port.MessageIds(), (std::vector<int>{16, 16}));
}

TEST_F(MaintFileCommands, TheCloseThatExitRequestsAsksNothingMore) {
    Run(kCmdNew);
    port.Press(kIdNo);
    Run(kCmdExit);
    // Once Exit has asked and closed, the window's own close request asks nothing again.
    EXPECT_TRUE(program.CloseRequested());
    EXPECT_EQ(port.messages.size(), 1u);
}

// --- Preferences and printer setup ----------------------------------------------------------

TEST_F(MaintFileCommands, PreferencesRewritesTheDatesInThePickedFormat) {
    Run(kCmdNew);
    MaintenanceCard m;
    m.rows[0] = {
        .action = "Oil", .interval_days = "30", .last_date = "15/06/93", .next_date = "15/07/93"};
    AddSet(data(), "Office", "Copier", "C-1", m);
    // The flag is cleared so the test can see that only the Preferences change sets it.
    data().set_changed_flag(false);

    DialogForm shown;
    port.Dialog(Press(kIdCancel, &shown));
    Run(kCmdPreferences);
    // The Preferences dialog resource is 600.
    EXPECT_EQ(port.events.back().id, 600);
    const FormValue* list = shown.Find(kDateFormatControl);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->choices, (std::vector<std::string>{"dd/mm/yy", "mm-dd-yy", "yy.mm.dd"}));
    EXPECT_EQ(list->selected, 0);
    EXPECT_EQ(data().date_mask(), "dd/mm/yy");
    // Cancel keeps both the mask and the unchanged flag.
    EXPECT_FALSE(data().changed_flag());

    port.Dialog(Pick(kDateFormatControl, 1));
    Run(kCmdPreferences);
    EXPECT_EQ(data().date_mask(), "mm-dd-yy");
    // The format change rewrites the stored dates. Under mm-dd-yy, "15/06/93" becomes "06-15-93",
    // and the column view of the next date follows.
    EXPECT_EQ(data().maintenance()[0].rows[0].last_date, "06-15-93");
    EXPECT_EQ(data().maintenance_columns()[RowColumn(0, kNextDate)][0], "07-15-93");
    EXPECT_TRUE(data().changed_flag());

    port.Dialog(Press(kIdOk, &shown));
    Run(kCmdPreferences);
    // The next showing preselects the format now in use.
    EXPECT_EQ(shown.Find(kDateFormatControl)->selected, 1);
}

TEST_F(MaintFileCommands, PrinterSetupRunsThePrintersDialog) {
    Run(kCmdPrinterSetup);
    // Printer setup only runs the port's printers dialog and records nothing else.
    EXPECT_EQ(port.Kinds(), std::vector<std::string>{"printer-setup"});
}

// --- Sibling programs -------------------------------------------------------------------------

TEST_F(MaintFileCommands, SiblingsAreStartedAfterTheSaveQuestions) {
    const std::string path = WriteDataSet(dir, "plant.zo1");
    // Each case gives the command, the state of the set, the scripted buttons, the message ids
    // expected, and the text of the start event.
    struct Case {
        const char* name;
        int command;
        bool open_set, untitled, changed;
        std::vector<int> buttons;
        std::vector<int> shown;
        std::string started;
    };
    const Case cases[] = {
        {"unchanged: the spare parts get the path",
         kCmdSpareParts,
         true,
         false,
         false,
         {},
         {},
         "veskar " + path},
        {"changed, No", kCmdSpareParts, true, false, true, {kIdNo}, {17}, "veskar " + path},
        {"changed, Yes, Yes",
         kCmdSuppliers,
         true,
         false,
         true,
         {kIdYes, kIdYes},
         {17, 0},
         "dornet"},
        {"untitled: no path", kCmdSpareParts, true, true, true, {kIdNo}, {17}, "veskar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePort p;
        MaintenanceProgram prog(p);
        // Each case starts from the file on disk, then forces the untitled and changed flags
        // directly.
        if (c.open_set) prog.OpenFromCommandLine(path);
        prog.data().set_untitled_flag(c.untitled);
        prog.data().set_changed_flag(c.changed);
        for (int b : c.buttons) p.Press(b);
        prog.Dispatch(c.command);
        EXPECT_EQ(p.MessageIds(), c.shown);
        ASSERT_FALSE(p.events.empty());
        EXPECT_EQ(p.events.back().kind, "start");
        // Spare parts is started with the set's path after a space, but only for a titled set.
        // Suppliers is started with no path.
        EXPECT_EQ(p.events.back().text, c.started);
        if (!p.messages.empty())
            ExpectMessage(p.messages[0],
                          "Data appear to have been changed.  If you switch to VESKAR or DORNET "
                          "you may lose your new data.  Do you want to save?",
                          "Warning!", MessageIcon::kQuestion, MessageButtons::kYesNoCancel);
        // The second box has string id 0 in `shown`; it is the "Saving file" confirmation for the
        // set's path.
        if (p.messages.size() > 1) ExpectSavingFile(p.messages[1], path);
        // The data stays changed unless both Yes answers led to a save.
        EXPECT_EQ(prog.data().changed_flag(), c.changed && c.buttons.size() < 2);
    }
}

TEST_F(MaintFileCommands, AnUntitledSetIsSavedAsBeforeASwitchAndCancelStays) {
    Run(kCmdNew);
    // Yes to the switch question opens Save as for the untitled set. Cancelling it keeps the
    // sibling from starting.
    port.Press(kIdYes).ChooseFile(std::nullopt);
    Run(kCmdSpareParts);
    EXPECT_EQ(port.Kinds(), (std::vector<std::string>{"message", "save-file"}));

    Forget();
    port.Press(kIdYes).ChooseFile(dir.File("new.zo1"));
    Run(kCmdSpareParts);
    // After saving as new.zo1, spare parts is started with the new path.
    EXPECT_EQ(port.events.back().text, "veskar " + dir.File("new.zo1"));
}

TEST_F(MaintFileCommands, ASiblingThatCannotStartIsReported) {
    // The port reports the start as failed, which must produce the error box naming the program.
    port.start_program_result = false;
    Run(kCmdSuppliers);
    ASSERT_EQ(port.messages.size(), 1u);
    ExpectMessage(port.messages[0], "Could not start the program dornet.", "Error",
                  MessageIcon::kExclamation, MessageButtons::kOk);
}

// --- Help ----------------------------------------------------------------------------------------

TEST_F(MaintFileCommands, HelpModeOpensTheContextOfTheNextCommand) {
    // New runs first so the commands under test are enabled.
    Run(kCmdNew);
    const std::pair<int, int> contexts[] = {
        {kCmdNew, 2006},           {kCmdOpen, 2008},        {kCmdSave, 2012},
        {kCmdSaveAs, 2012},        {kCmdPreferences, 2017}, {kCmdAddArea, 2018},
        {kCmdInventoryNew, 2002},  {kCmdSelectEdit, 2007},  {kCmdInventoryDisplay, 2004},
        {kCmdToDoDisplay, 2004},   {kCmdToDoPrint, 2013},   {kCmdRepairFile, 2014},
        {kCmdInventoryPrint, 2014}};
    for (auto [command, context] : contexts) {
        SCOPED_TRACE(command);
        Forget();
        // Shift+F1 enters help mode. The next command opens help at its context instead of
        // running, and help mode then ends.
        program.HandleHelpKey(HelpKey::kShiftF1);
        Run(command);
        ASSERT_EQ(port.events.size(), 1u);
        EXPECT_EQ(port.events[0].kind, "help");
        EXPECT_EQ(port.events[0].text, "zore.hlp");
        EXPECT_EQ(port.events[0].id, context);
        EXPECT_FALSE(program.help_mode());
    }
}

TEST_F(MaintFileCommands, ACommandWithoutContextKeepsHelpModeAndDoesNotRun) {
    Run(kCmdNew);
    Forget();
    // F1 in a menu also enters help mode. Exit and List areas have no context, so they do nothing
    // and help mode stays on.
    program.HandleHelpKey(HelpKey::kF1InMenu);
    Run(kCmdExit);
    Run(kCmdListAreas);
    EXPECT_TRUE(port.events.empty());
    EXPECT_TRUE(program.help_mode());
    program.HandleHelpKey(HelpKey::kEscape);
    EXPECT_FALSE(program.help_mode());
    // After Escape, Exit runs normally; the No answers its save question for the set made by New.
    port.Press(kIdNo);
    Run(kCmdExit);
    EXPECT_TRUE(Closed(port));
}

TEST_F(MaintFileCommands, HelpCommandsAndF1OpenTheHelpFile) {
    program.HandleHelpKey(HelpKey::kF1);
    Run(kCmdHelpContents);
    Run(kCmdHelpOnHelp);
    ASSERT_EQ(port.events.size(), 3u);
    // F1 and Help contents both open the help file at context 0, and Help on help opens it at
    // 2016.
    EXPECT_EQ(port.events[0].id, 0);
    EXPECT_EQ(port.events[1].id, 0);
    EXPECT_EQ(port.events[2].id, 2016);
    for (const auto& e : port.events) EXPECT_EQ(e.text, "zore.hlp");
    EXPECT_EQ(program.HelpFile(), "zore.hlp");
    EXPECT_EQ(program.DialogHelpContext(), 2015);
}

TEST_F(MaintFileCommands, AboutNamesTheProgramAndItsVersion) {
    Run(kCmdAbout);
    ASSERT_EQ(port.abouts.size(), 1u);
    const AboutBox& about = port.abouts[0];
    EXPECT_EQ(about.resource, 500);
    EXPECT_EQ(about.caption, "About ZOR");
    // The full name only has to contain "ZOR".
    EXPECT_NE(about.full_name.find("ZOR"), std::string::npos);
    // The release that was built first, then what the title window's
    // historic version text stands for.
    EXPECT_EQ(about.version,
              "Version " ZORE_VERSION " (file format and screens of ZOR for Windows Version 1.2E)");
    EXPECT_EQ(about.rights, "Free software under the MIT licence.");
}

TEST_F(MaintFileCommands, TheTitleWindowOpensOnTheFirstActivationOnly) {
    program.FirstActivation();
    // A second activation must not reopen the title window.
    program.FirstActivation();
    EXPECT_EQ(port.Kinds(), std::vector<std::string>{"title-window"});
    EXPECT_EQ(program.WindowTitle(), "Main ZOR Menu");
}

}  // namespace
}  // namespace zore::maint::testing
