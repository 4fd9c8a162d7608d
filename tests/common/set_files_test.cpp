// Which names belong to a data set: its data files and the files kept beside
// them, in any letter case, reached by name, through a link or as a hard link.
#include "common/program/set_files.h"

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zore {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFileBytes;

// Each name pairs with the kind FileOfSet must report, or with nullopt when it lies outside the
// set; names that only start like the set, such as "plantation.zo1" or "plant.zo10", or that put
// something before it, such as "x.plant.zo1", must not match.
TEST(SetFilesTest, NamesOfTheSetAndOfWhatIsKeptBesideItAreKnownInAnyLetterCase) {
    const struct {
        const char* name;
        std::optional<SetFileKind> kind;
    } cases[] = {
        {"plant.zo1", SetFileKind::kDataFile},
        {"plant.zo3", SetFileKind::kDataFile},
        {"PLANT.ZO4", SetFileKind::kDataFile},
        {"Plant.Sps", SetFileKind::kDataFile},
        {"plant.zoh", SetFileKind::kHistory},
        {"PLANT.ZOH", SetFileKind::kHistory},
        {"plant.saving", SetFileKind::kSaveRecord},
        {"plant.zo1.lock", SetFileKind::kLock},
        {"plant.sps.lock", SetFileKind::kLock},
        {"plant.zo1.lock.host.4711.new", SetFileKind::kLock},
        {"PLANT.ZO1.LOCK", SetFileKind::kLock},
        {"plant.zo3.damaged", SetFileKind::kDamagedCopy},
        {"plant.zo3.damaged.2", SetFileKind::kDamagedCopy},
        {"plant.zoh.damaged", SetFileKind::kDamagedCopy},
        {".plant.zo2.tmp~host~4711~99", SetFileKind::kTemporary},
        {".plant.saving.tmp~host~4711~99", SetFileKind::kTemporary},
        {"plant.zo1.x", SetFileKind::kTemporary},
        // Names of other files.
        {"plant.txt", std::nullopt},
        {"plant.now", std::nullopt},
        {"plant.zo10", std::nullopt},
        {"plantation.zo1", std::nullopt},
        {"other.zoh", std::nullopt},
        {"plant", std::nullopt},
        {".plant.txt", std::nullopt},
        {"x.plant.zo1", std::nullopt},
    };
    // None of these names is written to disk here, so each answer must come from the two paths
    // alone.
    TempDir dir;
    // Every spelling of the set gives the same answers: "plant.sps" owns "plant.zo1" as a data
    // file, and "PLANT.ZO1" owns "plant.zoh" as its history.
    for (const std::string set : {"plant.zo1", "PLANT.ZO1", "plant.sps"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(set + " " + c.name);
            const std::optional<SetFileMatch> found = FileOfSet(dir.File(set), dir.File(c.name));
            // ASSERT stops the test at the first wrong yes-or-no, before *c.kind or found-> would
            // be read on an empty optional.
            ASSERT_EQ(found.has_value(), c.kind.has_value());
            if (!found) continue;
            EXPECT_EQ(found->kind, *c.kind);
            // The match reports the candidate's own path, not the set's path.
            EXPECT_EQ(found->file, dir.File(c.name));
        }
    }
}

// The set folder holds the data file and its history; "elsewhere" reaches them through a symlink,
// a dangling symlink and a hard link, and "same" is a directory symlink to the set folder.
TEST(SetFilesTest, AFileOfTheSetIsFoundThroughLinksAndOnlyInTheSetsFolder) {
    TempDir dir;
    fs::create_directory(dir.File("set"));
    fs::create_directory(dir.File("elsewhere"));
    const std::string set = dir.File("set/plant.zo1");
    WriteFileBytes(set, "set");
    WriteFileBytes(dir.File("set/plant.zoh"), "history");
    fs::create_symlink("../set/plant.zoh", dir.File("elsewhere/log.txt"));
    // plant.saving is never written, so this link dangles; it is still matched by the name it
    // points at.
    fs::create_symlink("../set/plant.saving", dir.File("elsewhere/dangling.txt"));
    // The hard link shares the history's file under a name that says nothing of the set, and the
    // match reports it as set/plant.zoh.
    fs::create_hard_link(dir.File("set/plant.zoh"), dir.File("elsewhere/hard.txt"));
    fs::create_directory_symlink("set", dir.File("same"));
    const struct {
        std::string path;
        std::optional<SetFileKind> kind;
        std::string file;
    } cases[] = {
        {dir.File("elsewhere/log.txt"), SetFileKind::kHistory,
         dir.File("elsewhere/../set/plant.zoh")},
        {dir.File("elsewhere/dangling.txt"), SetFileKind::kSaveRecord,
         dir.File("elsewhere/../set/plant.saving")},
        {dir.File("elsewhere/hard.txt"), SetFileKind::kHistory, dir.File("set/plant.zoh")},
        {dir.File("same/plant.zoh"), SetFileKind::kHistory, dir.File("same/plant.zoh")},
        {dir.File("set/./plant.zo2"), SetFileKind::kDataFile, dir.File("set/./plant.zo2")},
        {dir.File("elsewhere/plant.zoh"), std::nullopt, ""},
        {dir.File("plant.zo1"), std::nullopt, ""},
    };
    // For a symlink the expected file is the link's target joined to the link's folder; a file
    // with the set's name in another folder, or in the parent folder, is not part of the set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<SetFileMatch> found = FileOfSet(set, c.path);
        ASSERT_EQ(found.has_value(), c.kind.has_value());
        if (!found) continue;
        EXPECT_EQ(found->kind, *c.kind);
        // Both sides are lexically normalised because the reported path may keep its "." or ".."
        // parts.
        EXPECT_EQ(fs::path(found->file).lexically_normal(), fs::path(c.file).lexically_normal());
    }
    // No set open: nothing is refused.
    EXPECT_FALSE(FileOfSet("", dir.File("set/plant.zoh")));
}

// Six files are written, but only the four that belong to plant.zo1 must be listed, in exactly
// this order, which is byte order with upper-case names first; plant.txt and other.zo1 are left
// out.
TEST(SetFilesTest, TheExistingFilesOfASetAreListedWithWhatTheyAre) {
    TempDir dir;
    for (const char* name : {"plant.zo1", "PLANT.ZOH", "plant.zo1.lock", "plant.zo3.damaged",
                             "plant.txt", "other.zo1"})
        WriteFileBytes(dir.File(name), "x");
    std::vector<std::pair<std::string, SetFileKind>> found;
    // Only the file name is kept, so the folder part of each result does not affect the
    // comparison.
    for (const SetFileMatch& file : ExistingFilesOfSet(dir.File("plant.zo1")))
        found.emplace_back(fs::path(file.file).filename().string(), file.kind);
    EXPECT_EQ(found, (std::vector<std::pair<std::string, SetFileKind>>{
                         {"PLANT.ZOH", SetFileKind::kHistory},
                         {"plant.zo1", SetFileKind::kDataFile},
                         {"plant.zo1.lock", SetFileKind::kLock},
                         {"plant.zo3.damaged", SetFileKind::kDamagedCopy},
                     }));
}

// Besides the text, which names the path and the kind, the message's caption, icon and buttons are
// fixed.
TEST(SetFilesTest, TheRefusalNamesTheFileAndWhatItIsToTheSet) {
    const Message m = SetFileRefusedMessage("/data/plant.zoh", SetFileKind::kHistory);
    EXPECT_EQ(m.text, "/data/plant.zoh is the history of the open data set; choose another name.");
    EXPECT_EQ(m.caption, "Error");
    EXPECT_EQ(m.icon, MessageIcon::kExclamation);
    EXPECT_EQ(m.buttons, MessageButtons::kOk);
}

}  // namespace
}  // namespace zore
