#include "common/files/set_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "common/files/files.h"
#include "common/files/kept_file.h"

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

template <class Number>
bool ParseNumber(std::string_view text, Number& value) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}

// The holder a lock's text names; nothing when a line is not "key=value"
// or user, host, process id or start time is missing or no number.
std::optional<LockHolder> ParseHolder(std::string_view text) {
    LockHolder h;
    bool has_pid = false, has_start = false;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty()) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "user") h.user = value;
        if (key == "host") h.host = value;
        if (key == "program") h.program = value;
        if (key == "since") h.since = value;
        if (key == "pid" && !(has_pid = ParseNumber(value, h.pid) && h.pid > 0))
            return std::nullopt;
        if (key == "start" && !(has_start = ParseNumber(value, h.start_ticks))) return std::nullopt;
    }
    if (!has_pid || !has_start || h.user.empty() || h.host.empty()) return std::nullopt;
    return h;
}

bool SameProcess(const LockHolder& a, const LockHolder& b) {
    return a.host == b.host && a.pid == b.pid && a.start_ticks == b.start_ticks;
}

bool SameLock(const LockReading& a, const LockReading& b) {
    return a.kind == LockReading::kHolder && b.kind == LockReading::kHolder &&
           SameProcess(a.holder, b.holder);
}

// The error every lock write fails with, for tests; 0: none.
std::atomic<int> injected_write_error{0};

// Writes all of `bytes`; 0 or the errno. A write that
// takes nothing is a full disk.
int WriteLockText(int fd, const std::string& bytes) {
    if (const int injected = injected_write_error.load()) return injected;
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

bool DirectoryRefused(int error) {
    return error == EACCES || error == EROFS || error == EPERM;
}

// A host name as part of a file name.
std::string NameSafe(std::string text) {
    std::replace(text.begin(), text.end(), '/', '_');
    return text;
}

constexpr std::string_view kPrivateSuffix = ".new";

// "LOCK.HOST.PID.START.RANDOM.new": the owner fields first, so that the
// next taker can tell a leftover of a process that is gone; the random part
// so that nobody can put something at the name beforehand.
std::string PrivateName(const std::string& lock_path, const LockHolder& me) {
    return lock_path + "." + NameSafe(me.host) + "." + std::to_string(me.pid) + "." +
           std::to_string(me.start_ticks) + "." + RandomNamePart() + std::string(kPrivateSuffix);
}

// The owner of a private file named `rest` after "LOCK.", if it is one.
std::optional<LockHolder> PrivateOwner(std::string_view rest) {
    if (!rest.ends_with(kPrivateSuffix)) return std::nullopt;
    rest.remove_suffix(kPrivateSuffix.size());
    std::string_view fields[3];  // random part, start, pid: from the end
    for (std::string_view& field : fields) {
        const std::size_t dot = rest.rfind('.');
        if (dot == std::string_view::npos) return std::nullopt;
        field = rest.substr(dot + 1);
        rest = rest.substr(0, dot);
    }
    LockHolder owner;
    owner.host = rest;
    if (owner.host.empty() || !ParseNumber(fields[2], owner.pid) ||
        !ParseNumber(fields[1], owner.start_ticks))
        return std::nullopt;
    return owner;
}

std::string DirectoryOfLock(const std::string& lock_path) {
    const std::filesystem::path dir = std::filesystem::path(lock_path).parent_path();
    return dir.empty() ? std::string(".") : dir.string();
}

// Removes the private files that takers of this lock on this host left when
// they were killed between creating and removing them.
void RemoveLeftovers(const std::string& lock_path) {
    const std::string prefix = std::filesystem::path(lock_path).filename().string() + ".";
    const std::string host = NameSafe(HostName());
    std::error_code ec;
    for (std::filesystem::directory_iterator it(DirectoryOfLock(lock_path), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        std::optional<LockHolder> owner =
            PrivateOwner(std::string_view(name).substr(prefix.size()));
        if (owner && owner->host == host && !HolderAlive(*owner)) ::unlink(it->path().c_str());
    }
}

// Creates `lock_path` exclusively with `content`. The content goes to a
// private file first, which is then linked under the lock's name, so that no
// reader ever sees a lock half written; where the file system has no hard
// links the lock is created with O_EXCL directly. Returns 0 or the errno.
int CreateExclusively(const std::string& lock_path, const LockHolder& me,
                      const std::string& content, const LockHooks& hooks) {
    constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const std::string temp = PrivateName(lock_path, me);
    int fd = ::open(temp.c_str(), kCreate, 0644);
    if (fd < 0) return errno;
    int error = WriteLockText(fd, content);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (hooks.after_step) hooks.after_step("created");
    if (error != 0) {
        // Not written: no lock, and no half lock under its name.
    } else if (::link(temp.c_str(), lock_path.c_str()) != 0) {
        error = errno;
        if (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EXDEV) {
            int direct = ::open(lock_path.c_str(), kCreate, 0644);
            error = direct < 0 ? errno : 0;
            if (direct >= 0) {
                error = WriteLockText(direct, content);
                ::close(direct);
                if (error != 0) ::unlink(lock_path.c_str());
            }
        }
    } else if (hooks.after_step) {
        hooks.after_step("linked");
    }
    ::unlink(temp.c_str());
    return error;
}

constexpr std::size_t kMaxLockBytes = 4096;

// Reads what an open lock file holds, up to the size no lock reaches.
std::error_code ReadLockText(const FileDescriptor& file, std::string& text) {
    text.assign(kMaxLockBytes + 1, '\0');
    std::size_t used = 0;
    while (used < text.size()) {
        const ssize_t n = ::read(file.get(), text.data() + used, text.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return LastSystemError();
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    text.resize(used);
    return {};
}

LockReading Unknown(std::string problem) {
    LockReading r;
    r.kind = LockReading::kUnknown;
    r.problem = std::move(problem);
    return r;
}

}  // namespace

std::string DescribeHolder(std::string_view set_name, const LockHolder& holder) {
    std::string text(set_name);
    text += " is open in " + (holder.program.empty() ? "a program" : holder.program) + " by " +
            holder.user + " on " + holder.host + " since " +
            (holder.since.empty() ? "an unknown time" : holder.since) + ".";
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

LockReading ReadLock(const std::string& lock_path) {
    FileDescriptor file;
    const std::error_code error = KeptFileError(OpenKeptFile(lock_path, O_RDONLY, file));
    if (error == std::errc::no_such_file_or_directory) return {};
    if (IsNotRegularFile(error)) {
        LockReading r;
        r.kind = LockReading::kNotRegular;
        r.error = error;
        return r;
    }
    std::string text;
    if (std::error_code why = error ? error : ReadLockText(file, text))
        return Unknown("cannot be read (" + why.message() + ")");
    if (text.empty()) return Unknown("is empty");
    std::optional<LockHolder> holder;
    if (text.size() <= kMaxLockBytes) holder = ParseHolder(text);
    if (!holder)
        return Unknown("does not name the user, host, process id and start time of its holder");
    LockReading r;
    r.kind = LockReading::kHolder;
    r.holder = std::move(*holder);
    return r;
}

std::optional<LockHolder> ReadLockFile(const std::string& lock_path) {
    LockReading r = ReadLock(lock_path);
    if (r.kind != LockReading::kHolder) return std::nullopt;
    return std::move(r.holder);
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
      tried_(std::move(other.tried_)),
      mine_(std::move(other.mine_)),
      found_(std::move(other.found_)),
      write_error_(other.write_error_) {}

SetLock& SetLock::operator=(SetLock&& other) noexcept {
    if (this != &other) {
        Release();
        path_ = std::exchange(other.path_, {});
        tried_ = std::move(other.tried_);
        mine_ = std::move(other.mine_);
        found_ = std::move(other.found_);
        write_error_ = other.write_error_;
    }
    return *this;
}

namespace {

// What a lock found at the name means for the taker, where it is no lock
// of a process that is gone.
std::optional<SetLock::Outcome> OutcomeOf(const LockReading& found) {
    switch (found.kind) {
        case LockReading::kMissing:
            return std::nullopt;
        case LockReading::kUnknown:
            return SetLock::Outcome::kUnknown;
        case LockReading::kNotRegular:
            return SetLock::Outcome::kNotRegular;
        case LockReading::kHolder:
            break;
    }
    if (HolderAlive(found.holder)) return SetLock::Outcome::kHeld;
    return std::nullopt;
}

}  // namespace

SetLock::Outcome SetLock::Acquire(const std::string& lock_path, std::string_view program,
                                  const LockHooks& hooks) {
    Release();
    tried_ = lock_path;
    found_ = {};
    write_error_ = {};
    // Root too takes no lock where the permission bits close the directory.
    if (DirectoryRefused(WriteRefusal(DirectoryOfLock(lock_path)).value()))
        return Outcome::kNoDirectory;
    RemoveLeftovers(lock_path);
    mine_ = ThisProcess(program);
    const std::string content = Serialize(mine_);
    // Two rounds: the second after a stale lock was removed.
    for (int round = 0; round < 2; ++round) {
        const int error = CreateExclusively(lock_path, mine_, content, hooks);
        if (error == 0) {
            path_ = lock_path;
            return Outcome::kLocked;
        }
        if (DirectoryRefused(error)) return Outcome::kNoDirectory;
        if (error == ENOSPC || error == EDQUOT || error == EIO || error == EFBIG) {
            write_error_ = {error, std::generic_category()};
            return Outcome::kNotWritten;
        }
        if (error != EEXIST) return Outcome::kFailed;
        found_ = ReadLock(lock_path);
        if (std::optional<Outcome> outcome = OutcomeOf(found_)) return *outcome;
        if (found_.kind == LockReading::kMissing) continue;  // gone meanwhile
        // Gone: remove it only if it is still the one just read, so that a
        // lock another process took meanwhile stays.
        if (!SameLock(found_, ReadLock(lock_path)) || ::unlink(lock_path.c_str()) != 0) break;
    }
    found_ = ReadLock(lock_path);
    return OutcomeOf(found_).value_or(Outcome::kFailed);
}

std::string SetLock::Refusal(std::string_view set_name) const {
    switch (found_.kind) {
        case LockReading::kHolder:
            return DescribeHolder(set_name, found_.holder);
        case LockReading::kUnknown:
            return std::string(set_name) + " may be open by someone unknown: its lock " + tried_ +
                   " " + found_.problem +
                   ".  The lock may be deleted when nobody is using the set.";
        case LockReading::kNotRegular:
            return DescribeNotRegular(tried_, static_cast<mode_t>(found_.error.value())) + ".";
        case LockReading::kMissing:
            break;
    }
    if (write_error_) return "the lock could not be written: " + write_error_.message();
    return {};
}

void FailLockWritesWith(int error) {
    injected_write_error.store(error);
}

void SetLock::Release() {
    if (path_.empty()) return;
    const LockReading found = ReadLock(path_);
    if (found.kind == LockReading::kHolder && SameProcess(found.holder, mine_))
        ::unlink(path_.c_str());
    path_.clear();
}

std::string MaintenanceLockPath(const std::string& path) {
    return path + ".lock";
}

std::string SparePartsLockPath(const std::string& sps_path) {
    return sps_path + ".lock";
}

}  // namespace zore
