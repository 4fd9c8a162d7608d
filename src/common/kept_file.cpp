/*
 * Opens the files kept beside a set only where a regular file stands, says what stands there
 * otherwise, and makes random parts for temporary names.
 */
#include "common/kept_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>

namespace zore {

namespace {

struct KindName {
    mode_t type;
    std::string_view name;
};
constexpr KindName kKindNames[] = {
    {S_IFLNK, "a symbolic link"}, {S_IFIFO, "a FIFO"},   {S_IFDIR, "a directory"},
    {S_IFCHR, "a device"},        {S_IFBLK, "a device"}, {S_IFSOCK, "a socket"},
};

}  // namespace

mode_t NotRegularAt(const std::string& path) {
    struct stat st;
    // lstat describes a link itself; a name that cannot be examined counts as nothing there, so 0.
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return 0;
    return st.st_mode & S_IFMT;
}

KeptFileOpened OpenKeptFile(const std::string& path, int flags, FileDescriptor& file, mode_t mode) {
    KeptFileOpened opened;
    // O_NOFOLLOW makes a link fail to open, and O_NONBLOCK keeps a FIFO from waiting for a writer.
    opened.error = OpenFile(path, flags | O_NOFOLLOW | O_NONBLOCK, file, mode);
    if (opened.error) {
        // The open failed, perhaps at a link: the name is examined to say what stands there.
        opened.not_regular = NotRegularAt(path);
        return opened;
    }
    struct stat st;
    if (::fstat(file.get(), &st) != 0) {
        opened.error = LastSystemError();
    } else if (!S_ISREG(st.st_mode)) {
        opened.not_regular = st.st_mode & S_IFMT;
    }
    // A failed fstat or a non-regular file leaves `file` closed.
    if (!opened.ok()) file.Close();
    return opened;
}

std::string_view FileKindName(mode_t type) {
    for (const KindName& kind : kKindNames)
        if (kind.type == type) return kind.name;
    return "not a regular file";
}

std::string RandomNamePart() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[12] = {};
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (errno != EINTR) {
            // No random source: the clock still makes the name hard to hit.
            auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
            // Each byte is mixed with the tick count shifted five more bits.
            for (unsigned char& b : bytes) b ^= static_cast<unsigned char>(ticks >>= 5);
            break;
        }
    }
    std::string part;
    // Each byte picks one of 36 characters by its remainder.
    for (unsigned char b : bytes) part += kAlphabet[b % (sizeof kAlphabet - 1)];
    return part;
}

}  // namespace zore
