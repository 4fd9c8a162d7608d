// The lock a program holds on the files of a data set it writes, so that a
// second program (or a second copy of the same one) does not silently save
// over its work. zore locks NAME.zo1.lock for .zo1-.zo4, VESKAR
// NAME.sps.lock for the .sps, so the two programs on one set never meet.
//
// The lock file is created exclusively and names who holds it: user, host,
// program, process id and the process's start time. A lock counts as alive
// when its host is this host and a process with that id and start time
// exists; a lock of another host is never judged stale, nor is one that
// cannot be read or does not name its holder.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace zore {

// Who holds a lock, as its file says.
struct LockHolder {
    std::string user;
    std::string host;
    std::string program;
    long pid = 0;
    unsigned long long start_ticks = 0;  // the process's start, in clock ticks since boot
    std::string since;                   // when the lock was taken, local time
};

// "<set> is open in <program> by <user> on <host> since <time>."
std::string DescribeHolder(std::string_view set_name, const LockHolder& holder);

// The holder this process writes into its locks.
LockHolder ThisProcess(std::string_view program);

// What the file at a lock's name says. A lock is read only when it is a
// regular file reached without a link, and never with a call that can wait.
struct LockReading {
    enum Kind {
        kMissing,     // no file at the name
        kHolder,      // a lock naming user, host, process id and start time
        kUnknown,     // unreadable, empty or garbled: held by someone unknown
        kNotRegular,  // a link, FIFO, directory or device: see error
    };
    Kind kind = kMissing;
    LockHolder holder;      // kHolder
    std::string problem;    // kUnknown: what is wrong, as "is empty"
    std::error_code error;  // kNotRegular
};
LockReading ReadLock(const std::string& lock_path);

// The holder a lock file names; nothing when it is missing or is no lock.
std::optional<LockHolder> ReadLockFile(const std::string& lock_path);

// Alive: a process of this host with that id and start time exists. A lock
// of another host counts as alive, since nothing here can tell.
bool HolderAlive(const LockHolder& holder);

// Test hook: called after each step of taking a lock, "created" once the
// private file holds the lock's text and "linked" once it has the lock's name.
struct LockHooks {
    std::function<void(std::string_view step)> after_step;
};

class SetLock {
  public:
    enum class Outcome {
        kLocked,       // this process holds the lock now
        kNoDirectory,  // the directory cannot be written: no lock, and no word about it
        kHeld,         // a live process (or another host) holds it: see holder()
        kUnknown,      // a lock that says nothing readable: held by someone unknown
        kNotRegular,   // something else than a file at the lock's name: an error
        // The lock could not be written (a full disk, an I/O error): no
        // command that writes goes on without it. See Refusal().
        kNotWritten,
        kFailed,  // the lock file could not be created for another reason
    };

    SetLock() = default;
    ~SetLock() { Release(); }
    SetLock(const SetLock&) = delete;
    SetLock& operator=(const SetLock&) = delete;
    SetLock(SetLock&& other) noexcept;
    SetLock& operator=(SetLock&& other) noexcept;

    // Takes the lock at `lock_path` for `program`. A lock left by a process
    // of this host that is gone is taken over, and so are the private files
    // of such processes removed; a lock that cannot be read never is.
    Outcome Acquire(const std::string& lock_path, std::string_view program,
                    const LockHooks& hooks = {});
    // Removes the lock file when it is still this process's own.
    void Release();

    bool held() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    // What the last Acquire found at the lock's name when it did not lock.
    const LockHolder& holder() const { return found_.holder; }
    const LockReading& found() const { return found_; }
    // Why the last Acquire did not lock (kHeld, kUnknown, kNotRegular,
    // kNotWritten), in a sentence that names the set or the lock file.
    std::string Refusal(std::string_view set_name) const;
    // Why the lock could not be written (kNotWritten).
    const std::error_code& write_error() const { return write_error_; }

  private:
    std::string path_;  // the lock this object holds; empty: none
    std::string tried_;
    LockHolder mine_;
    LockReading found_;
    std::error_code write_error_;
};

// Test hook: every lock write fails with `error` (ENOSPC, EIO) from now
// on; 0 ends it.
void FailLockWritesWith(int error);

// Whether `outcome` keeps a writer from the set: a live or foreign holder,
// a lock nobody can read, or something else than a file at the lock's name.
constexpr bool LockRefused(SetLock::Outcome outcome) {
    return outcome == SetLock::Outcome::kHeld || outcome == SetLock::Outcome::kUnknown ||
           outcome == SetLock::Outcome::kNotRegular;
}

// The lock files of the two programs for the set whose .zo1 is `path`.
std::string MaintenanceLockPath(const std::string& path);
std::string SparePartsLockPath(const std::string& sps_path);

}  // namespace zore
