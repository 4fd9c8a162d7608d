#include "common/files/output_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>

#include "common/files/file_sink.h"
#include "common/files/files.h"
#include "common/files/kept_file.h"

namespace zore {
namespace fs = std::filesystem;

namespace {

// The system allows 40 links in a path; more is a loop.
constexpr int kMaxLinks = 40;

SaveOutcome Failure(StreamStatus status, int detail, const std::string& path) {
    SaveOutcome out;
    out.error = {status, detail, std::nullopt};
    out.failed_path = path;
    return out;
}

// A full disk is a short write; any other refusal is the system's.
SaveOutcome WriteFailure(int error, const std::string& path) {
    return error == ENOSPC ? Failure(StreamStatus::kWriteShort, 0, path)
                           : Failure(StreamStatus::kOsError, error, path);
}

// The links an output follows: the user's own and root's (the system's,
// as /dev/stdout). Anyone else's could send the output where they like.
bool MayFollowLinkOf(uid_t owner) {
    return owner == ::geteuid() || owner == 0;
}

// A file of another user than this one and the folder's owner, in a folder
// that everyone may write and only owners may clean (sticky, as /tmp): put
// there for this user to write into, which would hand the output to them.
bool PlantedInSharedFolder(const struct stat& file, const struct stat& folder) {
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return shared && file.st_uid != ::geteuid() && file.st_uid != folder.st_uid;
}

// The name of an output, its folder held open, and the file it names as
// opened once; every decision is made on these descriptors.
struct Output {
    std::string path;       // the name opened, links followed
    FileDescriptor folder;  // its folder (a path descriptor)
    struct stat folder_st {};
    std::string name;        // its last component
    bool held_open = false;  // a name under /proc: a file the process holds open
    FileDescriptor file;     // nothing when no file has the name yet
    struct stat st {};       // of `file`
};

// Opens the folder of `path` and takes its last component.
SaveOutcome OpenFolder(const std::string& path, Output& out) {
    const fs::path name = fs::path(path).filename();
    if (name.empty() || name == "." || name == "..")
        return Failure(StreamStatus::kOpenFailed, EISDIR, path);
    const fs::path parent = fs::path(path).parent_path();
    out.path = path;
    out.name = name.string();
    out.file = FileDescriptor();
    out.folder = FileDescriptor(
        ::open(parent.empty() ? "." : parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct statfs where {};
    if (!out.folder.is_open() || ::fstat(out.folder.get(), &out.folder_st) != 0 ||
        ::fstatfs(out.folder.get(), &where) != 0)
        return Failure(StreamStatus::kOpenFailed, errno, path);
    out.held_open = where.f_type == PROC_SUPER_MAGIC;
    return {};
}

// Sets `next` to what the link at `at` names, when this user may follow it;
// empty when the name holds no link (any more).
SaveOutcome ReadLink(const Output& at, std::string& next) {
    next.clear();
    // The link itself, held open, is checked and read: not a name that
    // could be swapped between the two.
    FileDescriptor link(
        ::openat(at.folder.get(), at.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!link.is_open() || ::fstat(link.get(), &st) != 0)
        return Failure(StreamStatus::kOpenFailed, errno, at.path);
    if (!S_ISLNK(st.st_mode)) return {};
    if (!MayFollowLinkOf(st.st_uid))
        return Failure(StreamStatus::kForeignOutput, static_cast<int>(st.st_uid), at.path);
    char target[PATH_MAX];
    const ssize_t n = ::readlinkat(link.get(), "", target, sizeof target);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target)
        return Failure(StreamStatus::kOpenFailed, n < 0 ? errno : ENAMETOOLONG, at.path);
    const fs::path named(std::string(target, static_cast<std::size_t>(n)));
    next =
        named.is_absolute() ? named.string() : (fs::path(at.path).parent_path() / named).string();
    return {};
}

// An open refused for want of a reader: a pipe no program reads.
SaveOutcome NoReader(const Output& at) {
    struct stat st {};
    const int follow = at.held_open ? 0 : AT_SYMLINK_NOFOLLOW;
    if (::fstatat(at.folder.get(), at.name.c_str(), &st, follow) == 0 && S_ISFIFO(st.st_mode))
        return Failure(StreamStatus::kNoReader, 0, at.path);
    return Failure(StreamStatus::kOpenFailed, ENXIO, at.path);
}

// Opens the output once for writing, without waiting for a pipe's reader
// and without following a link (the links the user may follow are read
// and their targets opened in turn). A name under /proc stands for a file
// the process holds and is opened through its link. An absent name is
// no failure: `out.file` stays closed.
SaveOutcome OpenOutput(const std::string& path, Output& out) {
    std::string current = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        if (SaveOutcome failed = OpenFolder(current, out); !failed.ok()) return failed;
        const int flags =
            O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (out.held_open ? 0 : O_NOFOLLOW);
        out.file = FileDescriptor(::openat(out.folder.get(), out.name.c_str(), flags));
        if (out.file.is_open()) {
            if (::fstat(out.file.get(), &out.st) != 0)
                return Failure(StreamStatus::kOsError, errno, current);
            return {};
        }
        const int error = errno;
        if (error == ENOENT && !out.held_open) return {};
        if (error == ENXIO) return NoReader(out);
        if (error != ELOOP || out.held_open)
            return Failure(StreamStatus::kOpenFailed, error, current);
        std::string next;
        if (SaveOutcome refused = ReadLink(out, next); !refused.ok()) return refused;
        if (!next.empty()) current = std::move(next);
    }
    return Failure(StreamStatus::kOpenFailed, ELOOP, path);
}

// A device, a pipe or a file the process holds: written as it is, blocking
// as usual from here on; a file behind /dev/stdout that the shell opened
// for appending keeps what it held.
SaveOutcome WriteInPlace(Output& out, const ByteWriter& write) {
    const int flags = ::fcntl(out.file.get(), F_GETFL);
    const int in_place = (flags & ~O_NONBLOCK) | (S_ISREG(out.st.st_mode) ? O_APPEND : 0);
    if (flags < 0 || ::fcntl(out.file.get(), F_SETFL, in_place) != 0)
        return Failure(StreamStatus::kOsError, errno, out.path);
    FileSink sink(out.file);
    write(sink);
    std::error_code error = sink.error();
    if (!error) error = out.file.Close();
    if (error) return Failure(StreamStatus::kOsError, error.value(), out.path);
    return {};
}

// The new file takes the replaced one's owner and mode. Only root may give
// a file away: others keep at least the group where they belong to it.
void TakeOwnerAndMode(const FileDescriptor& file, const struct stat& old) {
    if (::fchown(file.get(), old.st_uid, old.st_gid) != 0 && errno == EPERM)
        (void)!::fchown(file.get(), static_cast<uid_t>(-1), old.st_gid);
    ::fchmod(file.get(), old.st_mode & 07777);
}

// Writes the new file completely under a name no one can guess beside the
// output, then renames it over the name: the name is replaced whatever it
// holds by then, and nothing is written through it.
int WriteAndRename(const Output& out, bool replacing, const std::string& temp,
                   const ByteWriter& write) {
    // A new file is made with the user's usual mode (0666 less the umask).
    FileDescriptor file(::openat(out.folder.get(), temp.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 replacing ? 0600 : 0666));
    if (!file.is_open()) return errno;
    FileSink sink(file);
    write(sink);
    if (sink.error()) return sink.error().value();
    if (replacing) TakeOwnerAndMode(file, out.st);
    if (::fsync(file.get()) != 0) return errno;
    if (std::error_code error = file.Close()) return error.value();
    if (::renameat(out.folder.get(), temp.c_str(), out.folder.get(), out.name.c_str()) != 0)
        return errno;
    FileDescriptor folder(::openat(out.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.is_open()) ::fsync(folder.get());
    return 0;
}

// A regular file, or none yet: replaced once the new bytes are complete.
// Permission bits that let no one write refuse root too, on the file and
// on its folder.
SaveOutcome ReplaceBeside(Output& out, const ByteWriter& write) {
    if ((out.file.is_open() && ForbidWriting(out.st.st_mode & 07777)) ||
        ForbidWriting(out.folder_st.st_mode & 07777))
        return Failure(StreamStatus::kOpenFailed, EACCES, out.path);
    const bool replacing = out.file.is_open();
    out.file.Close();  // its status, taken when opened, is all that is needed
    const std::string temp = "." + out.name + ".new-" + RandomNamePart();
    const int error = WriteAndRename(out, replacing, temp, write);
    if (error == 0) return {};
    ::unlinkat(out.folder.get(), temp.c_str(), 0);
    return error == EEXIST ? Failure(StreamStatus::kOpenFailed, error, out.path)
                           : WriteFailure(error, out.path);
}

}  // namespace

std::string ResolveOutputPath(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        Output at;
        std::string next;
        if (!OpenFolder(current, at).ok()) return current;
        const SaveOutcome read = ReadLink(at, next);
        if (read.error.status == StreamStatus::kForeignOutput) return path;
        if (!read.ok() || next.empty()) return current;
        current = std::move(next);
    }
    return path;
}

SaveOutcome WriteOutputStream(const std::string& path, const ByteWriter& write) {
    Output out;
    if (SaveOutcome failed = OpenOutput(path, out); !failed.ok()) return failed;
    if (!out.file.is_open()) return ReplaceBeside(out, write);
    if (out.held_open) return WriteInPlace(out, write);
    if (PlantedInSharedFolder(out.st, out.folder_st))
        return Failure(StreamStatus::kForeignOutput, static_cast<int>(out.st.st_uid), out.path);
    if (S_ISREG(out.st.st_mode)) return ReplaceBeside(out, write);
    return WriteInPlace(out, write);
}

SaveOutcome WriteOutputFile(const std::string& path, std::string bytes) {
    return WriteOutputStream(path, [&bytes](ByteSink& sink) { sink.Append(bytes); });
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace zore
