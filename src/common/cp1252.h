// Windows-1252 text: every record field is held as Windows-1252 bytes and is
// converted to and from UTF-8 only at the edges (GUI, command line, JSON).
// The mapping is lossless for all 256 byte values: the five bytes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the
// C1 control characters with the same number.
#pragma once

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

// Converts UTF-8 to Windows-1252 bytes; nullopt when the input is not
// well-formed UTF-8 or holds a character Windows-1252 cannot hold.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);

// The same for texts only shown: a character Windows-1252 cannot hold, and
// a byte that is not well-formed UTF-8, become '?'.
std::string Utf8ToCp1252Replacing(std::string_view utf8);

}  // namespace zore
