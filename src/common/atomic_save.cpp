/*
 * Saves one or more files by writing each to a hidden temporary file in its target's directory,
 * flushing it to disk, and only when every temporary file is complete renaming them over their
 * targets in order. Any failure unlinks the temporary files that remain and returns the status,
 * errno detail and path of the failing file. The test hooks can cap the bytes written across the
 * whole save and observe each write and rename step.
 */
#include "common/atomic_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "common/files.h"

namespace zore {
namespace fs = std::filesystem;

namespace {

// A temporary file's path and the target it is renamed over once every file has been written.
struct TempFile {
    std::string path;
    std::string target;
};

SaveOutcome Failure(StreamStatus status, int detail, const std::string& path) {
    SaveOutcome out;
    out.error = {status, detail, std::nullopt};
    out.failed_path = path;
    return out;
}

// A bare file name has an empty parent, so "." is used; for example "data.zo1" gives ".", which
// places the temporary file and the synced directory in the working directory.
std::string DirectoryOf(const std::string& path) {
    fs::path dir = fs::path(path).parent_path();
    return dir.empty() ? std::string(".") : dir.string();
}

// The umask can only be read by setting it, so it is set to 0 and restored at once; with a mask of
// 022 the mode is 0644, the mode a newly created file would get.
mode_t DefaultFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

SaveOutcome Failure(StreamStatus status, const std::error_code& error, const std::string& path) {
    return Failure(status, error.value(), path);
}

// A full disk is a short write; any other refusal is the system's.
SaveOutcome WriteFailure(const std::error_code& error, const std::string& path) {
    return error == std::errc::no_space_on_device ? Failure(StreamStatus::kWriteShort, 0, path)
                                                  : Failure(StreamStatus::kOsError, error, path);
}

// Writes the bytes the test hook's disk still has room for; a cut write is
// a full disk.
std::error_code WriteWithinDiskSpace(const FileDescriptor& fd, std::string_view bytes,
                                     const SaveHooks& hooks, std::size_t* written) {
    // written counts bytes over all files of the save, so the test disk fills across them. With
    // disk_space 100, 60 already written and 50 to write, room is 40: 40 bytes are written,
    // written becomes 100, and no_space is returned.
    std::string_view fits = bytes;
    if (hooks.disk_space) {
        const std::size_t room = *hooks.disk_space > *written ? *hooks.disk_space - *written : 0;
        fits = bytes.substr(0, room);
    }
    std::error_code error = WriteAll(fd, fits);
    if (!error) *written += fits.size();
    if (!error && fits.size() < bytes.size())
        error = std::make_error_code(std::errc::no_space_on_device);
    return error;
}

// The temporary file is named ".NAME.XXXXXX" in the target's own directory so the later rename
// stays within one filesystem. Its path goes into temp right after mkstemp, so a failure later in
// this function still leaves the caller able to unlink it.
SaveOutcome WriteTemp(const FileToWrite& file, const SaveHooks& hooks, std::size_t* written,
                      TempFile* temp) {
    // A target whose permission bits forbid writing must not be replaced
    // (not even by root); an existing target passes its bits on.
    const std::optional<mode_t> target_bits = PermissionBits(file.path);
    if (target_bits && ForbidWriting(*target_bits))
        return Failure(StreamStatus::kOpenFailed, EACCES, file.path);
    fs::path target(file.path);
    std::string pattern =
        (fs::path(DirectoryOf(file.path)) / ("." + target.filename().string() + ".XXXXXX"))
            .string();
    FileDescriptor fd(::mkstemp(pattern.data()));
    if (!fd.is_open()) return Failure(StreamStatus::kOpenFailed, errno, file.path);
    *temp = {pattern, file.path};
    ::fchmod(fd.get(), target_bits.value_or(DefaultFileMode()));
    if (std::error_code error = WriteWithinDiskSpace(fd, file.bytes, hooks, written))
        return WriteFailure(error, file.path);
    // The data is flushed before the file is closed and renamed, so a rename never puts a file
    // whose bytes are not yet on disk in place.
    if (::fsync(fd.get()) != 0) return Failure(StreamStatus::kOsError, errno, file.path);
    if (std::error_code error = fd.Close())
        return Failure(StreamStatus::kOsError, error, file.path);
    return {};
}

void SyncDirectory(const std::string& path) {
    FileDescriptor dir;
    // A directory that cannot be opened is not synced, and a sync failure is ignored: by then
    // every rename has already succeeded.
    if (!OpenFile(DirectoryOf(path), O_RDONLY | O_DIRECTORY, dir)) ::fsync(dir.get());
}

}  // namespace

// Runs in two phases: every temporary file is written completely before the first rename, so a
// write failure leaves all targets as they were.
SaveOutcome SaveFilesAtomically(const std::vector<FileToWrite>& files, const SaveHooks& hooks) {
    std::vector<TempFile> temps;
    std::size_t written = 0;
    auto discard_temps = [&](std::size_t from) {
        for (std::size_t i = from; i < temps.size(); ++i) ::unlink(temps[i].path.c_str());
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        TempFile temp;
        SaveOutcome out = WriteTemp(files[i], hooks, &written, &temp);
        // A temporary file is recorded even when its write failed, so the cleanup below unlinks it
        // as well.
        if (!temp.path.empty()) temps.push_back(temp);
        if (!out.ok()) {
            discard_temps(0);
            return out;
        }
        if (hooks.after_step) hooks.after_step("written", i);
    }
    for (std::size_t i = 0; i < temps.size(); ++i) {
        if (::rename(temps[i].path.c_str(), temps[i].target.c_str()) != 0) {
            int code = errno;
            // Temporary files before i have already been renamed onto their targets and no longer
            // exist under their temporary names; only those from i on are unlinked, and the
            // targets replaced earlier keep their new contents.
            discard_temps(i);
            return Failure(StreamStatus::kOsError, code, temps[i].target);
        }
        if (hooks.after_step) hooks.after_step("renamed", i);
    }
    // Each target's directory is synced once per target, even when several share one directory, so
    // the renames themselves are on disk.
    for (const auto& t : temps) SyncDirectory(t.target);
    return {};
}

SaveOutcome SaveFileAtomically(const std::string& path, std::string bytes, const SaveHooks& hooks) {
    return SaveFilesAtomically({FileToWrite{path, std::move(bytes)}}, hooks);
}

}  // namespace zore
