// Both programs on a data set that another program may have open: the
// locks they take and leave, the question about a live holder, and the
// question before a save replaces a file changed behind their back. Real
// files in scratch directories, the user scripted through the port.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/files/set_lock.h"
#include "maintenance/program.h"
#include "spare_parts/program.h"
#include "support/fake_port.h"
#include "support/planted_files.h"
#include "support/test_support.h"

namespace zore {
namespace {

using test::FakePort;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Open, Save and Exit are taken from the maintenance program. The static_assert stops the build if
// the spare-parts program numbers them differently, because every parameterized test sends these
// three commands to both kinds.
constexpr int kOpen = maint::kCmdOpen;
constexpr int kSave = maint::kCmdSave;
constexpr int kExit = maint::kCmdExit;
static_assert(kOpen == spare::kCmdOpen && kSave == spare::kCmdSave && kExit == spare::kCmdExit);

// What the tests need to know of each program.
struct Kind {
    // Printed by PrintTo and used by the instantiation as the test-name suffix, so it must stay a
    // valid part of a gtest name.
    const char* name;
    // Builds a program on the given port. Each test declares its port before the program, so the
    // port is destroyed after it.
    std::function<std::unique_ptr<Program>(Port&)> make;
    // Reaches the data-set file through a dynamic_cast to the concrete type, so handing it a
    // program of the other kind throws std::bad_cast.
    std::function<DataSetFile&(Program&)> file;
    const char* program;  // as its locks name it
    // Must begin with the five letters of "plant". The tests replace those letters with "other" or
    // "copy" to get the lock or file of another set of the same kind.
    const char* lock;     // its lock of the set "plant"
    const char* written;  // a file of "plant" that its save replaces
    int leave_command;    // the command that leaves the data set's file
    const char* copy;     // the name chosen in Save as
    const char* copy_lock;
};

// gtest calls this overload when it prints a parameter in a failure message, so only the kind's
// name is shown.
void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}

// The lambdas capture nothing, so each Kind is plain data. P must derive from Program and offer
// data() returning a DataSetFile reference.
template <class P>
Kind MakeKind(const char* name, const char* program, const char* lock, const char* written,
              int leave, const char* copy, const char* copy_lock) {
    return {name,
            [](Port& port) { return std::make_unique<P>(port); },
            [](Program& p) -> DataSetFile& { return dynamic_cast<P&>(p).data(); },
            program,
            lock,
            written,
            leave,
            copy,
            copy_lock};
}

// The maintenance program names itself "zore" in its locks, locks under the .zo1 name, and leaves
// the set with New.
const Kind kZore = MakeKind<maint::MaintenanceProgram>(
    "zore", "zore", "plant.zo1.lock", "plant.zo3", maint::kCmdNew, "copy.zo1", "copy.zo1.lock");
// The spare-parts program writes its name in capitals into its locks, locks and rewrites the .sps,
// and leaves the set with Clear data.
const Kind kVeskar =
    MakeKind<spare::SparePartsProgram>("veskar", "VESKAR", "plant.sps.lock", "plant.sps",
                                       spare::kCmdClearData, "copy.sps", "copy.sps.lock");

// Writes the four maintenance files of a set with one card set, and its
// .sps with one spare part. Returns the .zo1.
std::string WriteSet(const TempDir& dir, const std::string& name) {
    // Both data sets are pointed at the same .zo1 path, and the spare-parts set writes its .sps
    // beside it. The sibling test at the end lists plant.sps next to plant.zo1 through plant.zoh.
    const std::string zo1 = dir.File(name + ".zo1");
    maint::DataSet maintenance;
    maintenance.StartNew();
    InventoryCard pump;
    pump.area = "Office";
    pump.item = "Pump";
    pump.inventory_code = "A1";
    maintenance.AddCardSet(pump, {}, {});
    maintenance.set_data_set_path(zo1);
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void. A
    // failed write still fails the test.
    EXPECT_TRUE(maintenance.Write().ok());
    spare::DataSet spares;
    // Inventory code A1 is the pump's, so this part belongs to the card set written above.
    spares.AddSparePart({.inventory_code = "A1", .part_code = "P1", .item = "Bearing"});
    spares.set_data_set_path(zo1);
    EXPECT_TRUE(spares.WriteSparePartFile().ok());
    return zo1;
}

// Builds a lock in one key=value line per field, in this order. One test compares a foreign lock
// with this text byte for byte after the program has exited.
std::string LockText(const LockHolder& h) {
    return "user=" + h.user + "\nhost=" + h.host + "\nprogram=" + h.program +
           "\npid=" + std::to_string(h.pid) + "\nstart=" + std::to_string(h.start_ticks) +
           "\nsince=" + h.since + "\n";
}

// The id of a process that existed and is gone.
long DeadPid() {
    // The child exits at once, and waitpid reaps it. From then on the id names no process until
    // the system hands it out again.
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

bool Exists(const std::string& path) {
    // stat follows symlinks, so a dangling link counts as absent. Any failure, not only a missing
    // entry, gives false.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The questions of one kind among the messages shown.
std::vector<Message> Shown(const FakePort& port, MessageButtons buttons) {
    // Keeps the matching messages in the order they were shown, so a test can count questions of
    // one kind and ignore the others.
    std::vector<Message> found;
    for (const Message& m : port.messages)
        if (m.buttons == buttons) found.push_back(m);
    return found;
}

// Each test runs once per Kind. Before every test the fixture creates a fresh scratch directory
// holding two complete sets, plant and other.
class SetLockCommands : public ::testing::TestWithParam<Kind> {
  protected:
    const Kind& kind() const { return GetParam(); }
    std::unique_ptr<Program> Make(Port& port) const { return kind().make(port); }
    DataSetFile& FileOf(Program& p) const { return kind().file(p); }
    // The path of the current kind's lock for the set plant.
    std::string Lock() const { return dir.File(kind().lock); }

    // Declared before the two set paths because members are initialized in declaration order, and
    // WriteSet needs the directory to exist.
    TempDir dir;
    std::string plant = WriteSet(dir, "plant");
    std::string other = WriteSet(dir, "other");
};

// --- Locks ---------------------------------------------------------------------------

struct HolderAnswer {
    // answer is the button the scripted user presses. opens says whether the program should end up
    // on plant.
    const char* name;
    int answer;
    bool opens;
};

TEST_P(SetLockCommands, ASecondProgramIsToldWhoHoldsTheSetAndNoKeepsItsOwnSet) {
    // No must keep the second program on its own set. Yes must open plant despite the live lock.
    const HolderAnswer cases[] = {{"No", kIdNo, false}, {"Yes", kIdYes, true}};
    for (const HolderAnswer& c : cases) {
        SCOPED_TRACE(c.name);
        FakePort first_port;
        auto first = Make(first_port);
        first->OpenFromCommandLine(plant);
        // The first program's lock is read back so the since text in the question can be compared
        // with it.
        const std::optional<LockHolder> holder = ReadLockFile(Lock());
        ASSERT_TRUE(holder);

        FakePort port;
        auto second = Make(port);
        second->OpenFromCommandLine(other);
        // Marked changed so the checks below can show that No leaves the old set's state alone. In
        // both cases only the holder question may be shown.
        FileOf(*second).set_changed_flag(true);
        // The answer is scripted before the call that shows the question.
        port.Press(c.answer);
        second->OpenFromCommandLine(plant);

        ASSERT_EQ(port.messages.size(), 1u);
        const Message& m = port.messages[0];
        // The holder is this same process, so its user and host are what ThisProcess reports. Only
        // since has to come from the lock file.
        const LockHolder me = ThisProcess(kind().program);
        EXPECT_EQ(m.text, plant + " is open in " + kind().program + " by " + me.user + " on " +
                              me.host + " since " + holder->since + ".  Open it anyway?");
        EXPECT_EQ(m.caption, "Warning");
        EXPECT_EQ(m.icon, MessageIcon::kExclamation);
        EXPECT_EQ(m.buttons, MessageButtons::kYesNo);
        // Enter does not bypass the lock.
        EXPECT_EQ(m.default_button, kIdNo);

        EXPECT_EQ(FileOf(*second).data_set_path(), c.opens ? plant : other);
        // No leaves the other set as it was, changes and lock included.
        EXPECT_EQ(FileOf(*second).changed_flag(), !c.opens);
        // Replacing the first five characters, "plant", with "other" gives the other set's lock
        // name for either kind.
        const std::string other_lock_path =
            dir.File(std::string(kind().lock).replace(0, 5, "other"));
        EXPECT_EQ(Exists(other_lock_path), !c.opens);

        // The holder's lock stays until the holder leaves.
        FileOf(*second).set_changed_flag(false);
        // Whatever the answer was, the second program's exit must not delete the lock the first
        // program holds.
        second->Dispatch(kExit);
        EXPECT_TRUE(ReadLockFile(Lock()));
        // Only the holder's own exit removes the lock.
        first->Dispatch(kExit);
        EXPECT_FALSE(Exists(Lock()));
    }
}

struct StaleHolder {
    const char* name;
    // Alters a lock that describes this process so that it no longer describes a live one.
    std::function<void(LockHolder&)> change;
};

TEST_P(SetLockCommands, AStaleLockOfThisHostIsTakenOverWithoutAQuestion) {
    // Two ways a lock on this host goes stale. Either its process id names no process, or the id
    // is in use but the recorded start time differs from that process's own.
    const StaleHolder cases[] = {
        {"process gone", [](LockHolder& h) { h.pid = DeadPid(); }},
        {"id now of another process", [](LockHolder& h) { h.start_ticks += 4711; }},
    };
    for (const StaleHolder& c : cases) {
        SCOPED_TRACE(c.name);
        LockHolder stale = ThisProcess(kind().program);
        c.change(stale);
        // Planted before the program starts, as if an earlier run had left it behind.
        WriteFileBytes(Lock(), LockText(stale));
        FakePort port;
        auto program = Make(port);
        program->OpenFromCommandLine(plant);
        // No message at all: a stale lock of this host is replaced silently.
        EXPECT_TRUE(port.messages.empty());
        EXPECT_EQ(FileOf(*program).data_set_path(), plant);
        const std::optional<LockHolder> now = ReadLockFile(Lock());
        ASSERT_TRUE(now);
        const LockHolder me = ThisProcess(kind().program);
        // The lock now names this process by both pid and start time, so it was rewritten and not
        // merely kept.
        EXPECT_EQ(now->pid, me.pid);
        EXPECT_EQ(now->start_ticks, me.start_ticks);
        EXPECT_EQ(now->program, kind().program);
        program->Dispatch(kExit);
        EXPECT_FALSE(Exists(Lock()));
    }
}

TEST_P(SetLockCommands, ALockOfAnotherHostAsksAndIsNeverRemoved) {
    // A lock naming another host. Its pid is dead on this host, but because the host differs that
    // must not make the lock count as stale.
    LockHolder elsewhere{.user = "maria",
                         .host = "plant-pc-elsewhere",
                         .program = "zore",
                         .pid = DeadPid(),
                         .start_ticks = 1,
                         .since = "2026-12-17 06:30"};
    WriteFileBytes(Lock(), LockText(elsewhere));
    FakePort port;
    auto program = Make(port);
    // Yes opens the set despite the foreign lock.
    port.Press(kIdYes);
    program->OpenFromCommandLine(plant);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text, plant +
                                         " is open in zore by maria on plant-pc-elsewhere since "
                                         "2026-12-17 06:30.  Open it anyway?");
    EXPECT_EQ(FileOf(*program).data_set_path(), plant);
    // Leaving the set and then exiting must neither remove nor rewrite a lock this program did not
    // write. Its bytes are compared exactly afterwards.
    program->Dispatch(kind().leave_command);
    port.Press(kIdNo);  // the data of New or Clear data are not saved
    program->Dispatch(kExit);
    EXPECT_EQ(ReadFileBytes(Lock()), LockText(elsewhere));
}

// A lock nobody can read is asked about as one of another computer, and
// stays whatever the answer.
TEST_P(SetLockCommands, ALockThatNamesNoOneAsksAndIsNeverRemoved) {
    const HolderAnswer cases[] = {{"No", kIdNo, false}, {"Yes", kIdYes, true}};
    for (const HolderAnswer& c : cases) {
        SCOPED_TRACE(c.name);
        // A lock with an empty host and no user, program, start or since, so it names no holder.
        WriteFileBytes(Lock(), "host=\npid=1\n");
        FakePort port;
        auto program = Make(port);
        port.Press(c.answer);
        program->OpenFromCommandLine(plant);
        ASSERT_EQ(port.messages.size(), 1u);
        EXPECT_EQ(port.messages[0].text,
                  plant + " may be open by someone unknown: its lock " + Lock() +
                      " does not name the user, host, process id and start time of its holder."
                      "  The lock may be deleted when nobody is using the set.  Open it anyway?");
        EXPECT_EQ(port.messages[0].buttons, MessageButtons::kYesNo);
        // With No the program stays without plant, because no set was open before.
        EXPECT_EQ(FileOf(*program).data_set_path() == plant, c.opens);
        program->Dispatch(kExit);
        // In either case Exit must leave the unreadable lock byte for byte as it was planted.
        EXPECT_EQ(ReadFileBytes(Lock()), "host=\npid=1\n");
    }
}

// Something else than a file at the lock's name is the error box naming
// it, at once; the set is not opened and the thing stays.
TEST_P(SetLockCommands, AFifoAtTheLocksNameIsAnErrorAndNoWait) {
    // The guard is held for the whole test, whose name promises no wait. Opening a FIFO can block
    // until its other end is opened.
    test::HangGuard guard;
    // A FIFO at the lock's exact path. The program has to see that it is not a regular file and
    // report it instead of opening it.
    ASSERT_EQ(::mkfifo(Lock().c_str(), 0666), 0);
    FakePort port;
    auto program = Make(port);
    program->OpenFromCommandLine(plant);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].caption, "Application error");
    EXPECT_EQ(port.messages[0].text,
              "Error loading file.\n" + Lock() + " is not a regular file (a FIFO)");
    EXPECT_NE(FileOf(*program).data_set_path(), plant);
    struct stat st {};
    // lstat examines the entry itself, so this checks that the FIFO is still there after the
    // failed open.
    ASSERT_EQ(::lstat(Lock().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

struct Leaving {
    const char* name;
    // Each case also receives the port and the other set's path, so it can script a file choice.
    std::function<void(Program&, FakePort&, const Kind&, const std::string& other)> leave;
};

TEST_P(SetLockCommands, TheProgramRemovesItsLockWhenItLeavesTheSet) {
    // Four ways to leave the set. In the frame-close case CloseRequested must allow the close. In
    // the Open case the file dialog is scripted before Open is dispatched.
    const Leaving cases[] = {
        {"Exit", [](Program& p, FakePort&, const Kind&, const std::string&) { p.Dispatch(kExit); }},
        {"frame closed", [](Program& p, FakePort&, const Kind&,
                            const std::string&) { EXPECT_TRUE(p.CloseRequested()); }},
        {"New or Clear data", [](Program& p, FakePort&, const Kind& k,
                                 const std::string&) { p.Dispatch(k.leave_command); }},
        {"Open of another set",
         [](Program& p, FakePort& port, const Kind&, const std::string& other) {
             // Switching to another set must release plant's lock before the new set is held.
             port.ChooseFile(other);
             p.Dispatch(kOpen);
         }},
    };
    for (const Leaving& c : cases) {
        SCOPED_TRACE(c.name);
        FakePort port;
        auto program = Make(port);
        program->OpenFromCommandLine(plant);
        // The lock must exist after opening, otherwise the later check for its absence would prove
        // nothing.
        ASSERT_TRUE(Exists(Lock()));
        c.leave(*program, port, kind(), other);
        EXPECT_FALSE(Exists(Lock()));
        // No case may ask anything, since the opened set was never changed.
        EXPECT_TRUE(port.messages.empty());
    }
}

// Runs `body` in a child process as an unprivileged user and returns its
// exit code; 99 when privileges cannot be dropped.
int RunUnprivileged(const std::function<int()>& body) {
    pid_t child = ::fork();
    // A child process is used because dropping privileges cannot be undone. The test process keeps
    // its own ids.
    if (child == 0) {
        // Only a root run has to drop privileges, since root could create a lock in a 0555
        // directory. Supplementary groups go first, then the group, then the user, because after
        // setuid the process could no longer change its groups.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(99);
        ::_exit(body());
    }
    // The body's return value becomes the child's exit status. _exit skips atexit handlers and
    // gtest's teardown in the child.
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal yields -1, which is neither one of the body's codes nor 99.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_P(SetLockCommands, ADirectoryItCannotWriteOpensWithoutALockAndWithoutAWord) {
    // Read and execute only: the set files can still be read, but no lock file can be created
    // beside them.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    // Exit codes: 0 fine, 1 a message shown, 2 not opened, 3 a lock made.
    const int code = RunUnprivileged([&] {
        FakePort port;
        auto program = Make(port);
        program->OpenFromCommandLine(plant);
        int result = 0;
        if (!port.messages.empty()) result = 1;
        if (FileOf(*program).data_set_path() != plant) result = 2;
        if (Exists(Lock())) result = 3;
        // Flushes the stdio buffers, because _exit would otherwise drop them.
        std::fflush(nullptr);
        return result;
    });
    ::chmod(dir.path().c_str(), 0755);
    // Write permission is restored just above, before these asserts, which return early, so the
    // scratch directory can still be removed.
    ASSERT_NE(code, 99) << "cannot drop privileges";
    EXPECT_EQ(code, 0);
}

// --- Files changed on disk ---------------------------------------------------------

struct DiskChange {
    // before_open runs before the program reads the set, after_open after it. asks says whether
    // Save must raise the changed-file question.
    const char* name;
    std::function<void(const std::string& file)> before_open;
    std::function<void(const std::string& file)> after_open;
    bool asks;
};

// A no-op for cases with nothing to do at that step.
void Nothing(const std::string&) {}

TEST_P(SetLockCommands, ASaveAsksWhenAFileItReplacesIsNoLongerTheOneItReadOrWrote) {
    // Appending changes the file's size and time. A removed file and a file that appears where
    // none was read both count as changes too.
    const DiskChange cases[] = {
        {"unchanged", Nothing, Nothing, false},
        {"rewritten in place", Nothing,
         [](const std::string& f) { WriteFileBytes(f, ReadFileBytes(f) + "more"); }, true},
        {"replaced by a file of the same size and time", Nothing,
         [](const std::string& f) {
             // The file is replaced under the same name with identical bytes, size and times. Only
             // the file behind the name is new, so comparing size and time cannot reveal the
             // change.
             struct stat old {};
             ASSERT_EQ(::stat(f.c_str(), &old), 0);
             WriteFileBytes(f + ".new", ReadFileBytes(f));
             // utimensat takes the access time first and then the modification time. Both are
             // copied from the old file.
             const timespec times[2] = {old.st_atim, old.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, (f + ".new").c_str(), times, 0), 0);
             // rename swaps the new file in atomically, so a different file sits under the old
             // name.
             ASSERT_EQ(::rename((f + ".new").c_str(), f.c_str()), 0);
         },
         true},
        {"removed", Nothing, [](const std::string& f) { ::unlink(f.c_str()); }, true},
        {"missing when read, there now", [](const std::string& f) { ::unlink(f.c_str()); },
         [](const std::string& f) { WriteFileBytes(f, "another program's"); }, true},
    };
    for (const DiskChange& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory per case, so one case's changes cannot leak into the next.
        TempDir here;
        const std::string zo1 = WriteSet(here, "plant");
        const std::string file = here.File(kind().written);
        c.before_open(file);
        FakePort port;
        auto program = Make(port);
        program->OpenFromCommandLine(zo1);
        c.after_open(file);
        // The state just before Save, so that Cancel can be checked to leave the file exactly as
        // found, absence included.
        const bool existed = Exists(file);
        const std::string bytes = existed ? ReadFileBytes(file) : "";
        FileOf(*program).set_changed_flag(true);
        // Only the cases that ask get a scripted Cancel.
        if (c.asks) port.Press(kIdCancel);
        program->Dispatch(kSave);

        // Only questions with Replace, Save as and Cancel buttons are counted, so other messages
        // do not disturb the count.
        const auto asked = Shown(port, MessageButtons::kReplaceSaveAsCancel);
        ASSERT_EQ(asked.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(asked[0].text, file +
                                         " was changed by another program after you opened it.  "
                                         "Replace it with your version?");
            EXPECT_EQ(asked[0].caption, "Warning");
            EXPECT_EQ(asked[0].icon, MessageIcon::kExclamation);
            EXPECT_EQ(asked[0].default_button, kIdCancel);
            // Cancel: nothing written, the data still to be saved.
            EXPECT_EQ(Exists(file), existed);
            if (existed) {
                EXPECT_EQ(ReadFileBytes(file), bytes);
            }
            EXPECT_TRUE(FileOf(*program).changed_flag());
        } else {
            // When nothing is asked, the save goes through and clears the changed flag.
            EXPECT_FALSE(FileOf(*program).changed_flag());
        }
    }
}

// One case per button of the changed-file question.
struct ChangedAnswer {
    const char* name;
    int answer;
    bool replaced;  // the changed file holds the program's version
    bool saved_as;  // the data went to the copy
};

TEST_P(SetLockCommands, EachAnswerToTheChangedFileQuestionDoesWhatItSays) {
    const ChangedAnswer cases[] = {
        {"Replace", kIdReplace, true, false},
        {"Save as...", kIdSaveAs, false, true},
        {"Cancel", kIdCancel, false, false},
    };
    for (const ChangedAnswer& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        const std::string zo1 = WriteSet(here, "plant");
        const std::string file = here.File(kind().written);
        // The program's own bytes for that file, read before anything changes them. They are
        // compared after Replace and after Save as.
        const std::string ours = ReadFileBytes(file);
        FakePort port;
        auto program = Make(port);
        program->OpenFromCommandLine(zo1);
        // Another program rewrites the file while it is open here.
        WriteFileBytes(file, "another program's version");
        FileOf(*program).set_changed_flag(true);
        port.Press(c.answer);
        // Save as needs an answer for its file dialog: the copy's name.
        if (c.saved_as) port.ChooseFile(here.File(kind().copy));
        program->Dispatch(kSave);

        // Only Replace overwrites the changed file. Save as and Cancel leave the other program's
        // version in place.
        EXPECT_EQ(ReadFileBytes(file), c.replaced ? ours : "another program's version");
        // The data stay unsaved only after Cancel.
        EXPECT_EQ(FileOf(*program).changed_flag(), !c.replaced && !c.saved_as);
        EXPECT_EQ(FileOf(*program).data_set_path(), c.saved_as ? here.File(kind().copy) : zo1);
        // Save as takes the lock along to the new name.
        EXPECT_EQ(Exists(here.File(kind().copy_lock)), c.saved_as);
        // Plant's lock is gone only after Save as, which moved it to the copy's name.
        EXPECT_EQ(Exists(here.File(kind().lock)), !c.saved_as);
        if (c.saved_as) {
            // Swapping "plant" for "copy" names the copy's written file, which must hold the
            // program's own version.
            EXPECT_EQ(ReadFileBytes(here.File(std::string(kind().written).replace(0, 5, "copy"))),
                      ours);
        }
        // What was written is remembered: the next save asks nothing.
        if (c.answer != kIdCancel) {
            // After Replace or Save as, a second save must ask nothing, so the program has to
            // record the state of what it wrote.
            port.messages.clear();
            FileOf(*program).set_changed_flag(true);
            program->Dispatch(kSave);
            EXPECT_TRUE(port.messages.empty());
        }
        if (c.answer == kIdCancel) port.Press(kIdNo);  // the exit question: discard
        program->Dispatch(kExit);
    }
}

// The save offered at Exit checks the files too; Cancel keeps the program
// open with its data unsaved.
TEST_P(SetLockCommands, CancelAtExitKeepsTheProgramOpen) {
    FakePort port;
    auto program = Make(port);
    program->OpenFromCommandLine(plant);
    WriteFileBytes(dir.File(kind().written), "another program's version");
    FileOf(*program).set_changed_flag(true);
    port.Press(kIdYes).Press(kIdYes).Press(kIdCancel);  // save? saving file; changed file
    program->Dispatch(kExit);
    EXPECT_EQ(Shown(port, MessageButtons::kReplaceSaveAsCancel).size(), 1u);
    EXPECT_EQ(port.Kinds().back(), "message");  // the window was not closed
    EXPECT_EQ(ReadFileBytes(dir.File(kind().written)), "another program's version");
    EXPECT_TRUE(FileOf(*program).changed_flag());
    // The program still holds the set, so its lock stays.
    EXPECT_TRUE(Exists(Lock()));
    // Cleared so that nothing remains unsaved when the program object is destroyed.
    FileOf(*program).set_changed_flag(false);
}

// Runs every TEST_P above for both kinds, and names each run after Kind::name.
INSTANTIATE_TEST_SUITE_P(Programs, SetLockCommands, ::testing::Values(kZore, kVeskar),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The two programs on one set ------------------------------------------------

TEST(SetLockSiblings, ZoreAndVeskarOnOneSetNeverAskEachOther) {
    // Both programs open the same set. Each takes only its own lock, and neither treats the
    // other's lock as a holder of the set.
    TempDir dir;
    const std::string plant = WriteSet(dir, "plant");
    FakePort zore_port, veskar_port;
    maint::MaintenanceProgram zore(zore_port);
    spare::SparePartsProgram veskar(veskar_port);
    zore.OpenFromCommandLine(plant);
    veskar.OpenFromCommandLine(plant);
    EXPECT_TRUE(Exists(dir.File("plant.zo1.lock")));
    EXPECT_TRUE(Exists(dir.File("plant.sps.lock")));
    // Two rounds of alternating saves. The second round checks that saves following the other
    // program's save still ask nothing.
    for (int round = 0; round < 2; ++round) {
        zore.data().set_changed_flag(true);
        veskar.data().set_changed_flag(true);
        zore.Dispatch(maint::kCmdSave);
        veskar.Dispatch(spare::kCmdSave);
    }
    EXPECT_TRUE(zore_port.messages.empty());
    EXPECT_TRUE(veskar_port.messages.empty());
    zore.Dispatch(maint::kCmdExit);
    // Each exit removes only its own lock.
    EXPECT_FALSE(Exists(dir.File("plant.zo1.lock")));
    EXPECT_TRUE(Exists(dir.File("plant.sps.lock")));
    veskar.Dispatch(spare::kCmdExit);
    // Only the set's data files remain: no locks and no other files.
    EXPECT_EQ(dir.FileNames(), (std::vector<std::string>{"plant.sps", "plant.zo1", "plant.zo2",
                                                         "plant.zo3", "plant.zo4", "plant.zoh"}));
}

TEST(SetLockSaveAs, ANameHeldByAnotherProgramIsAskedForAndNoWritesNothing) {
    TempDir dir;
    const std::string plant = WriteSet(dir, "plant");
    const std::string copy = WriteSet(dir, "copy");
    const std::string copy_bytes = ReadFileBytes(copy);
    FakePort holder_port, port;
    maint::MaintenanceProgram holder(holder_port);
    holder.OpenFromCommandLine(copy);
    maint::MaintenanceProgram program(port);
    program.OpenFromCommandLine(plant);
    program.data().set_changed_flag(true);
    port.ChooseFile(copy).Press(kIdYes).Press(kIdNo);  // overwrite: Yes; held: No
    program.Dispatch(maint::kCmdSaveAs);
    // The overwrite question comes first, so the holder's question is the second of exactly two
    // messages.
    ASSERT_EQ(port.messages.size(), 2u);
    EXPECT_NE(port.messages[1].text.find(" is open in zore by "), std::string::npos);
    EXPECT_EQ(ReadFileBytes(copy), copy_bytes);
    // After No the program stays on plant, with its data unsaved and its own lock kept.
    EXPECT_EQ(program.data().data_set_path(), plant);
    EXPECT_TRUE(program.data().changed_flag());
    EXPECT_TRUE(Exists(dir.File("plant.zo1.lock")));
    program.data().set_changed_flag(false);
}

}  // namespace
}  // namespace zore
