// The text of one card field.
//
// A data set holds close to a million field texts, nearly all of them read
// from a file and never changed. A FieldText read from a file refers to the
// file's bytes, which the list holding the card keeps (see StreamList), so
// that loading makes no copy of each text. Any text made by the program, and
// every copy of a FieldText, owns its bytes: a card copied out of a list
// stays valid whatever happens to the list later.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace zore {

class FieldText {
  public:
    FieldText() noexcept = default;
    FieldText(std::string_view text) { Assign(text); }
    FieldText(const char* text) : FieldText(std::string_view(text)) {}
    FieldText(const std::string& text) : FieldText(std::string_view(text)) {}
    FieldText(const FieldText& other) { Assign(other.view()); }
    FieldText(FieldText&& other) noexcept { Take(other); }
    FieldText& operator=(const FieldText& other);
    FieldText& operator=(FieldText&& other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    FieldText& operator=(std::string_view text);
    FieldText& operator=(const char* text) { return *this = std::string_view(text); }
    FieldText& operator=(const std::string& text) { return *this = std::string_view(text); }
    ~FieldText() {
        if (owned_) delete[] data_;
    }
    void clear() noexcept { Release(); }

    // A text that refers to `bytes` without copying them; whoever makes it
    // keeps the bytes alive for as long as the text and its moves live.
    static FieldText Borrowing(std::string_view bytes) noexcept {
        FieldText text;
        if (!bytes.empty()) {
            text.data_ = bytes.data();
            text.size_ = static_cast<std::uint32_t>(bytes.size());
        }
        return text;
    }

    std::string_view view() const noexcept { return {data_, size_}; }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }

    const char* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const char* begin() const noexcept { return data_; }
    const char* end() const noexcept { return data_ + size_; }
    char operator[](std::size_t i) const noexcept { return data_[i]; }
    std::size_t find(std::string_view key) const noexcept { return view().find(key); }
    // Whether the text refers to bytes it does not own.
    bool borrowed() const noexcept { return size_ != 0 && !owned_; }

    friend bool operator==(const FieldText& a, const FieldText& b) noexcept {
        return a.view() == b.view();
    }
    friend std::strong_ordering operator<=>(const FieldText& a, const FieldText& b) noexcept {
        return a.view() <=> b.view();
    }
    // One overload per kind of string, so that none needs a conversion.
    friend bool operator==(const FieldText& a, std::string_view b) noexcept {
        return a.view() == b;
    }
    friend bool operator==(const FieldText& a, const char* b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend bool operator==(const FieldText& a, const std::string& b) noexcept {
        return a.view() == std::string_view(b);
    }

  private:
    void Assign(std::string_view text);
    void Take(FieldText& other) noexcept {
        data_ = other.data_;
        size_ = other.size_;
        owned_ = other.owned_;
        other.data_ = "";
        other.size_ = 0;
        other.owned_ = false;
    }
    void Release() noexcept {
        if (owned_) delete[] data_;
        data_ = "";
        size_ = 0;
        owned_ = false;
    }

    const char* data_ = "";
    std::uint32_t size_ = 0;
    bool owned_ = false;
};

std::ostream& operator<<(std::ostream& out, const FieldText& text);

}  // namespace zore
