// Where a long output goes while it is made: a file written as it goes, or a
// string. Dump and CSV export write through one, so that the whole document
// is never held in memory at once.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zore {

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // Takes the next bytes of the output. A sink that fails keeps its first
    // error and ignores what follows; the writer does not check each call.
    virtual void Append(std::string_view bytes) = 0;
};

// Makes an output, handing its bytes to the sink it is given as they come.
using ByteWriter = std::function<void(ByteSink&)>;

// Collects the output in a string: for tests, and for outputs that are
// small by nature.
class StringSink final : public ByteSink {
  public:
    void Append(std::string_view bytes) override { text_.append(bytes); }
    const std::string& text() const { return text_; }
    std::string Take() { return std::move(text_); }

  private:
    std::string text_;
};

// Builds a long output record by record in a buffer and hands the buffer to
// the sink each time it holds a chunk, so that the memory an output takes
// stays the same however long it grows. The writers put their bytes straight
// into it: Room, then Advance past what they wrote.
class ChunkBuffer {
  public:
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    // Room for the record that crosses the chunk's end. A writer that holds
    // its whole output anyway may pass larger chunks.
    explicit ChunkBuffer(ByteSink& sink, std::size_t chunk_bytes = kChunkBytes)
        : sink_(sink), chunk_bytes_(chunk_bytes), bytes_(chunk_bytes + chunk_bytes / 4, '\0') {}
    ChunkBuffer(const ChunkBuffer&) = delete;
    ChunkBuffer& operator=(const ChunkBuffer&) = delete;

    // Where the next bytes go, with room for at least `size` of them.
    char* Room(std::size_t size) {
        if (bytes_.size() - used_ < size) bytes_.resize(used_ + size);  // an unusually long record
        return bytes_.data() + used_;
    }
    // Takes the bytes written from Room up to `end`.
    void Advance(const char* end) { used_ = static_cast<std::size_t>(end - bytes_.data()); }
    void Append(std::string_view text) {
        char* at = Room(text.size());
        text.copy(at, text.size());
        Advance(at + text.size());
    }
    // Called after each record: passes the buffer on once it holds a chunk.
    void RecordDone() {
        if (used_ >= chunk_bytes_) Flush();
    }
    // Passes on what the buffer holds; called once at the end.
    void Flush() {
        if (used_ == 0) return;
        sink_.Append(std::string_view(bytes_.data(), used_));
        used_ = 0;
    }

  private:
    ByteSink& sink_;
    std::size_t chunk_bytes_;
    std::string bytes_;
    std::size_t used_ = 0;
};

}  // namespace zore
