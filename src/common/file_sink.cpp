/*
 * Writes to an open file and counts the bytes, optionally within a byte limit. The first error is
 * kept, and every append after it does nothing.
 */
#include "common/file_sink.h"

namespace zore {

void FileSink::Append(std::string_view bytes) {
    if (error_) return;
    std::string_view fits = bytes;
    // Example: with a limit of 10, 8 already written and 5 bytes given, 2 are written and the sink
    // then reports no space.
    if (room_) fits = bytes.substr(0, *room_ > written_ ? *room_ - written_ : 0);
    error_ = WriteAll(file_, fits);
    if (error_) return;
    written_ += fits.size();
    if (fits.size() < bytes.size()) error_ = std::make_error_code(std::errc::no_space_on_device);
}

void FileSink::AppendPieces(std::span<const std::string_view> pieces) {
    // A sink with a limited room counts its bytes piece by piece.
    if (room_) return ByteSink::AppendPieces(pieces);
    if (error_) return;
    error_ = WriteAllPieces(file_, pieces);
    if (error_) return;
    for (const std::string_view piece : pieces) written_ += piece.size();
}

}  // namespace zore
