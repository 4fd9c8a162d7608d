// An output written to an open file as it is made.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <system_error>

#include "common/files/byte_sink.h"
#include "common/files/files.h"

namespace zore {

// Writes every byte it is given to `file` at once. The first failed write is
// kept and nothing is written after it. `room`, when given, is how many
// bytes may be written before writes fail as on a full disk (for tests).
class FileSink final : public ByteSink {
  public:
    explicit FileSink(const FileDescriptor& file, std::optional<std::size_t> room = std::nullopt)
        : file_(file), room_(room) {}

    void Append(std::string_view bytes) override;

    const std::error_code& error() const { return error_; }
    std::size_t written() const { return written_; }

  private:
    const FileDescriptor& file_;
    std::optional<std::size_t> room_;
    std::size_t written_ = 0;
    std::error_code error_;
};

}  // namespace zore
