// Small helpers shared by the tests: a scratch directory and byte strings.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace zore::test {

// A fresh directory, removed with everything in it when the object dies.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // The names of the files in the directory, sorted.
    std::vector<std::string> FileNames() const;

  private:
    std::filesystem::path path_;
};

// Sets the process's umask for the lifetime of the object and restores the
// previous one afterwards.
class ScopedUmask {
  public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

  private:
    mode_t previous_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// The sample data set of the source tree (examples/plant.*): its path
// without extension, and the extensions of its files.
std::string SamplePath();
inline constexpr const char* kSampleExtensions[] = {".zo1", ".zo2", ".zo3", ".zo4", ".sps"};
// Copies the sample data set into `dir` as plant.*; the path of its .zo1.
std::string CopySampleSet(const TempDir& dir);

// The lock file zore leaves while ann has a data set open on another
// computer: zore-cli refuses to change the set ("is open in zore by ann on
// another-computer.example").
inline const std::string kLockOfZoreElsewhere =
    "user=ann\nhost=another-computer.example\nprogram=zore\npid=1\nstart=1\n"
    "since=2026-12-17 07:00\n";

// Builds a byte string from numbers and texts: Bytes({0x65, 0x00}) + "Office".
std::string Bytes(std::initializer_list<int> values);
// A word in little-endian order, and a text with its length word.
std::string Word(std::uint16_t value);
std::string Text(const std::string& text);

}  // namespace zore::test
