/*
 * Converts between QString and the program's byte forms, routing Windows-1252 both ways through
 * UTF-8 and leaving paths to Qt's file-name encoding.
 */
#include "desktop/qt_text.h"

#include <QFile>

#include "common/text/cp1252.h"

namespace zore::desktop {

QString FromCp1252(std::string_view bytes) {
    return FromUtf8(Cp1252ToUtf8(bytes));
}

std::optional<std::string> ToCp1252(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    return Utf8ToCp1252(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// Walks code points rather than UTF-16 units, so a character outside the Basic Multilingual Plane
// is tested whole; empty text gives nullopt.
std::optional<char32_t> FirstUnencodable(const QString& text) {
    for (char32_t cp : text.toUcs4())
        if (!CodePointToCp1252(cp)) return cp;
    return std::nullopt;
}

QString FromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString FromPath(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string ToPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace zore::desktop
