// The file operations the suite builds on: a file descriptor that closes
// itself, reading and writing a whole file, and the questions whether a
// file exists and whether it is write-protected. Failures are the system's
// error codes; nothing here shows a message.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace zore {

// An open file descriptor, closed when the object goes.
class FileDescriptor {
  public:
    FileDescriptor() noexcept = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }

    bool is_open() const noexcept { return fd_ >= 0; }
    int get() const noexcept { return fd_; }
    // Closes the file now, reporting what the system says: a failed close
    // can be the first sign of a failed write. The descriptor is gone
    // either way.
    std::error_code Close() noexcept;

  private:
    int fd_ = -1;
};

// The error code the system left in errno.
std::error_code LastSystemError();

// Opens `path` with `flags` (close-on-exec is always added); `mode` is the
// permission of a file the call creates.
std::error_code OpenFile(const std::string& path, int flags, FileDescriptor& file,
                         mode_t mode = 0666);

// --- Reading ---------------------------------------------------------------

// A whole file's bytes in one block, which texts read from it can share.
struct FileBytes {
    std::shared_ptr<char[]> data;
    std::size_t size = 0;
};

// Opens an existing regular file read-only and gives its size. A directory
// is refused with EISDIR and a device or pipe with EINVAL, at once: a pipe
// under the name must not block until a writer comes.
std::error_code OpenForReading(const std::string& path, FileDescriptor& file, std::size_t& size);

// Reads `file` to its end. Room is made for `expected` bytes and one more,
// and doubled when full, so that a file that grows meanwhile is still read
// whole.
std::error_code ReadToEnd(const FileDescriptor& file, std::size_t expected, FileBytes& bytes);

// Reads the whole regular file at `path` into `bytes` (empty after a failure).
std::error_code ReadWholeFile(const std::string& path, std::string& bytes);

// --- Writing ---------------------------------------------------------------

// Writes all of `bytes`. A write the system accepts without taking a byte
// counts as a full disk (ENOSPC).
std::error_code WriteAll(const FileDescriptor& file, std::string_view bytes);

// Writes `bytes` to `path`, creating or emptying it first. Not atomic: for
// files whose loss does no harm, such as the temporary report file.
std::error_code WriteWholeFile(const std::string& path, std::string_view bytes);

// --- Questions ---------------------------------------------------------------

// True when a file of that name is there, whatever its permissions. A
// pattern such as "*.zo1" or a directory is not an existing file.
bool FileExists(const std::string& path);
// True when anything is at the name, links followed: a file, but also a
// directory, a FIFO or a socket, which a reader must name as an error
// instead of taking the file for absent.
bool NameTaken(const std::string& path);

// The permission bits (07777) of the file `path` names, links followed;
// nothing when there is no such file.
std::optional<mode_t> PermissionBits(const std::string& path);

// True when permission bits let no one write the file. Such a file is never
// replaced, not even by a user the system would let.
constexpr bool ForbidWriting(mode_t bits) {
    return (bits & 0222) == 0;
}
// True when `path` exists and its permission bits forbid writing.
bool IsWriteProtected(const std::string& path);
// Why the user running the program may not write the existing file or
// directory (create and rename files in it) `path`; nothing when it may.
// Decided for that user as the system would, and by the permission bits for
// root too: bits that let no one write refuse everyone (EACCES).
std::error_code WriteRefusal(const std::string& path);

}  // namespace zore
