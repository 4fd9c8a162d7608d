// The save question before a command replaces or leaves unsaved work: every
// such command of both programs, answered Yes, No or Cancel, Yes with a save
// that fails, and Yes then No to the "Saving file " notice, which goes back
// to the work with nothing saved and nothing dropped.
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maintenance/data_set.h"
#include "maintenance/program.h"
#include "maintenance/strings.h"
#include "spare_parts/data_set.h"
#include "spare_parts/program.h"
#include "spare_parts/strings.h"
#include "support/fake_port.h"
#include "support/test_support.h"

namespace zore {
namespace {

using test::FakePort;
using test::TempDir;

// Builds an equipment card in area "Office"; the same helper makes the one card of each written
// data set and the unsaved "Truck" card.
InventoryCard Equipment(const std::string& item, const std::string& code) {
    InventoryCard card;
    card.area = "Office";
    card.item = item;
    card.inventory_code = code;
    return card;
}

// Every spare part made here has part code "P1"; only the inventory code and item differ.
spare::SparePartCard Spare(const std::string& code, const std::string& item) {
    spare::SparePartCard card;
    card.inventory_code = code;
    card.part_code = "P1";
    card.item = item;
    return card;
}

// Works for any container of cards whose item field has str(); true when at least one card's item
// matches exactly, false for an empty container.
template <class Cards>
bool HasItem(const Cards& cards, const std::string& item) {
    return std::any_of(cards.begin(), cards.end(),
                       [&](const auto& card) { return card.item.str() == item; });
}

// Writes a data set with one piece of equipment and, when given, one spare
// part; returns its .zo1.
std::string WriteSet(const TempDir& dir, const std::string& name, const std::string& item,
                     const std::string& spare_item = "") {
    // StartNew comes before the card is added, so the set holds only this one piece of equipment.
    maint::DataSet set;
    set.StartNew();
    set.AddCardSet(Equipment(item, name), {}, {});
    set.set_data_set_path(dir.File(name + ".zo1"));
    // EXPECT_TRUE records a failed write but carries on, so a broken setup shows up here and again
    // as wrong outcomes later.
    EXPECT_TRUE(set.Write().ok());
    if (!spare_item.empty()) {
        spare::DataSet spares;
        spares.AddSparePart(Spare("S-" + name, spare_item));
        // The spare data set gets the same .zo1 path as the equipment set, which ties the
        // spare-part file to that data set.
        spares.set_data_set_path(set.data_set_path());
        EXPECT_TRUE(spares.WriteSparePartFile().ok());
    }
    return set.data_set_path();
}

// A program on the scripted port that opened a data set from disk and holds
// one change not yet saved.
class ChangedProgram {
  public:
    // Virtual destructor because each case owns its subject through a
    // std::unique_ptr<ChangedProgram>.
    virtual ~ChangedProgram() = default;
    virtual Program& program() = 0;
    virtual DataSetFile& file() = 0;
    // The unsaved change is still in memory.
    virtual bool HoldsChange() = 0;
    // The change reached the data set's files.
    virtual bool ChangeOnDisk() = 0;

    // These fields live in the base class, so they are constructed before the derived program
    // members that take port in their initializers.
    FakePort port;
    TempDir dir;
    std::string path;        // the .zo1 opened
    std::string other_path;  // a second data set, for Open
};

class ChangedZore : public ChangedProgram {
  public:
    // Writes "plant" (Copier) and "other" (Lathe), opens plant, then adds a Truck card that is
    // never written, leaving exactly one unsaved change.
    ChangedZore() {
        path = WriteSet(dir, "plant", "Copier");
        other_path = WriteSet(dir, "other", "Lathe");
        zore_.OpenFromCommandLine(path);
        zore_.data().AddCardSet(Equipment("Truck", "T-1"), {}, {});
    }
    Program& program() override { return zore_; }
    DataSetFile& file() override { return zore_.data(); }
    // Reads the program's in-memory inventory, so it sees the change whether or not it was saved.
    bool HoldsChange() override { return HasItem(zore_.data().inventory(), "Truck"); }
    // A fresh DataSet loaded from the opened path shows only what actually reached disk,
    // independent of the program's memory.
    bool ChangeOnDisk() override {
        maint::DataSet reread;
        reread.Load(path);
        return HasItem(reread.inventory(), "Truck");
    }

  private:
    // Built with the base-class port, which already exists because base subobjects are constructed
    // first.
    maint::MaintenanceProgram zore_{port};
};

class ChangedVeskar : public ChangedProgram {
  public:
    // Here both data sets carry a spare part (Bearing, Chain), and the unsaved change is the spare
    // part Belt with code B2.
    ChangedVeskar() {
        path = WriteSet(dir, "plant", "Copier", "Bearing");
        other_path = WriteSet(dir, "other", "Lathe", "Chain");
        veskar_.OpenFromCommandLine(path);
        veskar_.data().AddSparePart(Spare("B2", "Belt"));
    }
    Program& program() override { return veskar_; }
    DataSetFile& file() override { return veskar_.data(); }
    bool HoldsChange() override { return HasItem(veskar_.data().spare_parts(), "Belt"); }
    bool ChangeOnDisk() override {
        spare::DataSet reread;
        reread.Load(path);
        return HasItem(reread.spare_parts(), "Belt");
    }

  private:
    spare::SparePartsProgram veskar_{port};
};

// kClearData has no Veskar prefix but runs on the spare-parts program, as InVeskar shows.
enum class Command {
    kNew,
    kOpen,
    kVeskarOpen,
    kClearData,
    kExit,
    kFrameClose,
    kSiblingStart,
    kVeskarExit,
    kVeskarFrameClose,
    kVeskarRecent,
};
// kYesSaveFails answers Yes to both boxes while the path cannot be written; kYesNoticeNo answers
// Yes to the question, then No to the "Saving file " notice.
enum class Reply { kYes, kNo, kCancel, kYesSaveFails, kYesNoticeNo };

// One row of the table: a command, how it is answered, and the four outcomes expected afterwards.
struct SaveQuestionCase {
    const char* name;
    Command command;
    Reply reply;
    bool follow_up;  // the command went on: data replaced, open dialog, closed, sibling started
    bool saved;      // the change reached the files
    bool kept;       // the change is still held
    bool changed;    // changed_flag afterwards
};

// Lets gtest print a failing parameter by its case name.
void PrintTo(const SaveQuestionCase& c, std::ostream* os) {
    *os << c.name;
}

// Chooses the program for a command: these five run on the spare-parts program, every other
// command on the maintenance program.
bool InVeskar(Command command) {
    return command == Command::kVeskarOpen || command == Command::kClearData ||
           command == Command::kVeskarExit || command == Command::kVeskarFrameClose ||
           command == Command::kVeskarRecent;
}

std::unique_ptr<ChangedProgram> ProgramFor(Command command) {
    if (InVeskar(command)) return std::make_unique<ChangedVeskar>();
    return std::make_unique<ChangedZore>();
}

// The question each command asks.
int QuestionOf(Command command) {
    // Only starting the sibling program asks the switch question; every other command, in either
    // program, asks kDataChanged.
    if (command == Command::kSiblingStart) return maint::kDataChangedBeforeSwitch;
    if (InVeskar(command)) return kDataChanged;
    return kDataChanged;
}

// Runs the command; true when what follows the question happened.
bool RunCommand(ChangedProgram& subject, Command command) {
    Program& program = subject.program();
    // True when the port recorded at least one event of the given kind, such as "open-file",
    // "close" or "start".
    auto shown = [&](const char* kind) {
        const auto kinds = subject.port.Kinds();
        return std::count(kinds.begin(), kinds.end(), kind) > 0;
    };
    switch (command) {
        // New has no dialog of its own, so going on means the Truck card is no longer held.
        case Command::kNew:
            program.Dispatch(maint::kCmdNew);
            return !subject.HoldsChange();
        // Open goes on by showing the file dialog; the dialog's answer is scripted by the test.
        case Command::kOpen:
            program.Dispatch(maint::kCmdOpen);
            return shown("open-file");
        case Command::kVeskarOpen:
            program.Dispatch(spare::kCmdOpen);
            return shown("open-file");
        case Command::kClearData:
            program.Dispatch(spare::kCmdClearData);
            return !subject.HoldsChange();
        case Command::kExit:
            program.Dispatch(maint::kCmdExit);
            return shown("close");
        // A frame close reports through CloseRequested's return value rather than a port event.
        case Command::kFrameClose:
            return program.CloseRequested();
        // The maintenance program's spare-parts command asks its own question, then records a
        // "start" event on the port.
        case Command::kSiblingStart:
            program.Dispatch(maint::kCmdSpareParts);
            return shown("start");
        case Command::kVeskarExit:
            program.Dispatch(spare::kCmdExit);
            return shown("close");
        case Command::kVeskarFrameClose:
            return program.CloseRequested();
        // Opening a recent file replaces the data, so going on means the Belt change has left
        // memory.
        case Command::kVeskarRecent:
            program.OpenRecent(subject.other_path);
            return !subject.HoldsChange();
    }
    // Reached only for a value outside the enum.
    return false;
}

class SaveQuestionTest : public ::testing::TestWithParam<SaveQuestionCase> {};

TEST_P(SaveQuestionTest, CommandGoesOnOnlyAsAnswered) {
    const SaveQuestionCase& c = GetParam();
    std::unique_ptr<ChangedProgram> subject = ProgramFor(c.command);
    ChangedProgram& s = *subject;
    // yes covers kYes, kYesSaveFails and kYesNoticeNo, the three replies that lead on to the
    // notice.
    const bool yes = c.reply != Reply::kNo && c.reply != Reply::kCancel;
    // The save path moves into a gone/ directory that the test never creates, so the save is
    // expected to fail; path_before is taken afterwards and so holds this path.
    if (c.reply == Reply::kYesSaveFails) s.file().set_data_set_path(s.dir.File("gone/plant.zo1"));
    const std::string path_before = s.file().data_set_path();

    // Replies are queued before the command runs; the port hands them to the boxes in the order
    // they appear, this first one to the save question.
    s.port.Press(yes ? kIdYes : c.reply == Reply::kNo ? kIdNo : kIdCancel);
    // The notice appears only after Yes, so No and Cancel queue a single press.
    if (yes) s.port.Press(c.reply == Reply::kYesNoticeNo ? kIdNo : kIdYes);  // "Saving file "
    const bool opens = c.command == Command::kOpen || c.command == Command::kVeskarOpen;
    // A file is chosen only when the dialog is expected; with Cancel, a failed save or No to the
    // notice it never appears.
    if (opens && c.follow_up) s.port.ChooseFile(s.other_path);

    // For ExitYes the change is saved yet still held and the flag is cleared (T,T,T,F); for NewYes
    // it is saved and dropped, but changed_flag stays set.
    EXPECT_EQ(RunCommand(s, c.command), c.follow_up);
    EXPECT_EQ(s.ChangeOnDisk(), c.saved);
    EXPECT_EQ(s.HoldsChange(), c.kept);
    EXPECT_EQ(s.file().changed_flag(), c.changed);
    // A command that stopped must leave the data set's path and titled state exactly as they were.
    if (!c.follow_up) {
        EXPECT_EQ(s.file().data_set_path(), path_before);
        EXPECT_FALSE(s.file().untitled_flag());
    }

    const std::vector<Message>& shown = s.port.messages;
    // ASSERT stops the test before shown[0] could index an empty list.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].string_id, QuestionOf(c.command));
    EXPECT_EQ(shown[0].buttons, MessageButtons::kYesNoCancel);
    // One box for No or Cancel, two for Yes or No to the notice (question plus notice), three when
    // the save fails (plus the error), as in NewSaveFails.
    const std::size_t boxes = !yes ? 1 : c.reply == Reply::kYesSaveFails ? 3 : 2;
    ASSERT_EQ(shown.size(), boxes);
    // The save question's Enter keeps the work.
    EXPECT_EQ(shown[0].default_button, 0);
    if (yes) {
        // rfind with position 0 is a starts-with test; the text is streamed so a failure shows it.
        EXPECT_EQ(shown[1].text.rfind("Saving file ", 0), 0u) << shown[1].text;
        EXPECT_EQ(shown[1].buttons, MessageButtons::kYesNo);
        // The same question with the same icon in both programs.
        EXPECT_EQ(shown[1].icon, MessageIcon::kQuestion);
    }
    if (c.reply == Reply::kYesSaveFails) {
        EXPECT_EQ(shown[2].caption, "Application error");
        // The error text begins with the fixed message, a newline, then the path of the gone/
        // directory.
        EXPECT_EQ(shown[2].text.rfind("Error saving file.\n" + s.dir.File("gone/"), 0), 0u)
            << shown[2].text;
    }
}

// One-letter aliases keep each table row on one line.
constexpr bool T = true;
constexpr bool F = false;

// Each case name becomes the test's suffix, so names must be unique and valid in test names; the
// first seven commands take all four replies, while the Veskar exit, frame-close and recent
// commands take only some, and every command is run with No to the notice.
INSTANTIATE_TEST_SUITE_P(
    EveryCommand, SaveQuestionTest,
    ::testing::Values(
        // name, command, reply, follow_up, saved, kept, changed
        SaveQuestionCase{"NewYes", Command::kNew, Reply::kYes, T, T, F, T},
        SaveQuestionCase{"NewNo", Command::kNew, Reply::kNo, T, F, F, T},
        SaveQuestionCase{"NewCancel", Command::kNew, Reply::kCancel, F, F, T, T},
        SaveQuestionCase{"NewSaveFails", Command::kNew, Reply::kYesSaveFails, F, F, T, T},
        SaveQuestionCase{"OpenYes", Command::kOpen, Reply::kYes, T, T, F, F},
        SaveQuestionCase{"OpenNo", Command::kOpen, Reply::kNo, T, F, F, F},
        SaveQuestionCase{"OpenCancel", Command::kOpen, Reply::kCancel, F, F, T, T},
        SaveQuestionCase{"OpenSaveFails", Command::kOpen, Reply::kYesSaveFails, F, F, T, T},
        SaveQuestionCase{"VeskarOpenYes", Command::kVeskarOpen, Reply::kYes, T, T, F, F},
        SaveQuestionCase{"VeskarOpenNo", Command::kVeskarOpen, Reply::kNo, T, F, F, F},
        SaveQuestionCase{"VeskarOpenCancel", Command::kVeskarOpen, Reply::kCancel, F, F, T, T},
        SaveQuestionCase{"VeskarOpenSaveFails", Command::kVeskarOpen, Reply::kYesSaveFails, F, F, T,
                         T},
        SaveQuestionCase{"ClearDataYes", Command::kClearData, Reply::kYes, T, T, F, T},
        SaveQuestionCase{"ClearDataNo", Command::kClearData, Reply::kNo, T, F, F, T},
        SaveQuestionCase{"ClearDataCancel", Command::kClearData, Reply::kCancel, F, F, T, T},
        SaveQuestionCase{"ClearDataSaveFails", Command::kClearData, Reply::kYesSaveFails, F, F, T,
                         T},
        SaveQuestionCase{"ExitYes", Command::kExit, Reply::kYes, T, T, T, F},
        SaveQuestionCase{"ExitNo", Command::kExit, Reply::kNo, T, F, T, T},
        SaveQuestionCase{"ExitCancel", Command::kExit, Reply::kCancel, F, F, T, T},
        SaveQuestionCase{"ExitSaveFails", Command::kExit, Reply::kYesSaveFails, F, F, T, T},
        SaveQuestionCase{"FrameCloseYes", Command::kFrameClose, Reply::kYes, T, T, T, F},
        SaveQuestionCase{"FrameCloseNo", Command::kFrameClose, Reply::kNo, T, F, T, T},
        SaveQuestionCase{"FrameCloseCancel", Command::kFrameClose, Reply::kCancel, F, F, T, T},
        SaveQuestionCase{"FrameCloseSaveFails", Command::kFrameClose, Reply::kYesSaveFails, F, F, T,
                         T},
        SaveQuestionCase{"SiblingYes", Command::kSiblingStart, Reply::kYes, T, T, T, F},
        SaveQuestionCase{"SiblingNo", Command::kSiblingStart, Reply::kNo, T, F, T, T},
        SaveQuestionCase{"SiblingCancel", Command::kSiblingStart, Reply::kCancel, F, F, T, T},
        SaveQuestionCase{"SiblingSaveFails", Command::kSiblingStart, Reply::kYesSaveFails, F, F, T,
                         T},
        SaveQuestionCase{"VeskarExitYes", Command::kVeskarExit, Reply::kYes, T, T, T, F},
        SaveQuestionCase{"VeskarFrameCloseNo", Command::kVeskarFrameClose, Reply::kNo, T, F, T, T},
        SaveQuestionCase{"VeskarRecentCancel", Command::kVeskarRecent, Reply::kCancel, F, F, T, T},
        SaveQuestionCase{"VeskarRecentYes", Command::kVeskarRecent, Reply::kYes, T, T, F, F},
        // No to "Saving file ": back to the work, whoever asked.
        SaveQuestionCase{"NewNoticeNo", Command::kNew, Reply::kYesNoticeNo, F, F, T, T},
        SaveQuestionCase{"OpenNoticeNo", Command::kOpen, Reply::kYesNoticeNo, F, F, T, T},
        SaveQuestionCase{"VeskarOpenNoticeNo", Command::kVeskarOpen, Reply::kYesNoticeNo, F, F, T,
                         T},
        SaveQuestionCase{"ClearDataNoticeNo", Command::kClearData, Reply::kYesNoticeNo, F, F, T, T},
        SaveQuestionCase{"ExitNoticeNo", Command::kExit, Reply::kYesNoticeNo, F, F, T, T},
        SaveQuestionCase{"FrameCloseNoticeNo", Command::kFrameClose, Reply::kYesNoticeNo, F, F, T,
                         T},
        SaveQuestionCase{"SiblingNoticeNo", Command::kSiblingStart, Reply::kYesNoticeNo, F, F, T,
                         T},
        SaveQuestionCase{"VeskarExitNoticeNo", Command::kVeskarExit, Reply::kYesNoticeNo, F, F, T,
                         T},
        SaveQuestionCase{"VeskarFrameCloseNoticeNo", Command::kVeskarFrameClose,
                         Reply::kYesNoticeNo, F, F, T, T},
        SaveQuestionCase{"VeskarRecentNoticeNo", Command::kVeskarRecent, Reply::kYesNoticeNo, F, F,
                         T, T}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zore
