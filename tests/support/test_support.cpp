/*
 * Scratch directories, the copying of the source tree's sample set, and the little-endian byte
 * strings the tests build binary records from. TempDir makes a unique directory under the system
 * temp path and removes it with its contents when it dies.
 */
#include "support/test_support.h"

#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "common/files/files.h"

namespace zore::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zore-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why the buffer of `pattern` is passed; on
    // failure the constructor throws.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ec);
}

std::string SamplePath() {
    return std::string(ZORE_SOURCE_DIR) + "/examples/plant";
}

std::string CopySampleSet(const TempDir& dir) {
    for (const char* ext : kSampleExtensions)
        std::filesystem::copy_file(SamplePath() + ext, dir.File("plant") + ext);
    return dir.File("plant.zo1");
}

std::vector<std::string> TempDir::FileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted for tests to compare.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFileBytes(const std::string& path) {
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    WriteWholeFile(path, bytes);
}

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

std::string Word(std::uint16_t value) {
    // Low byte first: Word(0x0102) gives the bytes 0x02 and 0x01.
    return Bytes({value & 0xFF, value >> 8});
}

std::string Text(const std::string& text) {
    // Text("ab") gives 0x02, 0x00, 'a', 'b'; a text longer than 65535 bytes has its length cut to
    // 16 bits.
    return Word(static_cast<std::uint16_t>(text.size())) + text;
}

}  // namespace zore::test
