// What stands at a name of the set and is no file, a lock that cannot be
// written, and files another user planted beside root's set: every
// subcommand refuses, names what is wrong and changes nothing.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/files/atomic_save.h"
#include "common/files/set_lock.h"
#include "common/program/damaged_files.h"
#include "maintenance/data_set.h"
#include "maintenance/history.h"
#include "support/planted_files.h"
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

// What a folder holds: per name its bytes (or kind), owner and mode.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        std::string what = std::to_string(st.st_uid) + " " + std::to_string(st.st_mode) + " ";
        if (S_ISREG(st.st_mode))
            what += ReadFileBytes(entry.path().string());
        else if (S_ISLNK(st.st_mode))
            what += "link to " + fs::read_symlink(entry.path()).string();
        files[entry.path().filename().string()] = what;
    }
    return files;
}

// A set of one card set (Office, Pump, job "Oil") with the sample's spare
// parts, and no history.
std::string MakeSet(const fs::path& folder);

class SetOnDisk : public ::testing::Test {
  protected:
    void SetUp() override { MakeSet(dir.path()); }

    TempDir dir;
    const std::string path = dir.File("plant.zo1");
};

std::string MakeSet(const fs::path& folder) {
    const std::string path = (folder / "plant.zo1").string();
    fs::copy_file(test::SamplePath() + ".sps", (folder / "plant.sps").string());
    maint::DataSet data;
    data.StartNew();
    maint::MaintenanceCard card{.area = "Office", .item = "Pump"};
    card.rows[0] = {
        .action = "Oil", .interval_days = "10", .last_date = "01/12/26", .next_date = "11/12/26"};
    data.AddCardSet({.area = "Office", .item = "Pump", .inventory_code = "P-1"}, card,
                    {.area = "Office", .item = "Pump"});
    data.set_data_set_path(path);
    EXPECT_TRUE(data.Write().ok());
    fs::remove(maint::HistoryPath(path));
    return path;
}

std::vector<std::vector<std::string>> EveryCommand(const std::string& path,
                                                   const std::string& new_path) {
    return {{"check", path},
            {"dump", path},
            {"report", "todo", "--all-areas", path},
            {"export", "spares", path},
            {"export", "inventory", path},
            {"save-as", path, new_path},
            {"done", path, "--area", "Office", "--item", "Pump", "--action", "Oil"}};
}

// --- What is no file at a name of the set -----------------------------------

enum class Kind { kDirectory, kFifo, kSocket };

struct NotAFileCase {
    const char* name;
    const char* file;
    Kind kind;
};

void PrintTo(const NotAFileCase& c, std::ostream* out) {
    *out << c.name;
}

bool MakeThing(Kind kind, const std::string& path) {
    switch (kind) {
        case Kind::kDirectory:
            return ::mkdir(path.c_str(), 0755) == 0;
        case Kind::kFifo:
            return ::mkfifo(path.c_str(), 0666) == 0;
        case Kind::kSocket: {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (path.size() >= sizeof address.sun_path) return false;
            std::strcpy(address.sun_path, path.c_str());
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const bool bound =
                fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            if (fd >= 0) ::close(fd);
            return bound;
        }
    }
    return false;
}

class NotAFile : public SetOnDisk, public ::testing::WithParamInterface<NotAFileCase> {};

// A directory, FIFO or socket at a file of the set is an error that names
// it, in every subcommand: never taken for a missing file, never waited on.
TEST_P(NotAFile, IsAnErrorInEverySubcommand) {
    const NotAFileCase& c = GetParam();
    const std::string at = dir.File(c.file);
    fs::remove(at);
    ASSERT_TRUE(MakeThing(c.kind, at)) << at;
    const std::string new_path = dir.File("copy.zo1");
    const auto before = Snapshot(dir.path());
    test::HangGuard guard;
    for (const auto& args : EveryCommand(path, new_path)) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE((r.out + r.err).find(at), std::string::npos) << r.out << r.err;
        EXPECT_EQ(Snapshot(dir.path()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotAFile,
    ::testing::Values(NotAFileCase{"DirectoryAtTheSps", "plant.sps", Kind::kDirectory},
                      NotAFileCase{"FifoAtTheSps", "plant.sps", Kind::kFifo},
                      NotAFileCase{"SocketAtTheSps", "plant.sps", Kind::kSocket},
                      NotAFileCase{"DirectoryAtTheHistory", "plant.zoh", Kind::kDirectory},
                      NotAFileCase{"FifoAtTheHistory", "plant.zoh", Kind::kFifo},
                      NotAFileCase{"SocketAtTheHistory", "plant.zoh", Kind::kSocket},
                      NotAFileCase{"DirectoryAtTheZo3", "plant.zo3", Kind::kDirectory},
                      NotAFileCase{"FifoAtTheZo4", "plant.zo4", Kind::kFifo}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A history that cannot take the lines ---------------------------------------

// done and save-as refuse before anything is renamed, naming the history.
TEST_F(SetOnDisk, AHistoryThatCannotTakeTheLinesRefusesTheSave) {
    const std::string history = maint::HistoryPath(path);
    const std::string copy = dir.File("copy.zo1");
    const std::string copy_history = dir.File("copy.zoh");
    const std::string lines = std::string(maint::kHistoryHeader) + "\n";
    struct Case {
        const char* name;
        std::string at;
        bool directory;  // else a write-protected file
        std::vector<std::string> args;
    } cases[] = {
        {"done, write-protected",
         history,
         false,
         {"done", path, "--area", "Office", "--item", "Pump", "--action", "Oil"}},
        {"done, a directory",
         history,
         true,
         {"done", path, "--area", "Office", "--item", "Pump", "--action", "Oil"}},
        {"save-as, the target's is a directory", copy_history, true, {"save-as", path, copy}},
    };
    // The lines save-as carries to the copy.
    const std::string carried =
        lines + "2026-12-01T08:00:00+01:00,zore,ann,added,Office,Pump,P-1,,,\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(history);
        if (c.at != history) WriteFileBytes(history, carried);
        if (c.directory) {
            ASSERT_EQ(::mkdir(c.at.c_str(), 0755), 0);
        } else {
            WriteFileBytes(c.at, lines);
            ASSERT_EQ(::chmod(c.at.c_str(), 0444), 0);
        }
        const auto before = Snapshot(dir.path());
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.at), std::string::npos) << r.err;
        EXPECT_EQ(Snapshot(dir.path()), before);
        fs::remove(c.at);
    }
}

// --- A lock that cannot be written ---------------------------------------------

TEST_F(SetOnDisk, ALockThatCannotBeWrittenRefusesTheCommand) {
    const auto before = Snapshot(dir.path());
    for (const int error : {ENOSPC, EIO}) {
        SCOPED_TRACE(std::strerror(error));
        FailLockWritesWith(error);
        const CliResult r =
            RunCli({"done", path, "--area", "Office", "--item", "Pump", "--action", "Oil"});
        FailLockWritesWith(0);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "zore-cli: the lock could not be written: " +
                             std::string(std::strerror(error)) + "; nothing written\n");
        EXPECT_EQ(Snapshot(dir.path()), before);
    }
}

// --- Files another user planted beside root's set --------------------------------

// Root's set in a shared folder (mode 1777); the user nobody plants files
// beside it with setpriv, as a local attacker would.
class PlantedByAnotherUser : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "planting as another user needs root";
        if (std::system("setpriv --version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no setpriv to switch user with";
        fs::permissions(dir.path(), fs::perms(0755));
        fs::create_directory(shared);
        fs::permissions(shared, fs::perms(01777));
        fs::create_directory(staging);
        fs::permissions(staging, fs::perms(0755));
        path = MakeSet(shared);
        if (!AsNobody("test -w " + shared.string()))
            GTEST_SKIP() << "nobody cannot reach " << shared;
    }

    // Runs the shell command `command` as nobody; true when it succeeded.
    static bool AsNobody(const std::string& command) {
        const std::string line =
            "setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c '" + command + "'";
        return std::system(line.c_str()) == 0;
    }
    // A file of nobody's at `name` in the shared folder, holding `bytes`.
    void Plant(const std::string& name, const std::string& bytes) {
        const std::string source = (staging / name).string();
        WriteFileBytes(source, bytes);
        ASSERT_TRUE(AsNobody("cp " + source + " " + (shared / name).string())) << name;
    }
    static std::string Host() { return ThisProcess("x").host; }
    static std::string Owned(const std::string& target, const char* kind) {
        return "." + target + "." + kind + "~" + Host() + "~999999999~1~abc123";
    }
    static std::string Record(const char* phase, const std::string& body) {
        std::string padded = phase;
        padded.resize(9, ' ');
        return "phase=" + padded + "\nhost=" + Host() + "\npid=999999999\nstart=1\n" + body;
    }

    TempDir dir;
    const fs::path shared = dir.path() / "shared";
    const fs::path staging = dir.path() / "staging";
    std::string path;
};

// nobody's record that would remove root's plant.zo2 (a file nobody could
// not remove in the sticky folder): zore-cli and the program's load refuse
// it, naming its owner, and nothing changes.
TEST_F(PlantedByAnotherUser, ARecordIsObeyedOnlyFromItsOwnUser) {
    struct Case {
        const char* name;
        std::string record;
        std::vector<std::pair<std::string, std::string>> files;  // nobody's, beside it
        std::vector<std::string> args;
    } cases[] = {
        {"undoing a save of plant.zo2, read by check",
         Record("undoing", "file=plant.zo2\t" + Owned("plant.zo2", "new") + "\t" +
                               Owned("plant.zo2", "old") + "\t0\n"),
         {},
         {"check", path}},
        {"renaming nobody's file over plant.zo3 with a line for the history, read by dump",
         Record("renaming", "file=plant.zo3\t" + Owned("plant.zo3", "new") + "\t" +
                                Owned("plant.zo3", "old") + "\t1\nappend=plant.zoh\t0\t" +
                                Owned("plant.zoh", "new") + "\n"),
         {{Owned("plant.zo3", "new"), "nobody's 19 bytes\n"},
          {Owned("plant.zoh", "new"), "forged line\n"}},
         {"dump", path}},
    };
    const std::string record = (shared / "plant.saving").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plant("plant.saving", c.record);
        for (const auto& [name, bytes] : c.files) Plant(name, bytes);
        const auto before = Snapshot(shared);
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(
            (r.out + r.err).find(record + " belongs to nobody, not to root; nothing was done"),
            std::string::npos)
            << r.out << r.err;
        const LoadReport report = maint::DataSet().Load(path);
        ASSERT_EQ(report.files.size(), 1u);
        EXPECT_EQ(report.files[0].path, record);
        EXPECT_EQ(report.files[0].error.status, StreamStatus::kNotOwnedByReader);
        EXPECT_EQ(SaveFileAtomically(path, "x").error.status, StreamStatus::kNotOwnedByReader);
        EXPECT_EQ(Snapshot(shared), before);
        for (const auto& entry : fs::directory_iterator(shared))
            if (entry.path().filename().string().starts_with(".") ||
                entry.path().filename() == "plant.saving")
                fs::remove(entry.path());
    }
}

// Root's own record that names a temporary file of nobody's: not obeyed
// either, and the message names that file.
TEST_F(PlantedByAnotherUser, ARecordNamingAnotherUsersFileIsNotObeyed) {
    const std::string temp = Owned("plant.zo3", "new");
    Plant(temp, "nobody's 19 bytes\n");
    WriteFileBytes(
        (shared / "plant.saving").string(),
        Record("renaming", "file=plant.zo3\t" + temp + "\t" + Owned("plant.zo3", "old") + "\t1\n"));
    const auto before = Snapshot(shared);
    const CliResult r = RunCli({"dump", path});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find((shared / temp).string() + " belongs to nobody, not to root"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Snapshot(shared), before);
}

// What nobody puts at a free name of root's set in the shared folder: every
// subcommand of root's refuses, naming it, and nothing is written there or
// through it.
TEST_F(PlantedByAnotherUser, WhatIsNoFileAtANameOfTheSetStopsEverySubcommand) {
    const std::string secret = dir.File("secret");
    WriteFileBytes(secret, "root's secret\n");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string planted;
        std::string command;  // run as nobody, in the shared folder
    } cases[] = {
        {"a directory at the history", "plant.zoh", "mkdir plant.zoh"},
        {"a FIFO at the history", "plant.zoh", "mkfifo plant.zoh"},
        {"a link to root's secret at the history", "plant.zoh", "ln -s " + secret + " plant.zoh"},
        {"a directory at the lock", "plant.zo1.lock", "mkdir plant.zo1.lock"},
    };
    test::HangGuard guard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string at = (shared / c.planted).string();
        ASSERT_TRUE(AsNobody("cd " + shared.string() + " && " + c.command));
        const auto before = Snapshot(shared);
        for (const auto& args : EveryCommand(path, (shared / "copy.zo1").string())) {
            if (c.planted.ends_with(".lock") && args[0] != "done")
                continue;  // only a command that writes the set takes its lock
            SCOPED_TRACE(args[0]);
            const CliResult r = RunCli(args);
            EXPECT_EQ(r.status, 1);
            EXPECT_NE((r.out + r.err).find(at), std::string::npos) << r.out << r.err;
            EXPECT_EQ(Snapshot(shared), before);
        }
        EXPECT_EQ(ReadFileBytes(secret), "root's secret\n");
        ASSERT_TRUE(AsNobody("rm -rf " + at));
    }
}

// nobody links plant.zo2 to root's secret; root opens the set (the .zo2
// reads as damaged) and saves: the save is refused at the link, and no
// copy of the secret is made in the shared folder.
TEST_F(PlantedByAnotherUser, TheDamagedCopyNeverFollowsAnotherUsersLink) {
    const std::string secret = dir.File("secret");
    WriteFileBytes(secret, "root's secret\n");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    const std::string zo2 = (shared / "plant.zo2").string();
    fs::remove(zo2);
    ASSERT_TRUE(AsNobody("ln -s " + secret + " " + zo2));
    maint::DataSet data;
    const LoadReport report = data.Load(path);
    ASSERT_FALSE(report.ok());
    DamagedFiles damaged;
    damaged.NoteLoad(report);
    const auto before = Snapshot(shared);
    const SaveOutcome kept = damaged.KeepBeforeSave({zo2});
    EXPECT_EQ(kept.error.status, StreamStatus::kLinkNotFollowed);
    EXPECT_EQ(kept.failed_path, zo2);
    EXPECT_EQ(Snapshot(shared), before);
    EXPECT_FALSE(data.Write().ok());
    EXPECT_EQ(Snapshot(shared), before);
    EXPECT_EQ(ReadFileBytes(secret), "root's secret\n");
}

}  // namespace
}  // namespace zore::cli
