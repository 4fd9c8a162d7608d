/*
 * Wraps POSIX open, read, write, stat and access calls in functions that return std::error_code.
 * FileDescriptor owns one descriptor. OpenForReading, ReadToEnd and WriteAll work on a descriptor
 * that is already open, and ReadWholeFile and WriteWholeFile chain them for a whole path.
 */
#include "common/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace zore {
namespace fs = std::filesystem;

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // A move onto itself is skipped, since closing first would close the very descriptor being
    // taken.
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

std::error_code FileDescriptor::Close() noexcept {
    if (fd_ < 0) return {};
    const int result = ::close(fd_);
    // Cleared before the result is checked, so a failed close is never retried on a number the
    // system may already have given to another open file.
    fd_ = -1;
    return result == 0 ? std::error_code{} : LastSystemError();
}

std::error_code LastSystemError() {
    return {errno, std::generic_category()};
}

std::error_code OpenFile(const std::string& path, int flags, FileDescriptor& file, mode_t mode) {
    // A failed open yields -1, so the descriptor stays closed and errno still holds the reason.
    file = FileDescriptor(::open(path.c_str(), flags | O_CLOEXEC, mode));
    return file.is_open() ? std::error_code{} : LastSystemError();
}

std::error_code OpenForReading(const std::string& path, FileDescriptor& file, std::size_t& size) {
    // Read-only, so that a write-protected file still opens; non-blocking,
    // so that a pipe is refused below instead of waited on.
    if (std::error_code error = OpenFile(path, O_RDONLY | O_NONBLOCK, file)) return error;
    struct stat st;
    int code = 0;
    // fstat on the open descriptor judges the very file that was opened, not whatever the name
    // points to by then.
    if (::fstat(file.get(), &st) != 0)
        code = errno;
    else if (!S_ISREG(st.st_mode))
        code = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (code != 0) {
        file.Close();
        return {code, std::generic_category()};
    }
    size = static_cast<std::size_t>(st.st_size);
    return {};
}

std::error_code ReadToEnd(const FileDescriptor& file, std::size_t expected, FileBytes& bytes) {
    // One byte beyond the expected size lets the end be seen without growing: for a 10-byte file
    // room is 11, the first read returns 10 and the next returns 0 with room left.
    std::size_t room = expected + 1;
    auto data = std::make_shared_for_overwrite<char[]>(room);
    std::size_t used = 0;
    for (;;) {
        if (used == room) {
            auto bigger = std::make_shared_for_overwrite<char[]>(room * 2);
            std::copy(data.get(), data.get() + used, bigger.get());
            data = std::move(bigger);
            room *= 2;
        }
        const ssize_t n = ::read(file.get(), data.get() + used, room - used);
        // A read cut off by a signal is retried; any other failure drops what was read so far.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return LastSystemError();
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    bytes = {std::move(data), used};
    return {};
}

std::error_code ReadWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    FileDescriptor file;
    std::size_t size = 0;
    if (std::error_code error = OpenForReading(path, file, size)) return error;
    FileBytes read;
    if (std::error_code error = ReadToEnd(file, size, read)) return error;
    bytes.assign(read.data.get(), read.size);
    return {};
}

std::error_code WriteAll(const FileDescriptor& file, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(file.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return LastSystemError();
        if (n == 0) return std::make_error_code(std::errc::no_space_on_device);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

std::error_code WriteWholeFile(const std::string& path, std::string_view bytes) {
    FileDescriptor file;
    if (std::error_code error = OpenFile(path, O_WRONLY | O_CREAT | O_TRUNC, file)) return error;
    std::error_code error = WriteAll(file, bytes);
    // The file is closed even after a failed write; the write error wins, and a close error is
    // returned only when every write succeeded.
    std::error_code closed = file.Close();
    return error ? error : closed;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    auto status = fs::status(path, ec);
    // A status error, such as a missing file, counts as absent; links are followed.
    return !ec && fs::exists(status) && !fs::is_directory(status);
}

bool NameTaken(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::optional<mode_t> PermissionBits(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st.st_mode & 07777;
}

bool IsWriteProtected(const std::string& path) {
    const std::optional<mode_t> bits = PermissionBits(path);
    return bits && ForbidWriting(*bits);
}

std::error_code WriteRefusal(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return LastSystemError();
    // Checked before faccessat, because faccessat lets root write a file whatever its bits.
    if (ForbidWriting(st.st_mode & 07777))
        return std::make_error_code(std::errc::permission_denied);
    // Creating or renaming inside a directory needs search permission as well as write permission.
    const int wanted = S_ISDIR(st.st_mode) ? W_OK | X_OK : W_OK;
    // AT_EACCESS decides by the effective user and group, as an open would.
    if (::faccessat(AT_FDCWD, path.c_str(), wanted, AT_EACCESS) != 0) return LastSystemError();
    return {};
}

}  // namespace zore
