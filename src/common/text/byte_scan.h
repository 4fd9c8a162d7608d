// Copying a text while no byte of it is of some kind, looked at eight bytes
// at a time: the long outputs copy nearly every field they write this way,
// so a field costs one test per eight bytes.
#pragma once

#include <cstddef>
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

// Copies `text` to `out` as long as no byte is a hit: one that `word_hits`
// finds in a word of eight (nonzero) and `byte_hits` alone; the two must
// agree. Returns the end of the copy, or nothing at the first hit, when what
// was copied is to be written over. Texts of four bytes and more go by words, the last
// word overlapping the one before it, so that a short text costs no loop.
template <class WordHits, class ByteHits>
char* CopyWithoutHits(std::string_view text, char* out, WordHits word_hits, ByteHits byte_hits) {
    const char* in = text.data();
    const std::size_t size = text.size();
    if (size >= sizeof(std::uint64_t)) {
        std::uint64_t word;
        for (std::size_t pos = 0;; pos += sizeof word) {
            // The last word ends with the text.
            pos = pos + sizeof word > size ? size - sizeof word : pos;
            std::memcpy(&word, in + pos, sizeof word);
            if (word_hits(word)) return nullptr;
            std::memcpy(out + pos, &word, sizeof word);
            if (pos + sizeof word == size) return out + size;
        }
    }
    if (size >= sizeof(std::uint32_t)) {
        // Two halves, overlapping when the text is shorter than eight.
        std::uint32_t first, last;
        std::memcpy(&first, in, sizeof first);
        std::memcpy(&last, in + size - sizeof last, sizeof last);
        if (word_hits(first | std::uint64_t{last} << 32)) return nullptr;
        std::memcpy(out, &first, sizeof first);
        std::memcpy(out + size - sizeof last, &last, sizeof last);
        return out + size;
    }
    for (std::size_t pos = 0; pos < size; ++pos) {
        if (byte_hits(static_cast<unsigned char>(in[pos]))) return nullptr;
        out[pos] = in[pos];
    }
    return out + size;
}

// Goes through `text` eight bytes at a time: a word in which `word_hits`
// finds nothing is copied to `out` as it is; the bytes of the other words,
// and of the last few, go one by one to `each_byte(byte, out)`, which writes
// what it makes of the byte and returns the end. Returns the end.
template <class WordHits, class EachByte>
char* CopyByWords(std::string_view text, char* out, WordHits word_hits, EachByte each_byte) {
    const char* in = text.data();
    const char* const end = in + text.size();
    for (; end - in >= static_cast<std::ptrdiff_t>(sizeof(std::uint64_t));
         in += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, in, sizeof word);
        if (word_hits(word)) {
            for (std::size_t k = 0; k < sizeof word; ++k) out = each_byte(in[k], out);
        } else {
            std::memcpy(out, &word, sizeof word);
            out += sizeof word;
        }
    }
    for (; in < end; ++in) out = each_byte(*in, out);
    return out;
}

}  // namespace zore
