// The text of one card field.
//
// A data set holds close to a million field texts, nearly all of them read
// from a file and never changed. A FieldText read from a file refers to the
// file's bytes, which the list holding the card keeps (see StreamList), so
// that loading makes no copy of each text. Any text made by the program, and
// every copy of a FieldText, owns its bytes: a card copied out of a list
// stays valid whatever happens to the list later.
//
// A FieldText is one word, so that a card of 22 texts takes 176 bytes: a
// loaded set is mostly cards, and loading and freeing it is mostly moving
// their memory. The word is 0 for the empty text; otherwise it points at a
// length followed by the bytes. A text read from a file points at the
// file's own two-byte length word, shifted left one bit with the low bit
// set (user-space addresses stay below 2^63, and the word is 64 bits on
// every machine); a text the program made
// points at a block it allocated, a 32-bit length and the bytes, aligned so
// that its low bit is clear.
#pragma once

#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    FieldText(FieldText&& other) noexcept : word_(other.word_) { other.word_ = 0; }
    FieldText& operator=(const FieldText& other);
    FieldText& operator=(FieldText&& other) noexcept {
        if (this != &other) {
            Release();
            word_ = other.word_;
            other.word_ = 0;
        }
        return *this;
    }
    FieldText& operator=(std::string_view text);
    FieldText& operator=(const char* text) { return *this = std::string_view(text); }
    FieldText& operator=(const std::string& text) { return *this = std::string_view(text); }
    ~FieldText() {
        if (owned()) delete[] OwnedBlock();
    }
    void clear() noexcept { Release(); }

    // A text that refers to a stored text without copying it: `stored` is
    // its two-byte little-endian length, which its bytes follow. Whoever
    // makes it keeps the bytes alive for as long as the text and its moves
    // live.
    static FieldText Borrowing(const char* stored) noexcept {
        FieldText text;
        if (StoredLength(stored) != 0)
            text.word_ = std::uint64_t{reinterpret_cast<std::uintptr_t>(stored)} << 1 | 1;
        return text;
    }

    std::string_view view() const noexcept {
        if (word_ & 1) {
            const char* stored =
                reinterpret_cast<const char*>(static_cast<std::uintptr_t>(word_ >> 1));
            return {stored + 2, StoredLength(stored)};
        }
        if (word_ == 0) return {"", 0};
        std::uint32_t size;
        std::memcpy(&size, OwnedBlock(), sizeof size);
        return {OwnedBlock() + sizeof size, size};
    }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }

    const char* data() const noexcept { return view().data(); }
    std::size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return word_ == 0; }
    const char* begin() const noexcept { return data(); }
    const char* end() const noexcept { return data() + size(); }
    char operator[](std::size_t i) const noexcept { return view()[i]; }
    std::size_t find(std::string_view key) const noexcept { return view().find(key); }
    // Whether the text refers to bytes it does not own.
    bool borrowed() const noexcept { return (word_ & 1) != 0; }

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
    static std::size_t StoredLength(const char* stored) noexcept {
        std::uint16_t length;
        std::memcpy(&length, stored, sizeof length);
        if constexpr (std::endian::native == std::endian::big)
            length = static_cast<std::uint16_t>(length >> 8 | length << 8);
        return length;
    }
    bool owned() const noexcept { return word_ != 0 && (word_ & 1) == 0; }
    char* OwnedBlock() const noexcept {
        return reinterpret_cast<char*>(static_cast<std::uintptr_t>(word_));
    }
    void Assign(std::string_view text);
    void Release() noexcept {
        if (owned()) delete[] OwnedBlock();
        word_ = 0;
    }

    std::uint64_t word_ = 0;
};

static_assert(sizeof(FieldText) == 8);

std::ostream& operator<<(std::ostream& out, const FieldText& text);

}  // namespace zore
