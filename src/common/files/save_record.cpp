#include "common/files/save_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <span>
#include <string_view>
#include <thread>

#include "common/files/file_naming.h"
#include "common/files/kept_file.h"
#include "common/files/set_lock.h"
#include "common/text/cp1252.h"

namespace zore {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRecordExtension = ".saving";
constexpr std::string_view kSetExtensions[] = {".zo1", ".zo2", ".zo3", ".zo4", ".sps"};
// The files a record may name as targets: the set's own, its history too.
constexpr std::string_view kTargetExtensions[] = {".zo1", ".zo2", ".zo3", ".zo4", ".sps", ".zoh"};
constexpr std::string_view kHistoryExtension = ".zoh";
// Tries at a free private name for the record before giving up.
constexpr int kNameTries = 8;

// The phase is the first line, padded to one width, so that a change of
// phase rewrites a few bytes in place and never the rest of the record.
constexpr std::string_view kPhaseKey = "phase=";
constexpr std::size_t kPhaseWidth = 9;
struct PhaseName {
    SavePhase phase;
    std::string_view name;
};
constexpr PhaseName kPhaseNames[] = {
    {SavePhase::kWriting, "writing"},
    {SavePhase::kRenaming, "renaming"},
    {SavePhase::kUndoing, "undoing"},
    {SavePhase::kAbandoned, "abandoned"},
};

// A record larger than this was not written by a save (the bytes to append
// of a save that adds many card sets make the largest).
constexpr std::size_t kMaxRecordBytes = std::size_t{256} << 20;
constexpr auto kPollInterval = std::chrono::milliseconds(10);

std::atomic<long long> save_wait_ms{10'000};

std::string PaddedPhase(SavePhase phase) {
    std::string name;
    for (const auto& p : kPhaseNames)
        if (p.phase == phase) name = p.name;
    name.resize(kPhaseWidth, ' ');
    return name;
}

std::optional<SavePhase> ParsePhase(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    for (const auto& p : kPhaseNames)
        if (p.name == text) return p.phase;
    return std::nullopt;
}

// File names may hold any byte but '/' and NUL: the ones that would break
// a line of the record are written as %XX.
std::string Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == '%') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned value = 0;
        if (text[i] == '%' && i + 2 < text.size() &&
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ec ==
                std::errc()) {
            out += static_cast<char>(value);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Names in the record's own directory are stored bare, so that a reader
// working in another directory finds them; others absolute.
std::string StoredName(const std::string& record_dir, const std::string& path) {
    if (DirectoryOf(path) == record_dir) return fs::path(path).filename().string();
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.string();
}

std::string ResolvedName(const std::string& record_dir, const std::string& stored) {
    if (stored.find('/') != std::string::npos) return stored;
    return record_dir == "." ? stored : (fs::path(record_dir) / stored).string();
}

std::string Serialize(const SaveRecord& record, const std::string& record_dir) {
    std::string out = std::string(kPhaseKey) + PaddedPhase(record.phase) + "\n";
    out += "host=" + Escape(record.host) + "\npid=" + std::to_string(record.pid) +
           "\nstart=" + std::to_string(record.start_ticks) + "\n";
    for (const auto& e : record.entries) {
        out += "file=" + Escape(StoredName(record_dir, e.target)) + "\t" +
               Escape(StoredName(record_dir, e.temp)) + "\t" +
               Escape(StoredName(record_dir, e.kept)) + "\t" + (e.had_old ? "1" : "0") + "\n";
    }
    if (const auto& a = record.append) {
        out += "append=" + Escape(StoredName(record_dir, a->target)) + "\t" +
               std::to_string(a->size_before) + "\t" + Escape(a->bytes) + "\n";
    }
    return out;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

template <class Number>
bool ParseNumber(std::string_view text, Number& value) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && p == text.data() + text.size();
}

bool ParseEntry(std::string_view value, const std::string& record_dir, SaveRecordEntry& entry) {
    std::vector<std::string_view> fields = Split(value, '\t');
    if (fields.size() != 4 || (fields[3] != "0" && fields[3] != "1")) return false;
    entry.target = ResolvedName(record_dir, Unescape(fields[0]));
    entry.temp = ResolvedName(record_dir, Unescape(fields[1]));
    entry.kept = ResolvedName(record_dir, Unescape(fields[2]));
    entry.had_old = fields[3] == "1";
    return !entry.target.empty() && !entry.temp.empty() && !entry.kept.empty();
}

bool ParseAppend(std::string_view value, const std::string& record_dir, SaveRecordAppend& append) {
    std::vector<std::string_view> fields = Split(value, '\t');
    if (fields.size() != 3 || !ParseNumber(fields[1], append.size_before)) return false;
    append.target = ResolvedName(record_dir, Unescape(fields[0]));
    append.bytes = Unescape(fields[2]);
    return !append.target.empty();
}

std::optional<SaveRecord> Parse(std::string_view text, const std::string& record_dir) {
    SaveRecord record;
    bool has_phase = false, has_pid = false;
    for (std::string_view line : Split(text, '\n')) {
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        bool good = true;
        if (key == "phase") {
            std::optional<SavePhase> phase = ParsePhase(value);
            good = has_phase = phase.has_value();
            if (phase) record.phase = *phase;
        } else if (key == "host") {
            record.host = Unescape(value);
        } else if (key == "pid") {
            good = has_pid = ParseNumber(value, record.pid);
        } else if (key == "start") {
            good = ParseNumber(value, record.start_ticks);
        } else if (key == "file") {
            SaveRecordEntry entry;
            good = ParseEntry(value, record_dir, entry);
            record.entries.push_back(std::move(entry));
        } else if (key == "append") {
            SaveRecordAppend append;
            good = ParseAppend(value, record_dir, append);
            record.append = std::move(append);
        }
        if (!good) return std::nullopt;
    }
    if (!has_phase || !has_pid || record.host.empty()) return std::nullopt;
    return record;
}

// Host names hold neither '/' nor '~'; the guard keeps odd ones from making
// a name that cannot be parsed back.
std::string NameSafe(std::string text) {
    std::replace(text.begin(), text.end(), '/', '_');
    std::replace(text.begin(), text.end(), '~', '_');
    return text;
}

// ".NAME.KIND~HOST~PID~START" for the file NAME: the owner can be read from
// the name alone, so that files a killed save left are found without a
// record.
std::string OwnedPrefix(const std::string& filename, std::string_view kind,
                        const SaveRecord& owner) {
    return "." + filename + "." + std::string(kind) + "~" + NameSafe(owner.host) + "~" +
           std::to_string(owner.pid) + "~" + std::to_string(owner.start_ticks);
}

// The owned name beside `path`, ending in a random part so that nobody can
// put a file, a FIFO or a directory there before the save makes it.
std::string OwnedName(const std::string& path, std::string_view kind, const SaveRecord& owner) {
    fs::path p(path);
    return (p.parent_path() /
            (OwnedPrefix(p.filename().string(), kind, owner) + "~" + RandomNamePart()))
        .string();
}

// True when `name` is an owned name of `target` (a file name) of this kind
// and owner: the prefix, then a random part of letters and digits (none in
// the records of older saves).
bool IsOwnedName(std::string_view name, const std::string& target, std::string_view kind,
                 const SaveRecord& owner) {
    const std::string prefix = OwnedPrefix(target, kind, owner);
    if (!name.starts_with(prefix)) return false;
    std::string_view rest = name.substr(prefix.size());
    if (rest.empty()) return true;
    if (rest.size() < 2 || rest.front() != '~') return false;
    return std::all_of(rest.begin() + 1, rest.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The base name the files of the set of `record_path` share ("plant" of
// plant.saving).
std::string SetBaseName(const std::string& record_path) {
    std::string name = fs::path(record_path).filename().string();
    if (name.ends_with(kRecordExtension)) name.resize(name.size() - kRecordExtension.size());
    return name;
}

// A file of the set: its base name and one of the set's extensions, in any
// letter case, or the base name itself for the record of a single file
// ("out.txt" of out.txt.saving).
bool IsSetFileName(const std::string& name, const std::string& base,
                   std::span<const std::string_view> extensions) {
    if (name == base) return true;
    return std::any_of(extensions.begin(), extensions.end(), [&](std::string_view ext) {
        return EqualIgnoringCase(name, base + std::string(ext));
    });
}

// A record is obeyed only when it can finish or undo nothing but its own
// set: every name in its own folder, every target a file of the set, every
// temporary and kept name one of the record's owner for its target, and
// bytes appended only to the set's history.
bool KeepsToItsSet(const SaveRecord& record, const std::string& record_path) {
    const std::string dir = DirectoryOf(record_path);
    const std::string base = SetBaseName(record_path);
    auto in_folder = [&](const std::string& path) {
        return DirectoryOf(path) == dir && !fs::path(path).filename().empty();
    };
    auto name_of = [](const std::string& path) { return fs::path(path).filename().string(); };
    if (record.pid <= 0) return false;
    for (const SaveRecordEntry& e : record.entries) {
        if (!in_folder(e.target) || !in_folder(e.temp) || !in_folder(e.kept)) return false;
        const std::string target = name_of(e.target);
        if (target == "." || target == ".." || !IsSetFileName(target, base, kTargetExtensions))
            return false;
        if (!IsOwnedName(name_of(e.temp), target, "new", record) ||
            !IsOwnedName(name_of(e.kept), target, "old", record))
            return false;
    }
    if (const auto& a = record.append) {
        const std::string_view history[] = {kHistoryExtension};
        if (!in_folder(a->target) || name_of(a->target) == base ||
            !IsSetFileName(name_of(a->target), base, history))
            return false;
    }
    return true;
}

std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A temporary or kept file of a save is a regular file: whatever else
// stands at such a name was not made by the save and is left alone.
bool IsRegularAt(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void SyncDirectoryOf(const std::string& path) {
    FileDescriptor dir;
    if (!OpenFile(DirectoryOf(path), O_RDONLY | O_DIRECTORY, dir)) ::fsync(dir.get());
}

// Unlinks `path`; a name already gone is no failure.
std::error_code Remove(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
    return LastSystemError();
}

std::error_code RemoveTempsAndKept(const SaveRecord& record) {
    std::error_code first;
    for (const auto& e : record.entries) {
        for (const std::string* name : {&e.temp, &e.kept}) {
            if (!IsRegularAt(*name)) continue;
            std::error_code error = Remove(*name);
            if (!first) first = error;
        }
    }
    return first;
}

// Every temporary file is complete: each takes its target's place.
std::error_code FinishRenames(const SaveRecord& record) {
    for (const auto& e : record.entries) {
        if (!IsRegularAt(e.temp)) continue;  // renamed already
        if (::rename(e.temp.c_str(), e.target.c_str()) != 0) return LastSystemError();
    }
    return {};
}

// Puts every old file back: a kept copy over its target (a no-op when the
// target is that same file still), and a target that had none back under
// its temporary name.
std::error_code PutOldFilesBack(const SaveRecord& record) {
    for (const auto& e : record.entries) {
        if (e.had_old) {
            if (IsRegularAt(e.kept) && ::rename(e.kept.c_str(), e.target.c_str()) != 0)
                return LastSystemError();
        } else if (!Exists(e.temp) && ::rename(e.target.c_str(), e.temp.c_str()) != 0 &&
                   errno != ENOENT) {
            return LastSystemError();
        }
    }
    return {};
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
    fs::path dir = fs::path(path).parent_path();
    return dir.empty() ? std::string(".") : dir.string();
}

std::string SaveRecordPath(const std::string& first_target) {
    const std::string ext = fs::path(first_target).extension().string();
    for (std::string_view set_ext : kSetExtensions)
        if (EqualIgnoringCase(ext, set_ext))
            return StripExtension(first_target) + std::string(kRecordExtension);
    return first_target + std::string(kRecordExtension);
}

SaveRecord PlanSave(const std::vector<std::string>& targets) {
    const LockHolder me = ThisProcess("save");
    SaveRecord record;
    record.host = me.host;
    record.pid = me.pid;
    record.start_ticks = me.start_ticks;
    for (const auto& target : targets) {
        SaveRecordEntry e;
        e.target = target;
        e.temp = OwnedName(target, "new", record);
        e.kept = OwnedName(target, "old", record);
        e.had_old = Exists(target);
        record.entries.push_back(std::move(e));
    }
    return record;
}

std::chrono::milliseconds SaveWait() {
    return std::chrono::milliseconds(save_wait_ms.load());
}

void SetSaveWait(std::chrono::milliseconds wait) {
    save_wait_ms.store(wait.count());
}

RecordCreated CreateSaveRecord(const std::string& path, const SaveRecord& record,
                               FileDescriptor& file) {
    // Written under a private name and linked into place, so that no reader
    // ever finds a record half written.
    std::string temp;
    FileDescriptor fd;
    KeptFileOpened opened;
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        temp = OwnedName(path, "new", record);
        opened = OpenKeptFile(temp, O_RDWR | O_CREAT | O_EXCL, fd, 0644);
        if (opened.error != std::errc::file_exists) break;
    }
    if (!opened.ok()) return {opened.error, false, temp};
    // Flushed to disk with its first change of phase, before any rename.
    std::error_code error = WriteAll(fd, Serialize(record, DirectoryOf(path)));
    bool exists = false;
    if (!error && ::link(temp.c_str(), path.c_str()) != 0) {
        error = LastSystemError();
        exists = errno == EEXIST;
    }
    ::unlink(temp.c_str());
    if (error) return {error, exists, exists ? path : temp};
    file = std::move(fd);
    return {};
}

std::error_code SetSavePhase(const FileDescriptor& file, SavePhase phase) {
    const std::string text = PaddedPhase(phase);
    if (::pwrite(file.get(), text.data(), text.size(), kPhaseKey.size()) !=
        static_cast<ssize_t>(text.size()))
        return LastSystemError();
    if (::fdatasync(file.get()) != 0) return LastSystemError();
    return {};
}

std::optional<SaveRecord> ReadSaveRecord(const FileDescriptor& file, const std::string& record_path,
                                         StreamError* why) {
    if (why) *why = {StreamStatus::kSaveUnfinished, EINVAL, std::nullopt};
    // Room for the record as it is now and a little more, within the limit.
    struct stat st;
    if (::fstat(file.get(), &st) != 0) return std::nullopt;
    const auto size = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
    std::string text(std::min(size + 4096, kMaxRecordBytes), '\0');
    std::size_t used = 0;
    while (used < text.size()) {
        ssize_t n =
            ::pread(file.get(), text.data() + used, text.size() - used, static_cast<off_t>(used));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    if (used == text.size()) return std::nullopt;
    text.resize(used);
    std::optional<SaveRecord> record = Parse(text, DirectoryOf(record_path));
    if (record && !KeepsToItsSet(*record, record_path)) {
        if (why) *why = {StreamStatus::kSaveRecordForeign, 0, std::nullopt};
        return std::nullopt;
    }
    return record;
}

std::error_code OpenSaveRecord(const std::string& record_path, int flags, FileDescriptor& file,
                               StreamError& why) {
    const KeptFileOpened opened = OpenKeptFile(record_path, flags, file);
    if (opened.not_regular != 0) {
        why = {StreamStatus::kNotRegularFile, static_cast<int>(opened.not_regular), std::nullopt};
        return std::make_error_code(std::errc::invalid_argument);
    }
    if (opened.error) why = {StreamStatus::kSaveUnfinished, opened.error.value(), std::nullopt};
    return opened.error;
}

bool LockUntil(const FileDescriptor& file, short type,
               std::chrono::steady_clock::time_point deadline) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(file.get(), F_OFD_SETLK, &lock) == 0) return true;
        if (errno == EINTR) continue;
        // A file system that keeps no locks leaves nothing to wait for.
        if (errno != EAGAIN && errno != EACCES) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool StillNamed(const FileDescriptor& file, const std::string& path) {
    struct stat open_file, named;
    if (::fstat(file.get(), &open_file) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    return open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

RecordOwner OwnerOf(const SaveRecord& record) {
    if (NameSafe(record.host) != NameSafe(HostName())) return RecordOwner::kOtherHost;
    if (record.phase == SavePhase::kAbandoned) return RecordOwner::kDead;
    LockHolder holder;
    holder.host = record.host;
    holder.pid = record.pid;
    holder.start_ticks = record.start_ticks;
    return HolderAlive(holder) ? RecordOwner::kLive : RecordOwner::kDead;
}

std::error_code ApplyAppend(const SaveRecordAppend& append) {
    return AppendToLog(append.target, append.size_before, append.bytes);
}

std::error_code RecoverSave(const std::string& record_path, const FileDescriptor& file,
                            const SaveRecord& record) {
    std::error_code error;
    if (record.phase == SavePhase::kRenaming) {
        error = FinishRenames(record);
        // Bytes that cannot be added do not keep the set from being read.
        if (!error && record.append) ApplyAppend(*record.append);
    } else if (record.phase != SavePhase::kWriting) {
        error = PutOldFilesBack(record);
        // From here on the targets are the old files: what is left goes.
        if (!error) error = SetSavePhase(file, SavePhase::kWriting);
    }
    if (error) return error;
    SyncDirectoryOf(record_path);
    if ((error = RemoveTempsAndKept(record))) return error;
    // Not flushed: a record that comes back after a crash only settles again.
    return Remove(record_path);
}

std::string OldFileOf(const SaveRecord& record, const std::string& target) {
    const fs::path wanted = fs::path(target).lexically_normal();
    for (const auto& e : record.entries) {
        if (fs::path(e.target).lexically_normal() != wanted) continue;
        if (record.phase == SavePhase::kWriting) return target;
        // A target without an old file was new: the kept name, which does
        // not exist, reads as the missing file it was.
        if (!e.had_old) return e.kept;
        return Exists(e.kept) ? e.kept : target;
    }
    return target;
}

void RemoveLeftovers(const std::string& record_path, const SaveRecord& save) {
    std::vector<std::string> prefixes;
    for (const auto& e : save.entries)
        prefixes.push_back("." + fs::path(e.target).filename().string() + ".");
    prefixes.push_back("." + fs::path(record_path).filename().string() + ".");
    const std::string dir = DirectoryOf(record_path);
    const std::string my_host = NameSafe(save.host);
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (const auto& prefix : prefixes) {
            if (name.rfind(prefix, 0) != 0) continue;
            std::string_view rest = std::string_view(name).substr(prefix.size());
            if (rest.rfind("new~", 0) != 0 && rest.rfind("old~", 0) != 0) continue;
            // HOST~PID~START, and the random part of newer names.
            std::vector<std::string_view> owner = Split(rest.substr(4), '~');
            if (owner.size() < 3 || owner.size() > 4 || owner[0] != my_host) continue;
            SaveRecord found;
            found.host = std::string(owner[0]);
            if (!ParseNumber(owner[1], found.pid) || !ParseNumber(owner[2], found.start_ticks))
                continue;
            if (OwnerOf(found) == RecordOwner::kDead) ::unlink(it->path().c_str());
        }
    }
}

RecordState SettleRecord(const std::string& record_path,
                         std::chrono::steady_clock::time_point deadline) {
    auto state = [&](RecordState::Kind kind, StreamStatus status, int detail) {
        return RecordState{kind, StreamError{status, detail, std::nullopt}};
    };
    FileDescriptor file;
    StreamError why;
    if (std::error_code error = OpenSaveRecord(record_path, O_RDWR, file, why)) {
        if (error == std::errc::no_such_file_or_directory) return {};
        return {RecordState::kFailed, why};
    }
    for (int look = 0; look < 2; ++look) {
        std::optional<SaveRecord> record = ReadSaveRecord(file, record_path, &why);
        if (!record) return {RecordState::kFailed, why};
        switch (OwnerOf(*record)) {
            case RecordOwner::kOtherHost:
                return state(RecordState::kOtherHost, StreamStatus::kSaveOnOtherHost, 0);
            case RecordOwner::kLive:
                return state(RecordState::kLive, StreamStatus::kSaveInProgress,
                             static_cast<int>(record->pid));
            case RecordOwner::kDead:
                break;
        }
        if (look == 0) {
            // Another reader may be settling it: wait for it, then read the
            // record again, which may be gone or changed by then.
            if (!LockUntil(file, F_WRLCK, deadline))
                return state(RecordState::kLive, StreamStatus::kSaveInProgress, 0);
            if (!StillNamed(file, record_path)) return {};
            continue;
        }
        if (std::error_code error = RecoverSave(record_path, file, *record))
            return state(RecordState::kFailed, StreamStatus::kSaveUnfinished, error.value());
    }
    return {};
}

bool DirectoryWritable(const std::string& path) {
    return !WriteRefusal(DirectoryOf(path));
}

}  // namespace zore
