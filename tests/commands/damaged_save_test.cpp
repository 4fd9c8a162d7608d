// Saving after a load that found damage, in both programs: a file that did
// not read cleanly is kept beside it as "<file>.damaged" before the first
// save replaces it; a .zo1 that is no data set is never written over; and
// zore's Save as takes the spare parts along.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "commands/maintenance_fixture.h"
#include "commands/spare_fixture.h"
#include "common/files/files.h"
#include "common/program/damaged_files.h"

namespace zore {
namespace {

using test::FakePort;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The box after a save that kept copies, naming them in order.
void ExpectKeptCopies(const FakePort& port, const std::vector<std::string>& copies) {
    // Only boxes captioned "Information" are counted, so the error box of a failed save, shown
    // through the same port, does not disturb this check.
    std::vector<const Message*> boxes;
    for (const Message& m : port.messages)
        if (m.caption == "Information") boxes.push_back(&m);
    if (copies.empty()) {
        // When no copies are expected, any Information box fails. The streamed text is only
        // evaluated when the expectation fails, so front() is never reached on an empty list.
        EXPECT_TRUE(boxes.empty()) << boxes.front()->text;
        return;
    }
    // One box names every copy: two damaged files give one box with two paths, not two boxes.
    ASSERT_EQ(boxes.size(), 1u);
    // The expected text is the heading followed by one path per line, in the order given. For
    // example, {a, b} gives "...kept as:\na\nb".
    std::string text = "The files that did not read completely were kept as:";
    for (const auto& c : copies) text += "\n" + c;
    EXPECT_EQ(boxes[0]->text, text);
    EXPECT_EQ(boxes[0]->icon, MessageIcon::kInformation);
    EXPECT_EQ(boxes[0]->buttons, MessageButtons::kOk);
}

// A maintenance set of three card sets on disk; returns its .zo1.
std::string WriteMaintenanceSet(const TempDir& dir, const std::string& name = "plant") {
    // A fresh set with three card sets in the area "Office", items "Item C-1" to "Item C-3", is
    // written so that every file of the set exists before a test damages one.
    maint::DataSet set;
    set.StartNew();
    for (const char* code : {"C-1", "C-2", "C-3"})
        maint::testing::AddSet(set, "Office", std::string("Item ") + code, code);
    // The path is set before Write, and the other files (plant.zo2 and so on in the tests) are
    // named after it. The default name "plant" is what the tests expect; "other" keeps a second
    // set apart.
    set.set_data_set_path(dir.File(name + ".zo1"));
    EXPECT_TRUE(set.Write().ok());
    return set.data_set_path();
}

// Damage done to a file of a set on disk.
using Damage = std::function<void(const std::string& path)>;

// Keeps the first size/2 bytes: a 101-byte file keeps 50.
void CutToHalf(const std::string& path) {
    std::string bytes = ReadFileBytes(path);
    WriteFileBytes(path, bytes.substr(0, bytes.size() / 2));
}
// Keeps only the first two bytes, so the file ends right after its leading word.
void CutAfterTypeWord(const std::string& path) {
    WriteFileBytes(path, ReadFileBytes(path).substr(0, 2));
}
// Replaces the first two bytes with a fixed value and leaves the length unchanged. It is used only
// on the .zo4 written by WriteMaintenanceSet.
void ForeignTypeWord(const std::string& path) {
    std::string bytes = ReadFileBytes(path);
    bytes[0] = '\x77';
    bytes[1] = '\x77';
    WriteFileBytes(path, bytes);
}

// --- zore: the four files ---------------------------------------------------------

struct DamagedCase {
    const char* name;
    std::vector<std::string> damaged;  // extensions of the damaged files
    // Applied in turn to each file listed in `damaged`.
    Damage damage;
};
// gtest prints a parameter through PrintTo in failure messages; only the name is printed, not the
// std::function.
void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

// Members are built in declaration order, so `port` exists before `program` is constructed on it.
class MaintDamagedFixture : public ::testing::Test {
  protected:
    TempDir dir;
    FakePort port;
    maint::MaintenanceProgram program{port};

    // Opening a damaged set must show exactly one box, the damage report. Clearing messages and
    // events then leaves only what the save produces for the checks that follow. A failed ASSERT
    // returns only from this helper.
    void Open(const std::string& zo1) {
        program.OpenFromCommandLine(zo1);
        ASSERT_EQ(port.messages.size(), 1u) << "the load reports the damage";
        port.messages.clear();
        port.events.clear();
    }
};

// The fixture's members are shared by the parameterised test through this class.
class MaintDamagedSave : public MaintDamagedFixture,
                         public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(MaintDamagedSave, TheFirstSaveKeepsTheOldBytesOfEachDamagedFile) {
    const DamagedCase& c = GetParam();
    const std::string zo1 = WriteMaintenanceSet(dir);
    // The bytes are read after the damage, since those are what the ".damaged" copy must hold.
    std::vector<std::string> old_bytes;
    for (const auto& ext : c.damaged) {
        c.damage(dir.File("plant" + ext));
        old_bytes.push_back(ReadFileBytes(dir.File("plant" + ext)));
    }
    Open(zo1);
    // A damaged but readable set stays titled, so Save writes in place instead of going through
    // Save as.
    EXPECT_FALSE(program.data().untitled_flag());
    // A new card set gives the save a change to write.
    maint::testing::AddSet(program.data(), "Field", "Truck", "T-1");
    program.Dispatch(maint::kCmdSave);

    std::vector<std::string> copies;
    for (std::size_t i = 0; i < c.damaged.size(); ++i) {
        // Each copy is the damaged file's name plus ".damaged", and it holds the damaged bytes
        // from before the save.
        const std::string copy = dir.File("plant" + c.damaged[i] + ".damaged");
        EXPECT_EQ(ReadFileBytes(copy), old_bytes[i]) << copy;
        copies.push_back(copy);
    }
    // The paths are expected in the order of `c.damaged`, e.g. ".zo2" before ".zo4".
    ExpectKeptCopies(port, copies);
    EXPECT_FALSE(program.data().changed_flag());
    // The set itself now reads cleanly, with what could be read and the new set.
    maint::DataSet reread;
    // After the save the set loads with no error, and the card set added before the save is last
    // in the inventory.
    EXPECT_TRUE(reread.Load(zo1).ok());
    EXPECT_EQ(reread.inventory()[reread.inventory().size() - 1].inventory_code, "T-1");
    // Only the damaged files have copies.
    std::size_t kept = 0;
    // Counts every name that contains ".damaged". It must equal the number of damaged files, so no
    // undamaged file gets a copy.
    for (const auto& f : dir.FileNames()) kept += f.find(".damaged") != std::string::npos;
    EXPECT_EQ(kept, c.damaged.size());
}

// Each case becomes one test named after its `name`. The last case damages two files and expects
// both in one box.
INSTANTIATE_TEST_SUITE_P(
    Files, MaintDamagedSave,
    ::testing::Values(DamagedCase{"CutZo2", {".zo2"}, CutToHalf},
                      DamagedCase{"CutZo3", {".zo3"}, CutToHalf},
                      DamagedCase{"ForeignRecordInZo4", {".zo4"}, ForeignTypeWord},
                      // An area list cut right after its type word is still a
                      // data set: it is saved to, with its copy kept.
                      DamagedCase{"Zo1CutAfterItsTypeWord", {".zo1"}, CutAfterTypeWord},
                      DamagedCase{"CutZo2AndZo4InOneBox", {".zo2", ".zo4"}, CutToHalf}),
    [](const auto& info) { return std::string(info.param.name); });

using MaintDamagedSaveSteps = MaintDamagedFixture;

// ".damaged" and ".damaged.1" are already taken, so the copy goes to ".damaged.2" and the two
// older files keep their contents.
TEST_F(MaintDamagedSaveSteps, TakenCopyNamesAreNumberedAndLeftAlone) {
    const std::string zo1 = WriteMaintenanceSet(dir);
    CutToHalf(dir.File("plant.zo2"));
    const std::string old_zo2 = ReadFileBytes(dir.File("plant.zo2"));
    WriteFileBytes(dir.File("plant.zo2.damaged"), "first");
    WriteFileBytes(dir.File("plant.zo2.damaged.1"), "second");
    Open(zo1);
    program.Dispatch(maint::kCmdSave);
    EXPECT_EQ(ReadFileBytes(dir.File("plant.zo2.damaged")), "first");
    EXPECT_EQ(ReadFileBytes(dir.File("plant.zo2.damaged.1")), "second");
    EXPECT_EQ(ReadFileBytes(dir.File("plant.zo2.damaged.2")), old_zo2);
    ExpectKeptCopies(port, {dir.File("plant.zo2.damaged.2")});
}

// A failed save must not use up the one save that keeps copies, and a copy made before the failure
// is not made again.
TEST_F(MaintDamagedSaveSteps, OnlyTheFirstSuccessfulSaveKeepsCopiesAndAFailedOneKeepsItsCopy) {
    const std::string zo1 = WriteMaintenanceSet(dir);
    CutToHalf(dir.File("plant.zo2"));
    const std::string old_zo2 = ReadFileBytes(dir.File("plant.zo2"));
    Open(zo1);
    // A write-protected .zo3 makes the save fail: the copy made before it
    // stays, and the damaged file is still there as it was.
    ASSERT_EQ(::chmod(dir.File("plant.zo3").c_str(), 0444), 0);
    // The read-only .zo3 makes this save fail after the .zo2 copy has been made.
    program.Dispatch(maint::kCmdSave);
    // The one message is the failure report, not a box of kept copies.
    EXPECT_EQ(port.messages.size(), 1u);
    ExpectKeptCopies(port, {});
    EXPECT_EQ(ReadFileBytes(dir.File("plant.zo2")), old_zo2);
    EXPECT_EQ(ReadFileBytes(dir.File("plant.zo2.damaged")), old_zo2);

    // The next save succeeds without a second copy and names the one made.
    ASSERT_EQ(::chmod(dir.File("plant.zo3").c_str(), 0644), 0);
    port.messages.clear();
    // With write access restored, this save succeeds and reports the copy made by the failed save
    // instead of making ".damaged.1".
    program.Dispatch(maint::kCmdSave);
    ExpectKeptCopies(port, {dir.File("plant.zo2.damaged")});
    EXPECT_FALSE(FileExists(dir.File("plant.zo2.damaged.1")));

    // Later saves keep nothing: the file they replace is the one just written.
    port.messages.clear();
    // The files replaced now are the ones written by the previous save, so no box appears and
    // nothing is copied.
    program.Dispatch(maint::kCmdSave);
    EXPECT_TRUE(port.messages.empty());
    EXPECT_FALSE(FileExists(dir.File("plant.zo2.damaged.1")));
}

// A removed .zo3 is reported at load (Open asserts one box), but there is no old content to keep.
// The save recreates .zo3 and adds no ".damaged" file.
TEST_F(MaintDamagedSaveSteps, AMissingFileHasNothingToKeep) {
    const std::string zo1 = WriteMaintenanceSet(dir);
    std::filesystem::remove(dir.File("plant.zo3"));
    Open(zo1);
    program.Dispatch(maint::kCmdSave);
    EXPECT_TRUE(port.messages.empty());
    EXPECT_EQ(dir.FileNames(), (std::vector<std::string>{"plant.zo1", "plant.zo1.lock", "plant.zo2",
                                                         "plant.zo3", "plant.zo4", "plant.zoh"}));
}

// Save as writes under copy.zo1 and replaces nothing of plant, so the damaged plant.zo2 stays as
// it is, with no copy and no box.
TEST_F(MaintDamagedSaveSteps, SaveAsToAnotherNameLeavesTheDamagedFileAndKeepsNoCopy) {
    const std::string zo1 = WriteMaintenanceSet(dir);
    CutToHalf(dir.File("plant.zo2"));
    const std::string old_zo2 = ReadFileBytes(dir.File("plant.zo2"));
    Open(zo1);
    port.ChooseFile(dir.File("copy.zo1"));
    program.Dispatch(maint::kCmdSaveAs);
    EXPECT_TRUE(port.messages.empty());
    EXPECT_EQ(ReadFileBytes(dir.File("plant.zo2")), old_zo2);
    EXPECT_FALSE(FileExists(dir.File("plant.zo2.damaged")));
}

// --- A .zo1 that is no data set -------------------------------------------------------

struct ForeignFileCase {
    const char* name;
    // The generator receives the folder so it can write files there first; the test removes them
    // before writing notes.txt.
    std::function<std::string(const TempDir&)> bytes;  // of notes.txt
};
void PrintTo(const ForeignFileCase& c, std::ostream* os) {
    *os << c.name;
}

class NotADataSet : public ::testing::TestWithParam<ForeignFileCase> {
  protected:
    TempDir dir;
    FakePort port;
};

TEST_P(NotADataSet, SaveGoesThroughSaveAsAndNothingIsWritten) {
    const std::string notes = dir.File("notes.txt");
    // The bytes are computed before the cleanup, because a generator may have written a whole set
    // into the folder.
    const std::string bytes = GetParam().bytes(dir);
    // Empties the folder so that notes.txt is the only file, whatever the generator wrote.
    for (const auto& f : dir.FileNames()) std::filesystem::remove(dir.File(f));
    WriteFileBytes(notes, bytes);

    // zore opens the file as untitled, so Save has to ask for a name. Cancelling that dialog must
    // leave the file untouched.
    maint::MaintenanceProgram zore(port);
    zore.OpenFromCommandLine(notes);
    EXPECT_TRUE(zore.data().untitled_flag());
    // nullopt cancels the file dialog.
    port.ChooseFile(std::nullopt);
    zore.Dispatch(maint::kCmdSave);

    // VESKAR is checked the same way through the same port.
    spare::SparePartsProgram veskar(port);
    veskar.OpenFromCommandLine(notes);
    EXPECT_TRUE(veskar.data().untitled_flag());
    port.ChooseFile(std::nullopt);
    veskar.Dispatch(spare::kCmdSave);

    // For each program: one box from the load, then one save dialog and no write.
    EXPECT_EQ(port.Kinds(),
              (std::vector<std::string>{"message", "save-file", "message", "save-file"}));
    // All scripted answers have been used, so neither program asked anything more.
    EXPECT_TRUE(port.ScriptDone());
    EXPECT_EQ(ReadFileBytes(notes), bytes);
    // Not even a lock file is left beside notes.txt.
    EXPECT_EQ(dir.FileNames(), std::vector<std::string>{"notes.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Contents, NotADataSet,
    ::testing::Values(
        ForeignFileCase{"Text", [](const TempDir&) { return std::string("Buy oil\nCall Ann\n"); }},
        ForeignFileCase{"Empty", [](const TempDir&) { return std::string(); }},
        ForeignFileCase{"AbsentRecord",
                        [](const TempDir&) {
                            // Four fixed bytes that the load is expected to reject.
                            return test::Bytes({0x00, 0x00, 0x05, 0x00});
                        }},
        ForeignFileCase{"InventoryFileUnderTheName",
                        [](const TempDir& d) {
                            // A real inventory file of another set, copied in under the name
                            // notes.txt.
                            WriteMaintenanceSet(d, "other");
                            return ReadFileBytes(d.File("other.zo2"));
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

// Choosing the file explicitly in Save as still saves over it, but its old bytes are first kept as
// "notes.txt.damaged" and named in the box.
TEST(NotADataSetSavedOver, TheUserCanStillChooseItAndItsBytesAreKept) {
    TempDir dir;
    FakePort port;
    const std::string notes = dir.File("notes.txt");
    WriteFileBytes(notes, "Buy oil\n");
    maint::MaintenanceProgram zore(port);
    zore.OpenFromCommandLine(notes);
    port.messages.clear();
    // Yes answers the box that follows the file choice.
    port.ChooseFile(notes).Press(kIdYes);
    zore.Dispatch(maint::kCmdSave);
    EXPECT_EQ(ReadFileBytes(notes + ".damaged"), "Buy oil\n");
    ExpectKeptCopies(port, {notes + ".damaged"});
}

// A missing set opens nothing; saved under its name, it is a new set like
// any other, with nothing kept as damaged.
TEST(MissingAreaFile, IsNoForeignFileAndKeepsItsName) {
    // A .zo1 that does not exist is no foreign file: after New, saving under that name keeps it
    // titled and shows no box.
    TempDir dir;
    FakePort port;
    maint::MaintenanceProgram zore(port);
    zore.OpenFromCommandLine(dir.File("new.zo1"));
    zore.Dispatch(maint::kCmdNew);
    port.messages.clear();
    port.ChooseFile(dir.File("new.zo1"));
    zore.Dispatch(maint::kCmdSave);
    EXPECT_FALSE(zore.data().untitled_flag());
    EXPECT_TRUE(port.messages.empty());
    // The save writes the lock and .zo1 to .zo4, and no ".damaged" copy.
    EXPECT_EQ(dir.FileNames(), (std::vector<std::string>{"new.zo1", "new.zo1.lock", "new.zo2",
                                                         "new.zo3", "new.zo4"}));
}

// --- zore's Save as, the spare parts and the sheet register ----------------------------

struct SpareAlongCase {
    const char* name;
    bool untitled;                   // File New before Save as
    std::optional<std::string> old;  // plant.sps
    // Written at the new name before Save as, so the test can check that it is left alone.
    std::optional<std::string> at;   // copy.sps before the save
    // The expected contents of copy<ext> after the save; nullopt means the file must not exist.
    std::optional<std::string> expected;
};
void PrintTo(const SpareAlongCase& c, std::ostream* os) {
    *os << c.name;
}

// The .sps and the job sheets' register .zos go along alike.
class SaveAsTakesSpareParts
    : public ::testing::TestWithParam<std::tuple<SpareAlongCase, std::string>> {};

TEST_P(SaveAsTakesSpareParts, CopiesTheSparePartFileOnlyWhereTheNewNameHasNone) {
    // Each test gets one case and one extension, ".sps" or ".zos".
    const auto& [c, ext] = GetParam();
    TempDir dir;
    FakePort port;
    const std::string zo1 = WriteMaintenanceSet(dir);
    if (c.old) WriteFileBytes(dir.File("plant" + ext), *c.old);
    if (c.at) WriteFileBytes(dir.File("copy" + ext), *c.at);
    maint::MaintenanceProgram zore(port);
    zore.OpenFromCommandLine(zo1);
    // New makes the set untitled, so the Save as that follows has no old name whose files could go
    // along.
    if (c.untitled) zore.Dispatch(maint::kCmdNew);
    port.ChooseFile(dir.File("copy.zo1"));
    // A .sps or .zos alone at the new name is not replaced: no overwrite question.
    zore.Dispatch(maint::kCmdSaveAs);
    // Only the scripted file choice was used, so no overwrite question was asked about an existing
    // file at the new name.
    EXPECT_TRUE(port.ScriptDone());
    EXPECT_FALSE(zore.data().changed_flag());
    if (c.expected) {
        EXPECT_EQ(ReadFileBytes(dir.File("copy" + ext)), *c.expected);
    } else {
        EXPECT_FALSE(FileExists(dir.File("copy" + ext)));
    }
    // The file at the old name is never changed by being copied.
    if (c.old) {
        EXPECT_EQ(ReadFileBytes(dir.File("plant" + ext)), *c.old);
    }
}

// Combine gives 4 cases times 2 extensions, i.e. 8 tests.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAsTakesSpareParts,
    ::testing::Combine(::testing::Values(
                           // The bytes go as they are, whether they read as spare parts or not.
                           SpareAlongCase{"Copied", false, "spare bytes \x01\x02", std::nullopt,
                                          "spare bytes \x01\x02"},
                           SpareAlongCase{"ExistingOneAtTheNewNameStays", false, "old parts",
                                          "their parts", "their parts"},
                           SpareAlongCase{"NoneAtTheOldNameNoneCreated", false, std::nullopt,
                                          std::nullopt, std::nullopt},
                           SpareAlongCase{"ANewSetTakesNone", true, "old parts", std::nullopt,
                                          std::nullopt}),
                       ::testing::Values(".sps", ".zos")),
    [](const auto& info) {
        // The name joins the case name and the extension without its dot, e.g. "Copied_sps".
        return std::get<0>(info.param).name + std::string("_") + std::get<1>(info.param).substr(1);
    });

// zore's Save as must carry the .sps along so that VESKAR, opening copy.zo1, finds the same part
// with no error box.
TEST(SaveAsTakesSparePartsAlong, VeskarOpensTheNewSetWithItsParts) {
    TempDir dir;
    FakePort port;
    const std::string zo1 =
        spare::test::WriteDataSet(dir, "plant", {spare::test::Equipment("Office", "Pump", "A1")},
                                  {spare::test::Spare("A1", "Bearing")});
    maint::MaintenanceProgram zore(port);
    zore.OpenFromCommandLine(zo1);
    port.ChooseFile(dir.File("copy.zo1"));
    zore.Dispatch(maint::kCmdSaveAs);
    spare::SparePartsProgram veskar(port);
    veskar.OpenFromCommandLine(dir.File("copy.zo1"));
    ASSERT_EQ(veskar.data().spare_parts().size(), 1u);
    EXPECT_EQ(veskar.data().spare_parts()[0].item, "Bearing");
    EXPECT_TRUE(port.messages.empty());
}

// --- VESKAR: the .sps it writes ---------------------------------------------------------

struct SpareDamagedCase {
    const char* name;
    const char* file;  // damaged
    // The existing comment holds: only a damaged .sps is replaced by VESKAR's save, so only it
    // gets a copy.
    bool copy_kept;    // VESKAR replaces only its .sps
};
void PrintTo(const SpareDamagedCase& c, std::ostream* os) {
    *os << c.name;
}

class VeskarDamagedSave : public ::testing::TestWithParam<SpareDamagedCase> {};

TEST_P(VeskarDamagedSave, KeepsTheOldSparePartFileOnly) {
    const SpareDamagedCase& c = GetParam();
    TempDir dir;
    FakePort port;
    // Two parts are written so that halving the file still leaves a damaged but readable set.
    const std::string zo1 = spare::test::WriteDataSet(
        dir, "plant", {spare::test::Equipment("Office", "Pump", "A1")},
        {spare::test::Spare("A1", "Bearing"), spare::test::Spare("A1", "Seal")});
    const std::string damaged = dir.File(c.file);
    CutToHalf(damaged);
    const std::string old_bytes = ReadFileBytes(damaged);
    spare::SparePartsProgram veskar(port);
    veskar.OpenFromCommandLine(zo1);
    // The load reports the damage in one box, which is cleared so that only the save's boxes are
    // checked.
    ASSERT_EQ(port.messages.size(), 1u);
    port.messages.clear();
    veskar.Dispatch(spare::kCmdSave);
    // A damaged .zo2 is not written by VESKAR, so it keeps its damaged bytes and no copy is made.
    if (c.copy_kept) {
        EXPECT_EQ(ReadFileBytes(damaged + ".damaged"), old_bytes);
        ExpectKeptCopies(port, {damaged + ".damaged"});
    } else {
        EXPECT_EQ(ReadFileBytes(damaged), old_bytes);
        EXPECT_FALSE(FileExists(damaged + ".damaged"));
        ExpectKeptCopies(port, {});
    }
    port.messages.clear();
    // A second save keeps nothing more in either case.
    veskar.Dispatch(spare::kCmdSave);
    EXPECT_TRUE(port.messages.empty());
    EXPECT_FALSE(FileExists(damaged + ".damaged.1"));
}

INSTANTIATE_TEST_SUITE_P(Files, VeskarDamagedSave,
                         ::testing::Values(SpareDamagedCase{"CutSps", "plant.sps", true},
                                           SpareDamagedCase{"CutZo2", "plant.zo2", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zore
