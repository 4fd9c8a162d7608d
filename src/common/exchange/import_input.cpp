/*
 * Reads an import's file into one anonymous mapping the size the file had when opened, a piece at
 * a time, so that only the pieces read take memory. ReservedBytes owns that mapping and unmaps it
 * when destroyed or replaced by a move. Open opens the file, reserves the room and reads the first
 * piece. ReadMore then appends each later piece right after the bytes already read, so earlier
 * bytes never move. Once the recorded size is reached, a read fails or the file ends, the input is
 * complete and the file is closed.
 */
#include "common/exchange/import_input.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace zore {

ReservedBytes::ReservedBytes(std::size_t size) {
    // A zero size leaves data null. Open accepts that only for an empty file.
    if (size == 0) return;
    void* const at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // When the mapping fails, data stays null and size stays 0, which Open reports as
    // not_enough_memory.
    if (at == MAP_FAILED) return;
    data_ = static_cast<char*>(at);
    size_ = size;
}

ReservedBytes::ReservedBytes(ReservedBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ReservedBytes& ReservedBytes::operator=(ReservedBytes&& other) noexcept {
    if (this != &other) {
        // The old mapping is released before this object takes the other's.
        if (data_) ::munmap(data_, size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

ReservedBytes::~ReservedBytes() {
    if (data_) ::munmap(data_, size_);
}

std::error_code ImportInput::Open(const std::string& path, std::unique_ptr<ImportInput>& input) {
    std::unique_ptr<ImportInput> opened(new ImportInput());
    std::size_t size = 0;
    if (std::error_code error = OpenForReading(path, opened->file_, size)) return error;
    opened->room_ = ReservedBytes(size);
    if (size != 0 && !opened->room_.data())
        return std::make_error_code(std::errc::not_enough_memory);
    opened->read_ = std::string_view(opened->room_.data(), 0);
    // An empty file is complete at once, so ReadMore returns false without reading.
    opened->complete_ = size == 0;
    // The first piece, which tells the separator to the dialog that asks.
    opened->ReadMore();
    // When the first read fails, Open returns that error and leaves `input` unset.
    if (opened->error_) return opened->error_;
    input = std::move(opened);
    return {};
}

bool ImportInput::ReadMore() {
    if (complete_) return false;
    const std::size_t used = read_.size();
    // For example, with room for 2.5 MiB and 2 MiB already read, this read asks for the last 0.5
    // MiB.
    const std::size_t wanted = std::min(kPiece, room_.size() - used);
    ssize_t n = 0;
    do {
        // Reading at offset `used` keeps the reads independent of the file position. A read
        // interrupted by a signal is retried.
        n = ::pread(file_.get(), room_.data() + used, wanted, static_cast<off_t>(used));
    } while (n < 0 && errno == EINTR);
    if (n < 0) error_ = LastSystemError();
    // A file that shrank since it was opened ends where it ends now; one
    // that grew is read as far as it was then.
    if (n <= 0) {
        complete_ = true;
        file_.Close();
        return false;
    }
    read_ = std::string_view(room_.data(), used + static_cast<std::size_t>(n));
    if (read_.size() == room_.size()) {
        complete_ = true;
        file_.Close();
    }
    return true;
}

}  // namespace zore
