// The lock a program holds on the files of a data set it writes, so that a
// second program (or a second copy of the same one) does not silently save
// over its work. zore locks NAME.zo1.lock for .zo1-.zo4, VESKAR
// NAME.sps.lock for the .sps, so the two programs on one set never meet.
//
// The lock file is created exclusively and names who holds it: user, host,
// program, process id and the process's start time. A lock counts as alive
// when its host is this host and a process with that id and start time
// exists; a lock of another host is never judged stale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// Reads a lock file; nothing when it is missing or does not read as a lock.
std::optional<LockHolder> ReadLockFile(const std::string& lock_path);

// Alive: a process of this host with that id and start time exists. A lock
// of another host counts as alive, since nothing here can tell.
bool HolderAlive(const LockHolder& holder);

class SetLock {
  public:
    enum class Outcome {
        kLocked,       // this process holds the lock now
        kNoDirectory,  // the directory cannot be written: no lock, and no word about it
        kHeld,         // a live process (or another host) holds it: see holder()
        kFailed,       // the lock file could not be created for another reason
    };

    SetLock() = default;
    ~SetLock() { Release(); }
    SetLock(const SetLock&) = delete;
    SetLock& operator=(const SetLock&) = delete;
    SetLock(SetLock&& other) noexcept;
    SetLock& operator=(SetLock&& other) noexcept;

    // Takes the lock at `lock_path` for `program`. A lock left by a process
    // of this host that is gone is taken over.
    Outcome Acquire(const std::string& lock_path, std::string_view program);
    // Removes the lock file when it is still this process's own.
    void Release();

    bool held() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    // The holder found by the last Acquire that returned kHeld.
    const LockHolder& holder() const { return holder_; }

  private:
    std::string path_;  // the lock this object holds; empty: none
    LockHolder mine_;
    LockHolder holder_;
};

// The lock files of the two programs for the set whose .zo1 is `path`.
std::string MaintenanceLockPath(const std::string& path);
std::string SparePartsLockPath(const std::string& sps_path);

}  // namespace zore
