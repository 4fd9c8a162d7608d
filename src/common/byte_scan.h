// Whether a text holds bytes of some kind, looked at eight bytes at a time:
// the long outputs ask it of every field they write, and nearly every field
// holds none, so the answer takes one test per eight bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace zore {

namespace byte_scan {

inline constexpr std::uint64_t kOnes = 0x0101010101010101u;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// The high bit of the word's bytes below `limit` (at most 128) set, and
// maybe of bytes above them; zero only when no byte is below it.
constexpr std::uint64_t BytesBelow(std::uint64_t word, unsigned limit) {
    return (word - kOnes * limit) & ~word & kHighBits;
}
// Zero only when no byte of the word is `byte`.
constexpr std::uint64_t BytesEqual(std::uint64_t word, unsigned char byte) {
    return BytesBelow(word ^ (kOnes * byte), 1);
}
// Zero only when no byte of the word is 0x80 or above.
constexpr std::uint64_t HighBytes(std::uint64_t word) {
    return word & kHighBits;
}

}  // namespace byte_scan

// True when a byte of `text` is one `word_hits` finds in a word of eight
// (nonzero) and `byte_hits` finds alone; the two must agree.
template <class WordHits, class ByteHits>
bool AnyByte(std::string_view text, WordHits word_hits, ByteHits byte_hits) {
    std::size_t pos = 0;
    for (; text.size() - pos >= sizeof(std::uint64_t); pos += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + pos, sizeof word);
        if (word_hits(word)) return true;
    }
    for (; pos < text.size(); ++pos)
        if (byte_hits(static_cast<unsigned char>(text[pos]))) return true;
    return false;
}

// Copies `text` to `out`, eight bytes at a time where it can, as long as no
// byte is a hit (see AnyByte); returns the end of the copy, or nothing at the
// first hit, when what was copied is to be written over.
template <class WordHits, class ByteHits>
char* CopyWithoutHits(std::string_view text, char* out, WordHits word_hits, ByteHits byte_hits) {
    std::size_t pos = 0;
    for (; text.size() - pos >= sizeof(std::uint64_t); pos += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + pos, sizeof word);
        if (word_hits(word)) return nullptr;
        std::memcpy(out + pos, &word, sizeof word);
    }
    for (; pos < text.size(); ++pos) {
        if (byte_hits(static_cast<unsigned char>(text[pos]))) return nullptr;
        out[pos] = text[pos];
    }
    return out + pos;
}

}  // namespace zore
