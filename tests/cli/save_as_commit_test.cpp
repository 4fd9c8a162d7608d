// zore-cli save-as as one commit: the target set found under any letter
// case and replaced whole, its history kept and added to, and a kill at any
// step of the save leaving the whole old target or the whole new one.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/load_set.h"
#include "common/files/files.h"
#include "maintenance/data_set.h"
#include "maintenance/history.h"
#include "spare_parts/data_set.h"
#include "support/run_cli.h"
#include "support/test_support.h"

namespace zore::cli {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::ReadFileBytes;
using test::RunCli;
using test::TempDir;
using test::WriteFileBytes;

const std::string kExamples = test::SamplePath();
const std::string kHeader = std::string(maint::kHistoryHeader) + "\n";
const std::string kTargetLine = "2026-01-02 08:00,zore,ann,added,Office,Old,,,,\n";

using Files = std::map<std::string, std::string>;

Files Snapshot(const fs::path& dir) {
    Files files;
    for (const auto& entry : fs::directory_iterator(dir))
        files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    return files;
}

void Restore(const fs::path& dir, const Files& files) {
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    for (const auto& [name, bytes] : files) WriteFileBytes((dir / name).string(), bytes);
}

// A source set s/plant.* of the examples with a history, and a target o/
// holding an older set in upper case, NEW.ZO1 to NEW.ZO4 and NEW.SPS, with a
// history of its own.
class SaveAsCommit : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(dir_.path() / "s");
        fs::create_directory(dir_.path() / "o");
        ASSERT_EQ(RunCli({"save-as", kExamples + ".zo1", Source()}).status, 0);
        source_history_ = kHeader + "2026-03-04 09:00,zore,bob,added,Field,Pump,P-1,,,\n";
        WriteFileBytes(dir_.File("s/plant.zoh"), source_history_);
        for (const char* ext : {"ZO1", "ZO2", "ZO3", "ZO4", "SPS"})
            WriteFileBytes(dir_.File(std::string("o/NEW.") + ext),
                           std::string("an older set's ") + ext);
        WriteFileBytes(dir_.File("o/NEW.zoh"), kHeader + kTargetLine);
        old_target_ = Snapshot(Target());
    }

    std::string Source() const { return dir_.File("s/plant.zo1"); }
    fs::path Target() const { return dir_.path() / "o"; }

    TempDir dir_;
    std::string source_history_;
    Files old_target_;
};

TEST_F(SaveAsCommit, ReplacesTheSetFoundUnderAnyCaseAndAddsToItsHistory) {
    CliResult r = RunCli({"save-as", Source(), dir_.File("o/new.zo1")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Files now = Snapshot(Target());
    std::vector<std::string> names;
    for (const auto& [name, bytes] : now) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"NEW.SPS", "NEW.ZO1", "NEW.ZO2", "NEW.ZO3",
                                               "NEW.ZO4", "NEW.zoh"}));
    for (const char* ext : {"ZO1", "ZO2", "ZO3", "ZO4", "SPS"}) {
        std::string lower = ext;
        for (char& c : lower) c = static_cast<char>(std::tolower(c));
        EXPECT_EQ(now.at(std::string("NEW.") + ext), ReadFileBytes(dir_.File("s/plant." + lower)))
            << ext;
    }
    // The log only grows: the target's lines, then the source's.
    EXPECT_EQ(now.at("NEW.zoh"), kHeader + kTargetLine + source_history_.substr(kHeader.size()));
    std::string expected_out;
    for (const char* ext : {"ZO1", "ZO2", "ZO3", "ZO4", "SPS"})
        expected_out += "replaced " + dir_.File(std::string("o/NEW.") + ext) + "\n";
    expected_out += "history added to " + dir_.File("o/NEW.zoh") + "\n";
    EXPECT_EQ(r.out, expected_out);
}

// Runs `body` in a child and gives its exit status.
int InChild(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The save-as of the source over the target, with `hooks`.
SaveOutcome SaveAs(const std::string& source, const std::string& target, const SaveHooks& hooks) {
    LoadedSet set;
    LoadSet(source, set);
    std::string history;
    (void)ReadWholeFile(maint::HistoryPath(source), history);
    return WriteSetAs(set, target, history, hooks);
}

TEST_F(SaveAsCommit, KilledAtEveryStepLeavesTheWholeOldTargetOrTheWholeNewOne) {
    const std::string target = dir_.File("o/NEW.ZO1");
    std::vector<std::string> steps;
    SaveHooks record;
    record.after_step = [&](std::string_view step, std::size_t i) {
        steps.push_back(std::string(step) + " " + std::to_string(i));
    };
    ASSERT_TRUE(SaveAs(Source(), target, record).ok());
    const Files new_target = Snapshot(Target());
    ASSERT_NE(new_target, old_target_);
    // Four files and the .sps, each written, kept and renamed; the history
    // appended after the renames.
    ASSERT_EQ(steps.size(), 1u + 5 * 3 + 1 + 1) << ::testing::PrintToString(steps);
    EXPECT_EQ(steps.back(), "appended 0");
    const std::size_t commit = static_cast<std::size_t>(
        std::find(steps.begin(), steps.end(), "committed 0") - steps.begin());

    for (std::size_t stop = 0; stop < steps.size(); ++stop) {
        SCOPED_TRACE("killed after " + steps[stop]);
        Restore(Target(), old_target_);
        InChild([&] {
            std::size_t step = 0;
            SaveHooks hooks;
            hooks.after_step = [&](std::string_view, std::size_t) {
                if (step++ == stop) ::_exit(0);
            };
            SaveAs(Source(), target, hooks);
        });
        // The next reader finishes or undoes the save.
        maint::DataSet().Load(target);
        EXPECT_EQ(Snapshot(Target()), stop >= commit ? new_target : old_target_);
    }
}

// A refused step anywhere, the .sps's included, leaves the whole old target.
TEST_F(SaveAsCommit, AFailureAtAnyFileLeavesTheWholeOldTarget) {
    for (const char* step : {"write", "keep", "rename"}) {
        for (std::size_t file = 0; file < 5; ++file) {
            SCOPED_TRACE(std::string(step) + " " + std::to_string(file));
            Restore(Target(), old_target_);
            SaveHooks hooks;
            hooks.fail_step = [&](std::string_view s, std::size_t i) {
                return s == step && i == file ? EACCES : 0;
            };
            EXPECT_FALSE(SaveAs(Source(), dir_.File("o/NEW.ZO1"), hooks).ok());
            EXPECT_EQ(Snapshot(Target()), old_target_);
        }
    }
}

}  // namespace
}  // namespace zore::cli
