// The scratch directory of a benchmark binary: its data sets and outputs lie
// under $ZORE_BENCH_DIR, or /dev/shm (a memory file system, so that the disk
// does not blur the figures), and are removed at the end.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zore::bench {

class ScratchDir {
  public:
    explicit ScratchDir(const std::string& name) {
        const char* base = std::getenv("ZORE_BENCH_DIR");
        std::string pattern =
            ((base ? std::filesystem::path(base) : std::filesystem::path("/dev/shm")) /
             (name + "-XXXXXX"))
                .string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
        dir_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string File(const std::string& name) const { return (dir_ / name).string(); }

  private:
    std::filesystem::path dir_;
};

}  // namespace zore::bench
