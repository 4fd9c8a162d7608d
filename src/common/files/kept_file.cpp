/*
 * Opens, reads and appends to kept files while refusing anything at the name that is not a regular
 * file. OpenKeptFile is the common gate, and KeptFileError turns its result into an error code. In
 * the not-regular case that code carries the S_IFMT bits in a private category, which FileKindName
 * turns into words. ReadLogEnd or LogEndOf records a size, LinesAfter shapes the lines, and
 * AppendToLog later adds only what is missing past that size.
 */
#include "common/files/kept_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace zore {

namespace {

struct KindName {
    mode_t type;
    std::string_view name;
};
// Character and block devices share one name; any type not listed falls to the generic text in
// FileKindName.
constexpr KindName kKindNames[] = {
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

// The one instance of the category: IsNotRegularFile compares categories by identity, so every
// such code must come from this object.
const NotRegularCategory kNotRegular;

bool EndsLine(const FileDescriptor& file, std::uint64_t size) {
    // An empty log counts as ending its line, and so does one whose last byte cannot be read, so
    // no line end is added on a guess.
    char last = '\n';
    if (size > 0 && ::pread(file.get(), &last, 1, static_cast<off_t>(size - 1)) != 1) return true;
    return last == '\n';
}

// What of `bytes` the log, now `size` bytes long, still lacks.
std::string MissingPart(const FileDescriptor& file, std::uint64_t size, std::uint64_t size_before,
                        std::string_view bytes) {
    // Planned at 100 for "a\nb\n": a log now 102 bytes long whose bytes from 100 read "a\n" gets
    // only "b\n". At 100 it gets all four bytes, and beyond 104 or below 100 it falls through to
    // the code below.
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
    // LinesAfter puts a line end back when the current end needs one.
    if (!lines.empty() && lines.front() == '\n') lines.remove_prefix(1);
    return LinesAfter({size, EndsLine(file, size)}, lines);
}

}  // namespace

mode_t NotRegularAt(const std::string& path) {
    struct stat st;
    // lstat, so a symbolic link is reported as a link instead of as its target; a failed lstat
    // counts as nothing there.
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return 0;
    return st.st_mode & S_IFMT;
}

void ReportKeptFileAt(const std::string& path, LoadReport& report) {
    if (const mode_t type = NotRegularAt(path); type != 0)
        report.files.push_back(
            {path, {StreamStatus::kNotRegularFile, static_cast<int>(type), std::nullopt}});
}

void ReportNotAFileAt(const std::string& path, LoadReport& report) {
    struct stat st;
    // stat follows links here, so only what the link leads to is judged.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        report.files.push_back(
            {path,
             {StreamStatus::kNotRegularFile, static_cast<int>(st.st_mode & S_IFMT), std::nullopt}});
}

KeptFileOpened OpenKeptFile(const std::string& path, int flags, FileDescriptor& file, mode_t mode) {
    KeptFileOpened opened;
    // O_NOFOLLOW makes the open fail on a symbolic link, and NotRegularAt then says why;
    // O_NONBLOCK keeps a FIFO from waiting for a writer.
    opened.error = OpenFile(path, flags | O_NOFOLLOW | O_NONBLOCK, file, mode);
    if (opened.error) {
        opened.not_regular = NotRegularAt(path);
        return opened;
    }
    struct stat st;
    if (::fstat(file.get(), &st) != 0) {
        opened.error = LastSystemError();
    } else if (!S_ISREG(st.st_mode)) {
        opened.not_regular = st.st_mode & S_IFMT;
    }
    // Every failure leaves the file closed, so a caller holds an open descriptor only for a
    // regular file.
    if (!opened.ok()) file.Close();
    return opened;
}

std::string_view FileKindName(mode_t type) {
    for (const KindName& kind : kKindNames)
        if (kind.type == type) return kind.name;
    return "not a regular file";
}

std::string UserNameOf(uid_t uid) {
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    // A user with no entry, or one whose entry does not fit the buffer, is shown by number.
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return found->pw_name;
    return std::to_string(uid);
}

std::string RandomNamePart() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[12] = {};
    std::size_t got = 0;
    // Retried after EINTR and after short reads until all 12 bytes are filled.
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (errno != EINTR) {
            // No random source: the clock still makes the name hard to hit.
            auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
            // Each byte takes a different slice of the tick count, shifted five bits further for
            // each byte.
            for (unsigned char& b : bytes) b ^= static_cast<unsigned char>(ticks >>= 5);
            break;
        }
    }
    std::string part;
    for (unsigned char b : bytes) part += kAlphabet[b % (sizeof kAlphabet - 1)];
    return part;
}

std::error_code NotRegularFile(mode_t type) {
    return {static_cast<int>(type), kNotRegular};
}

bool IsNotRegularFile(const std::error_code& error) {
    return error.category() == kNotRegular;
}

std::string DescribeNotRegular(const std::string& path, mode_t type) {
    return path + " is not a regular file (" + std::string(FileKindName(type)) + ")";
}

StreamError KeptFileStreamError(const std::error_code& error, StreamStatus otherwise) {
    if (IsNotRegularFile(error))
        return {StreamStatus::kNotRegularFile, error.value(), std::nullopt};
    return {otherwise, error.value(), std::nullopt};
}

std::error_code KeptFileError(const KeptFileOpened& opened) {
    // A non-regular type takes priority over the system's error.
    return opened.not_regular != 0 ? NotRegularFile(opened.not_regular) : opened.error;
}

std::error_code ReadKeptFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    FileDescriptor file;
    struct stat st;
    if (std::error_code error = KeptFileError(OpenKeptFile(path, O_RDONLY, file))) return error;
    // The size taken from the open descriptor only sets ReadToEnd's first buffer.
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
    // Any failure gives the default end: size 0, with its line ended.
    if (!OpenKeptFile(path, O_RDONLY, file).ok() || ::fstat(file.get(), &st) != 0) return {};
    const auto size = static_cast<std::uint64_t>(st.st_size);
    return {size, EndsLine(file, size)};
}

LogEnd LogEndOf(std::string_view bytes) {
    return {bytes.size(), bytes.empty() || bytes.back() == '\n'};
}

std::string LinesAfter(const LogEnd& end, std::string_view lines) {
    // After a log ending in "x" without a line end, "y\n" becomes "\ny\n"; empty lines stay empty.
    if (end.ends_line || lines.empty()) return std::string(lines);
    return "\n" + std::string(lines);
}

std::error_code LogRefusal(const std::string& path) {
    struct stat st;
    // No log yet is no refusal, since AppendToLog creates one.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? std::error_code{} : LastSystemError();
    if (!S_ISREG(st.st_mode)) return NotRegularFile(st.st_mode & S_IFMT);
    if (ForbidWriting(st.st_mode & 07777))
        return std::make_error_code(std::errc::permission_denied);
    // Opened as the append opens it: the system refuses an immutable file
    // here, root too.
    FileDescriptor file;
    return KeptFileError(OpenKeptFile(path, O_WRONLY | O_APPEND, file));
}

std::error_code AppendToLog(const std::string& path, std::uint64_t size_before,
                            std::string_view bytes) {
    struct stat before;
    // Taken before the open, so a log that this call creates is not refused for its own new bits.
    const bool existed = ::lstat(path.c_str(), &before) == 0;
    // Opened for reading too, because MissingPart reads back what already stands past size_before.
    FileDescriptor file;
    if (std::error_code error =
            KeptFileError(OpenKeptFile(path, O_RDWR | O_CREAT | O_APPEND, file, 0666)))
        return error;
    struct stat st;
    if (::fstat(file.get(), &st) != 0) return LastSystemError();
    // As for the files of a set: bits that let no one write refuse root too.
    if (existed && ForbidWriting(st.st_mode & 07777))
        return std::make_error_code(std::errc::permission_denied);
    const off_t old_end = st.st_size;
    const std::string missing =
        MissingPart(file, static_cast<std::uint64_t>(old_end), size_before, bytes);
    // When everything is already there, only the close is reported.
    if (missing.empty()) return file.Close();
    std::error_code error = WriteAll(file, missing);
    // Flushed before success is reported, so the lines are on disk when the caller moves on.
    if (!error && ::fdatasync(file.get()) != 0) error = LastSystemError();
    if (error) {
        // Part of a line would glue the next save's first line onto it.
        (void)!::ftruncate(file.get(), old_end);
        return error;
    }
    return file.Close();
}

}  // namespace zore
