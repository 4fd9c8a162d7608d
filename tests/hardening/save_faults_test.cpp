// Faults during a save: a disk that fills up, missing write permission and a
// process killed between any two steps. Every file on disk must stay the
// whole old one or become the whole new one, and the set must still open.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/files/atomic_save.h"
#include "common/files/file_identity.h"
#include "common/files/files.h"
#include "common/files/save_record.h"
#include "common/files/set_lock.h"
#include "maintenance/data_set.h"
#include "maintenance/history.h"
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

// Which whole set the files on disk are, after a save was cut short.
enum class WholeSet { kOld, kNew, kMixed };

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
        // Writing the old set recorded its card sets as added; the history
        // is no file of the saves these tests cut short.
        fs::remove(dir_.File("plant.zoh"));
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

    // `with_history`: a save that went through began the set's history.
    void ExpectOnlySetFiles(bool with_history = false) const {
        std::vector<std::string> names(std::begin(kSetNames), std::end(kSetNames));
        if (with_history) names.push_back("plant.zoh");
        std::sort(names.begin(), names.end());
        EXPECT_EQ(DirectoryEntries(dir_.path()), names);
    }

    // The event of each line of the history, after its header.
    std::vector<std::string> HistoryEvents() const {
        std::vector<std::string> events;
        const std::string text = ReadFileBytes(dir_.File("plant.zoh"));
        EXPECT_TRUE(text.starts_with(std::string(maint::kHistoryHeader) + "\n"));
        std::size_t start = text.find('\n');
        for (std::size_t end;
             start != std::string::npos && (end = text.find('\n', start + 1)) != std::string::npos;
             start = end) {
            const std::string line = text.substr(start + 1, end - start - 1);
            std::size_t field = 0;
            for (int comma = 0; comma < 3; ++comma) field = line.find(',', field) + 1;
            events.push_back(line.substr(field, line.find(',', field) - field));
        }
        return events;
    }

    void ExpectOld(std::size_t file) const {
        EXPECT_EQ(ReadFileBytes(Path(file)), old_bytes_[file])
            << kSetNames[file] << " is not the old one";
    }
    void ExpectNew(std::size_t file) const {
        EXPECT_EQ(ReadFileBytes(Path(file)), new_bytes_[file])
            << kSetNames[file] << " is not the new one";
    }
    // The new bytes of every file of the set, as one save writes them.
    std::vector<FileToWrite> NewFiles() const {
        std::vector<FileToWrite> files;
        for (std::size_t i = 0; i < std::size(kSetNames); ++i)
            files.push_back({Path(i), new_bytes_[i]});
        return files;
    }

    // What the first `count` files of the set are, taken together.
    WholeSet Whole(std::size_t count) const {
        bool all_old = true, all_new = true;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string bytes = ReadFileBytes(Path(i));
            all_old = all_old && bytes == old_bytes_[i];
            all_new = all_new && bytes == new_bytes_[i];
        }
        return all_old ? WholeSet::kOld : all_new ? WholeSet::kNew : WholeSet::kMixed;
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
    ExpectOnlySetFiles(/*with_history=*/true);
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
        // Root too: the directory's permission bits let no one write.
        PermissionCase{"MaintenanceReadOnlyDirectorySameUser", Program::kMaintenance, false, true,
                       false},
        PermissionCase{"MaintenanceReadOnlyTarget", Program::kMaintenance, true, false, true},
        PermissionCase{"MaintenanceReadOnlyTargetSameUser", Program::kMaintenance, false, false,
                       true},
        PermissionCase{"SpareReadOnlyDirectory", Program::kSpareParts, true, true, false},
        PermissionCase{"SpareReadOnlyDirectorySameUser", Program::kSpareParts, false, true, false},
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

TEST_F(SaveFaults, MaintenanceSaveKilledAtEveryStepIsFinishedOrUndoneByTheNextOpen) {
    // Every run saves the set as built, never written: its 5 card sets are
    // new to the history each time.
    const maint::DataSet built = new_set_;
    auto save = [&](const SaveHooks& hooks) {
        maint::DataSet set = built;
        return set.Write(hooks);
    };
    std::vector<std::string> steps = SaveSteps(save);
    ASSERT_EQ(steps, (std::vector<std::string>{"recorded 0", "written 0", "written 1", "written 2",
                                               "written 3", "kept 0", "kept 1", "kept 2", "kept 3",
                                               "committed 0", "renamed 0", "renamed 1", "renamed 2",
                                               "renamed 3", "appended 0"}));
    for (std::size_t stop = 0; stop < steps.size(); ++stop) {
        SCOPED_TRACE("killed after " + steps[stop]);
        RestoreOldSet();
        ASSERT_EQ(SaveKilledAfterStep(stop, save), 0);

        // Once committed, the save is finished; before, it is undone.
        const bool committed = stop >= 9;
        maint::DataSet loaded;
        LoadReport report = loaded.Load(Path(0));
        EXPECT_TRUE(report.ok());
        EXPECT_FALSE(report.padded);
        EXPECT_EQ(loaded.inventory().size(), committed ? 5u : 3u);
        EXPECT_EQ(Whole(kMaintenanceFiles), committed ? WholeSet::kNew : WholeSet::kOld);
        ExpectOld(kSpareFile);
        ExpectOnlySetFiles(committed);
        // The save's history lines come with the finished save, once.
        if (committed) {
            EXPECT_EQ(HistoryEvents(), std::vector<std::string>(5, "added"));
        }
    }
}

TEST_F(SaveFaults, SpareSaveKilledAtEveryStepIsFinishedOrUndoneByTheNextOpen) {
    auto save = [&](const SaveHooks& hooks) {
        new_spare_.set_data_set_path(Path(0));
        return new_spare_.WriteSparePartFile(hooks);
    };
    std::vector<std::string> steps = SaveSteps(save);
    ASSERT_EQ(steps, (std::vector<std::string>{"recorded 0", "written 0", "kept 0", "committed 0",
                                               "renamed 0"}));
    for (std::size_t stop = 0; stop < steps.size(); ++stop) {
        SCOPED_TRACE("killed after " + steps[stop]);
        RestoreOldSet();
        ASSERT_EQ(SaveKilledAfterStep(stop, save), 0);
        const bool committed = stop >= 3;
        spare::DataSet loaded;
        LoadReport report = loaded.Load(Path(0));
        EXPECT_TRUE(report.ok());
        EXPECT_EQ(loaded.spare_parts().size(), committed ? 3u : 2u);
        for (std::size_t i = 0; i < kMaintenanceFiles; ++i) ExpectOld(i);
        if (committed)
            ExpectNew(kSpareFile);
        else
            ExpectOld(kSpareFile);
        ExpectOnlySetFiles();
    }
}

// The five files of a set saved together, as a Save as that takes the spare
// parts along: a kill after any step, then whichever program opens the set
// next, finds the whole old or the whole new set, never a mix.
TEST_F(SaveFaults, WholeSetSaveKilledAtEveryStepIsWholeForEveryReader) {
    auto save = [&](const SaveHooks& hooks) { return SaveFilesAtomically(NewFiles(), hooks); };
    std::vector<std::string> steps = SaveSteps(save);
    ASSERT_EQ(steps.size(), 1 + 3 * std::size(kSetNames) + 1);
    const std::size_t commit = static_cast<std::size_t>(
        std::find(steps.begin(), steps.end(), "committed 0") - steps.begin());
    // Each program's load must settle the set before it reads.
    const std::function<void()> readers[] = {
        [&] { maint::DataSet().Load(Path(0)); },
        [&] { spare::DataSet().Load(Path(0)); },
    };
    for (const auto& read : readers) {
        for (std::size_t stop = 0; stop < steps.size(); ++stop) {
            SCOPED_TRACE("killed after " + steps[stop]);
            RestoreOldSet();
            ASSERT_EQ(SaveKilledAfterStep(stop, save), 0);
            read();
            EXPECT_EQ(Whole(std::size(kSetNames)),
                      stop >= commit ? WholeSet::kNew : WholeSet::kOld);
            ExpectOnlySetFiles();
        }
    }
}

// A step of a five-file save that the system refuses (or a disk that fills
// at the .sps): the whole old set stays, byte for byte, and nothing else.
struct RefusedStepCase {
    const char* step;
    std::size_t index;
};

void PrintTo(const RefusedStepCase& c, std::ostream* out) {
    *out << c.step << " " << kSetNames[c.index];
}

class RefusedSetStep : public SaveFaults, public ::testing::WithParamInterface<RefusedStepCase> {};

TEST_P(RefusedSetStep, LeavesTheWholeOldSet) {
    const RefusedStepCase& c = GetParam();
    SaveHooks hooks;
    hooks.fail_step = [&](std::string_view step, std::size_t i) {
        return step == c.step && i == c.index ? EIO : 0;
    };
    SaveOutcome outcome = SaveFilesAtomically(NewFiles(), hooks);
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.failed_path, Path(c.index));
    ExpectAllOld();
    ExpectOnlySetFiles();
}

std::vector<RefusedStepCase> EveryRefusedStep() {
    std::vector<RefusedStepCase> cases;
    for (const char* step : {"write", "keep", "rename"})
        for (std::size_t i = 0; i < std::size(kSetNames); ++i) cases.push_back({step, i});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, RefusedSetStep, ::testing::ValuesIn(EveryRefusedStep()),
                         [](const auto& info) {
                             return std::string(info.param.step) + "_" +
                                    std::string(kSetNames[info.param.index]).substr(6);
                         });

TEST_F(SaveFaults, DiskFullAtTheSpsKeepsTheWholeOldSet) {
    std::size_t before_sps = 0;
    for (std::size_t i = 0; i < kMaintenanceFiles; ++i) before_sps += new_bytes_[i].size();
    SaveOutcome outcome = SaveFilesAtomically(NewFiles(), DiskOf(before_sps + 1));
    EXPECT_EQ(outcome.error.status, StreamStatus::kWriteShort);
    EXPECT_EQ(outcome.failed_path, Path(kSpareFile));
    ExpectAllOld();
    ExpectOnlySetFiles();
}

TEST_F(SaveFaults, SaveByAnUnprivilegedUserRefusesAFileOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "dropping to another user needs root";
    // A directory anyone may write, holding a file of root's that only root
    // may write: the directory would let the file be replaced, its owner not.
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
    for (std::size_t i = 0; i < std::size(kSetNames); ++i) {
        ASSERT_EQ(::chown(Path(i).c_str(), i == 2 ? 0 : kNobody, i == 2 ? 0 : kNobody), 0);
        ASSERT_EQ(::chmod(Path(i).c_str(), 0644), 0);
    }
    std::string dir = dir_.path().string();
    if (RunInChild(kNobody, [&] { return ::access(dir.c_str(), W_OK | X_OK); }) != 0)
        GTEST_SKIP() << "the unprivileged user cannot reach " << dir;

    int result = RunInChild(kNobody, [&] {
        SaveOutcome out = SaveFilesAtomically(NewFiles());
        return !out.ok() && out.failed_path == Path(2) && out.error.detail == EACCES
                   ? kSaveFailedChangedKept
                   : kSaveSucceeded;
    });
    ::chmod(dir_.path().c_str(), 0755);
    EXPECT_EQ(result, kSaveFailedChangedKept);
    ExpectAllOld();
    ExpectOnlySetFiles();
    struct stat st {};
    ASSERT_EQ(::stat(Path(2).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(SaveFaults, ReplacedFilesKeepOwnerAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
    for (std::size_t i = 0; i < std::size(kSetNames); ++i) {
        ASSERT_EQ(::chown(Path(i).c_str(), kNobody, static_cast<gid_t>(kNobody - i)), 0);
        ASSERT_EQ(::chmod(Path(i).c_str(), static_cast<mode_t>(0640 | i)), 0);
    }
    ASSERT_TRUE(SaveFilesAtomically(NewFiles()).ok());
    for (std::size_t i = 0; i < std::size(kSetNames); ++i) {
        SCOPED_TRACE(kSetNames[i]);
        struct stat st {};
        ASSERT_EQ(::stat(Path(i).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kNobody);
        EXPECT_EQ(st.st_gid, kNobody - i);
        EXPECT_EQ(st.st_mode & 07777, 0640u | i);
        ExpectNew(i);
    }
}

// Readers meeting a save that stands in the way: they wait only so long,
// never read a set that another computer may be writing, and read the old
// set where they cannot repair it.
class SaveInTheWay : public SaveFaults {
  protected:
    void SetUp() override {
        SaveFaults::SetUp();
        SetSaveWait(std::chrono::milliseconds(200));
    }
    void TearDown() override { SetSaveWait(std::chrono::seconds(10)); }

    std::string RecordPath() const { return dir_.File("plant.saving"); }

    // Starts a save of the whole new set in a child and stops it, alive,
    // after `stop`; the child ends when the test kills it.
    pid_t SaveStoppedAfter(std::string_view stop) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            SaveHooks hooks;
            hooks.after_step = [&](std::string_view step, std::size_t) {
                if (step != stop) return;
                (void)!::write(ready[1], "x", 1);
                for (;;) ::pause();
            };
            SaveFilesAtomically(NewFiles(), hooks);
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        return pid;
    }

    void Kill(pid_t pid) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

TEST_F(SaveInTheWay, LiveSaveMakesEveryReaderWaitAndFail) {
    pid_t saver = SaveStoppedAfter("renamed");  // one file new, the rest old
    maint::DataSet maintenance;
    LoadReport report = maintenance.Load(Path(0));
    spare::DataSet spare_parts;
    LoadReport spare_report = spare_parts.Load(Path(0));
    Kill(saver);

    for (const LoadReport* r : {&report, &spare_report}) {
        EXPECT_TRUE(r->not_read);
        ASSERT_EQ(r->files.size(), 1u);
        EXPECT_EQ(r->files[0].path, RecordPath());
        EXPECT_EQ(r->files[0].error.status, StreamStatus::kSaveInProgress);
        EXPECT_EQ(r->files[0].error.detail, saver);
    }
    // Nothing read, and a Save cannot go over the set without a name.
    EXPECT_EQ(maintenance.inventory().size(), 0u);
    EXPECT_FALSE(maintenance.HasFileName());
    EXPECT_FALSE(spare_parts.HasFileName());

    // The saver is gone now: the next open finishes its save.
    ASSERT_TRUE(maint::DataSet().Load(Path(0)).ok());
    for (std::size_t i = 0; i < std::size(kSetNames); ++i) ExpectNew(i);
    ExpectOnlySetFiles();
}

TEST_F(SaveInTheWay, SaveStillWritingLeavesTheOldSetToRead) {
    pid_t saver = SaveStoppedAfter("written");
    maint::DataSet loaded;
    LoadReport report = loaded.Load(Path(0));
    Kill(saver);
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(loaded.inventory().size(), 3u);
    ExpectAllOld();
}

TEST_F(SaveInTheWay, RecordOfAnotherComputerIsNeverJudgedDead) {
    const std::string record =
        "phase=renaming \nhost=another-computer.example\npid=1\nstart=1\n"
        "file=plant.zo1\t.plant.zo1.new~another-computer.example~1~1\t"
        ".plant.zo1.old~another-computer.example~1~1\t1\n";
    WriteFileBytes(RecordPath(), record);
    maint::DataSet loaded;
    LoadReport report = loaded.Load(Path(0));
    EXPECT_TRUE(report.not_read);
    ASSERT_EQ(report.files.size(), 1u);
    EXPECT_EQ(report.files[0].path, RecordPath());
    EXPECT_EQ(report.files[0].error.status, StreamStatus::kSaveOnOtherHost);
    EXPECT_EQ(loaded.inventory().size(), 0u);
    // A save does not go ahead either, and the record stays as it was.
    EXPECT_EQ(SaveFilesAtomically(NewFiles()).error.status, StreamStatus::kSaveOnOtherHost);
    EXPECT_EQ(ReadFileBytes(RecordPath()), record);
    ExpectAllOld();
}

// The saver's own user, whom the record names: root too, as the permission
// bits of the directory let no one write it.
TEST_F(SaveInTheWay, ReaderThatCannotWriteTheDirectoryReadsTheKeptOldSet) {
    pid_t saver = SaveStoppedAfter("renamed");
    Kill(saver);  // killed with the .zo1 new and every other file old
    ExpectNew(0);
    std::vector<std::string> before = DirectoryEntries(dir_.path());
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);

    constexpr int kReadOld = 20, kReadOther = 21;
    int result = RunInChild(std::nullopt, [&] {
        maint::DataSet loaded;
        LoadReport report = loaded.Load(Path(0));
        const bool old =
            report.ok() && loaded.inventory().size() == 3 && !loaded.areas().names.Contains("new");
        return old ? kReadOld : kReadOther;
    });
    ::chmod(dir_.path().c_str(), 0755);
    EXPECT_EQ(result, kReadOld);
    // Nothing was repaired: the interrupted save is still there to finish.
    EXPECT_EQ(DirectoryEntries(dir_.path()), before);
    ExpectNew(0);
    ASSERT_TRUE(maint::DataSet().Load(Path(0)).ok());
    for (std::size_t i = 0; i < std::size(kSetNames); ++i) ExpectNew(i);
    ExpectOnlySetFiles();
}

// --- Files kept beside a set, as a hostile user would plant them --------------

// What a directory holds, names and bytes (a FIFO or directory as its kind).
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink())
            files[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            files[name] = ReadFileBytes(entry.path().string());
        else
            files[name] = "(not a regular file)";
    }
    return files;
}

// Stops the test with a failure, instead of a hang, when a step waits.
class Deadline {
  public:
    explicit Deadline(unsigned seconds) {
        std::signal(SIGALRM, [](int) {
            constexpr char kWhy[] = "a step waited: the test's alarm went off\n";
            (void)!::write(2, kWhy, sizeof kWhy - 1);
            ::_exit(3);
        });
        ::alarm(seconds);
    }
    ~Deadline() { ::alarm(0); }
};

// A record of a killed save (a process of this host that is gone, phase
// renaming) whose lines after the owner are `body`. Names are as a save
// stores them: bare in the record's folder, else absolute.
std::string PlantedRecord(const std::string& body) {
    return "phase=renaming \nhost=" + ThisProcess("x").host + "\npid=999999999\nstart=1\n" + body;
}

std::string Owned(const std::string& target, const char* kind) {
    return "." + target + "." + kind + "~" + ThisProcess("x").host + "~999999999~1~abc123";
}

// One good line for plant.zo1: the planted records below are wrong in one
// place each.
std::string GoodEntry(const std::string& target = "plant.zo1") {
    return "file=" + target + "\t" + Owned(target, "new") + "\t" + Owned(target, "old") + "\t1\n";
}

struct PlantedCase {
    const char* name;
    std::string body;  // %OUT% stands for the folder beside the set's
};

void PrintTo(const PlantedCase& c, std::ostream* out) {
    *out << c.name;
}

class PlantedRecords : public SaveFaults, public ::testing::WithParamInterface<PlantedCase> {
  protected:
    void SetUp() override {
        SaveFaults::SetUp();
        fs::create_directory(dir_.path() / "out");
        WriteFileBytes(dir_.File("out/victim"), "untouched\n");
        WriteFileBytes(dir_.File("other.zo1"), "another set\n");
        WriteFileBytes(dir_.File("other.zoh"), "another history\n");
        std::string body = GetParam().body;
        for (std::size_t at; (at = body.find("%OUT%")) != std::string::npos;)
            body.replace(at, 5, dir_.File("out"));
        // The temporary files the record names are there, to be renamed.
        for (const std::string& name : DirectoryEntries(dir_.path()))
            if (fs::is_regular_file(dir_.path() / name))
                WriteFileBytes(dir_.File(Owned(name, "new")), "planted\n");
        WriteFileBytes(dir_.File("plant.saving"), PlantedRecord(body));
    }
};

// A record that names anything but its own set's files, their temporary and
// kept names of its owner, and its set's history for the bytes to append is
// never obeyed: every reader and every save stops, naming the record, and
// nothing in the folder or beside it is renamed, removed or appended to.
TEST_P(PlantedRecords, AreRefusedAndNothingIsTouched) {
    const auto before = Snapshot(dir_.path());
    const auto outside = Snapshot(dir_.path() / "out");
    const std::string record = dir_.File("plant.saving");
    Deadline deadline(20);

    maint::DataSet maintenance;
    spare::DataSet spare_parts;
    for (const LoadReport& report : {maintenance.Load(Path(0)), spare_parts.Load(Path(0))}) {
        EXPECT_TRUE(report.not_read);
        ASSERT_EQ(report.files.size(), 1u);
        EXPECT_EQ(report.files[0].path, record);
        EXPECT_EQ(report.files[0].error.status, StreamStatus::kSaveRecordForeign);
    }
    const SaveOutcome saved = SaveFilesAtomically(NewFiles());
    EXPECT_EQ(saved.error.status, StreamStatus::kSaveRecordForeign);
    EXPECT_EQ(saved.failed_path, record);
    EXPECT_EQ(Snapshot(dir_.path()), before);
    EXPECT_EQ(Snapshot(dir_.path() / "out"), outside);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedRecords,
    ::testing::Values(
        PlantedCase{"AppendOutsideTheFolder",
                    GoodEntry() + "append=%OUT%/victim\t0\t* * * * * root sh\n"},
        PlantedCase{"AppendToTheHistoryOfAnotherSet", GoodEntry() + "append=other.zoh\t0\tline\n"},
        PlantedCase{"AppendToAFileOfTheSetThatIsNoHistory",
                    GoodEntry() + "append=plant.zo3\t0\tline\n"},
        PlantedCase{"AppendThroughAnEscapedSlash", GoodEntry() + "append=out%2Fvictim\t0\tline\n"},
        PlantedCase{"TargetOutsideTheFolder", "file=%OUT%/victim\t" + Owned("victim", "new") +
                                                  "\t" + Owned("victim", "old") + "\t1\n"},
        PlantedCase{"TargetUpTheTree", "file=out%2F..%2F..%2Fvictim.zo1\t" +
                                           Owned("victim.zo1", "new") + "\t" +
                                           Owned("victim.zo1", "old") + "\t1\n"},
        PlantedCase{"TargetOfAnotherSet", GoodEntry("other.zo1")},
        PlantedCase{"TemporaryNameOfAnotherFile", "file=plant.zo1\t" + Owned("plant.zo2", "new") +
                                                      "\t" + Owned("plant.zo1", "old") + "\t1\n"},
        PlantedCase{"TemporaryNameOfAnotherOwner", "file=plant.zo1\t.plant.zo1.new~" +
                                                       ThisProcess("x").host + "~12345~1\t" +
                                                       Owned("plant.zo1", "old") + "\t1\n"},
        PlantedCase{"TemporaryNameThatIsAnotherSetFile",
                    "file=plant.zo1\tplant.zo2\t" + Owned("plant.zo1", "old") + "\t1\n"},
        PlantedCase{"KeptNameOutsideTheFolder", "file=plant.zo1\t" + Owned("plant.zo1", "new") +
                                                    "\t%OUT%/" + Owned("plant.zo1", "old") +
                                                    "\t1\n"},
        PlantedCase{"KeptNameWithAnOddRandomPart", "file=plant.zo1\t" + Owned("plant.zo1", "new") +
                                                       "\t" + Owned("plant.zo1", "old") +
                                                       "~..\t1\n"},
        // Only the set's own files as found: not its bare base name, not
        // the history as a file (the log only grows), not another letter
        // case of a file that is there.
        PlantedCase{"TheBareBaseName", GoodEntry("plant")},
        PlantedCase{"TheHistoryAsAFile", GoodEntry("plant.zoh")},
        PlantedCase{"AnotherLetterCaseOfAFileThere", GoodEntry("PLANT.ZO2")},
        PlantedCase{"LinesForTheHistoryInAnotherLetterCase",
                    GoodEntry() + "append=PLANT.ZOH\t0\t" + Owned("PLANT.ZOH", "new") + "\n"},
        PlantedCase{"LinesInAFileNotOfTheSave", GoodEntry() + "append=plant.zoh\t0\tother.zoh\n"},
        PlantedCase{"ALinkThatIsNone", GoodEntry() + "file=%OUT%/victim\t%OUT%/" +
                                           Owned("victim", "new") + "\t%OUT%/" +
                                           Owned("victim", "old") + "\t1\tplant.zo3\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A record that keeps to its set, its names those of a save killed after
// its commit, is finished: the contrast to the cases above.
TEST_F(SaveFaults, ARecordOfItsOwnSetIsFinished) {
    const std::string bytes = new_bytes_[0];
    WriteFileBytes(dir_.File(Owned("plant.zo1", "new")), bytes);
    ASSERT_EQ(::link(Path(0).c_str(), dir_.File(Owned("plant.zo1", "old")).c_str()), 0);
    WriteFileBytes(dir_.File(Owned("plant.zoh", "new")), "line");
    WriteFileBytes(dir_.File("plant.saving"), PlantedRecord(GoodEntry() + "append=plant.zoh\t0\t" +
                                                            Owned("plant.zoh", "new") + "\n"));
    ASSERT_TRUE(maint::DataSet().Load(Path(0)).ok());
    ExpectNew(0);
    EXPECT_EQ(ReadFileBytes(dir_.File("plant.zoh")), "line");
    ExpectOnlySetFiles(/*with_history=*/true);
}

// What stands at the record's name instead of a record.
enum class Planted { kFifo, kDirectory, kLinkToARecord, kLinkToAFifo };

struct PlantedThing {
    const char* name;
    Planted what;
    mode_t kind;  // as the error reports it
};

void PrintTo(const PlantedThing& c, std::ostream* out) {
    *out << c.name;
}

void Plant(Planted what, const std::string& at, const std::string& beside) {
    switch (what) {
        case Planted::kFifo:
            ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0);
            break;
        case Planted::kDirectory:
            ASSERT_EQ(::mkdir(at.c_str(), 0777), 0);
            break;
        case Planted::kLinkToARecord:
            WriteFileBytes(beside, PlantedRecord(GoodEntry()));
            ASSERT_EQ(::symlink(beside.c_str(), at.c_str()), 0);
            break;
        case Planted::kLinkToAFifo:
            ASSERT_EQ(::mkfifo(beside.c_str(), 0666), 0);
            ASSERT_EQ(::symlink(beside.c_str(), at.c_str()), 0);
            break;
    }
}

class PlantedAtTheRecord : public SaveFaults, public ::testing::WithParamInterface<PlantedThing> {};

// Whatever is at NAME.saving that is no regular file stops every reader and
// every save at once, naming it and what it is; nobody waits on it.
TEST_P(PlantedAtTheRecord, IsRefusedWithoutWaiting) {
    const PlantedThing& c = GetParam();
    const std::string record = dir_.File("plant.saving");
    fs::create_directory(dir_.path() / "elsewhere");
    Plant(c.what, record, dir_.File("elsewhere/thing"));
    const auto before = Snapshot(dir_.path());
    Deadline deadline(20);
    maint::DataSet maintenance;
    spare::DataSet spare_parts;
    for (const LoadReport& report : {maintenance.Load(Path(0)), spare_parts.Load(Path(0))}) {
        EXPECT_TRUE(report.not_read);
        ASSERT_EQ(report.files.size(), 1u);
        EXPECT_EQ(report.files[0].path, record);
        EXPECT_EQ(report.files[0].error.status, StreamStatus::kNotRegularFile);
        EXPECT_EQ(report.files[0].error.detail, static_cast<int>(c.kind));
    }
    const SaveOutcome saved = new_set_.Write();
    EXPECT_EQ(saved.error.status, StreamStatus::kNotRegularFile);
    EXPECT_EQ(saved.failed_path, record);
    EXPECT_EQ(Snapshot(dir_.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedAtTheRecord,
    ::testing::Values(PlantedThing{"Fifo", Planted::kFifo, S_IFIFO},
                      PlantedThing{"Directory", Planted::kDirectory, S_IFDIR},
                      PlantedThing{"LinkToARecord", Planted::kLinkToARecord, S_IFLNK},
                      PlantedThing{"LinkToAFifo", Planted::kLinkToAFifo, S_IFLNK}),
    [](const auto& info) { return std::string(info.param.name); });

// The names the save makes beside its targets cannot be guessed; one that a
// user who reads the record takes first (a FIFO, a directory) makes the save
// fail at once, naming it, and leaves no record behind: the old set reads.
struct TakenNameCase {
    const char* name;
    Planted what;
    bool kept;  // the kept name of the old file, else the temporary one
    std::size_t file;
};

void PrintTo(const TakenNameCase& c, std::ostream* out) {
    *out << c.name;
}

class TakenNames : public SaveFaults, public ::testing::WithParamInterface<TakenNameCase> {};

TEST_P(TakenNames, FailTheSaveAtOnceAndLeaveNoRecord) {
    const TakenNameCase& c = GetParam();
    const std::string record_path = dir_.File("plant.saving");
    std::string taken;
    SaveHooks hooks;
    hooks.after_step = [&](std::string_view step, std::size_t) {
        if (step != "recorded") return;
        FileDescriptor file;
        ASSERT_FALSE(OpenFile(record_path, O_RDONLY, file));
        std::optional<SaveRecord> record = ReadSaveRecord(file, record_path);
        ASSERT_TRUE(record);
        const SaveRecordEntry& e = record->entries[c.file];
        taken = c.kept ? e.kept : e.temp;
        Plant(c.what, taken, "");
    };
    Deadline deadline(20);
    const SaveOutcome saved = SaveFilesAtomically(NewFiles(), hooks);
    ASSERT_FALSE(taken.empty());
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(saved.failed_path, taken);
    EXPECT_FALSE(fs::exists(fs::symlink_status(record_path)));
    ExpectAllOld();
    EXPECT_TRUE(fs::exists(fs::symlink_status(taken)));  // not the save's: left alone
    fs::remove(taken);
    ExpectOnlySetFiles();
    maint::DataSet loaded;
    EXPECT_TRUE(loaded.Load(Path(0)).ok());
    EXPECT_EQ(loaded.inventory().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TakenNames,
    ::testing::Values(TakenNameCase{"FifoAtTheFirstTemporaryName", Planted::kFifo, false, 0},
                      TakenNameCase{"DirectoryAtTheLastTemporaryName", Planted::kDirectory, false,
                                    kSpareFile},
                      TakenNameCase{"FifoAtAKeptName", Planted::kFifo, true, 2},
                      TakenNameCase{"DirectoryAtAKeptName", Planted::kDirectory, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveFaults, TemporaryNamesCannotBeGuessed) {
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i)
        for (const SaveRecordEntry& e : PlanSave({Path(0)}).entries) {
            EXPECT_TRUE(names.insert(e.temp).second) << e.temp;
            EXPECT_TRUE(names.insert(e.kept).second) << e.kept;
        }
}

// A link at a file of the set: the save writes through it only for the
// user who owns the link, and never as root; otherwise it fails naming the
// link, and nothing of the set or behind the link changes.
struct LinkCase {
    const char* name;
    const char* file;     // the file of the set that is a link
    bool as_nobody;       // the save runs as an unprivileged user
    bool link_of_nobody;  // the link belongs to that user
    bool followed;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

class LinksAtSetFiles : public SaveFaults, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinksAtSetFiles, AreFollowedOnlyForTheirOwnerAndNeverForRoot) {
    const LinkCase& c = GetParam();
    if (::geteuid() != 0) GTEST_SKIP() << "links of two users need root";
    const std::string link = dir_.File(c.file);
    const std::string real = dir_.File(std::string("real-") + c.file);
    const std::string real_bytes = "the file behind the link\n";
    if (fs::exists(link)) fs::remove(link);
    WriteFileBytes(real, real_bytes);
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    if (c.as_nobody) {
        ASSERT_EQ(::chown(dir_.path().c_str(), kNobody, kNobody), 0);
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
        if (!c.link_of_nobody) {
            ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
        }
        const std::string dir = dir_.path().string();
        if (RunInChild(kNobody, [&] { return ::access(dir.c_str(), W_OK | X_OK); }) != 0)
            GTEST_SKIP() << "the unprivileged user cannot reach " << dir;
    }
    const auto before = Snapshot(dir_.path());
    constexpr int kRefusedAtTheLink = 30, kOther = 31;
    const int result = RunInChild(c.as_nobody ? std::optional<uid_t>(kNobody) : std::nullopt, [&] {
        const SaveOutcome saved =
            std::string(c.file) == "plant.sps" ? new_spare_.WriteSparePartFile() : new_set_.Write();
        if (saved.ok()) return kSaveSucceeded;
        const bool at_link =
            saved.error.status == StreamStatus::kLinkNotFollowed && saved.failed_path == link;
        return at_link ? kRefusedAtTheLink : kOther;
    });
    if (c.followed) {
        EXPECT_EQ(result, kSaveSucceeded);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_NE(ReadFileBytes(real), real_bytes);
    } else {
        EXPECT_EQ(result, kRefusedAtTheLink);
        EXPECT_EQ(Snapshot(dir_.path()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinksAtSetFiles,
    ::testing::Values(LinkCase{"RootAtTheZo3", "plant.zo3", false, false, false},
                      LinkCase{"RootAtTheHistory", "plant.zoh", false, false, false},
                      LinkCase{"RootAtTheSps", "plant.sps", false, false, false},
                      LinkCase{"UserAtRootsLinkZo1", "plant.zo1", true, false, false},
                      LinkCase{"UserAtRootsLinkHistory", "plant.zoh", true, false, false},
                      LinkCase{"UserAtTheirOwnLinkZo3", "plant.zo3", true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A file replaced (same size and time, new inode) or appended to after the
// new files were written and before the renames: the last check finds it,
// the save is undone, names it, and the other program's file stays.
struct ChangeCase {
    const char* name;
    bool swap;  // else append
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class ChangeBeforeTheRenames : public SaveFaults,
                               public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeBeforeTheRenames, UndoesTheSaveAndNamesTheFile) {
    const ChangeCase& c = GetParam();
    const std::vector<std::string> paths = {Path(0), Path(1), Path(2), Path(3)};
    RememberedFiles remembered;
    remembered.Remember(paths);
    const std::string changed = Path(2);
    SaveHooks hooks;
    hooks.changed_on_disk = [&] { return remembered.FirstChanged(paths); };
    hooks.after_step = [&](std::string_view step, std::size_t i) {
        if (step != "written" || i != kMaintenanceFiles - 1) return;
        if (c.swap) {
            struct stat st {};
            ASSERT_EQ(::stat(changed.c_str(), &st), 0);
            const std::string other = dir_.File("other-program.tmp");
            WriteFileBytes(other, ReadFileBytes(changed));
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
            ASSERT_EQ(::rename(other.c_str(), changed.c_str()), 0);
        } else {
            WriteFileBytes(changed, ReadFileBytes(changed) + "appended");
        }
    };
    std::vector<FileToWrite> files = NewFiles();
    files.pop_back();
    const SaveOutcome saved = SaveFilesAtomically(files, hooks);
    EXPECT_EQ(saved.error.status, StreamStatus::kChangedOnDisk);
    EXPECT_EQ(saved.failed_path, changed);
    const FileIdentity now = IdentityOf(changed);
    for (std::size_t i = 0; i < kMaintenanceFiles; ++i)
        if (Path(i) != changed) ExpectOld(i);
    if (!c.swap) {
        EXPECT_EQ(ReadFileBytes(changed), old_bytes_[2] + "appended");
    }
    EXPECT_EQ(IdentityOf(changed), now);
    ExpectOnlySetFiles();
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeBeforeTheRenames,
                         ::testing::Values(ChangeCase{"Swapped", true},
                                           ChangeCase{"Appended", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A record larger than any save writes (a planted gigabyte) is refused
// without being read: every reader and save stops at once, naming it.
TEST_F(SaveFaults, ARecordLargerThanARecordCanBeIsRefusedUnread) {
    const std::string record = dir_.File("plant.saving");
    WriteFileBytes(record, PlantedRecord(GoodEntry()));
    ASSERT_EQ(::truncate(record.c_str(), off_t{1} << 30), 0);  // sparse: no disk taken
    const auto before = DirectoryEntries(dir_.path());
    Deadline deadline(20);
    const LoadReport report = maint::DataSet().Load(Path(0));
    ASSERT_EQ(report.files.size(), 1u);
    EXPECT_EQ(report.files[0].path, record);
    EXPECT_EQ(report.files[0].error.status, StreamStatus::kSaveRecordTooLarge);
    EXPECT_EQ(SaveFilesAtomically(NewFiles()).error.status, StreamStatus::kSaveRecordTooLarge);
    EXPECT_EQ(fs::file_size(record), std::uintmax_t{1} << 30);
    EXPECT_EQ(DirectoryEntries(dir_.path()), before);
    ExpectAllOld();
}

// --- The history of a save --------------------------------------------------

// What stands at plant.zoh when a save comes, or what fails while the lines
// are added after the renames.
enum class HistoryFault {
    kWriteProtected,
    kImmutable,
    kDirectory,
    kFifo,
    kDanglingLink,
    kNoSpace,
    kIoError
};

struct HistoryFaultCase {
    const char* name;
    HistoryFault fault;
};

void PrintTo(const HistoryFaultCase& c, std::ostream* out) {
    *out << c.name;
}

class HistoryFaults : public SaveFaults, public ::testing::WithParamInterface<HistoryFaultCase> {
  protected:
    void TearDown() override {
        // An immutable file would outlive its folder.
        if (immutable_) (void)!std::system(("chattr -i " + History() + " 2>/dev/null").c_str());
    }
    std::string History() const { return dir_.File("plant.zoh"); }
    bool immutable_ = false;
};

// A history that cannot take the lines refuses the whole save before the
// first rename, naming it: every file stays as it was. A fault while the
// lines are added after the renames keeps them in the record, and the next
// reader adds them, once.
TEST_P(HistoryFaults, RefuseTheSaveOrKeepTheLinesForTheNextReader) {
    const HistoryFaultCase& c = GetParam();
    const std::string history = History();
    const std::string old_lines = std::string(maint::kHistoryHeader) + "\nold line\n";
    int injected = 0;
    switch (c.fault) {
        case HistoryFault::kWriteProtected:
            WriteFileBytes(history, old_lines);
            ASSERT_EQ(::chmod(history.c_str(), 0444), 0);
            break;
        case HistoryFault::kImmutable:
            WriteFileBytes(history, old_lines);
            if (std::system(("chattr +i " + history + " 2>/dev/null").c_str()) != 0)
                GTEST_SKIP() << "this file system or user cannot make a file immutable";
            immutable_ = true;
            break;
        case HistoryFault::kDirectory:
            ASSERT_EQ(::mkdir(history.c_str(), 0755), 0);
            break;
        case HistoryFault::kFifo:
            ASSERT_EQ(::mkfifo(history.c_str(), 0666), 0);
            break;
        case HistoryFault::kDanglingLink:
            ASSERT_EQ(::symlink(dir_.File("gone.zoh").c_str(), history.c_str()), 0);
            break;
        case HistoryFault::kNoSpace:
            injected = ENOSPC;
            break;
        case HistoryFault::kIoError:
            injected = EIO;
            break;
    }
    const auto before = Snapshot(dir_.path());
    SaveHooks hooks;
    hooks.fail_step = [&](std::string_view step, std::size_t) {
        return step == "append" ? injected : 0;
    };
    Deadline deadline(20);
    const SaveOutcome saved = new_set_.Write(hooks);

    if (injected == 0) {
        EXPECT_FALSE(saved.ok());
        EXPECT_EQ(saved.failed_path, history);
        EXPECT_EQ(Snapshot(dir_.path()), before);
        struct stat st {};
        if (::lstat(history.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            EXPECT_EQ(ReadFileBytes(history), old_lines);
        }
        return;
    }
    // Saved, and the lines wait in the record.
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.append_path, history);
    EXPECT_FALSE(saved.append_error.ok());
    EXPECT_EQ(saved.lines_kept_in, dir_.File("plant.saving"));
    for (std::size_t i = 0; i < kMaintenanceFiles; ++i) ExpectNew(i);
    EXPECT_FALSE(fs::exists(history));
    // The next reader adds them; the one after adds nothing again.
    for (int reader = 0; reader < 2; ++reader) {
        maint::DataSet loaded;
        EXPECT_TRUE(loaded.Load(Path(0)).ok());
        EXPECT_EQ(loaded.inventory().size(), 5u);
        EXPECT_EQ(HistoryEvents(), std::vector<std::string>(5, "added"));
        ExpectOnlySetFiles(/*with_history=*/true);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryFaults,
    ::testing::Values(HistoryFaultCase{"WriteProtected", HistoryFault::kWriteProtected},
                      HistoryFaultCase{"Immutable", HistoryFault::kImmutable},
                      HistoryFaultCase{"Directory", HistoryFault::kDirectory},
                      HistoryFaultCase{"Fifo", HistoryFault::kFifo},
                      HistoryFaultCase{"DanglingLink", HistoryFault::kDanglingLink},
                      HistoryFaultCase{"NoSpaceAtItsWrite", HistoryFault::kNoSpace},
                      HistoryFaultCase{"IoErrorAtItsWrite", HistoryFault::kIoError}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines kept for a history that is still no file when the next reader
// comes: the set reads all the same, the record keeps them, and the reader
// after the history is mended adds them.
TEST_F(SaveFaults, LinesWaitInTheRecordUntilTheHistoryCanTakeThem) {
    SaveHooks hooks;
    hooks.fail_step = [](std::string_view step, std::size_t) { return step == "append" ? EIO : 0; };
    ASSERT_TRUE(new_set_.Write(hooks).ok());
    const std::string history = dir_.File("plant.zoh");
    ASSERT_EQ(::mkdir(history.c_str(), 0755), 0);
    maint::DataSet loaded;
    const LoadReport report = loaded.Load(Path(0));
    EXPECT_EQ(loaded.inventory().size(), 5u);
    ASSERT_FALSE(report.ok());  // it names the history that is no file
    EXPECT_EQ(report.files.back().path, history);
    EXPECT_TRUE(fs::exists(dir_.File("plant.saving")));
    // A save now is refused at the history, before anything is renamed.
    EXPECT_EQ(loaded.Write().failed_path, history);
    for (std::size_t i = 0; i < kMaintenanceFiles; ++i) ExpectNew(i);

    ASSERT_EQ(::rmdir(history.c_str()), 0);
    ASSERT_TRUE(maint::DataSet().Load(Path(0)).ok());
    EXPECT_EQ(HistoryEvents(), std::vector<std::string>(5, "added"));
    ExpectOnlySetFiles(/*with_history=*/true);
}

// --- A save through the user's own links into another folder ------------------

// plant.zo1 and plant.zo3 are links of the saving user into another folder.
// A kill after any step of a save leaves a record that the next reader of
// that user accepts: it finishes or undoes the save, so the set is the
// whole old or the whole new one, readable, with no temporary file left in
// either folder. Run as an unprivileged user, since root never writes
// through a link.
TEST_F(SaveFaults, SaveThroughOwnLinksKilledAtEveryStepIsWholeAndLeavesNoTemporary) {
    const bool root = ::geteuid() == 0;
    const fs::path other = dir_.path() / "elsewhere";
    fs::create_directory(other);
    const std::size_t linked[] = {0, 2};
    auto behind = [&](std::size_t file) { return (other / kSetNames[file]).string(); };
    if (root) {
        ASSERT_EQ(::chown(dir_.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(other.c_str(), kNobody, kNobody), 0);
        const std::string dir = dir_.path().string();
        if (RunInChild(kNobody, [&] { return ::access(dir.c_str(), W_OK | X_OK); }) != 0)
            GTEST_SKIP() << "the unprivileged user cannot reach " << dir;
    }
    const int failures = RunInChild(root ? std::optional<uid_t>(kNobody) : std::nullopt, [&] {
        // The old set, its linked files behind their links.
        auto restore = [&] {
            for (const fs::path& folder : {dir_.path(), other})
                for (const auto& name : DirectoryEntries(folder))
                    if (name != "elsewhere") fs::remove(folder / name);
            for (std::size_t i = 0; i < std::size(kSetNames); ++i) {
                const bool link =
                    std::find(std::begin(linked), std::end(linked), i) != std::end(linked);
                WriteFileBytes(link ? behind(i) : Path(i), old_bytes_[i]);
                if (link) fs::create_symlink(behind(i), Path(i));
            }
        };
        const maint::DataSet built = new_set_;
        auto save = [&](const SaveHooks& hooks) {
            maint::DataSet set = built;
            return set.Write(hooks);
        };
        restore();
        const std::vector<std::string> steps = SaveSteps(save);
        EXPECT_EQ(steps.size(), 15u);
        const std::size_t commit = static_cast<std::size_t>(
            std::find(steps.begin(), steps.end(), "committed 0") - steps.begin());
        for (std::size_t stop = 0; stop < steps.size(); ++stop) {
            SCOPED_TRACE("killed after " + steps[stop]);
            restore();
            EXPECT_EQ(SaveKilledAfterStep(stop, save), 0);
            maint::DataSet loaded;
            const LoadReport report = loaded.Load(Path(0));
            EXPECT_TRUE(report.ok()) << (report.files.empty() ? "" : report.files[0].path);
            const bool committed = stop >= commit;
            EXPECT_EQ(loaded.inventory().size(), committed ? 5u : 3u);
            EXPECT_EQ(Whole(kMaintenanceFiles), committed ? WholeSet::kNew : WholeSet::kOld);
            EXPECT_EQ(DirectoryEntries(other),
                      (std::vector<std::string>{kSetNames[0], kSetNames[2]}));
            std::vector<std::string> here(std::begin(kSetNames), std::end(kSetNames));
            here.push_back("elsewhere");
            if (committed) here.push_back("plant.zoh");
            std::sort(here.begin(), here.end());
            EXPECT_EQ(DirectoryEntries(dir_.path()), here);
            for (std::size_t i : linked) EXPECT_TRUE(fs::is_symlink(Path(i)));
        }
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(failures, 0) << "see the failures of the child above";
}

}  // namespace
}  // namespace zore
