#include "common/kept_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zore {

namespace {

struct FileKind {
    mode_t type;
    std::string_view name;
};
constexpr FileKind kFileKinds[] = {
    {S_IFLNK, "a symbolic link"}, {S_IFIFO, "a FIFO"},   {S_IFDIR, "a directory"},
    {S_IFCHR, "a device"},        {S_IFBLK, "a device"}, {S_IFSOCK, "a socket"},
};

class NotRegularCategory : public std::error_category {
  public:
    const char* name() const noexcept override { return "kept file"; }
    std::string message(int type) const override {
        return "not a regular file (" + std::string(FileKindName(static_cast<mode_t>(type))) + ")";
    }
};

const NotRegularCategory kNotRegular;

bool OpensForWriting(int flags) {
    return (flags & O_ACCMODE) != O_RDONLY;
}

// The open failed where something else than a regular file may have taken
// the name since it was looked at: a link (ELOOP under O_NOFOLLOW) or a FIFO
// without a reader (ENXIO under O_NONBLOCK). Says so when it is one.
std::error_code WhyNotOpened(const std::string& path, std::error_code error) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return NotRegularFile(st.st_mode & S_IFMT);
    return error;
}

bool EndsLine(const FileDescriptor& file, std::uint64_t size) {
    char last = '\n';
    if (size > 0 && ::pread(file.get(), &last, 1, static_cast<off_t>(size - 1)) != 1) return true;
    return last == '\n';
}

// What of `bytes` the log, now `size` bytes long, still lacks.
std::string MissingPart(const FileDescriptor& file, std::uint64_t size, std::uint64_t size_before,
                        std::string_view bytes) {
    if (size >= size_before && size - size_before <= bytes.size()) {
        const auto there = static_cast<std::size_t>(size - size_before);
        std::string found(there, '\0');
        if (there == 0 ||
            (::pread(file.get(), found.data(), there, static_cast<off_t>(size_before)) ==
                 static_cast<ssize_t>(there) &&
             found == bytes.substr(0, there)))
            return std::string(bytes.substr(there));
    }
    // The log changed otherwise since the append was planned: the lines go
    // after what it holds now, on a line of their own. A line end planned
    // for the old end is not theirs.
    std::string_view lines = bytes;
    if (!lines.empty() && lines.front() == '\n') lines.remove_prefix(1);
    return LinesAfter({size, EndsLine(file, size)}, lines);
}

}  // namespace

std::error_code NotRegularFile(mode_t type) {
    return {static_cast<int>(type), kNotRegular};
}

bool IsNotRegularFile(const std::error_code& error) {
    return error.category() == kNotRegular;
}

std::string_view FileKindName(mode_t type) {
    for (const FileKind& kind : kFileKinds)
        if (kind.type == (type & S_IFMT)) return kind.name;
    return "not a file";
}

std::string DescribeNotRegular(const std::string& path, mode_t type) {
    return path + " is not a regular file (" + std::string(FileKindName(type)) + ")";
}

StreamError KeptFileStreamError(const std::error_code& error, StreamStatus otherwise) {
    if (IsNotRegularFile(error))
        return {StreamStatus::kNotRegularFile, error.value(), std::nullopt};
    return {otherwise, error.value(), std::nullopt};
}

std::error_code OpenKeptFile(const std::string& path, int flags, FileDescriptor& file,
                             mode_t mode) {
    struct stat before;
    const bool existed = ::lstat(path.c_str(), &before) == 0;
    if (!existed && errno != ENOENT) return LastSystemError();
    if (existed && !S_ISREG(before.st_mode)) return NotRegularFile(before.st_mode & S_IFMT);
    if (std::error_code error =
            OpenFile(path, flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, file, mode))
        return WhyNotOpened(path, error);
    struct stat st;
    std::error_code error;
    if (::fstat(file.get(), &st) != 0)
        error = LastSystemError();
    else if (!S_ISREG(st.st_mode))
        error = NotRegularFile(st.st_mode & S_IFMT);
    else if (existed && OpensForWriting(flags) && ForbidWriting(st.st_mode & 07777))
        error = std::make_error_code(std::errc::permission_denied);
    if (error) file.Close();
    return error;
}

std::error_code ReadKeptFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    FileDescriptor file;
    struct stat st;
    if (std::error_code error = OpenKeptFile(path, O_RDONLY, file)) return error;
    if (::fstat(file.get(), &st) != 0) return LastSystemError();
    FileBytes read;
    if (std::error_code error = ReadToEnd(file, static_cast<std::size_t>(st.st_size), read))
        return error;
    bytes.assign(read.data.get(), read.size);
    return {};
}

LogEnd ReadLogEnd(const std::string& path) {
    FileDescriptor file;
    struct stat st;
    if (OpenKeptFile(path, O_RDONLY, file) || ::fstat(file.get(), &st) != 0) return {};
    const auto size = static_cast<std::uint64_t>(st.st_size);
    return {size, EndsLine(file, size)};
}

LogEnd LogEndOf(std::string_view bytes) {
    return {bytes.size(), bytes.empty() || bytes.back() == '\n'};
}

std::string LinesAfter(const LogEnd& end, std::string_view lines) {
    if (end.ends_line || lines.empty()) return std::string(lines);
    return "\n" + std::string(lines);
}

std::error_code AppendToLog(const std::string& path, std::uint64_t size_before,
                            std::string_view bytes) {
    FileDescriptor file;
    if (std::error_code error = OpenKeptFile(path, O_RDWR | O_CREAT | O_APPEND, file)) return error;
    struct stat st;
    if (::fstat(file.get(), &st) != 0) return LastSystemError();
    const off_t old_end = st.st_size;
    const std::string missing =
        MissingPart(file, static_cast<std::uint64_t>(old_end), size_before, bytes);
    if (missing.empty()) return file.Close();
    std::error_code error = WriteAll(file, missing);
    if (!error && ::fdatasync(file.get()) != 0) error = LastSystemError();
    if (error) {
        // Part of a line would glue the next save's first line onto it.
        (void)!::ftruncate(file.get(), old_end);
        return error;
    }
    return file.Close();
}

}  // namespace zore
