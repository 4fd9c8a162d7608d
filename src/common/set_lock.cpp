#include "common/set_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <fstream>
#include <sstream>
#include <utility>

namespace zore {

namespace {

std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

std::string UserName() {
    if (const passwd* pw = ::getpwuid(::geteuid())) return pw->pw_name;
    return std::to_string(::geteuid());
}

std::string LocalTimeNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// The start time of process `pid` in clock ticks since boot (field 22 of
// /proc/PID/stat); nothing where /proc does not tell.
std::optional<unsigned long long> StartTicks(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    // The command name in parentheses may hold blanks: count after its end.
    std::size_t end = line.rfind(')');
    if (end == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(end + 1));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        if (!(fields >> field)) return std::nullopt;
    unsigned long long ticks = 0;
    auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), ticks);
    if (ec != std::errc() || p != field.data() + field.size()) return std::nullopt;
    return ticks;
}

std::string Serialize(const LockHolder& h) {
    std::ostringstream out;
    out << "user=" << h.user << "\nhost=" << h.host << "\nprogram=" << h.program
        << "\npid=" << h.pid << "\nstart=" << h.start_ticks << "\nsince=" << h.since << "\n";
    return out.str();
}

bool SameProcess(const LockHolder& a, const LockHolder& b) {
    return a.host == b.host && a.pid == b.pid && a.start_ticks == b.start_ticks;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool DirectoryRefused(int error) {
    return error == EACCES || error == EROFS || error == EPERM;
}

// Creates `lock_path` exclusively with `content`. The content goes to a
// private file first, which is then linked under the lock's name, so that no
// reader ever sees a lock half written; where the file system has no hard
// links the lock is created with O_EXCL directly. Returns 0 or the errno.
int CreateExclusively(const std::string& lock_path, const std::string& content) {
    // Host and process id make the private name unique; one that exists
    // already was left by a process of this id that is gone, so it goes.
    const std::string temp =
        lock_path + "." + HostName() + "." + std::to_string(::getpid()) + ".new";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0)
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    const bool written = WriteAll(fd, content);
    ::close(fd);
    int error = 0;
    if (!written) {
        error = EIO;
    } else if (::link(temp.c_str(), lock_path.c_str()) != 0) {
        error = errno;
        if (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EXDEV) {
            int direct = ::open(lock_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            error = direct < 0 ? errno : 0;
            if (direct >= 0) {
                if (!WriteAll(direct, content)) error = EIO;
                ::close(direct);
            }
        }
    }
    ::unlink(temp.c_str());
    return error;
}

}  // namespace

std::string DescribeHolder(std::string_view set_name, const LockHolder& holder) {
    std::string text(set_name);
    text += " is open in " + holder.program + " by " + holder.user + " on " + holder.host +
            " since " + holder.since + ".";
    return text;
}

LockHolder ThisProcess(std::string_view program) {
    LockHolder h;
    h.user = UserName();
    h.host = HostName();
    h.program = std::string(program);
    h.pid = static_cast<long>(::getpid());
    h.start_ticks = StartTicks(h.pid).value_or(0);
    h.since = LocalTimeNow();
    return h;
}

std::optional<LockHolder> ReadLockFile(const std::string& lock_path) {
    std::ifstream in(lock_path, std::ios::binary);
    if (!in) return std::nullopt;
    LockHolder h;
    bool has_pid = false;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (key == "user") h.user = value;
        if (key == "host") h.host = value;
        if (key == "program") h.program = value;
        if (key == "since") h.since = value;
        if (key == "pid")
            has_pid =
                std::from_chars(value.data(), value.data() + value.size(), h.pid).ec == std::errc();
        if (key == "start")
            std::from_chars(value.data(), value.data() + value.size(), h.start_ticks);
    }
    if (!has_pid || h.host.empty()) return std::nullopt;
    return h;
}

bool HolderAlive(const LockHolder& holder) {
    if (holder.host != HostName()) return true;
    if (holder.pid <= 0) return false;
    if (::kill(static_cast<pid_t>(holder.pid), 0) != 0 && errno == ESRCH) return false;
    // The id may have been given to another process since.
    std::optional<unsigned long long> ticks = StartTicks(holder.pid);
    return !ticks || *ticks == holder.start_ticks;
}

SetLock::SetLock(SetLock&& other) noexcept
    : path_(std::exchange(other.path_, {})),
      mine_(std::move(other.mine_)),
      holder_(std::move(other.holder_)) {}

SetLock& SetLock::operator=(SetLock&& other) noexcept {
    if (this != &other) {
        Release();
        path_ = std::exchange(other.path_, {});
        mine_ = std::move(other.mine_);
        holder_ = std::move(other.holder_);
    }
    return *this;
}

SetLock::Outcome SetLock::Acquire(const std::string& lock_path, std::string_view program) {
    Release();
    mine_ = ThisProcess(program);
    const std::string content = Serialize(mine_);
    // Two rounds: the second after a stale lock was removed.
    for (int round = 0; round < 2; ++round) {
        const int error = CreateExclusively(lock_path, content);
        if (error == 0) {
            path_ = lock_path;
            return Outcome::kLocked;
        }
        if (DirectoryRefused(error)) return Outcome::kNoDirectory;
        if (error != EEXIST) return Outcome::kFailed;
        std::optional<LockHolder> found = ReadLockFile(lock_path);
        if (found && HolderAlive(*found)) {
            holder_ = *found;
            return Outcome::kHeld;
        }
        // Gone, or not a lock at all: remove it only if it is still the one
        // just read, so that a lock another process took meanwhile stays.
        std::optional<LockHolder> again = ReadLockFile(lock_path);
        const bool unchanged =
            (!found && !again) || (found && again && SameProcess(*found, *again));
        if (!unchanged || ::unlink(lock_path.c_str()) != 0) break;
    }
    std::optional<LockHolder> found = ReadLockFile(lock_path);
    if (found) {
        holder_ = *found;
        return Outcome::kHeld;
    }
    return Outcome::kFailed;
}

void SetLock::Release() {
    if (path_.empty()) return;
    std::optional<LockHolder> found = ReadLockFile(path_);
    if (found && SameProcess(*found, mine_)) ::unlink(path_.c_str());
    path_.clear();
}

std::string MaintenanceLockPath(const std::string& path) {
    return path + ".lock";
}

std::string SparePartsLockPath(const std::string& sps_path) {
    return sps_path + ".lock";
}

}  // namespace zore
