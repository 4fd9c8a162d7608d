/*
 * Tests the lock file kept beside a data set, which SetLock::Acquire writes to name this process
 * by user, host, program, pid, start ticks and time, reporting an Outcome that says whether the
 * lock was taken, held by a known holder, held by someone unknown, or refused. On this host a lock
 * whose process is gone, or whose pid now has other start ticks, is taken over; locks of live
 * processes, of other hosts, or that cannot be read or parsed stay untouched. Forked children
 * supply dead pids, drop root, or die at steps named through LockHooks::after_step, so each test
 * can check what is left on disk. Release removes the file only while it still names this process.
 */
#include "common/files/set_lock.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/planted_files.h"
#include "support/test_support.h"

namespace zore {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The id of a process that existed and is gone.
long DeadPid() {
    // The child exits at once; once waitpid has reaped it, its pid names no running process.
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Writes the holder as key=value lines, one per field, with pid and start ticks in decimal, in the
// layout ReadLockFile is expected to parse.
std::string LockText(const LockHolder& h) {
    return "user=" + h.user + "\nhost=" + h.host + "\nprogram=" + h.program +
           "\npid=" + std::to_string(h.pid) + "\nstart=" + std::to_string(h.start_ticks) +
           "\nsince=" + h.since + "\n";
}

// Runs `body` in a child process, as an unprivileged user when this one is
// root, and returns its exit code.
int RunUnprivileged(const std::function<int()>& body) {
    pid_t child = ::fork();
    if (child == 0) {
        // Only root switches user; the group list and gid are dropped before the uid, because
        // after setuid a non-root process can no longer change them; exit code 99 tells callers
        // the switch failed.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(99);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which no exit code can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SetLockTest : public ::testing::Test {
  protected:
    TempDir dir_;
    // dir_ is declared first, so it is built before lock_ asks it for a path.
    std::string lock_ = dir_.File("plant.zo1.lock");
};

TEST_F(SetLockTest, TakesTheLockNamingThisProcessAndRemovesItOnRelease) {
    SetLock lock;
    ASSERT_EQ(lock.Acquire(lock_, "zore"), SetLock::Outcome::kLocked);
    auto holder = ReadLockFile(lock_);
    ASSERT_TRUE(holder);
    const LockHolder me = ThisProcess("zore");
    EXPECT_EQ(holder->pid, me.pid);
    EXPECT_EQ(holder->start_ticks, me.start_ticks);
    EXPECT_EQ(holder->user, me.user);
    EXPECT_EQ(holder->host, me.host);
    EXPECT_EQ(holder->program, "zore");
    EXPECT_FALSE(holder->since.empty());
    // No temporary file is left beside the lock.
    EXPECT_EQ(dir_.FileNames(), std::vector<std::string>{"plant.zo1.lock"});
    lock.Release();
    EXPECT_TRUE(dir_.FileNames().empty());
}

TEST_F(SetLockTest, ALiveHolderKeepsItsLockAndIsNamed) {
    SetLock first;
    ASSERT_EQ(first.Acquire(lock_, "zore"), SetLock::Outcome::kLocked);
    SetLock second;
    // The second taker meets the first one's live lock, and holder() reports the lock's program,
    // "zore", not its own.
    ASSERT_EQ(second.Acquire(lock_, "veskar"), SetLock::Outcome::kHeld);
    EXPECT_EQ(second.holder().program, "zore");
    EXPECT_FALSE(second.held());
    // Release by a SetLock that does not hold the lock leaves the file in place.
    second.Release();  // not its own: the lock stays
    EXPECT_TRUE(ReadLockFile(lock_));
}

struct StaleCase {
    const char* name;
    // The change edits a copy of this process's own holder before it is written as the lock file.
    std::function<void(LockHolder&)> change;  // applied to this process's holder
    SetLock::Outcome outcome;
};

class SetLockHolders : public SetLockTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(SetLockHolders, StaleLocksOfThisHostAreTakenOverOthersAreHeld) {
    LockHolder other = ThisProcess("zore");
    GetParam().change(other);
    WriteFileBytes(lock_, LockText(other));
    SetLock lock;
    EXPECT_EQ(lock.Acquire(lock_, "zore"), GetParam().outcome);
    const auto now = ReadLockFile(lock_);
    ASSERT_TRUE(now);
    // After a takeover the file names this process; otherwise it still holds the planted pid.
    if (GetParam().outcome == SetLock::Outcome::kLocked)
        EXPECT_EQ(now->pid, ThisProcess("zore").pid);
    else
        EXPECT_EQ(now->pid, other.pid);
}

// A dead pid, or this live pid with other start ticks, makes a stale lock of this host; another
// host's lock is held even with a pid that is dead here, and the unchanged holder is this live
// process.
INSTANTIATE_TEST_SUITE_P(Cases, SetLockHolders,
                         ::testing::Values(StaleCase{"ProcessGone",
                                                     [](LockHolder& h) { h.pid = DeadPid(); },
                                                     SetLock::Outcome::kLocked},
                                           StaleCase{"IdReusedByAnotherProcess",
                                                     [](LockHolder& h) { h.start_ticks += 12345; },
                                                     SetLock::Outcome::kLocked},
                                           StaleCase{"AnotherHostEvenWithItsProcessGone",
                                                     [](LockHolder& h) {
                                                         h.host += "-elsewhere";
                                                         h.pid = DeadPid();
                                                     },
                                                     SetLock::Outcome::kHeld},
                                           StaleCase{"LiveProcessOfThisHost", [](LockHolder&) {},
                                                     SetLock::Outcome::kHeld}),
                         [](const auto& info) { return std::string(info.param.name); });

// A lock that does not say who holds it may belong to a live process of
// anyone: it stays, and the taker is told to ask.
TEST_F(SetLockTest, ALockThatNamesNoOneIsHeldBySomeoneUnknown) {
    LockHolder gone = ThisProcess("zore");
    // Any malformed text read as a full holder would therefore come out stale and be taken over,
    // giving kLocked instead of kUnknown.
    gone.pid = DeadPid();  // were it read, it would be taken over as stale
    const std::string pid = "pid=" + std::to_string(gone.pid) + "\n";
    const std::string start = "start=" + std::to_string(gone.start_ticks) + "\n";
    const std::string user = "user=" + gone.user + "\n", host = "host=" + gone.host + "\n";
    const struct {
        const char* name;
        std::string text;
        std::string problem;
    } cases[] = {
        {"empty", "", "is empty"},
        {"garbage", "not a lock\n", "does not name"},
        {"binary", std::string("\0\1\2\3", 4), "does not name"},
        {"no user", host + pid + start, "does not name"},
        {"empty user", "user=\n" + host + pid + start, "does not name"},
        {"no host", user + pid + start, "does not name"},
        {"no pid", user + host + start, "does not name"},
        {"no start", user + host + pid, "does not name"},
        {"pid not a number", user + host + "pid=12x\n" + start, "does not name"},
        {"pid zero", user + host + "pid=0\n" + start, "does not name"},
        {"start not a number", user + host + pid + "start=soon\n", "does not name"},
        {"a line without key", user + host + pid + start + "garbled\n", "does not name"},
        {"too long", user + host + pid + start + "since=" + std::string(5000, 'x') + "\n",
         "does not name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(lock_, c.text);
        SetLock lock;
        EXPECT_EQ(lock.Acquire(lock_, "zore"), SetLock::Outcome::kUnknown);
        EXPECT_TRUE(LockRefused(SetLock::Outcome::kUnknown));
        EXPECT_FALSE(lock.held());
        // The lock is left byte for byte, and a fresh SetLock each round keeps earlier results
        // from carrying over.
        EXPECT_EQ(ReadFileBytes(lock_), c.text);
        EXPECT_EQ(lock.Refusal("plant.zo1"),
                  "plant.zo1 may be open by someone unknown: its lock " + lock_ + " " +
                      lock.found().problem +
                      ".  The lock may be deleted when nobody is using the set.");
        // Only the start is compared, since the problem may go on with details of the defect.
        EXPECT_TRUE(lock.found().problem.starts_with(c.problem)) << lock.found().problem;
        EXPECT_EQ(dir_.FileNames(), std::vector<std::string>{"plant.zo1.lock"});
    }
    // All fields there: the same process gone is a stale lock.
    WriteFileBytes(lock_, user + host + pid + start);
    SetLock lock;
    EXPECT_EQ(lock.Acquire(lock_, "zore"), SetLock::Outcome::kLocked);
}

class SetLockPlanted : public SetLockTest,
                       public ::testing::WithParamInterface<test::PlantedCase> {};

// Whatever stands at the lock's name, nothing waits, nothing is read or
// written through it, and it is not taken for a missing lock.
TEST_P(SetLockPlanted, IsAnErrorNamingTheLockFile) {
    test::HangGuard guard;
    // The link to a file points at a lock of a process that is gone.
    LockHolder gone = ThisProcess("zore");
    gone.pid = DeadPid();
    const std::string target = dir_.File("elsewhere");
    // Plant returns false when the entry cannot be made here; for a link to a file, the target
    // holds a stale lock that would be taken over if followed.
    if (!test::Plant(GetParam().what, lock_, target, LockText(gone)))
        GTEST_SKIP() << "cannot make it here";
    const std::vector<std::string> before = dir_.FileNames();
    SetLock lock;
    EXPECT_EQ(lock.Acquire(lock_, "zore"), SetLock::Outcome::kNotRegular);
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(lock.Refusal("plant.zo1"),
              lock_ + " is not a regular file (" + std::string(GetParam().kind) + ").");
    EXPECT_EQ(dir_.FileNames(), before);
    EXPECT_FALSE(ReadLockFile(lock_));
    // The target keeps its text, so nothing was written through the link.
    if (GetParam().what == test::Planted::kLinkToFile) {
        EXPECT_EQ(ReadFileBytes(target), LockText(gone));
    }
}

INSTANTIATE_TEST_SUITE_P(AtTheName, SetLockPlanted, ::testing::ValuesIn(test::kPlantedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Another user's live lock made under umask 077 cannot be read: it is held
// by someone unknown, never taken over.
TEST_F(SetLockTest, AnotherUsersUnreadableLockIsNeverTakenOver) {
    if (::geteuid() != 0) GTEST_SKIP() << "making another user's lock needs root";
    SetLock theirs;
    // Under umask 077 the lock is readable by its owner, root, alone.
    const mode_t mask = ::umask(077);
    ASSERT_EQ(theirs.Acquire(lock_, "zore"), SetLock::Outcome::kLocked);
    ::umask(mask);
    // Opening the folder to everyone leaves the lock's own mode as the only thing the child is
    // refused.
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
    const std::string text = ReadFileBytes(lock_);
    const std::string lock_path = lock_;
    // The child returns 0 only when the outcome is kUnknown and the refusal names the read error.
    const int code = RunUnprivileged([&] {
        SetLock lock;
        const SetLock::Outcome outcome = lock.Acquire(lock_path, "zore");
        const bool named = lock.Refusal("plant.zo1").find("cannot be read (Permission denied)") !=
                           std::string::npos;
        return outcome == SetLock::Outcome::kUnknown && named ? 0 : 1;
    });
    ASSERT_NE(code, 99) << "cannot drop privileges";
    EXPECT_EQ(code, 0);
    // The unreadable lock stays as written, and the failed taker leaves no private file beside it.
    EXPECT_EQ(ReadFileBytes(lock_), text);
    EXPECT_EQ(dir_.FileNames(), std::vector<std::string>{"plant.zo1.lock"});
}

// A taker killed after any step leaves nothing that outlives the next taker.
TEST_F(SetLockTest, ATakerKilledAtAnyStepLeavesNothingForGood) {
    // The child exits with 0 when the named step is reached, so it dies holding whatever it made;
    // exit 1 means Acquire returned without reaching that step.
    for (const char* step : {"created", "linked"}) {
        SCOPED_TRACE(step);
        const std::string lock_path = lock_;
        const pid_t child = ::fork();
        if (child == 0) {
            LockHooks hooks;
            hooks.after_step = [&](std::string_view at) {
                if (at == step) ::_exit(0);
            };
            SetLock lock;
            lock.Acquire(lock_path, "zore", hooks);
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_FALSE(dir_.FileNames().empty());  // the kill left something
        SetLock lock;
        // The next taker still gets the lock and clears what the dead one left, so only the lock
        // file remains.
        EXPECT_EQ(lock.Acquire(lock_, "zore"), SetLock::Outcome::kLocked);
        EXPECT_EQ(dir_.FileNames(), std::vector<std::string>{"plant.zo1.lock"});
        lock.Release();
        EXPECT_TRUE(dir_.FileNames().empty());
    }
}

// The private file's name cannot be guessed beforehand, and the private
// files of live takers and of other computers stay.
TEST_F(SetLockTest, OnlyPrivateFilesOfGoneTakersOfThisHostAreRemoved) {
    const LockHolder me = ThisProcess("zore");
    // live carries this host, this live pid and its start ticks with a fixed hex part; other_host
    // has another host and a dead pid; not_private lacks the private-file pattern.
    const std::string live = lock_ + "." + me.host + "." + std::to_string(me.pid) + "." +
                             std::to_string(me.start_ticks) + ".0123456789abcdef.new";
    const std::string other_host =
        lock_ + ".elsewhere.example." + std::to_string(DeadPid()) + ".5.0123456789abcdef.new";
    const std::string not_private = lock_ + ".notes";
    for (const auto& name : {live, other_host, not_private}) WriteFileBytes(name, "x");
    std::vector<std::string> seen;
    LockHooks hooks;
    hooks.after_step = [&](std::string_view step) {
        if (step == "created") seen = dir_.FileNames();
    };
    SetLock lock;
    ASSERT_EQ(lock.Acquire(lock_, "zore", hooks), SetLock::Outcome::kLocked);
    // Four means the three planted files plus the taker's own private file.
    ASSERT_EQ(seen.size(), 4u);
    const auto mine = std::find_if(seen.begin(), seen.end(), [&](const std::string& name) {
        return dir_.File(name) != live && dir_.File(name) != other_host &&
               dir_.File(name) != not_private;
    });
    ASSERT_NE(mine, seen.end());
    // A name equal to live would mean the private name comes from host, pid and start ticks alone.
    EXPECT_NE(dir_.File(*mine), live) << "the name holds a random part";
    EXPECT_TRUE(mine->ends_with(".new"));
    lock.Release();
    // All three planted files stay: one belongs to a live taker, one to another host, and one is
    // not a private file.
    EXPECT_EQ(dir_.FileNames().size(), 3u);
}

TEST_F(SetLockTest, ReleaseLeavesALockThatAnotherProcessTookMeanwhile) {
    SetLock lock;
    ASSERT_EQ(lock.Acquire(lock_, "zore"), SetLock::Outcome::kLocked);
    LockHolder other = ThisProcess("zore");
    other.host += "-elsewhere";
    // Another host's holder overwrites the file while this SetLock still counts itself as the
    // holder.
    WriteFileBytes(lock_, LockText(other));
    lock.Release();
    // Release compares the file's holder with itself before removing it, so the other host's lock
    // stays.
    EXPECT_EQ(ReadFileBytes(lock_), LockText(other));
}

TEST_F(SetLockTest, ADirectoryThatCannotBeWrittenOpensWithoutALock) {
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);
    const std::string lock_path = lock_;
    // The outcome comes back as the child's exit code and is compared as an int.
    const int code = RunUnprivileged([&] {
        SetLock lock;
        return static_cast<int>(lock.Acquire(lock_path, "zore"));
    });
    ::chmod(dir_.path().c_str(), 0755);
    // The checks come after the permissions are restored, so an ASSERT that returns early does not
    // leave the folder read-only.
    ASSERT_NE(code, 99) << "cannot drop privileges";
    EXPECT_EQ(code, static_cast<int>(SetLock::Outcome::kNoDirectory));
    EXPECT_TRUE(dir_.FileNames().empty());
}

// Root too takes no lock where the directory's permission bits let no one
// write, as it saves nothing there.
TEST_F(SetLockTest, AClosedDirectoryGetsNoLockEvenFromRoot) {
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);
    SetLock lock;
    // The test's own user, root included, must get kNoDirectory from the mode bits alone.
    const SetLock::Outcome outcome = lock.Acquire(lock_, "zore");
    ::chmod(dir_.path().c_str(), 0755);
    EXPECT_EQ(outcome, SetLock::Outcome::kNoDirectory);
    EXPECT_TRUE(dir_.FileNames().empty());
}

TEST(SetLockWords, TheHolderIsDescribedForTheQuestion) {
    LockHolder h{.user = "maria",
                 .host = "plant-pc",
                 .program = "zore",
                 .pid = 42,
                 .start_ticks = 7,
                 .since = "2026-12-17 06:30"};
    EXPECT_EQ(DescribeHolder("plant.zo1", h),
              "plant.zo1 is open in zore by maria on plant-pc since 2026-12-17 06:30.");
    // A lock without its time or program does not leave a gap in the words.
    h.since.clear();
    h.program.clear();
    // An empty program or time is replaced by "a program" and "an unknown time" rather than left
    // blank.
    EXPECT_EQ(DescribeHolder("plant.zo1", h),
              "plant.zo1 is open in a program by maria on plant-pc since an unknown time.");
}

}  // namespace
}  // namespace zore
