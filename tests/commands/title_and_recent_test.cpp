// What both programs give their main window: the title that names the data
// set and its unsaved changes, the data sets opened last in the File menu,
// the menu keys and the versions in About. Real files in a scratch
// directory, the user scripted through the port.
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/program/program.h"
#include "maintenance/program.h"
#include "spare_parts/program.h"
#include "support/fake_port.h"
#include "support/test_support.h"

namespace zore {
namespace {

using test::FakePort;
using test::TempDir;
using test::WriteFileBytes;

constexpr int kOpen = maint::kCmdOpen;
constexpr int kSave = maint::kCmdSave;
constexpr int kExit = maint::kCmdExit;
static_assert(kOpen == spare::kCmdOpen && kSave == spare::kCmdSave && kExit == spare::kCmdExit);

// What the tests need to know of each program.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<Program>(Port&)> make;
    std::function<DataSetFile&(Program&)> file;
    const char* title;
    int leave_command;  // New or Clear data
    int open_help;      // File Open's help context
    const char* version;
};

void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}

template <class P>
Kind MakeKind(const char* name, const char* title, int leave, int open_help, const char* version) {
    return {name,
            [](Port& port) { return std::make_unique<P>(port); },
            [](Program& p) -> DataSetFile& { return dynamic_cast<P&>(p).data(); },
            title,
            leave,
            open_help,
            version};
}

const Kind kZore = MakeKind<maint::MaintenanceProgram>(
    "zore", "Main ZOR Menu", maint::kCmdNew, 2008,
    "Version " ZORE_VERSION " (file format and screens of ZOR for Windows Version 1.2E)");
const Kind kVeskar = MakeKind<spare::SparePartsProgram>(
    "veskar", "Main VESKAR Menu", spare::kCmdClearData, 109,
    "Version " ZORE_VERSION " (file format and screens of VESKAR for Windows Version 1.0E)");

// Writes the four maintenance files of an empty set. Returns the .zo1.
std::string WriteSet(const TempDir& dir, const std::string& name) {
    const std::string zo1 = dir.File(name + ".zo1");
    maint::DataSet data;
    data.StartNew();
    data.set_data_set_path(zo1);
    EXPECT_TRUE(data.Write().ok());
    return zo1;
}

constexpr std::string_view kDash = " \xE2\x80\x93 ";

class TitleAndRecent : public ::testing::TestWithParam<Kind> {
  protected:
    const Kind& kind() const { return GetParam(); }
    DataSetFile& File() { return kind().file(*program); }
    std::string Title(const std::string& name) const {
        return name + std::string(kDash) + kind().title;
    }
    void Open(const std::string& path) {
        port.ChooseFile(path);
        program->Dispatch(kOpen);
    }

    TempDir dir;
    std::string plant = WriteSet(dir, "plant");
    FakePort port;
    std::unique_ptr<Program> program = kind().make(port);
};

// --- The title -------------------------------------------------------------------------

TEST_P(TitleAndRecent, TheTitleNamesTheSetAndMarksUnsavedChanges) {
    EXPECT_EQ(program->WindowTitle(), kind().title);

    program->Dispatch(kind().leave_command);
    EXPECT_EQ(program->WindowTitle(), Title("*Untitled"));

    port.Press(kIdNo);  // drop the new set's changes
    Open(plant);
    EXPECT_EQ(program->WindowTitle(), Title("plant.zo1"));

    File().set_changed_flag(true);
    EXPECT_EQ(program->WindowTitle(), Title("*plant.zo1"));

    // VESKAR writes the .sps; the set keeps the name of its .zo1.
    program->Dispatch(kSave);
    EXPECT_EQ(program->WindowTitle(), Title("plant.zo1"));

    File().set_changed_flag(false);
    program->Dispatch(kind().leave_command);
    EXPECT_EQ(program->WindowTitle(), Title("*Untitled"));
}

TEST_P(TitleAndRecent, TheMainWindowIsToldAfterEveryCommandAndLoad) {
    const int before = port.main_window_refreshes;
    program->Dispatch(kind().leave_command);
    EXPECT_EQ(port.main_window_refreshes, before + 1);
    program->OpenFromCommandLine(plant);
    EXPECT_EQ(port.main_window_refreshes, before + 2);
    EXPECT_EQ(program->WindowTitle(), Title("plant.zo1"));
}

TEST_P(TitleAndRecent, AFileThatIsNoDataSetIsUntitled) {
    const std::string text = dir.File("notes.zo1");
    WriteFileBytes(text, "Buy oil\nCall Ann\n");
    program->OpenFromCommandLine(text);
    EXPECT_TRUE(File().untitled_flag());
    EXPECT_NE(program->WindowTitle().find("Untitled" + std::string(kDash)), std::string::npos);
    // Nothing that is no data set is offered again.
    EXPECT_TRUE(port.recent_data_sets.empty());
}

// A set named on the command line that is not there: one line says so, and
// the program stays as it started, untitled, with nothing written.
TEST_P(TitleAndRecent, AMissingSetOnTheCommandLineIsSaidInOneLine) {
    const std::string missing = dir.File("none.zo1");
    program->OpenFromCommandLine(missing);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text, "The data set " + missing + " does not exist.");
    EXPECT_EQ(port.messages[0].caption, "Error");
    EXPECT_EQ(port.messages[0].icon, MessageIcon::kExclamation);
    EXPECT_EQ(program->WindowTitle(), kind().title);
    EXPECT_TRUE(port.recent_data_sets.empty());
    EXPECT_FALSE(std::filesystem::exists(missing + ".lock"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.sps.lock")));
}

// --- The recent data sets ------------------------------------------------------------------

TEST_P(TitleAndRecent, TheLastFourSetsOpenedAreKeptMostRecentFirst) {
    std::map<std::string, std::string> sets;
    for (const char* name : {"a", "b", "c", "d", "e"}) sets[name] = WriteSet(dir, name);
    for (const char* name : {"a", "b", "c", "d", "e", "b"}) Open(sets[name]);
    EXPECT_EQ(port.recent_data_sets,
              (std::vector<std::string>{sets["b"], sets["e"], sets["d"], sets["c"]}));
    EXPECT_EQ(program->RecentDataSets(), port.recent_data_sets);
}

// A set opened by another of its files is one entry, the last name it was
// opened by.
TEST_P(TitleAndRecent, ASetIsKeptOnceWhateverFileOpenedIt) {
    const std::string other = WriteSet(dir, "other");
    port.recent_data_sets = {dir.File("plant.sps"), other, dir.File("plant.ZO1")};
    Open(plant);
    EXPECT_EQ(port.recent_data_sets, (std::vector<std::string>{plant, other}));
}

TEST_P(TitleAndRecent, ASetNamedOnTheCommandLineIsKeptWithItsFullPath) {
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    program->OpenFromCommandLine("./plant.zo1");
    std::filesystem::current_path(here);
    EXPECT_EQ(port.recent_data_sets, std::vector<std::string>{plant});

    // A set whose .zo1 is not there is said by the load and not kept.
    port.recent_data_sets.clear();
    program->OpenFromCommandLine(dir.File("gone.zo1"));
    EXPECT_TRUE(port.recent_data_sets.empty());
}

TEST_P(TitleAndRecent, ARecentSetOpensAsFileOpenWould) {
    const std::string other = WriteSet(dir, "other");
    port.recent_data_sets = {other, plant};
    program->OpenFromCommandLine(plant);
    File().set_changed_flag(true);

    // Cancel at the save question keeps the set and its changes.
    port.Press(kIdCancel);
    program->OpenRecent(other);
    EXPECT_EQ(File().data_set_path(), plant);
    EXPECT_TRUE(File().changed_flag());

    port.Press(kIdNo);
    program->OpenRecent(other);
    EXPECT_EQ(File().data_set_path(), other);
    EXPECT_EQ(program->WindowTitle(), Title("other.zo1"));
    EXPECT_EQ(port.recent_data_sets, (std::vector<std::string>{other, plant}));
    // No file dialog: the entry names the set.
    for (const auto& kind : port.Kinds()) EXPECT_NE(kind, "open-file");
}

TEST_P(TitleAndRecent, ARecentSetHeldByAnotherProgramAsksFirst) {
    FakePort holder_port;
    auto holder = kind().make(holder_port);
    holder->OpenFromCommandLine(plant);

    port.recent_data_sets = {plant};
    port.Press(kIdNo);
    program->OpenRecent(plant);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_NE(port.messages[0].text.find("Open it anyway?"), std::string::npos);
    EXPECT_EQ(File().data_set_path(), "");
    holder->Dispatch(kExit);
}

TEST_P(TitleAndRecent, AMissingRecentSetIsSaidAndTakenOffTheList) {
    const std::string gone = dir.File("gone.zo1");
    port.recent_data_sets = {plant, gone};
    program->OpenFromCommandLine(plant);
    File().set_changed_flag(true);

    program->OpenRecent(gone);
    ASSERT_EQ(port.messages.size(), 1u);
    const Message& m = port.messages[0];
    EXPECT_EQ(m.text, gone + " cannot be found.  It is removed from the list of recent data sets.");
    EXPECT_EQ(m.caption, "Error");
    EXPECT_EQ(m.icon, MessageIcon::kExclamation);
    EXPECT_EQ(m.buttons, MessageButtons::kOk);
    EXPECT_EQ(port.recent_data_sets, std::vector<std::string>{plant});
    // The set held stays, changes and all, without a save question.
    EXPECT_EQ(File().data_set_path(), plant);
    EXPECT_TRUE(File().changed_flag());
}

TEST_P(TitleAndRecent, InHelpModeARecentSetOpensFileOpensHelp) {
    port.recent_data_sets = {plant};
    program->HandleHelpKey(HelpKey::kShiftF1);
    program->OpenRecent(plant);
    ASSERT_EQ(port.Kinds(), std::vector<std::string>{"help"});
    EXPECT_EQ(port.events[0].id, kind().open_help);
    EXPECT_EQ(File().data_set_path(), "");
}

// --- Menu keys and About ---------------------------------------------------------------

// The letter after the '&' of a title, lower case; 0 for none.
char Mnemonic(std::string_view title) {
    const auto at = title.find('&');
    if (at == std::string_view::npos || at + 1 >= title.size()) return 0;
    return static_cast<char>(std::tolower(static_cast<unsigned char>(title[at + 1])));
}

TEST_P(TitleAndRecent, EveryPopupOfTheBarHasItsOwnLetter) {
    std::map<char, std::string> letters;
    std::string last;
    for (const MenuEntry& entry : program->Commands()) {
        const std::string top(entry.menu.substr(0, entry.menu.find('/')));
        if (top == last) continue;
        last = top;
        const char letter = Mnemonic(top);
        ASSERT_NE(letter, 0) << top;
        EXPECT_TRUE(letters.emplace(letter, top).second)
            << top << " and " << letters[letter] << " share " << letter;
    }
}

TEST_P(TitleAndRecent, OpenSaveAndExitHaveTheirKeysAndTheRecentSetsStandBeforeExit) {
    std::map<int, std::string> keys;
    std::vector<int> recent_before;
    for (const MenuEntry& entry : program->Commands()) {
        if (!entry.shortcut.empty()) keys[entry.id] = entry.shortcut;
        if (entry.recent_before) recent_before.push_back(entry.id);
    }
    EXPECT_EQ(keys, (std::map<int, std::string>{
                        {kOpen, "Ctrl+O"}, {kSave, "Ctrl+S"}, {kExit, "Ctrl+Q"}}));
    EXPECT_EQ(recent_before, std::vector<int>{kExit});
}

TEST_P(TitleAndRecent, AboutNamesTheReleaseAndTheTitleWindowsVersion) {
    program->Dispatch(maint::kCmdAbout);
    ASSERT_EQ(port.abouts.size(), 1u);
    EXPECT_EQ(port.abouts[0].version, kind().version);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, TitleAndRecent, ::testing::Values(kZore, kVeskar),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zore
