#include "common/set_lock.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zore {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The id of a process that existed and is gone.
long DeadPid() {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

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
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(99);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SetLockTest : public ::testing::Test {
  protected:
    TempDir dir_;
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
    ASSERT_EQ(second.Acquire(lock_, "veskar"), SetLock::Outcome::kHeld);
    EXPECT_EQ(second.holder().program, "zore");
    EXPECT_FALSE(second.held());
    second.Release();  // not its own: the lock stays
    EXPECT_TRUE(ReadLockFile(lock_));
}

struct StaleCase {
    const char* name;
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
    if (GetParam().outcome == SetLock::Outcome::kLocked)
        EXPECT_EQ(now->pid, ThisProcess("zore").pid);
    else
        EXPECT_EQ(now->pid, other.pid);
}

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

TEST_F(SetLockTest, AFileThatIsNoLockIsReplaced) {
    WriteFileBytes(lock_, "not a lock\n");
    SetLock lock;
    EXPECT_EQ(lock.Acquire(lock_, "zore"), SetLock::Outcome::kLocked);
}

TEST_F(SetLockTest, APrivateFileLeftByAGoneProcessOfThisIdDoesNotBlockTheLock) {
    const LockHolder me = ThisProcess("zore");
    const std::string left = lock_ + "." + me.host + "." + std::to_string(me.pid) + ".new";
    WriteFileBytes(left, "user=someone\n");
    SetLock lock;
    EXPECT_EQ(lock.Acquire(lock_, "zore"), SetLock::Outcome::kLocked);
    EXPECT_EQ(dir_.FileNames(), std::vector<std::string>{"plant.zo1.lock"});
}

TEST_F(SetLockTest, ReleaseLeavesALockThatAnotherProcessTookMeanwhile) {
    SetLock lock;
    ASSERT_EQ(lock.Acquire(lock_, "zore"), SetLock::Outcome::kLocked);
    LockHolder other = ThisProcess("zore");
    other.host += "-elsewhere";
    WriteFileBytes(lock_, LockText(other));
    lock.Release();
    EXPECT_EQ(ReadFileBytes(lock_), LockText(other));
}

TEST_F(SetLockTest, ADirectoryThatCannotBeWrittenOpensWithoutALock) {
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);
    const std::string lock_path = lock_;
    const int code = RunUnprivileged([&] {
        SetLock lock;
        return static_cast<int>(lock.Acquire(lock_path, "zore"));
    });
    ::chmod(dir_.path().c_str(), 0755);
    ASSERT_NE(code, 99) << "cannot drop privileges";
    EXPECT_EQ(code, static_cast<int>(SetLock::Outcome::kNoDirectory));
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
}

}  // namespace
}  // namespace zore
