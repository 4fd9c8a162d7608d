#include "common/atomic_save.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zore {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Three files on disk with old contents, and new contents for each.
class AtomicSaveTest : public ::testing::Test {
  protected:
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
        EXPECT_EQ(dir_.FileNames(), (std::vector<std::string>{"a.zo1", "a.zo2", "a.zo3"}));
    }

    TempDir dir_;
    std::vector<FileToWrite> files_;
};

TEST_F(AtomicSaveTest, AllFilesAreWrittenBeforeAnyIsReplaced) {
    std::vector<std::string> steps;
    SaveHooks hooks;
    hooks.after_step = [&](std::string_view step, std::size_t i) {
        steps.push_back(std::string(step) + " " + std::to_string(i));
        // Targets up to i are new once renamed; all others still old.
        for (std::size_t k = 0; k < files_.size(); ++k) {
            bool replaced = step == "renamed" && k <= i;
            EXPECT_EQ(ReadFileBytes(files_[k].path) == files_[k].bytes, replaced) << steps.back();
        }
    };
    SaveOutcome outcome = SaveFilesAtomically(files_, hooks);
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(steps, (std::vector<std::string>{"written 0", "written 1", "written 2", "renamed 0",
                                               "renamed 1", "renamed 2"}));
    for (const auto& f : files_) EXPECT_EQ(ReadFileBytes(f.path), f.bytes);
    EXPECT_EQ(dir_.FileNames().size(), 3u);
}

TEST_F(AtomicSaveTest, FullDiskAtAnyFileKeepsEveryOldFile) {
    std::size_t before = 0;
    for (std::size_t failing = 0; failing < files_.size(); ++failing) {
        SCOPED_TRACE(failing);
        SaveHooks hooks;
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
    files_.pop_back();
    ExpectOldFilesOnly();
}

TEST_F(AtomicSaveTest, ReplacedFileKeepsItsPermissions) {
    ::chmod(files_[0].path.c_str(), 0640);
    const std::string fresh = dir_.File("fresh.sps");
    ASSERT_TRUE(SaveFileAtomically(files_[0].path, "new").ok());
    ASSERT_TRUE(SaveFileAtomically(fresh, "new").ok());
    EXPECT_EQ(ModeOf(files_[0].path), 0640u);
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(fresh), 0666u & ~mask);
    EXPECT_EQ(ReadFileBytes(fresh), "new");
}

}  // namespace
}  // namespace zore
