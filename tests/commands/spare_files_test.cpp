// File commands of the spare-parts program: Open, Save, Save as, Clear data
// and Exit, and the files they read and write.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commands/spare_fixture.h"

namespace zore::spare::test {
namespace {

using zore::test::Bytes;
using zore::test::WriteFileBytes;

// Exact bytes expected in a spare part file written from cleared data with no cards; the Save as
// cases compare the written file to it whole, so any change in what the writer emits for an empty
// set shows up here.
const std::string kEmptySpareFile = Bytes({0x69, 0x00, 0x00, 0x00, 0x64, 0x00, 0x0A, 0x00});

// Adds to the shared fixture a card-adding step and a check for the window having closed, both
// working only through the scripted port and the program.
class SpareFileCommandsTest : public SpareCommandTest {
  protected:
    // Adds a card through New, which marks the data as changed.
    void AddCard(const std::string& code, const std::string& item) {
        // The card dialog's answer has to be queued before Dispatch, because the port hands out
        // scripted answers in order as dialogs run; the part code is always P9 here.
        port.Dialog(EditCard({{kSpareCode, code}, {kSparePartCode, "P9"}, {kSpareItem, item}}));
        program.Dispatch(kCmdNewSpare);
    }
    // Scans the whole event log, so it stays true once any close happened until the events are
    // cleared.
    bool Closed() const {
        return std::any_of(port.events.begin(), port.events.end(),
                           [](const auto& e) { return e.kind == "close"; });
    }
};

TEST_F(SpareFileCommandsTest, OpenLoadsTheSetAndNoCommandEverWritesItsMaintenanceFiles) {
    // Writes plant.zo1 to plant.zo4 and, since there is a spare card, plant.sps.
    const std::string zo1 = WriteDataSet(dir, "plant", {Equipment("Office", "Pump", "A1")},
                                         {Spare("B1", "Bearing", "A1")});
    // Snapshot of every maintenance file before any command runs, so the end of the test can prove
    // none was rewritten.
    std::vector<std::string> before;
    for (const char* ext : {".zo1", ".zo2", ".zo3", ".zo4"})
        before.push_back(ReadFileBytes(dir.File(std::string("plant") + ext)));

    port.ChooseFile(zo1);
    program.Dispatch(kCmdOpen);
    // A successful load adds no event besides the open dialog itself.
    EXPECT_EQ(port.Kinds(), std::vector<std::string>{"open-file"});  // no message
    EXPECT_EQ(port.events[0].text, "*.zo1 *.sps");
    // The wait state was entered once and not nested.
    EXPECT_EQ(port.max_wait_depth, 1);
    EXPECT_EQ(program.data().inventory().size(), 1u);
    EXPECT_EQ(Items(), std::vector<std::string>{"Bearing"});
    EXPECT_EQ(program.data().data_set_path(), zo1);
    EXPECT_FALSE(program.data().changed_flag());
    EXPECT_FALSE(program.data().untitled_flag());

    // Change, save, save under another name and leave with a save.
    AddCard("B2", "Belt");
    // The set has a path and is not untitled, so Save writes plant.sps without a dialog.
    program.Dispatch(kCmdSave);
    // Clear data marks the set untitled, so the next Save goes through Save as.
    program.Dispatch(kCmdClearData);
    // other.txt is chosen, yet the folder listing below holds other.sps: the extension is replaced
    // before writing.
    port.ChooseFile(dir.File("other.txt"));
    program.Dispatch(kCmdSave);
    AddCard("B3", "Chain");
    // One Yes answers the data-changed question and the other answers the saving-file question.
    port.Press(kIdYes).Press(kIdYes);
    program.Dispatch(kCmdExit);
    EXPECT_TRUE(Closed());

    // Each of plant.zo1 to plant.zo4 must still hold its original bytes after open, saves and
    // exit.
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(ReadFileBytes(dir.File("plant.zo" + std::to_string(i + 1))), before[i]);
    // The history is the one writing the set for the test began.
    EXPECT_EQ(dir.FileNames(),
              (std::vector<std::string>{"other.sps", "plant.sps", "plant.zo1", "plant.zo2",
                                        "plant.zo3", "plant.zo4", "plant.zoh"}));
}

TEST_F(SpareFileCommandsTest, OpenWithoutSparePartFileThenSaveCreatesItBeside) {
    // No spare cards means WriteDataSet writes no .sps, so the open must succeed without one.
    OpenWith({Equipment("Office", "Pump", "A1")}, {});
    EXPECT_EQ(program.data().inventory().size(), 1u);
    EXPECT_TRUE(program.data().spare_parts().empty());

    AddCard("B1", "Bearing");
    program.Dispatch(kCmdSave);
    program.Dispatch(kCmdSave);  // again into the same file, without a dialog
    // The only dialog run is the card dialog from AddCard; neither Save opened a file dialog.
    EXPECT_EQ(DialogsRun(), std::vector<int>{kSpareCardDialogId});
    EXPECT_TRUE(port.messages.empty());
    // The set keeps its name; the file dialogs start at the .sps written.
    EXPECT_EQ(program.data().data_set_path(), dir.File("plant.zo1"));
    EXPECT_EQ(program.FileDialogPath(), dir.File("plant.sps"));
    EXPECT_FALSE(program.data().changed_flag());

    // The writer still holds the set: the reader opens it anyway.
    SparePartsProgram reader(port);
    // The Yes is queued before the reader asks its question, so its open goes ahead.
    port.Press(kIdYes);
    reader.OpenFromCommandLine(dir.File("plant.zo1"));
    ASSERT_EQ(reader.data().spare_parts().size(), 1u);
    EXPECT_EQ(reader.data().spare_parts()[0].item, "Bearing");
    EXPECT_TRUE(reader.IsEnabled(kCmdNewSpare));
}

// Open starts in the set's folder without proposing a name; after Clear
// data, Save (through Save as) proposes no name of the set left either.
TEST_F(SpareFileCommandsTest, FileDialogsStartInTheSetsFolderWithoutItsName) {
    OpenWith({}, {Spare("B1", "Bearing")});
    // Only starts recorded from here on count; the initial open is dropped.
    port.file_dialog_starts.clear();
    port.ChooseFile(std::nullopt);
    // Nothing has changed yet, so Open asks no save question before its dialog.
    program.Dispatch(kCmdOpen);
    AddCard("B2", "Belt");
    // The path is known, so this Save runs no dialog and adds no start.
    program.Dispatch(kCmdSave);
    port.ChooseFile(std::nullopt);
    // The Save just cleared the changed flag, so this Open asks nothing before its dialog.
    program.Dispatch(kCmdOpen);
    program.Dispatch(kCmdClearData);
    port.ChooseFile(std::nullopt);
    // Untitled after Clear data, so Save opens a dialog; three starts are expected in all, each
    // the folder only.
    program.Dispatch(kCmdSave);
    EXPECT_EQ(port.file_dialog_starts,
              (std::vector<std::string>{dir.File(""), dir.File(""), dir.File("")}));
    // A cancelled Save as leaves the path from the load.
    EXPECT_EQ(program.data().data_set_path(), dir.File("plant.zo1"));
}

TEST_F(SpareFileCommandsTest, FailedLoadShowsOneErrorBoxAndKeepsWhatWasRead) {
    const std::string zo1 =
        WriteDataSet(dir, "plant", {Equipment("Office", "Pump", "A1")}, {Spare("B1", "Bearing")});
    // plant.zo2 is removed and plant.sps is cut to its first 12 bytes, so two separate files fail
    // during one load.
    std::filesystem::remove(dir.File("plant.zo2"));
    WriteFileBytes(dir.File("plant.sps"), ReadFileBytes(dir.File("plant.sps")).substr(0, 12));

    port.ChooseFile(zo1);
    program.Dispatch(kCmdOpen);
    // Both failures arrive in one message box after the open dialog, not one box per file.
    EXPECT_EQ(port.Kinds(), (std::vector<std::string>{"open-file", "message"}));
    // Each failing file gets its own line with the path, the status code and its reason, in the
    // order the files are read.
    EXPECT_EQ(
        port.messages[0].text,
        "Error loading file.\n" + dir.File("plant.zo2") +
            ": the file cannot be opened or created (status -2): No such file or directory\n" +
            dir.File("plant.sps") +
            ": the file ends before its content does (status -3) at byte 12");
    EXPECT_EQ(port.messages[0].caption, "Application error");
    EXPECT_FALSE(port.messages[0].owned);
    // The wait state is left even though the load failed.
    EXPECT_EQ(port.wait_depth, 0);
    // What was read before the failures stays: the five area names are there, yet no inventory
    // card is.
    EXPECT_EQ(program.data().areas().names.texts.size(), 5u);
    EXPECT_TRUE(program.data().inventory().empty());
    EXPECT_FALSE(program.data().changed_flag());
}

TEST_F(SpareFileCommandsTest, OpenCancelledKeepsTheDataSetItsPathAndFlags) {
    OpenWith({}, {Spare("B1", "Bearing")});
    AddCard("B2", "Belt");
    // No skips saving the changes and the cancelled dialog aborts the Open, so both answers are
    // used and nothing is loaded.
    port.Press(kIdNo).ChooseFile(std::nullopt);
    program.Dispatch(kCmdOpen);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Bearing", "Belt"}));
    EXPECT_EQ(program.data().data_set_path(), dir.File("plant.zo1"));
    EXPECT_TRUE(program.data().changed_flag());
    // The kept path lets Save write straight into plant.sps, which must now hold the card added
    // before.
    program.Dispatch(kCmdSave);
    EXPECT_FALSE(program.data().changed_flag());
    EXPECT_NE(ReadFileBytes(dir.File("plant.sps")).find("Belt"), std::string::npos);
}

// Save right after Clear data goes through Save as, whose cases follow.
struct SaveAsCase {
    const char* name;
    std::vector<std::string> existing;  // files there before, holding "old"
    // Queues the file choices and message answers that Save as consumes in order.
    std::function<void(FakePort&, const TempDir&)> answers;
    int questions;        // overwrite questions asked
    const char* written;  // the .sps written, or nothing
    // Null where Save as is cancelled.
    const char* path;     // where the file dialogs start afterwards ("" for unchanged)
};

class SpareSaveAsCommandTest : public SpareFileCommandsTest,
                               public ::testing::WithParamInterface<SaveAsCase> {};

TEST_P(SpareSaveAsCommandTest, ChoosesTheFileToWrite) {
    const SaveAsCase& c = GetParam();
    // Each listed file holds "old", so any overwrite can be detected by its content.
    for (const auto& name : c.existing) WriteFileBytes(dir.File(name), "old");
    // Cancelling the Open dialog loads nothing.
    port.ChooseFile(std::nullopt);
    program.Dispatch(kCmdOpen);  // Save is grayed until then
    // Makes the set untitled so Save goes through Save as.
    program.Dispatch(kCmdClearData);
    c.answers(port, dir);
    program.Dispatch(kCmdSave);

    const std::vector<int> ids = port.MessageIds();
    // Counts only the overwrite questions; other messages do not count.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kFileExists), c.questions);
    for (const Message& m : port.messages)
        if (m.string_id == kFileExists) {
            // Every overwrite question defaults to No, so a stray Enter keeps the existing file.
            EXPECT_EQ(m.default_button, kIdNo);
        }
    for (const auto& e : port.events) {
        if (e.kind == "save-file") {
            EXPECT_EQ(e.text, "*.sps");
        }
    }
    // Every existing file other than the one written keeps its "old" content.
    for (const auto& name : c.existing) {
        if (!c.written || name != c.written) {
            EXPECT_EQ(ReadFileBytes(dir.File(name)), "old") << name;
        }
    }
    if (c.written) {
        EXPECT_EQ(ReadFileBytes(dir.File(c.written)), kEmptySpareFile);
        // After a successful Save as, the next file dialog starts at the file just written.
        EXPECT_EQ(program.FileDialogPath(), dir.File(c.path));
        EXPECT_FALSE(program.data().untitled_flag());
        EXPECT_FALSE(program.data().changed_flag());
    } else {
        // Cancelled: nothing taken, so the next Save asks for a name again.
        EXPECT_EQ(program.data().data_set_path(), "");
        EXPECT_EQ(program.FileDialogPath(), "");
        EXPECT_TRUE(program.data().untitled_flag());
        EXPECT_TRUE(program.data().changed_flag());
    }
}

// In the OtherExtension case old.txt becomes old.sps, which exists, so one question is asked and
// Yes overwrites it; in ChosenNameExists only keep.sps is checked, so keep.txt is neither
// questioned nor touched.
INSTANTIATE_TEST_SUITE_P(
    Paths, SpareSaveAsCommandTest,
    ::testing::Values(
        SaveAsCase{"NewName",
                   {},
                   [](FakePort& p, const TempDir& d) { p.ChooseFile(d.File("new.sps")); },
                   0,
                   "new.sps",
                   "new.sps"},
        SaveAsCase{
            "OtherExtensionOverExistingSparePartFile",
            {"old.sps"},
            [](FakePort& p, const TempDir& d) { p.ChooseFile(d.File("old.txt")).Press(kIdYes); },
            1,
            "old.sps",
            "old.sps"},
        SaveAsCase{"ChosenNameExistsButNotItsSparePartFile",
                   {"keep.txt"},
                   [](FakePort& p, const TempDir& d) { p.ChooseFile(d.File("keep.txt")); },
                   0,
                   "keep.sps",
                   "keep.sps"},
        SaveAsCase{"NoAsksAgain",
                   {"old.sps"},
                   [](FakePort& p, const TempDir& d) {
                       // Each No reopens the save dialog, so the script pairs a file choice with
                       // its answer; the third choice, new.sps, does not exist and is written
                       // without a question.
                       p.ChooseFile(d.File("old.sps")).Press(kIdNo);
                       p.ChooseFile(d.File("old.sps")).Press(kIdNo);
                       p.ChooseFile(d.File("new.sps"));
                   },
                   2,
                   "new.sps",
                   "new.sps"},
        SaveAsCase{"NoThenCancelTakesNoName",
                   {"old.sps"},
                   [](FakePort& p, const TempDir& d) {
                       // After the No the reopened dialog is cancelled: one question and no file
                       // written.
                       p.ChooseFile(d.File("old.sps")).Press(kIdNo).ChooseFile(std::nullopt);
                   },
                   1,
                   nullptr,
                   nullptr},
        SaveAsCase{"Cancel",
                   {},
                   [](FakePort& p, const TempDir&) { p.ChooseFile(std::nullopt); },
                   0,
                   nullptr,
                   nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpareFileCommandsTest, ClearDataFillsDefaultsAndKeepsPathAndMenu) {
    OpenWith({Equipment("Office", "Pump", "A1")}, {Spare("B1", "Bearing")});
    // Counts the menu state changes so far, to show Clear data adds none.
    const std::size_t changes = port.enabled_changes.size();
    program.Dispatch(kCmdClearData);
    const DataSet& data = program.data();
    EXPECT_TRUE(data.inventory().empty());
    EXPECT_TRUE(data.spare_parts().empty());
    // Clear data refills the five default area names, sorted.
    EXPECT_EQ(data.areas().names.texts.items(),
              (std::vector<std::string>{"Field", "Mobile", "Office", "Process", "Warehouse"}));
    EXPECT_EQ(data.date_mask(), "dd/mm/yy");
    EXPECT_TRUE(data.changed_flag());
    // The set is untitled while its old path is kept, which is why the next Save asks for a name.
    EXPECT_TRUE(data.untitled_flag());
    EXPECT_EQ(data.data_set_path(), dir.File("plant.zo1"));
    EXPECT_EQ(port.enabled_changes.size(), changes);
}

TEST_F(SpareFileCommandsTest, FailedWriteShowsErrorBoxKeepsChangesAndTheProgramOpen) {
    OpenWith({}, {Spare("B1", "Bearing")});
    AddCard("B2", "Belt");
    const std::string sps = dir.File("plant.sps");
    const std::string old_bytes = ReadFileBytes(sps);
    // A read-only .sps makes opening it for writing fail with EACCES, which the message below
    // expects.
    ASSERT_EQ(::chmod(sps.c_str(), 0444), 0);

    program.Dispatch(kCmdSave);
    ASSERT_EQ(port.messages.size(), 1u);
    // Same layout as the load error: the heading line, then the path, the status code and the
    // system's reason.
    const std::string refused =
        "Error saving file.\n" + sps +
        ": the file cannot be opened or created (status -2): " + std::strerror(EACCES);
    EXPECT_EQ(port.messages[0].text, refused);
    EXPECT_TRUE(program.data().changed_flag());

    // Exit asks again; the save fails again and the program stays open.
    port.Press(kIdYes).Press(kIdYes);
    program.Dispatch(kCmdExit);
    // Four messages: the first error, the data-changed question, the saving-file question and the
    // error again.
    EXPECT_EQ(port.messages.size(), 4u);
    EXPECT_EQ(port.messages[3].text, refused);
    EXPECT_FALSE(Closed());
    // Neither failed save touched the file.
    EXPECT_EQ(ReadFileBytes(sps), old_bytes);
    EXPECT_EQ(port.wait_depth, 0);
}

// --- Exit and closing the window ---------------------------------------------------

struct ExitCase {
    const char* name;
    // Set together with change in no case; ClearData cases rely on Clear data alone to mark the
    // set changed.
    bool clear_data;  // Clear data (no file name) instead of a change to the opened set
    bool change;
    std::function<void(FakePort&, const TempDir&)> answers;
    std::vector<int> messages;  // string ids, 0 for "Saving file "
    bool closed;
    const char* written;  // the .sps written, or nothing
};

class SpareExitCommandTest : public SpareFileCommandsTest,
                             public ::testing::WithParamInterface<ExitCase> {};

TEST_P(SpareExitCommandTest, AsksAndSavesAsAnswered) {
    const ExitCase& c = GetParam();
    OpenWith({}, {Spare("B1", "Bearing")});
    const std::string old_sps = ReadFileBytes(dir.File("plant.sps"));
    // Clear data leaves the set changed and untitled, so Exit has to reach Save as.
    if (c.clear_data) program.Dispatch(kCmdClearData);
    if (c.change) AddCard("B2", "Belt");
    // Drops the setup's events so the check covers only what Exit does.
    port.events.clear();
    c.answers(port, dir);
    program.Dispatch(kCmdExit);

    EXPECT_EQ(port.MessageIds(), c.messages);
    EXPECT_EQ(Closed(), c.closed);
    if (c.written) {
        EXPECT_NE(ReadFileBytes(dir.File(c.written)), old_sps);
        EXPECT_FALSE(program.data().changed_flag());
    } else {
        EXPECT_EQ(ReadFileBytes(dir.File("plant.sps")), old_sps);
    }
    // Whenever the program stays open, the changes must still be marked unsaved.
    if (!c.closed) {
        EXPECT_TRUE(program.data().changed_flag());
    }
}

// Cleared data asks only the data-changed question: its Yes opens Save as directly with no
// saving-file question, and a cancelled Save as keeps the program open.
INSTANTIATE_TEST_SUITE_P(
    Paths, SpareExitCommandTest,
    ::testing::Values(
        ExitCase{"Unchanged", false, false, [](FakePort&, const TempDir&) {}, {}, true, nullptr},
        ExitCase{"ChangedNo",
                 false,
                 true,
                 [](FakePort& p, const TempDir&) { p.Press(kIdNo); },
                 {kDataChanged},
                 true,
                 nullptr},
        ExitCase{"ChangedYesYes",
                 false,
                 true,
                 [](FakePort& p, const TempDir&) { p.Press(kIdYes).Press(kIdYes); },
                 {kDataChanged, 0},
                 true,
                 "plant.sps"},
        // No to "Saving file " goes back to the work: VESKAR stays open.
        ExitCase{"ChangedYesNo",
                 false,
                 true,
                 [](FakePort& p, const TempDir&) { p.Press(kIdYes).Press(kIdNo); },
                 {kDataChanged, 0},
                 false,
                 nullptr},
        ExitCase{
            "ClearDataGoesThroughSaveAs",
            true,
            false,
            [](FakePort& p, const TempDir& d) { p.Press(kIdYes).ChooseFile(d.File("fresh.sps")); },
            {kDataChanged},
            true,
            "fresh.sps"},
        ExitCase{"ClearDataSaveAsCancelledStaysOpen",
                 true,
                 false,
                 [](FakePort& p, const TempDir&) { p.Press(kIdYes).ChooseFile(std::nullopt); },
                 {kDataChanged},
                 false,
                 nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpareFileCommandsTest, SavingFileQuestionNamesTheSparePartFile) {
    OpenWith({}, {Spare("B1", "Bearing")});
    AddCard("B2", "Belt");
    // Yes to saving, then No at the saving-file question, so nothing is written and both questions
    // can be inspected.
    port.Press(kIdYes).Press(kIdNo);
    program.Dispatch(kCmdExit);
    ASSERT_EQ(port.messages.size(), 2u);
    // The saving-file question comes second and names the .sps, not the .zo1.
    const Message& saving = port.messages[1];
    EXPECT_EQ(saving.text, "Saving file " + dir.File("plant.sps"));
    EXPECT_EQ(saving.caption, "Just to let you know");
    EXPECT_EQ(saving.icon, MessageIcon::kQuestion);
    EXPECT_EQ(saving.buttons, MessageButtons::kYesNo);
    const Message& changed = port.messages[0];
    EXPECT_EQ(changed.text, "Data appear to have been changed.  Do you want to save?");
    EXPECT_EQ(changed.caption, "Warning!");
    EXPECT_EQ(changed.icon, MessageIcon::kQuestion);
}

TEST_F(SpareFileCommandsTest, ClosingTheWindowAsksLikeExit) {
    // Returns whether the window may close; with nothing changed it closes without asking.
    EXPECT_TRUE(program.CloseRequested());  // nothing changed: no question
    EXPECT_TRUE(port.messages.empty());

    program.Dispatch(kCmdClearData);
    // Yes to saving after Clear data opens Save as; cancelling it refuses the close.
    port.Press(kIdYes).ChooseFile(std::nullopt);
    EXPECT_FALSE(program.CloseRequested());  // Save as cancelled keeps it open
    // No to saving lets the window close even though the data are still changed.
    port.Press(kIdNo);
    EXPECT_TRUE(program.CloseRequested());

    // File Exit has asked already when it closes the window.
    port.Press(kIdNo);
    program.Dispatch(kCmdExit);
    // Counts the messages Exit showed, so the close that follows can be checked to ask nothing
    // more.
    const std::size_t asked = port.messages.size();
    EXPECT_TRUE(program.CloseRequested());
    EXPECT_EQ(port.messages.size(), asked);
}

}  // namespace
}  // namespace zore::spare::test
