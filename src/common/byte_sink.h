// Where a long output goes while it is made: a file written as it goes, or a
// string. Dump and CSV export write through one, so that the whole document
// is never held in memory at once.
#pragma once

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

}  // namespace zore
