// The bytes a CSV import reads: a text given whole, or a file read piece by
// piece as far as the import gets. An import that stops early (a list full
// at line 16,381 of a million) reads no further, and holds in memory only
// what it read.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "common/files/files.h"

namespace zore {

// Address space for `size` bytes that takes memory only where it is written:
// the room for a whole file whose start alone may ever be read.
class ReservedBytes {
  public:
    ReservedBytes() = default;
    explicit ReservedBytes(std::size_t size);
    ReservedBytes(ReservedBytes&& other) noexcept;
    ReservedBytes& operator=(ReservedBytes&& other) noexcept;
    ReservedBytes(const ReservedBytes&) = delete;
    ReservedBytes& operator=(const ReservedBytes&) = delete;
    ~ReservedBytes();
    char* data() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

class ImportInput {
  public:
    // The whole text, which must outlive the input.
    explicit ImportInput(std::string_view whole) : read_(whole), complete_(true) {}
    // The regular file at `path`, of which the first piece is read; the
    // system's error when it cannot be opened or read.
    static std::error_code Open(const std::string& path, std::unique_ptr<ImportInput>& input);

    // What has been read so far, from the start of the file; its bytes stay
    // where they are while more is read.
    std::string_view bytes() const { return read_; }
    // The most bytes there will be (the file's size when it was opened).
    std::size_t size() const { return complete_ ? read_.size() : room_.size(); }
    bool complete() const { return complete_; }
    // Reads the next piece; false when nothing more came (the end, or a
    // read error, then in error()).
    bool ReadMore();
    const std::error_code& error() const { return error_; }

    // How much a read takes at a time.
    static constexpr std::size_t kPiece = std::size_t{1} << 20;

  private:
    ImportInput() = default;
    std::string_view read_;
    bool complete_ = false;
    FileDescriptor file_;
    ReservedBytes room_;
    std::error_code error_;
};

}  // namespace zore
