// Faults during a save: a disk that fills up, missing write permission and a
// process killed between any two steps. Every file on disk must stay the
// whole old one or become the whole new one, and the set must still open.
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/atomic_save.h"
#include "common/save_record.h"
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

TEST_F(SaveInTheWay, ReaderThatCannotWriteTheDirectoryReadsTheKeptOldSet) {
    const bool root = ::geteuid() == 0;
    pid_t saver = SaveStoppedAfter("renamed");
    Kill(saver);  // killed with the .zo1 new and every other file old
    ExpectNew(0);
    std::vector<std::string> before = DirectoryEntries(dir_.path());
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);

    constexpr int kReadOld = 20, kReadOther = 21;
    int result = RunInChild(root ? std::optional<uid_t>(kNobody) : std::nullopt, [&] {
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

}  // namespace
}  // namespace zore
