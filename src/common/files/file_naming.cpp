/*
 * Builds paths of files that share a directory and base name, searching the directory for a name
 * that differs only in letter case when the exact name is absent.
 */
#include "common/files/file_naming.h"

#include "common/text/cp1252.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace zore {
namespace fs = std::filesystem;

std::string StripExtension(const std::string& path) {
    fs::path p(path);
    // "dir/plant.zo1" gives "dir/plant"; only the last extension goes, so "a.tar.gz" gives
    // "a.tar".
    return (p.parent_path() / p.stem()).string();
}

std::string FoundUnderAnyCase(const std::string& path) {
    return SiblingPath(path, fs::path(path).extension().string());
}

std::string SiblingPath(const std::string& path, std::string_view ext) {
    fs::path p(path);
    std::string wanted = p.stem().string() + std::string(ext);
    fs::path dir = p.parent_path();
    fs::path exact = dir / wanted;
    std::error_code ec;
    if (FileExists(exact.string())) return exact.string();
    fs::path scan = dir.empty() ? fs::path(".") : dir;
    // A directory that cannot be read ends the scan, and the exact name is returned whether or not
    // it exists.
    for (fs::directory_iterator it(scan, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (EqualIgnoringCase(name, wanted) && !it->is_directory(ec)) return (dir / name).string();
    }
    return exact.string();
}

}  // namespace zore
