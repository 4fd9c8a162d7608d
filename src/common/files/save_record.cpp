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
#include <map>
#include <span>
#include <string_view>
#include <thread>

#include "common/files/atomic_save.h"
#include "common/files/file_naming.h"
#include "common/files/kept_file.h"
#include "common/files/set_lock.h"
#include "common/text/cp1252.h"

namespace zore {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRecordExtension = ".saving";
// The files of a set, which a record may name as targets; the history only
// ever grows by the lines a record names, so it is never a target.
constexpr std::string_view kSetExtensions[] = {".zo1", ".zo2", ".zo3", ".zo4", ".sps"};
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
    {SavePhase::kWriting, "writing"},     {SavePhase::kRenaming, "renaming"},
    {SavePhase::kUndoing, "undoing"},     {SavePhase::kAbandoned, "abandoned"},
    {SavePhase::kAppending, "appending"},
};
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
               Escape(StoredName(record_dir, e.kept)) + "\t" + (e.had_old ? "1" : "0");
        if (!e.link.empty()) out += "\t" + Escape(StoredName(record_dir, e.link));
        out += "\n";
    }
    if (const auto& a = record.append) {
        out += "append=" + Escape(StoredName(record_dir, a->target)) + "\t" +
               std::to_string(a->size_before) + "\t" + Escape(StoredName(record_dir, a->lines)) +
               "\n";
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
    if (fields.size() < 4 || fields.size() > 5 || (fields[3] != "0" && fields[3] != "1"))
        return false;
    entry.target = ResolvedName(record_dir, Unescape(fields[0]));
    entry.temp = ResolvedName(record_dir, Unescape(fields[1]));
    entry.kept = ResolvedName(record_dir, Unescape(fields[2]));
    entry.had_old = fields[3] == "1";
    if (fields.size() == 5) {
        entry.link = ResolvedName(record_dir, Unescape(fields[4]));
        if (entry.link.empty()) return false;
    }
    return !entry.target.empty() && !entry.temp.empty() && !entry.kept.empty();
}

bool ParseAppend(std::string_view value, const std::string& record_dir, SaveRecordAppend& append) {
    std::vector<std::string_view> fields = Split(value, '\t');
    if (fields.size() != 3 || !ParseNumber(fields[1], append.size_before)) return false;
    append.target = ResolvedName(record_dir, Unescape(fields[0]));
    append.lines = ResolvedName(record_dir, Unescape(fields[2]));
    return !append.target.empty() && !Unescape(fields[2]).empty();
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

std::string NameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

// The name the set of `record_path` has its file with extension `ext`
// under: the file found in any letter case, or a new lower-case name.
std::string FoundName(const std::string& record_path, std::string_view ext) {
    return NameOf(SiblingPath(record_path, ext));
}

// `name` is exactly the set's file of one of `extensions` as found: not
// another letter case of it, nor the bare base name. A record of a single
// file names that file alone.
bool IsFileOfSet(const std::string& name, const std::string& record_path, RecordScope scope,
                 std::span<const std::string_view> extensions) {
    const std::string base = SetBaseName(record_path);
    if (scope == RecordScope::kSingleFile) return name == base;
    return std::any_of(extensions.begin(), extensions.end(), [&](std::string_view ext) {
        return EqualIgnoringCase(name, base + std::string(ext)) &&
               name == FoundName(record_path, ext);
    });
}

std::string NormalPath(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return (ec ? fs::path(path) : absolute).lexically_normal().string();
}

// `link` is a link of the reader, who is not root, that a save of the
// reader writes through to `target`.
bool OwnLinkTo(const std::string& link, const std::string& target) {
    struct stat st;
    const uid_t me = ::geteuid();
    if (me == 0 || ::lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || st.st_uid != me)
        return false;
    const SetFileTarget found = FindSetFileTarget(link);
    return found.refused_link.empty() && NormalPath(found.path) == NormalPath(target);
}

// Whether every name of `record` keeps to its set: each target a file of
// the set in the record's folder, or where the reader's own link at such a
// file leads; each temporary and kept name one of the record's owner for
// its target, beside it; the lines only for the set's history, waiting in
// a file of the owner's beside the record.
bool KeepsToItsSet(const SaveRecord& record, const std::string& record_path, RecordScope scope) {
    const std::string dir = DirectoryOf(record_path);
    auto in = [](const std::string& path, const std::string& folder) {
        return DirectoryOf(path) == folder && !NameOf(path).empty();
    };
    if (record.pid <= 0) return false;
    for (const SaveRecordEntry& e : record.entries) {
        const std::string& named = e.link.empty() ? e.target : e.link;
        if (!in(named, dir) || !IsFileOfSet(NameOf(named), record_path, scope, kSetExtensions))
            return false;
        if (!e.link.empty() && !OwnLinkTo(e.link, e.target)) return false;
        const std::string folder = DirectoryOf(e.target);
        const std::string target = NameOf(e.target);
        if (target == "." || target == ".." || !in(e.temp, folder) || !in(e.kept, folder))
            return false;
        if (!IsOwnedName(NameOf(e.temp), target, "new", record) ||
            !IsOwnedName(NameOf(e.kept), target, "old", record))
            return false;
    }
    if (const auto& a = record.append) {
        const std::string_view history[] = {kHistoryExtension};
        if (scope != RecordScope::kDataSet || !in(a->target, dir) || !in(a->lines, dir) ||
            !IsFileOfSet(NameOf(a->target), record_path, scope, history) ||
            !IsOwnedName(NameOf(a->lines), NameOf(a->target), "new", record))
            return false;
    }
    return true;
}

// The files a record names that exist: its temporary and kept files and
// the file of its lines.
std::vector<std::string> NamedFiles(const SaveRecord& record) {
    std::vector<std::string> files;
    for (const SaveRecordEntry& e : record.entries) {
        files.push_back(e.temp);
        files.push_back(e.kept);
    }
    if (record.append) files.push_back(record.append->lines);
    return files;
}

// The first file of `record` there that belongs to another user than the
// reader: whoever could put it there could have written it.
RecordFault ForeignFile(const SaveRecord& record) {
    const uid_t me = ::geteuid();
    for (const std::string& path : NamedFiles(record)) {
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && st.st_uid != me)
            return {{StreamStatus::kNotOwnedByReader, static_cast<int>(st.st_uid), std::nullopt},
                    path};
    }
    return {};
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

// The record's folder and every other folder a link of the save leads to.
void SyncFolders(const std::string& record_path, const SaveRecord& record) {
    SyncDirectoryOf(record_path);
    for (const SaveRecordEntry& e : record.entries)
        if (!e.link.empty()) SyncDirectoryOf(e.target);
}

// Unlinks `path`; a name already gone is no failure.
std::error_code Remove(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
    return LastSystemError();
}

// With the lines for the history when `with_lines`.
std::error_code RemoveTempsAndKept(const SaveRecord& record, bool with_lines = true) {
    std::vector<const std::string*> names;
    for (const auto& e : record.entries) {
        names.push_back(&e.temp);
        names.push_back(&e.kept);
    }
    if (record.append && with_lines) names.push_back(&record.append->lines);
    std::error_code first;
    for (const std::string* name : names) {
        if (!IsRegularAt(*name)) continue;
        std::error_code error = Remove(*name);
        if (!first) first = error;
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

RecordScope ScopeOf(const std::string& first_target) {
    const std::string ext = fs::path(first_target).extension().string();
    for (std::string_view set_ext : kSetExtensions)
        if (EqualIgnoringCase(ext, set_ext)) return RecordScope::kDataSet;
    return RecordScope::kSingleFile;
}

SaveRecord PlanSave(const std::vector<SaveTarget>& targets) {
    const LockHolder me = ThisProcess("save");
    SaveRecord record;
    record.host = me.host;
    record.pid = me.pid;
    record.start_ticks = me.start_ticks;
    for (const auto& target : targets) {
        SaveRecordEntry e;
        e.target = target.path;
        e.temp = OwnedName(target.path, "new", record);
        e.kept = OwnedName(target.path, "old", record);
        e.had_old = Exists(target.path);
        e.link = target.link;
        record.entries.push_back(std::move(e));
    }
    return record;
}

SaveRecord PlanSave(const std::vector<std::string>& targets) {
    std::vector<SaveTarget> plain;
    for (const std::string& target : targets) plain.push_back({target, {}});
    return PlanSave(plain);
}

SaveRecordAppend PlanAppend(const SaveRecord& owner, const std::string& target,
                            std::uint64_t size_before) {
    return {target, size_before, OwnedName(target, "new", owner)};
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
    const std::string text = Serialize(record, DirectoryOf(path));
    // Its readers refuse a larger one unread.
    if (text.size() > kMaxSaveRecordBytes) {
        ::unlink(temp.c_str());
        return {std::make_error_code(std::errc::filename_too_long), false, path};
    }
    std::error_code error = WriteAll(fd, text);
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
                                         RecordFault* why, RecordScope scope) {
    auto refuse = [&](StreamStatus status, int detail, const std::string& path) {
        if (why) *why = {{status, detail, std::nullopt}, path};
        return std::nullopt;
    };
    refuse(StreamStatus::kSaveUnfinished, EINVAL, record_path);
    struct stat st;
    if (::fstat(file.get(), &st) != 0) return std::nullopt;
    // Only the reader's own record is obeyed: in a shared folder anyone
    // can leave one.
    if (st.st_uid != ::geteuid())
        return refuse(StreamStatus::kNotOwnedByReader, static_cast<int>(st.st_uid), record_path);
    if (st.st_size > static_cast<off_t>(kMaxSaveRecordBytes))
        return refuse(StreamStatus::kSaveRecordTooLarge, 0, record_path);
    // One byte more than a record can hold: a file that grew meanwhile.
    std::string text(kMaxSaveRecordBytes + 1, '\0');
    std::size_t used = 0;
    while (used < text.size()) {
        ssize_t n =
            ::pread(file.get(), text.data() + used, text.size() - used, static_cast<off_t>(used));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    if (used == text.size()) return refuse(StreamStatus::kSaveRecordTooLarge, 0, record_path);
    text.resize(used);
    std::optional<SaveRecord> record = Parse(text, DirectoryOf(record_path));
    if (!record) return std::nullopt;
    if (!KeepsToItsSet(*record, record_path, scope))
        return refuse(StreamStatus::kSaveRecordForeign, 0, record_path);
    if (RecordFault foreign = ForeignFile(*record); !foreign.ok()) {
        if (why) *why = foreign;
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
    // Nobody works on a save abandoned, or on one whose files are all in
    // place and whose lines wait for the history.
    if (record.phase == SavePhase::kAbandoned || record.phase == SavePhase::kAppending)
        return RecordOwner::kDead;
    LockHolder holder;
    holder.host = record.host;
    holder.pid = record.pid;
    holder.start_ticks = record.start_ticks;
    return HolderAlive(holder) ? RecordOwner::kLive : RecordOwner::kDead;
}

std::error_code ApplyAppend(const SaveRecordAppend& append) {
    std::string lines;
    std::error_code error = ReadKeptFile(append.lines, lines);
    // Gone: added already, by whoever removed them after.
    if (error == std::errc::no_such_file_or_directory) return {};
    if (error) return error;
    return AppendToLog(append.target, append.size_before, lines);
}

std::error_code KeepLinesForTheNextReader(const FileDescriptor& file, const SaveRecord& record) {
    if (std::error_code error = SetSavePhase(file, SavePhase::kAppending)) return error;
    return RemoveTempsAndKept(record, /*with_lines=*/false);
}

std::error_code RecoverSave(const std::string& record_path, const FileDescriptor& file,
                            const SaveRecord& record, std::error_code* append_error) {
    std::error_code error;
    if (record.phase == SavePhase::kRenaming || record.phase == SavePhase::kAppending) {
        error = FinishRenames(record);
        // Lines that cannot be added yet do not keep the set from being
        // read; the record keeps them until they can.
        if (!error && record.append) {
            if (std::error_code appended = ApplyAppend(*record.append)) {
                if (append_error) *append_error = appended;
                SyncFolders(record_path, record);
                return KeepLinesForTheNextReader(file, record);
            }
        }
    } else if (record.phase != SavePhase::kWriting) {
        error = PutOldFilesBack(record);
        // From here on the targets are the old files: what is left goes.
        if (!error) error = SetSavePhase(file, SavePhase::kWriting);
    }
    if (error) return error;
    SyncFolders(record_path, record);
    if ((error = RemoveTempsAndKept(record))) return error;
    // Not flushed: a record that comes back after a crash only settles again.
    return Remove(record_path);
}

std::string OldFileOf(const SaveRecord& record, const std::string& target) {
    const fs::path wanted = fs::path(target).lexically_normal();
    for (const auto& e : record.entries) {
        if (fs::path(e.target).lexically_normal() != wanted &&
            (e.link.empty() || fs::path(e.link).lexically_normal() != wanted))
            continue;
        if (record.phase == SavePhase::kWriting || record.phase == SavePhase::kAppending)
            return target;
        // A target without an old file was new: the kept name, which does
        // not exist, reads as the missing file it was.
        if (!e.had_old) return e.kept;
        return Exists(e.kept) ? e.kept : target;
    }
    return target;
}

void RemoveLeftovers(const std::string& record_path, const SaveRecord& save) {
    // Per folder, the names whose leftovers may be there.
    std::map<std::string, std::vector<std::string>> prefixes;
    for (const auto& e : save.entries)
        prefixes[DirectoryOf(e.target)].push_back("." + NameOf(e.target) + ".");
    if (save.append)
        prefixes[DirectoryOf(record_path)].push_back("." + NameOf(save.append->target) + ".");
    prefixes[DirectoryOf(record_path)].push_back("." + NameOf(record_path) + ".");
    const std::string my_host = NameSafe(save.host);
    const uid_t me = ::geteuid();
    for (const auto& [dir, names] : prefixes) {
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            for (const auto& prefix : names) {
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
                // Another user's file of that name is none of this user's saves.
                struct stat st;
                if (::lstat(it->path().c_str(), &st) != 0 || st.st_uid != me) continue;
                if (OwnerOf(found) == RecordOwner::kDead) ::unlink(it->path().c_str());
            }
        }
    }
}

RecordState SettleRecord(const std::string& record_path,
                         std::chrono::steady_clock::time_point deadline, RecordScope scope) {
    auto state = [&](RecordState::Kind kind, StreamStatus status, int detail) {
        return RecordState{kind, StreamError{status, detail, std::nullopt}, {}};
    };
    FileDescriptor file;
    StreamError why;
    if (std::error_code error = OpenSaveRecord(record_path, O_RDWR, file, why)) {
        if (error == std::errc::no_such_file_or_directory) return {};
        return {RecordState::kFailed, why, {}};
    }
    for (int look = 0; look < 2; ++look) {
        RecordFault fault;
        std::optional<SaveRecord> record = ReadSaveRecord(file, record_path, &fault, scope);
        if (!record) return {RecordState::kFailed, fault.error, fault.path};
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
        std::error_code append_error;
        if (std::error_code error = RecoverSave(record_path, file, *record, &append_error))
            return state(RecordState::kFailed, StreamStatus::kSaveUnfinished, error.value());
        if (append_error)
            return {RecordState::kLinesPending, KeptFileStreamError(append_error),
                    record->append->target};
    }
    return {};
}

bool DirectoryWritable(const std::string& path) {
    return !WriteRefusal(DirectoryOf(path));
}

}  // namespace zore
