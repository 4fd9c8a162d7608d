// Windows-1252 text: every record field is held as Windows-1252 bytes and is
// converted to and from UTF-8 only at the edges (GUI, command line, JSON).
// The mapping is lossless for all 256 byte values: the five bytes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the
// C1 control characters with the same number.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace zore {

// The Unicode character of a Windows-1252 byte.
char32_t Cp1252ToCodePoint(unsigned char b);

// The Windows-1252 byte of a Unicode character, or nullopt when the code page
// cannot hold it.
std::optional<unsigned char> CodePointToCp1252(char32_t cp);

// Converts Windows-1252 bytes to UTF-8; never fails.
std::string Cp1252ToUtf8(std::string_view bytes);
// The same, appended to `out`.
void AppendCp1252AsUtf8(std::string& out, std::string_view bytes);

// The most UTF-8 bytes that one Windows-1252 byte becomes.
inline constexpr std::size_t kMaxUtf8PerCp1252Byte = 3;

// The UTF-8 of a Windows-1252 byte: its bytes, and how many there are.
struct Utf8Char {
    char bytes[kMaxUtf8PerCp1252Byte] = {};
    unsigned char size = 0;
};
// The UTF-8 of every byte value.
extern const std::array<Utf8Char, 256> kCp1252Utf8;

// Writes the UTF-8 of the Windows-1252 `byte` at `out`, which has room for
// kMaxUtf8PerCp1252Byte bytes; returns the end of what it wrote. The form
// for long outputs, which convert straight into their buffer.
inline char* WriteCp1252ByteAsUtf8(char byte, char* out) {
    // All three bytes copied, with no branch: the room is there.
    const Utf8Char& utf8 = kCp1252Utf8[static_cast<unsigned char>(byte)];
    std::memcpy(out, utf8.bytes, sizeof utf8.bytes);
    return out + utf8.size;
}

// The same for the Windows-1252 `bytes`, with room for
// kMaxUtf8PerCp1252Byte bytes per byte.
char* WriteCp1252AsUtf8(std::string_view bytes, char* out);

// Converts UTF-8 to Windows-1252 bytes; nullopt when the input is not
// well-formed UTF-8 or holds a character Windows-1252 cannot hold.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);
// The same written at `out`, which has room for utf8.size() bytes (a
// character never takes more bytes in Windows-1252 than in UTF-8). Returns
// the end of what it wrote, or nullptr where Utf8ToCp1252 gives nullopt.
char* WriteUtf8AsCp1252(std::string_view utf8, char* out);

// True when no byte of `text` is 0x80 or above: its UTF-8 and its
// Windows-1252 are the same bytes. Inline and without a branch per byte:
// an import asks it of every field.
inline bool AllAscii(std::string_view text) {
    unsigned char bits = 0;
    for (const char c : text) bits |= static_cast<unsigned char>(c);
    return bits < 0x80;
}

// The offset of the first byte of `utf8` that does not begin a well-formed
// UTF-8 sequence; nullopt when all of it is well-formed.
std::optional<std::size_t> FirstMalformedUtf8(std::string_view utf8);

// The first character of well-formed `utf8` that Windows-1252 cannot hold:
// its code point and its UTF-8 bytes within `utf8`.
struct Utf8Character {
    char32_t code_point = 0;
    std::string_view text;
};
std::optional<Utf8Character> FirstNotInCp1252(std::string_view utf8);

// The same for texts only shown: a character Windows-1252 cannot hold, and
// a byte that is not well-formed UTF-8, become '?'.
std::string Utf8ToCp1252Replacing(std::string_view utf8);

// ASCII letters compared and lowered without regard to case (file names,
// area names typed on the command line); other bytes stay as they are.
bool EqualIgnoringCase(std::string_view a, std::string_view b);
std::string LowerCase(std::string_view text);

}  // namespace zore
