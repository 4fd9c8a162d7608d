// Faults during a save: a disk that fills up, missing write permission and a
// process killed between any two steps. Every file on disk must stay the
// whole old one or become the whole new one, and the set must still open.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/atomic_save.h"
#include "maintenance/data_set.h"
#include "sample_data.h"
#include "spare_parts/data_set.h"
#include "support/test_support.h"

namespace zore {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

constexpr uid_t kNobody = 65534;
constexpr const char* kSetNames[] = {"plant.zo1", "plant.zo2", "plant.zo3", "plant.zo4",
                                     "plant.sps"};
constexpr std::size_t kMaintenanceFiles = 4;
constexpr std::size_t kSpareFile = 4;

// Child exit codes of a save run in another process.
constexpr int kSaveFailedChangedKept = 10;
constexpr int kSaveFailedChangedLost = 11;
constexpr int kSaveSucceeded = 12;
constexpr int kCannotDropPrivileges = 13;

std::vector<std::string> DirectoryEntries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A disk that takes `space` bytes of the save in all.
SaveHooks DiskOf(std::size_t space) {
    SaveHooks hooks;
    hooks.disk_space = space;
    return hooks;
}

// Runs `body` in a forked child, as user and group `uid` when given, and
// returns its exit code (-1 when it did not exit normally).
int RunInChild(std::optional<uid_t> uid, const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (uid && (::setgroups(0, nullptr) != 0 || ::setgid(*uid) != 0 || ::setuid(*uid) != 0))
            ::_exit(kCannotDropPrivileges);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A directory holding an old data set of both programs (3 card sets, 2 spare
// parts) and the new sets (5 card sets, 3 spare parts) that saves try to put
// in its place. Card counts differ so that a mix of old and new files needs
// padding when it is loaded.
class SaveFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        old_set_ = fuzz::SampleMaintenanceSet(3, "old");
        old_set_.set_data_set_path(Path(0));
        ASSERT_TRUE(old_set_.Write().ok());
        old_spare_ = fuzz::SampleSpareSet(2, "old");
        old_spare_.set_data_set_path(Path(0));
        ASSERT_TRUE(old_spare_.WriteSparePartFile().ok());
        for (std::size_t i = 0; i < std::size(kSetNames); ++i)
            old_bytes_[i] = ReadFileBytes(Path(i));

        new_set_ = fuzz::SampleMaintenanceSet(5, "new");
        new_set_.set_data_set_path(Path(0));
        new_spare_ = fuzz::SampleSpareSet(3, "new");
        new_spare_.set_data_set_path(Path(0));
        auto encoded = new_set_.Encode(Path(0));
        for (std::size_t i = 0; i < kMaintenanceFiles; ++i) new_bytes_[i] = encoded[i].bytes;
        new_bytes_[kSpareFile] = new_spare_.EncodeSparePartFile();
        for (std::size_t i = 0; i < std::size(kSetNames); ++i)
            ASSERT_NE(old_bytes_[i], new_bytes_[i]) << kSetNames[i];
    }

    std::string Path(std::size_t file) const { return dir_.File(kSetNames[file]); }

    // Puts the old set back, without any leftover of an interrupted save.
    void RestoreOldSet() {
        for (const auto& name : DirectoryEntries(dir_.path())) fs::remove(dir_.path() / name);
        for (std::size_t i = 0; i < std::size(kSetNames); ++i)
            WriteFileBytes(Path(i), old_bytes_[i]);
    }

    void ExpectOnlySetFiles() const {
        std::vector<std::string> names(std::begin(kSetNames), std::end(kSetNames));
        std::sort(names.begin(), names.end());
        EXPECT_EQ(DirectoryEntries(dir_.path()), names);
    }

    void ExpectOld(std::size_t file) const {
        EXPECT_EQ(ReadFileBytes(Path(file)), old_bytes_[file])
            << kSetNames[file] << " is not the old one";
    }
    void ExpectNew(std::size_t file) const {
        EXPECT_EQ(ReadFileBytes(Path(file)), new_bytes_[file])
            << kSetNames[file] << " is not the new one";
    }
    void ExpectAllOld() const {
        for (std::size_t i = 0; i < std::size(kSetNames); ++i) ExpectOld(i);
    }

    TempDir dir_;
    maint::DataSet old_set_, new_set_;
    spare::DataSet old_spare_, new_spare_;
    std::array<std::string, std::size(kSetNames)> old_bytes_, new_bytes_;
};

TEST_F(SaveFaults, DiskFullAnywhereInTheSetKeepsEveryOldFile) {
    std::vector<std::size_t> room = {0, 1};
    std::size_t total = 0;
    for (std::size_t i = 0; i < kMaintenanceFiles; ++i) {
        total += new_bytes_[i].size();
        room.insert(room.end(), {total - 1, total, total + 1});
    }
    room.pop_back();  // total + 1 would fit
    room.pop_back();  // and so does total
    for (std::size_t space : room) {
        SCOPED_TRACE("disk space " + std::to_string(space) + " of " + std::to_string(total));
        maint::DataSet set = fuzz::SampleMaintenanceSet(5, "new");
        set.set_data_set_path(Path(0));
        SaveOutcome outcome = set.Write(DiskOf(space));
        EXPECT_EQ(outcome.error.status, StreamStatus::kWriteShort);
        EXPECT_TRUE(set.changed_flag());
        ExpectAllOld();
        ExpectOnlySetFiles();
    }
    SaveOutcome outcome = new_set_.Write(DiskOf(total));
    EXPECT_TRUE(outcome.ok());
    EXPECT_FALSE(new_set_.changed_flag());
    for (std::size_t i = 0; i < kMaintenanceFiles; ++i) ExpectNew(i);
    ExpectOnlySetFiles();
}

TEST_F(SaveFaults, SpareDiskFullKeepsTheOldFile) {
    for (std::size_t space : {std::size_t{0}, std::size_t{1}, new_bytes_[kSpareFile].size() - 1}) {
        SCOPED_TRACE("disk space " + std::to_string(space));
        spare::DataSet set = fuzz::SampleSpareSet(3, "new");
        set.set_data_set_path(Path(0));
        EXPECT_EQ(set.WriteSparePartFile(DiskOf(space)).error.status, StreamStatus::kWriteShort);
        EXPECT_TRUE(set.changed_flag());
        ExpectAllOld();
        ExpectOnlySetFiles();
    }
}

TEST_F(SaveFaults, SparePartWriterTouchesOnlyTheSpsFile) {
    struct stat before[2];
    for (std::size_t i = 0; i < 2; ++i) ASSERT_EQ(::stat(Path(i).c_str(), &before[i]), 0);
    ASSERT_TRUE(new_spare_.WriteSparePartFile().ok());
    EXPECT_EQ(new_spare_.data_set_path(), Path(0));  // the set keeps its .zo1 name
    ExpectNew(kSpareFile);
    for (std::size_t i = 0; i < 2; ++i) {
        struct stat after;
        ASSERT_EQ(::stat(Path(i).c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before[i].st_ino) << kSetNames[i];
        EXPECT_EQ(after.st_mtim.tv_sec, before[i].st_mtim.tv_sec) << kSetNames[i];
        EXPECT_EQ(after.st_mtim.tv_nsec, before[i].st_mtim.tv_nsec) << kSetNames[i];
        ExpectOld(i);
    }
    ExpectOnlySetFiles();
}

enum class Program { kMaintenance, kSpareParts };

struct PermissionCase {
    const char* name;
    Program program;
    bool as_nobody;         // run the save as an unprivileged user
    bool read_only_dir;     // the directory takes no new files
    bool read_only_target;  // the first file the save replaces is write-protected
};

void PrintTo(const PermissionCase& c, std::ostream* out) {
    *out << c.name;
}

class PermissionFaults : public SaveFaults, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(PermissionFaults, SaveFailsAndOldFilesStay) {
    const PermissionCase& c = GetParam();
    bool root = ::geteuid() == 0;
    if (c.as_nobody && !root) GTEST_SKIP() << "dropping to another user needs root";

    std::size_t target = c.program == Program::kMaintenance ? 2 : kSpareFile;
    if (c.as_nobody) {
        ASSERT_EQ(::chown(dir_.path().c_str(), kNobody, kNobody), 0);
        for (std::size_t i = 0; i < std::size(kSetNames); ++i)
            ASSERT_EQ(::chown(Path(i).c_str(), kNobody, kNobody), 0);
        // Without this the save would fail for the wrong reason.
        std::string dir = dir_.path().string();
        if (RunInChild(kNobody, [&] { return ::access(dir.c_str(), W_OK | X_OK); }) != 0)
            GTEST_SKIP() << "the unprivileged user cannot reach " << dir;
    }
    if (c.read_only_target) {
        ASSERT_EQ(::chmod(Path(target).c_str(), 0444), 0);
    }
    if (c.read_only_dir) {
        ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);
    }

    auto save = [&] {
        if (c.program == Program::kMaintenance) {
            if (new_set_.Write().ok()) return kSaveSucceeded;
            return new_set_.changed_flag() ? kSaveFailedChangedKept : kSaveFailedChangedLost;
        }
        if (new_spare_.WriteSparePartFile().ok()) return kSaveSucceeded;
        return new_spare_.changed_flag() ? kSaveFailedChangedKept : kSaveFailedChangedLost;
    };
    int result = RunInChild(c.as_nobody ? std::optional<uid_t>(kNobody) : std::nullopt, save);
    ::chmod(dir_.path().c_str(), 0755);

    EXPECT_EQ(result, kSaveFailedChangedKept);
    ExpectAllOld();
    ExpectOnlySetFiles();
    EXPECT_EQ(fs::status(Path(target)).permissions() & fs::perms::owner_write,
              c.read_only_target ? fs::perms::none : fs::perms::owner_write);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PermissionFaults,
    ::testing::Values(
        PermissionCase{"MaintenanceReadOnlyDirectory", Program::kMaintenance, true, true, false},
        PermissionCase{"MaintenanceReadOnlyTarget", Program::kMaintenance, true, false, true},
        PermissionCase{"MaintenanceReadOnlyTargetSameUser", Program::kMaintenance, false, false,
                       true},
        PermissionCase{"SpareReadOnlyDirectory", Program::kSpareParts, true, true, false},
        PermissionCase{"SpareReadOnlyTarget", Program::kSpareParts, true, false, true},
        PermissionCase{"SpareReadOnlyTargetSameUser", Program::kSpareParts, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The steps of a save, in order, as the hooks report them.
std::vector<std::string> SaveSteps(const std::function<SaveOutcome(const SaveHooks&)>& save) {
    std::vector<std::string> steps;
    SaveHooks hooks;
    hooks.after_step = [&](std::string_view step, std::size_t index) {
        steps.push_back(std::string(step) + " " + std::to_string(index));
    };
    EXPECT_TRUE(save(hooks).ok());
    return steps;
}

// Runs `save` in a child that dies right after step `stop`.
int SaveKilledAfterStep(std::size_t stop,
                        const std::function<SaveOutcome(const SaveHooks&)>& save) {
    return RunInChild(std::nullopt, [&] {
        std::size_t step = 0;
        SaveHooks hooks;
        hooks.after_step = [&](std::string_view, std::size_t) {
            if (step++ == stop) ::_exit(0);
        };
        save(hooks);
        return kSaveSucceeded;
    });
}

TEST_F(SaveFaults, MaintenanceSaveKilledAtEveryStepLeavesASetThatOpens) {
    auto save = [&](const SaveHooks& hooks) { return new_set_.Write(hooks); };
    std::vector<std::string> steps = SaveSteps(save);
    ASSERT_EQ(steps,
              (std::vector<std::string>{"written 0", "written 1", "written 2", "written 3",
                                        "renamed 0", "renamed 1", "renamed 2", "renamed 3"}));
    for (std::size_t stop = 0; stop < steps.size(); ++stop) {
        SCOPED_TRACE("killed after " + steps[stop]);
        RestoreOldSet();
        ASSERT_EQ(SaveKilledAfterStep(stop, save), 0);

        // Renames run in file order: the files renamed so far are new.
        std::size_t renamed = stop < kMaintenanceFiles ? 0 : stop - kMaintenanceFiles + 1;
        for (std::size_t i = 0; i < kMaintenanceFiles; ++i) {
            if (i < renamed)
                ExpectNew(i);
            else
                ExpectOld(i);
        }
        ExpectOld(kSpareFile);

        maint::DataSet loaded;
        LoadReport report = loaded.Load(Path(0));
        EXPECT_TRUE(report.ok());
        bool any_new_cards = renamed > 1;
        bool mixed_cards = renamed > 1 && renamed < kMaintenanceFiles;
        std::size_t expected = any_new_cards ? 5 : 3;
        EXPECT_EQ(report.padded, mixed_cards);
        EXPECT_EQ(loaded.inventory().size(), expected);
        EXPECT_EQ(loaded.maintenance().size(), expected);
        EXPECT_EQ(loaded.repairs().size(), expected);
        EXPECT_EQ(loaded.areas().names.Contains("new"), renamed > 0);
    }
}

TEST_F(SaveFaults, SpareSaveKilledAtEveryStepLeavesASetThatOpens) {
    auto save = [&](const SaveHooks& hooks) {
        new_spare_.set_data_set_path(Path(0));
        return new_spare_.WriteSparePartFile(hooks);
    };
    std::vector<std::string> steps = SaveSteps(save);
    ASSERT_EQ(steps, (std::vector<std::string>{"written 0", "renamed 0"}));
    for (std::size_t stop = 0; stop < steps.size(); ++stop) {
        SCOPED_TRACE("killed after " + steps[stop]);
        RestoreOldSet();
        ASSERT_EQ(SaveKilledAfterStep(stop, save), 0);
        for (std::size_t i = 0; i < kMaintenanceFiles; ++i) ExpectOld(i);
        if (stop == 1)
            ExpectNew(kSpareFile);
        else
            ExpectOld(kSpareFile);

        spare::DataSet loaded;
        LoadReport report = loaded.Load(Path(0));
        EXPECT_TRUE(report.ok());
        EXPECT_EQ(loaded.inventory().size(), 3u);
        EXPECT_EQ(loaded.spare_parts().size(), stop == 1 ? 3u : 2u);
    }
}

}  // namespace
}  // namespace zore
