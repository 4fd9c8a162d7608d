// Conversions at the Qt edge: data texts are Windows-1252 bytes, the
// program's own words are UTF-8, paths are file-system bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace zore::desktop {

QString FromCp1252(std::string_view bytes);
// Windows-1252 bytes of `text`; nullopt when a character cannot be held.
std::optional<std::string> ToCp1252(const QString& text);
// The first character of `text` that Windows-1252 cannot hold.
std::optional<char32_t> FirstUnencodable(const QString& text);

QString FromUtf8(std::string_view utf8);

QString FromPath(std::string_view path);
std::string ToPath(const QString& path);

}  // namespace zore::desktop
