#include "common/files/atomic_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "common/files/file_naming.h"
#include "common/files/file_sink.h"
#include "common/files/files.h"
#include "common/files/kept_file.h"
#include "common/files/save_record.h"

namespace zore {

namespace {

using Clock = std::chrono::steady_clock;

SaveOutcome Failure(StreamStatus status, int detail, const std::string& path) {
    SaveOutcome out;
    out.error = {status, detail, std::nullopt};
    out.failed_path = path;
    return out;
}

mode_t DefaultFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A full disk is a short write; any other refusal is the system's.
SaveOutcome WriteFailure(const std::error_code& error, const std::string& path) {
    return error == std::errc::no_space_on_device
               ? Failure(StreamStatus::kWriteShort, 0, path)
               : Failure(StreamStatus::kOsError, error.value(), path);
}

// Decided for the user who runs the program, as the system would: a file of
// someone else that this user may not write is refused even where the
// directory would let it be replaced. Permission bits that forbid writing
// refuse root too, on the file and on its directory.
SaveOutcome CheckReplaceable(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (ForbidWriting(st.st_mode & 07777))
            return Failure(StreamStatus::kOpenFailed, EACCES, path);
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
            return Failure(StreamStatus::kOpenFailed, errno, path);
    } else if (errno != ENOENT) {
        return Failure(StreamStatus::kOpenFailed, errno, path);
    }
    // The directory by the same rule: root too saves nowhere that its
    // permission bits close to everyone.
    if (std::error_code error = WriteRefusal(DirectoryOf(path)))
        return Failure(StreamStatus::kOpenFailed, error.value(), path);
    return {};
}

// The new file takes the old one's owner and mode. Only root may give a
// file away: others keep at least the group where they belong to it.
void TakeOwnerAndMode(const FileDescriptor& fd, const std::string& target) {
    struct stat old;
    if (::stat(target.c_str(), &old) != 0) {
        ::fchmod(fd.get(), DefaultFileMode());
        return;
    }
    if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0 && errno == EPERM)
        (void)!::fchown(fd.get(), static_cast<uid_t>(-1), old.st_gid);
    ::fchmod(fd.get(), old.st_mode & 07777);
}

class SetSave {
  public:
    // `contents[i]` makes the bytes of file i.
    SetSave(const std::vector<FileToWrite>& files, std::vector<ByteWriter> contents,
            const std::optional<FileAppend>& append, const SaveHooks& hooks)
        : files_(files),
          contents_(std::move(contents)),
          append_(append),
          hooks_(hooks),
          record_path_(SaveRecordPath(NameInSet(files.front()))),
          scope_(ScopeOf(NameInSet(files.front()))),
          deadline_(Clock::now() + SaveWait()) {}

    SaveOutcome Run() {
        if (SaveOutcome out = Prepare(); !out.ok()) return out;
        const Clock::time_point writing = Clock::now();
        SaveOutcome out = WriteTemps();
        // Making and writing the bytes is no waiting: an output made while it
        // is written leaves the wait for readers as long as a whole one.
        deadline_ += Clock::now() - writing;
        if (out.ok()) out = LockOutReaders();
        if (out.ok()) out = KeepOldFiles();
        if (out.ok()) out = CheckUnchanged();
        if (!out.ok()) {
            Settle();  // nothing replaced yet: the temporary files go
            return out;
        }
        return Commit();
    }

  private:
    static const std::string& NameInSet(const FileToWrite& file) {
        return file.link.empty() ? file.path : file.link;
    }

    // Checks the targets and the log, and takes the record of the save.
    SaveOutcome Prepare() {
        std::vector<SaveTarget> targets;
        for (const auto& f : files_) {
            if (SaveOutcome out = CheckReplaceable(f.path); !out.ok()) return out;
            targets.push_back({f.path, f.link});
        }
        if (append_) {
            if (std::error_code error = LogRefusal(append_->path))
                return Failure(KeptFileStreamError(error, StreamStatus::kOpenFailed).status,
                               error.value(), append_->path);
        }
        record_ = PlanSave(targets);
        if (append_) record_.append = PlanLines();
        if (SaveOutcome out = TakeRecord(); !out.ok()) return out;
        After("recorded", 0);
        RemoveLeftovers(record_path_, record_);
        if (record_.append) return WriteLines();
        return {};
    }

    int Injected(std::string_view step, std::size_t i) const {
        return hooks_.fail_step ? hooks_.fail_step(step, i) : 0;
    }
    void After(std::string_view step, std::size_t i) const {
        if (hooks_.after_step) hooks_.after_step(step, i);
    }

    // The size the file appended to has once the new files are in place.
    // A last line without its line end gets one with the new lines, so
    // that finishing the save after a crash adds it once.
    SaveRecordAppend PlanLines() {
        const LogEnd end = ReadLogEnd(append_->path);
        lines_ = LinesAfter(end, append_->bytes);
        return PlanAppend(record_, append_->path, end.size);
    }

    // The lines wait beside the record, flushed before the first rename,
    // so that whoever finishes the save adds them.
    SaveOutcome WriteLines() {
        const std::string& path = record_.append->lines;
        FileDescriptor fd;
        const KeptFileOpened opened = OpenKeptFile(path, O_WRONLY | O_CREAT | O_EXCL, fd);
        std::error_code error = KeptFileError(opened);
        if (!error) error = WriteAll(fd, lines_);
        if (!error && ::fsync(fd.get()) != 0) error = LastSystemError();
        if (!error) error = fd.Close();
        if (!error) return {};
        Settle();
        return WriteFailure(error, path);
    }

    // Creates the record; one left by a process that is gone is settled
    // first, one of a live process waited for.
    SaveOutcome TakeRecord() {
        for (;;) {
            const RecordCreated created = CreateSaveRecord(record_path_, record_, record_file_);
            if (!created.error) return {};
            if (!created.exists)
                return Failure(StreamStatus::kOpenFailed, created.error.value(), created.path);
            RecordState state = SettleRecord(record_path_, deadline_, scope_);
            if (state.kind == RecordState::kNone && Clock::now() < deadline_) continue;
            if (state.kind != RecordState::kLive || Clock::now() >= deadline_) {
                SaveOutcome out;
                out.error = state.error;
                out.failed_path = state.path.empty() ? record_path_ : state.path;
                return out;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // What the test hook's disk can still take after `written` bytes.
    std::optional<std::size_t> RoomLeft(std::size_t written) const {
        if (!hooks_.disk_space) return std::nullopt;
        return *hooks_.disk_space > written ? *hooks_.disk_space - written : 0;
    }

    SaveOutcome WriteTemp(std::size_t i, std::size_t* written) {
        const SaveRecordEntry& e = record_.entries[i];
        FileDescriptor fd;
        // Its name cannot be guessed: anything there was put there on purpose.
        const KeptFileOpened opened = OpenKeptFile(e.temp, O_RDWR | O_CREAT | O_EXCL, fd);
        if (opened.not_regular != 0)
            return Failure(StreamStatus::kNotRegularFile, static_cast<int>(opened.not_regular),
                           e.temp);
        if (opened.error == std::errc::file_exists)
            return Failure(StreamStatus::kOpenFailed, opened.error.value(), e.temp);
        if (opened.error) return Failure(StreamStatus::kOpenFailed, opened.error.value(), e.target);
        TakeOwnerAndMode(fd, e.target);
        if (int code = Injected("write", i))
            return WriteFailure({code, std::generic_category()}, e.target);
        FileSink sink(fd, RoomLeft(*written));
        contents_[i](sink);
        *written += sink.written();
        if (sink.error()) return WriteFailure(sink.error(), e.target);
        if (::fsync(fd.get()) != 0) return Failure(StreamStatus::kOsError, errno, e.target);
        if (std::error_code error = fd.Close())
            return Failure(StreamStatus::kOsError, error.value(), e.target);
        return {};
    }

    SaveOutcome WriteTemps() {
        std::size_t written = 0;
        for (std::size_t i = 0; i < files_.size(); ++i) {
            if (SaveOutcome out = WriteTemp(i, &written); !out.ok()) return out;
            After("written", i);
        }
        return {};
    }

    // Readers hold the record, or where there is none the set's first file,
    // while they read; the renames wait for them, and readers coming later
    // wait for the renames: on the old first file and on the new one.
    SaveOutcome LockOutReaders() {
        const SaveRecordEntry& first = record_.entries.front();
        bool locked = LockUntil(record_file_, F_WRLCK, deadline_);
        if (locked && first.had_old && !OpenFile(first.target, O_RDWR | O_NONBLOCK, old_first_))
            locked = LockUntil(old_first_, F_WRLCK, deadline_);
        if (locked && !OpenKeptFile(first.temp, O_RDWR, new_first_).error)
            locked = LockUntil(new_first_, F_WRLCK, deadline_);
        if (!locked) return Failure(StreamStatus::kSaveInProgress, 0, record_path_);
        return {};
    }

    SaveOutcome KeepOldFiles() {
        for (std::size_t i = 0; i < record_.entries.size(); ++i) {
            const SaveRecordEntry& e = record_.entries[i];
            if (!e.had_old) continue;
            int code = Injected("keep", i);
            if (code == 0 && ::link(e.target.c_str(), e.kept.c_str()) != 0) code = errno;
            // Like the temporary files, the kept name was free a moment ago.
            if (code == EEXIST) return Failure(StreamStatus::kOpenFailed, code, e.kept);
            if (code != 0) return Failure(StreamStatus::kOsError, code, e.target);
            After("kept", i);
        }
        return {};
    }

    // The last look before the first rename, with the record held and the
    // readers locked out: a file another program replaced or changed while
    // the new ones were written undoes the save.
    SaveOutcome CheckUnchanged() const {
        if (!hooks_.changed_on_disk) return {};
        if (std::optional<std::string> changed = hooks_.changed_on_disk())
            return Failure(StreamStatus::kChangedOnDisk, 0, *changed);
        return {};
    }

    SaveOutcome Commit() {
        if (std::error_code error = SetSavePhase(record_file_, SavePhase::kRenaming)) {
            Settle();
            return Failure(StreamStatus::kOsError, error.value(), record_path_);
        }
        record_.phase = SavePhase::kRenaming;
        SyncDirectory();
        After("committed", 0);
        for (std::size_t i = 0; i < record_.entries.size(); ++i) {
            const SaveRecordEntry& e = record_.entries[i];
            int code = Injected("rename", i);
            if (code == 0 && ::rename(e.temp.c_str(), e.target.c_str()) != 0) code = errno;
            if (code != 0) {
                Undo();
                return Failure(StreamStatus::kOsError, code, e.target);
            }
            After("renamed", i);
        }
        SaveOutcome out;
        if (record_.append) {
            const SaveRecordAppend& a = *record_.append;
            std::error_code error{Injected("append", 0), std::generic_category()};
            if (!error) error = AppendToLog(a.target, a.size_before, lines_);
            if (error) {
                out.append_error = KeptFileStreamError(error);
                out.append_path = a.target;
                // The record keeps the lines for the next reader.
                if (!KeepLinesForTheNextReader(record_file_, record_))
                    out.lines_kept_in = record_path_;
                return out;
            }
            After("appended", 0);
            ::unlink(a.lines.c_str());
            record_.append.reset();  // done: not again on settling
        }
        Settle();  // every new file in place: the kept old ones go
        return out;
    }

    // Puts every old file back. Where that fails the record stays, marked
    // so that the next reader or save does it without waiting for this
    // process.
    void Undo() {
        // Without the phase written a reader would finish the save instead.
        record_.phase = SavePhase::kUndoing;
        if (SetSavePhase(record_file_, record_.phase) || Settle())
            SetSavePhase(record_file_, SavePhase::kAbandoned);
    }

    std::error_code Settle() { return RecoverSave(record_path_, record_file_, record_); }

    void SyncDirectory() {
        FileDescriptor dir;
        if (!OpenFile(DirectoryOf(record_path_), O_RDONLY | O_DIRECTORY, dir)) ::fsync(dir.get());
    }

    const std::vector<FileToWrite>& files_;
    const std::vector<ByteWriter> contents_;
    const std::optional<FileAppend>& append_;
    const SaveHooks& hooks_;
    const std::string record_path_;
    const RecordScope scope_;
    Clock::time_point deadline_;
    SaveRecord record_;
    std::string lines_;  // for the log, as the record's file holds them
    // Their locks end when the save object goes, after the record is gone.
    FileDescriptor record_file_;
    FileDescriptor old_first_;
    FileDescriptor new_first_;
};

// The system allows 40 links in a path; more is a loop.
constexpr int kMaxLinks = 40;

}  // namespace

SetFileTarget FindSetFileTarget(const std::string& path) {
    SetFileTarget found{.path = path, .refused_link = {}};
    const uid_t me = ::geteuid();
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat st;
        if (::lstat(found.path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return found;
        if (me == 0 || st.st_uid != me) {
            found.refused_link = found.path;
            return found;
        }
        char buffer[4096];
        const ssize_t n = ::readlink(found.path.c_str(), buffer, sizeof buffer);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return found;
        const std::string target(buffer, static_cast<std::size_t>(n));
        found.path = target.front() == '/' ? target : (DirectoryOf(found.path) + "/" + target);
    }
    found.path = path;  // a loop: the link itself is replaced
    return found;
}

SaveOutcome RefusedLink(const std::string& link) {
    return Failure(StreamStatus::kLinkNotFollowed, 0, link);
}

SaveOutcome FollowSetFileLinks(std::vector<FileToWrite>& files) {
    for (FileToWrite& file : files) {
        SetFileTarget target = FindSetFileTarget(file.path);
        if (!target.refused_link.empty()) return RefusedLink(target.refused_link);
        if (target.path == file.path) continue;
        // Named as the record of the save names it, so that whoever
        // finishes the save finds the same file behind the link.
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(target.path, ec);
        file.link = std::move(file.path);
        file.path = ec ? target.path : absolute.lexically_normal().string();
    }
    return {};
}

SaveOutcome SaveFilesAtomically(const std::vector<FileToWrite>& files, const SaveHooks& hooks) {
    return SaveFilesAtomically(files, std::nullopt, hooks);
}

SaveOutcome SaveFilesAtomically(const std::vector<FileToWrite>& files,
                                const std::optional<FileAppend>& append, const SaveHooks& hooks) {
    if (files.empty()) return {};
    std::vector<ByteWriter> contents;
    for (const FileToWrite& file : files)
        contents.push_back([&file](ByteSink& sink) { sink.Append(file.bytes); });
    return SetSave(files, std::move(contents), append, hooks).Run();
}

SaveOutcome SaveFileAtomically(const std::string& path, std::string bytes, const SaveHooks& hooks) {
    return SaveFilesAtomically({FileToWrite{path, std::move(bytes)}}, hooks);
}

SaveOutcome SaveStreamAtomically(const std::string& path, const ByteWriter& write,
                                 const SaveHooks& hooks) {
    // The file's bytes come from `write` alone.
    const std::vector<FileToWrite> files = {FileToWrite{path, {}}};
    return SetSave(files, {write}, std::nullopt, hooks).Run();
}

std::optional<SaveOutcome> CopyAlong(const std::string& previous_path, const std::string& path,
                                     std::string_view ext, bool over_existing,
                                     std::vector<FileToWrite>& more) {
    const std::string old_file = SiblingPath(previous_path, ext);
    const std::string new_file = SiblingPath(path, ext);
    if (!FileExists(old_file) || (!over_existing && FileExists(new_file))) return std::nullopt;
    FileToWrite copy{new_file, {}};
    if (std::error_code error = ReadWholeFile(old_file, copy.bytes)) {
        SaveOutcome outcome;
        outcome.error = {StreamStatus::kOpenFailed, error.value(), std::nullopt};
        outcome.failed_path = old_file;
        return outcome;
    }
    more.push_back(std::move(copy));
    return std::nullopt;
}

}  // namespace zore
