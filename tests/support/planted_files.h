// What a hostile user or a careless admin puts at the name of a file the
// programs keep beside a set: links, a FIFO, a directory, a device. Each
// test that meets one runs under a HangGuard, so that a call that waits
// ends the test run with SIGALRM instead of hanging it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace zore::test {

enum class Planted { kLinkToFile, kDanglingLink, kFifo, kDirectory, kDevice };

struct PlantedCase {
    const char* name;
    Planted what;
    std::string_view kind;  // as the messages name it
};

inline constexpr PlantedCase kPlantedCases[] = {
    {"LinkToAFile", Planted::kLinkToFile, "a symbolic link"},
    {"DanglingLink", Planted::kDanglingLink, "a symbolic link"},
    {"Fifo", Planted::kFifo, "a FIFO"},
    {"Directory", Planted::kDirectory, "a directory"},
    {"Device", Planted::kDevice, "a device"},
};

// Puts `what` at `path`. The links point at `target`, which the link to a
// file finds holding `target_bytes` and the dangling link finds missing.
// False where this system does not let the test make it (a device needs
// root).
inline bool Plant(Planted what, const std::string& path, const std::string& target,
                  const std::string& target_bytes = "someone else's file\n") {
    switch (what) {
        case Planted::kLinkToFile: {
            const int fd = ::creat(target.c_str(), 0644);
            if (fd < 0) return false;
            const bool written = ::write(fd, target_bytes.data(), target_bytes.size()) ==
                                 static_cast<ssize_t>(target_bytes.size());
            ::close(fd);
            return written && ::symlink(target.c_str(), path.c_str()) == 0;
        }
        case Planted::kDanglingLink:
            return ::symlink(target.c_str(), path.c_str()) == 0;
        case Planted::kFifo:
            return ::mkfifo(path.c_str(), 0666) == 0;
        case Planted::kDirectory:
            return ::mkdir(path.c_str(), 0755) == 0;
        case Planted::kDevice:  // a second /dev/null
            return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    }
    return false;
}

// Ends the process (and with it the test run, as a failure) when the test
// still runs after `seconds`.
class HangGuard {
  public:
    explicit HangGuard(unsigned seconds = 20) { ::alarm(seconds); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

}  // namespace zore::test
