#include "common/text/cp1252.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "common/text/byte_scan.h"

namespace zore {
namespace {

// Unicode characters of the bytes 0x80..0x9F. The five bytes Windows-1252
// leaves undefined map to the C1 control character of the same number so
// that every byte survives a round trip.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

constexpr Utf8Char Encode(char32_t cp) {
    Utf8Char out;
    if (cp < 0x80) {
        out.bytes[0] = static_cast<char>(cp);
        out.size = 1;
    } else if (cp < 0x800) {
        out.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
        out.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
        out.size = 2;
    } else {
        out.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
        out.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
        out.size = 3;
    }
    return out;
}

// Decodes one well-formed UTF-8 sequence starting at `pos` and advances past
// it; nullopt for a truncated, overlong, surrogate or out-of-range sequence.
std::optional<char32_t> DecodeUtf8(std::string_view s, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    std::size_t length;
    char32_t cp;
    char32_t min;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        return std::nullopt;
    }
    if (s.size() - pos < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(s[pos + i]);
        if ((c & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    pos += length;
    return cp;
}

}  // namespace

// Worked out once: a dump or an export converts millions of bytes, each
// with one look-up.
constexpr std::array<Utf8Char, 256> kCp1252Utf8 = [] {
    std::array<Utf8Char, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b)
        table[b] =
            Encode(b >= 0x80 && b <= 0x9F ? kHighControls[b - 0x80] : static_cast<char32_t>(b));
    return table;
}();

char32_t Cp1252ToCodePoint(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) return kHighControls[b - 0x80];
    return b;
}

std::optional<unsigned char> CodePointToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

void AppendCp1252AsUtf8(std::string& out, std::string_view bytes) {
    const std::size_t start = out.size();
    out.resize(start + bytes.size() * kMaxUtf8PerCp1252Byte);
    out.resize(static_cast<std::size_t>(WriteCp1252AsUtf8(bytes, out.data() + start) - out.data()));
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    // Made to its size, as texts converted one by one may be kept; the last
    // byte written may take two bytes of room beyond it.
    std::size_t size = 0;
    for (const char c : bytes) size += kCp1252Utf8[static_cast<unsigned char>(c)].size;
    std::string out(size + kMaxUtf8PerCp1252Byte - 1, '\0');
    WriteCp1252AsUtf8(bytes, out.data());
    out.resize(size);
    return out;
}

char* WriteCp1252AsUtf8(std::string_view bytes, char* out) {
    // Eight ASCII bytes, nearly all of most texts, are copied as one word.
    return CopyByWords(bytes, out, byte_scan::HighBytes, WriteCp1252ByteAsUtf8);
}

std::optional<std::string> Utf8ToCp1252(std::string_view utf8) {
    std::string out(utf8.size(), '\0');
    const char* end = WriteUtf8AsCp1252(utf8, out.data());
    if (!end) return std::nullopt;
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

char* WriteUtf8AsCp1252(std::string_view utf8, char* out) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            *out++ = utf8[pos++];
            continue;
        }
        const std::optional<char32_t> cp = DecodeUtf8(utf8, pos);
        if (!cp) return nullptr;
        const std::optional<unsigned char> byte = CodePointToCp1252(*cp);
        if (!byte) return nullptr;
        *out++ = static_cast<char>(*byte);
    }
    return out;
}

namespace {

// The length of the ASCII run at the start of `text`, looked at eight bytes
// at a time (it may stop short of the run's end by up to seven bytes).
std::size_t AsciiWords(std::string_view text) {
    std::size_t pos = 0;
    for (std::uint64_t word; pos + sizeof word <= text.size(); pos += sizeof word) {
        std::memcpy(&word, text.data() + pos, sizeof word);
        if (byte_scan::HighBytes(word)) break;
    }
    return pos;
}

}  // namespace

std::optional<std::size_t> FirstMalformedUtf8(std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // ASCII, nearly all of most texts, is well-formed eight bytes at a time.
        pos += AsciiWords(utf8.substr(pos));
        if (pos == utf8.size()) break;
        const std::size_t start = pos;
        if (!DecodeUtf8(utf8, pos)) return start;
    }
    return std::nullopt;
}

std::optional<Utf8Character> FirstNotInCp1252(std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const std::optional<char32_t> cp = DecodeUtf8(utf8, pos);
        if (!cp) return std::nullopt;
        if (!CodePointToCp1252(*cp)) return Utf8Character{*cp, utf8.substr(start, pos - start)};
    }
    return std::nullopt;
}

std::string Utf8ToCp1252Replacing(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const std::optional<char32_t> cp = DecodeUtf8(utf8, pos);
        if (!cp) pos = start + 1;
        const std::optional<unsigned char> byte = cp ? CodePointToCp1252(*cp) : std::nullopt;
        out.push_back(byte ? static_cast<char>(*byte) : '?');
    }
    return out;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace zore
