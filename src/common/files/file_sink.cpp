/*
 * Hands bytes to WriteAll until the first error and counts what was written; bytes beyond a room
 * limit are cut off and ENOSPC is kept.
 */
#include "common/files/file_sink.h"

namespace zore {

void FileSink::Append(std::string_view bytes) {
    if (error_) return;
    std::string_view fits = bytes;
    if (room_) fits = bytes.substr(0, *room_ > written_ ? *room_ - written_ : 0);
    error_ = WriteAll(file_, fits);
    if (error_) return;
    written_ += fits.size();
    if (fits.size() < bytes.size()) error_ = std::make_error_code(std::errc::no_space_on_device);
}

}  // namespace zore
