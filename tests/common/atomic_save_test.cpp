/*
 * Tests the save that swaps a set of files all at once. The fixture writes a.zo1, a.zo2 and a.zo3
 * with old contents and pairs each path with new bytes. SaveHooks lets a test watch each step
 * (recorded, written, kept, committed, renamed), cap the disk space or make one step fail with an
 * errno. After any failure the test checks that the old bytes and only the three names remain.
 * Other tests check that the mode and owner of a replaced file are kept, and that leftovers from a
 * process that is gone are removed.
 */
#include "common/files/atomic_save.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/files/save_record.h"
#include "support/test_support.h"

namespace zore {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// st is zeroed and the stat result is not checked, so a missing path reads as mode 0; the mask
// keeps the permission bits together with setuid, setgid and sticky.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Three files on disk with old contents, and new contents for each.
class AtomicSaveTest : public ::testing::Test {
  protected:
    // files_ follows the same order as the files on disk, so index k always means a.zo(k+1).
    void SetUp() override {
        for (const char* name : {"a.zo1", "a.zo2", "a.zo3"}) {
            WriteFileBytes(dir_.File(name), std::string("old ") + name);
            files_.push_back({dir_.File(name), std::string("new contents of ") + name});
        }
    }
    void ExpectOldFilesOnly() {
        for (const auto& f : files_) {
            std::string name = std::filesystem::path(f.path).filename().string();
            EXPECT_EQ(ReadFileBytes(f.path), "old " + name);
        }
        // The exact list of names shows that no temporary or kept file was left behind.
        EXPECT_EQ(dir_.FileNames(), (std::vector<std::string>{"a.zo1", "a.zo2", "a.zo3"}));
    }

    TempDir dir_;
    std::vector<FileToWrite> files_;
};

TEST_F(AtomicSaveTest, AllFilesAreWrittenBeforeAnyIsReplaced) {
    std::vector<std::string> steps;
    SaveHooks hooks;
    // This runs after each step and checks every target, so a target that changes too early fails
    // at the step where it changed.
    hooks.after_step = [&](std::string_view step, std::size_t i) {
        steps.push_back(std::string(step) + " " + std::to_string(i));
        // Targets up to i are new once renamed; all others still old.
        for (std::size_t k = 0; k < files_.size(); ++k) {
            // Example: at "renamed 1", files 0 and 1 hold the new bytes and file 2 still holds the
            // old.
            bool replaced = step == "renamed" && k <= i;
            EXPECT_EQ(ReadFileBytes(files_[k].path) == files_[k].bytes, replaced) << steps.back();
        }
    };
    SaveOutcome outcome = SaveFilesAtomically(files_, hooks);
    ASSERT_TRUE(outcome.ok());
    // One record, all writes, all keeps and one commit come before the first rename.
    EXPECT_EQ(steps, (std::vector<std::string>{"recorded 0", "written 0", "written 1", "written 2",
                                               "kept 0", "kept 1", "kept 2", "committed 0",
                                               "renamed 0", "renamed 1", "renamed 2"}));
    for (const auto& f : files_) EXPECT_EQ(ReadFileBytes(f.path), f.bytes);
    EXPECT_EQ(dir_.FileNames().size(), 3u);
}

TEST_F(AtomicSaveTest, FullDiskAtAnyFileKeepsEveryOldFile) {
    std::size_t before = 0;
    for (std::size_t failing = 0; failing < files_.size(); ++failing) {
        SCOPED_TRACE(failing);
        SaveHooks hooks;
        // The space is shared by all files, so the earlier files are counted in full plus half of
        // the failing one. With 21-byte contents the limits are 10, 31 and 52.
        hooks.disk_space = before + files_[failing].bytes.size() / 2;
        SaveOutcome outcome = SaveFilesAtomically(files_, hooks);
        EXPECT_EQ(outcome.error.status, StreamStatus::kWriteShort);
        EXPECT_EQ(outcome.failed_path, files_[failing].path);
        ExpectOldFilesOnly();
        before += files_[failing].bytes.size();
    }
}

TEST_F(AtomicSaveTest, WriteProtectedTargetIsNotReplaced) {
    ::chmod(files_[1].path.c_str(), 0444);
    SaveOutcome outcome = SaveFilesAtomically(files_);
    EXPECT_EQ(outcome.error.status, StreamStatus::kOpenFailed);
    EXPECT_EQ(outcome.failed_path, files_[1].path);
    ExpectOldFilesOnly();
    EXPECT_EQ(ModeOf(files_[1].path), 0444u);
}

TEST_F(AtomicSaveTest, TargetInMissingDirectoryFailsBeforeAnyRename) {
    files_.push_back({dir_.File("gone/a.zo4"), "new"});
    SaveOutcome outcome = SaveFilesAtomically(files_);
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.failed_path, dir_.File("gone/a.zo4"));
    // The extra entry is removed again so the check sees only the three original files.
    files_.pop_back();
    ExpectOldFilesOnly();
}

TEST_F(AtomicSaveTest, ReplacedFileKeepsItsPermissions) {
    ::chmod(files_[0].path.c_str(), 0640);
    const std::string fresh = dir_.File("fresh.sps");
    ASSERT_TRUE(SaveFileAtomically(files_[0].path, "new").ok());
    ASSERT_TRUE(SaveFileAtomically(fresh, "new").ok());
    EXPECT_EQ(ModeOf(files_[0].path), 0640u);
    // umask can only be read by setting it, so it is set to 0 and then put back.
    mode_t mask = ::umask(0);
    ::umask(mask);
    // A file created by the save gets 0666 less the process umask.
    EXPECT_EQ(ModeOf(fresh), 0666u & ~mask);
    EXPECT_EQ(ReadFileBytes(fresh), "new");
}

// A step the system refuses, at any file: nothing of the new set stays, and
// the old files are all there under their own names.
struct RefusedStep {
    const char* step;
    std::size_t index;
    // The errno that fail_step returns for the chosen step.
    int error;
    StreamStatus status;
};

void PrintTo(const RefusedStep& c, std::ostream* out) {
    *out << c.step << " " << c.index;
}

class RefusedStepTest : public AtomicSaveTest, public ::testing::WithParamInterface<RefusedStep> {};

TEST_P(RefusedStepTest, KeepsEveryOldFile) {
    const RefusedStep& c = GetParam();
    SaveHooks hooks;
    // The hook returns 0 for every other step and index, so only one step is refused.
    hooks.fail_step = [&](std::string_view step, std::size_t i) {
        return step == c.step && i == c.index ? c.error : 0;
    };
    SaveOutcome outcome = SaveFilesAtomically(files_, hooks);
    EXPECT_EQ(outcome.error.status, c.status);
    EXPECT_EQ(outcome.failed_path, files_[c.index].path);
    ExpectOldFilesOnly();
    // The set saves afterwards: nothing of the failed save stands in the way.
    ASSERT_TRUE(SaveFilesAtomically(files_).ok());
    for (const auto& f : files_) EXPECT_EQ(ReadFileBytes(f.path), f.bytes);
    EXPECT_EQ(dir_.FileNames().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, RefusedStepTest,
                         ::testing::Values(RefusedStep{"write", 0, EIO, StreamStatus::kOsError},
                                           RefusedStep{"write", 2, ENOSPC,
                                                       StreamStatus::kWriteShort},
                                           RefusedStep{"keep", 0, EPERM, StreamStatus::kOsError},
                                           RefusedStep{"keep", 2, EMLINK, StreamStatus::kOsError},
                                           RefusedStep{"rename", 0, EIO, StreamStatus::kOsError},
                                           RefusedStep{"rename", 1, EBUSY, StreamStatus::kOsError},
                                           RefusedStep{"rename", 2, EXDEV, StreamStatus::kOsError}),
                         [](const auto& info) {
                             // Test names such as "write0" or "rename2".
                             return std::string(info.param.step) + std::to_string(info.param.index);
                         });

TEST_F(AtomicSaveTest, ReplacedFileKeepsItsOwner) {
    // chown to another user needs root, so the test is skipped for other users.
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    constexpr uid_t kOther = 4321;
    constexpr gid_t kOtherGroup = 4322;
    ASSERT_EQ(::chown(files_[1].path.c_str(), kOther, kOtherGroup), 0);
    ASSERT_EQ(::chmod(files_[1].path.c_str(), 0604), 0);
    ASSERT_TRUE(SaveFilesAtomically(files_).ok());
    struct stat st {};
    ASSERT_EQ(::stat(files_[1].path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOther);
    EXPECT_EQ(st.st_gid, kOtherGroup);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(ReadFileBytes(files_[1].path), files_[1].bytes);
}

// The name a save of this process would give its files is taken with a
// start time no process of this id had: a process that is gone. Its random
// part follows the owner, as in every name a save makes.
std::string GoneOwnersName(const std::string& real_name) {
    // Example: "x~A~B~C" loses "~C" to give "x~A~B", then keeps "x~A~" and becomes
    // "x~A~1~leftover7".
    const std::string owned = real_name.substr(0, real_name.rfind('~'));
    return owned.substr(0, owned.rfind('~') + 1) + "1~leftover7";
}

TEST_F(AtomicSaveTest, LeftoversOfGoneProcessesGoWithTheNextSave) {
    // PlanSave is used only to learn the temp and kept names that a save of this process would
    // use.
    SaveRecord mine = PlanSave({files_[0].path, files_[1].path});
    std::vector<std::string> leftovers = {GoneOwnersName(mine.entries[0].temp),
                                          GoneOwnersName(mine.entries[1].kept)};
    for (const auto& name : leftovers) WriteFileBytes(name, "left by a killed save");
    // A file that only looks alike stays.
    WriteFileBytes(dir_.File(".a.zo1.backup"), "the user's own");

    ASSERT_TRUE(SaveFilesAtomically(files_).ok());
    // The leftover temp and kept names must be gone after the save, while the look-alike backup
    // must remain.
    for (const auto& name : leftovers) EXPECT_FALSE(std::filesystem::exists(name)) << name;
    EXPECT_TRUE(std::filesystem::exists(dir_.File(".a.zo1.backup")));
}

}  // namespace
}  // namespace zore
