#include "common/atomic_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace zore {
namespace fs = std::filesystem;

namespace {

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

std::string DirectoryOf(const std::string& path) {
    fs::path dir = fs::path(path).parent_path();
    return dir.empty() ? std::string(".") : dir.string();
}

// Refuses a target that exists with no write permission bit set, as a
// write-protected file must not be replaced (not even by root).
bool TargetIsWriteProtected(const std::string& path, mode_t* mode) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    *mode = st.st_mode & 07777;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

mode_t DefaultFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

SaveOutcome WriteTemp(const FileToWrite& file, const SaveHooks& hooks, std::size_t* written,
                      TempFile* temp) {
    mode_t mode = DefaultFileMode();
    if (TargetIsWriteProtected(file.path, &mode))
        return Failure(StreamStatus::kOpenFailed, EACCES, file.path);
    fs::path target(file.path);
    std::string pattern =
        (fs::path(DirectoryOf(file.path)) / ("." + target.filename().string() + ".XXXXXX"))
            .string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return Failure(StreamStatus::kOpenFailed, errno, file.path);
    *temp = {pattern, file.path};
    ::fchmod(fd, mode);
    const char* p = file.bytes.data();
    std::size_t left = file.bytes.size();
    while (left > 0) {
        std::size_t chunk = left;
        if (hooks.disk_space) {
            std::size_t room = *hooks.disk_space > *written ? *hooks.disk_space - *written : 0;
            if (room == 0) {
                ::close(fd);
                return Failure(StreamStatus::kWriteShort, 0, file.path);
            }
            chunk = std::min(chunk, room);
        }
        ssize_t n = ::write(fd, p, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int code = errno;
            ::close(fd);
            return n == 0 || code == ENOSPC ? Failure(StreamStatus::kWriteShort, 0, file.path)
                                            : Failure(StreamStatus::kOsError, code, file.path);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
        *written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        int code = errno;
        ::close(fd);
        return Failure(StreamStatus::kOsError, code, file.path);
    }
    if (::close(fd) != 0) return Failure(StreamStatus::kOsError, errno, file.path);
    return {};
}

void SyncDirectory(const std::string& path) {
    int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

SaveOutcome SaveFilesAtomically(const std::vector<FileToWrite>& files, const SaveHooks& hooks) {
    std::vector<TempFile> temps;
    std::size_t written = 0;
    auto discard_temps = [&](std::size_t from) {
        for (std::size_t i = from; i < temps.size(); ++i) ::unlink(temps[i].path.c_str());
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        TempFile temp;
        SaveOutcome out = WriteTemp(files[i], hooks, &written, &temp);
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
            discard_temps(i);
            return Failure(StreamStatus::kOsError, code, temps[i].target);
        }
        if (hooks.after_step) hooks.after_step("renamed", i);
    }
    for (const auto& t : temps) SyncDirectory(t.target);
    return {};
}

SaveOutcome SaveFileAtomically(const std::string& path, std::string bytes, const SaveHooks& hooks) {
    return SaveFilesAtomically({FileToWrite{path, std::move(bytes)}}, hooks);
}

}  // namespace zore
