#include "common/program/set_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "common/files/output_file.h"
#include "common/text/cp1252.h"

namespace zore {
namespace fs = std::filesystem;

namespace {

// The names of a set: its base name and one of these extensions.
struct SetName {
    std::string_view extension;
    SetFileKind kind;
};
constexpr SetName kSetNames[] = {
    {".zo1", SetFileKind::kDataFile},      {".zo2", SetFileKind::kDataFile},
    {".zo3", SetFileKind::kDataFile},      {".zo4", SetFileKind::kDataFile},
    {".sps", SetFileKind::kDataFile},      {".zoh", SetFileKind::kHistory},
    {".saving", SetFileKind::kSaveRecord}, {".zos", SetFileKind::kSheetRegister},
};

// Files kept under a set file's name and a further extension: its lock (and
// the lock's temporary names after it) and the copies of it when damaged.
// Any other name that starts with a set file's name and a dot is left to the
// temporary files of the programs.
struct KeptSuffix {
    std::string_view start;
    SetFileKind kind;
};
constexpr KeptSuffix kKeptSuffixes[] = {
    {".lock", SetFileKind::kLock},
    {".damaged", SetFileKind::kDamagedCopy},
};

struct KindWords {
    SetFileKind kind;
    std::string_view words;
};
constexpr KindWords kKindWords[] = {
    {SetFileKind::kDataFile, "a file"},
    {SetFileKind::kHistory, "the history"},
    {SetFileKind::kSaveRecord, "the save record"},
    {SetFileKind::kLock, "a lock file"},
    {SetFileKind::kDamagedCopy, "a kept copy of a damaged file"},
    {SetFileKind::kTemporary, "a name kept for the temporary files"},
    {SetFileKind::kSheetRegister, "the job sheet register"},
};

// What the file `name` (in lower case) is to the set of base name `base` (in
// lower case). Temporary and kept files of a save are hidden names: a dot,
// then the name of the file they stand for.
std::optional<SetFileKind> KindOfName(std::string_view name, std::string_view base) {
    if (name.starts_with('.') && KindOfName(name.substr(1), base)) return SetFileKind::kTemporary;
    if (!name.starts_with(base)) return std::nullopt;
    const std::string_view rest = name.substr(base.size());
    for (const SetName& set_name : kSetNames) {
        if (!rest.starts_with(set_name.extension)) continue;
        const std::string_view after = rest.substr(set_name.extension.size());
        if (after.empty()) return set_name.kind;
        if (!after.starts_with('.')) continue;
        for (const KeptSuffix& kept : kKeptSuffixes)
            if (after.starts_with(kept.start)) return kept.kind;
        return SetFileKind::kTemporary;
    }
    return std::nullopt;
}

fs::path FolderOf(const fs::path& path) {
    return path.parent_path().empty() ? fs::path(".") : path.parent_path();
}

// The same folder: device and inode when both can be looked at, else the
// same absolute name.
bool SameFolder(const fs::path& a, const fs::path& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ec;
    return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}

std::string BaseName(const std::string& set_path) {
    return LowerCase(fs::path(set_path).stem().string());
}

std::optional<SetFileMatch> MatchByName(const std::string& set_path, const std::string& path) {
    const fs::path p(path);
    if (p.filename().empty() || !SameFolder(FolderOf(fs::path(set_path)), FolderOf(p)))
        return std::nullopt;
    const std::optional<SetFileKind> kind =
        KindOfName(LowerCase(p.filename().string()), BaseName(set_path));
    if (!kind) return std::nullopt;
    return SetFileMatch{path, *kind};
}

}  // namespace

std::string_view SetFileWords(SetFileKind kind) {
    for (const KindWords& k : kKindWords)
        if (k.kind == kind) return k.words;
    return "a file";
}

std::vector<SetFileMatch> ExistingFilesOfSet(const std::string& set_path) {
    std::vector<SetFileMatch> files;
    const fs::path set(set_path);
    const fs::path folder = set.parent_path();
    const std::string base = BaseName(set_path);
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(set), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (std::optional<SetFileKind> kind = KindOfName(LowerCase(name), base))
            files.push_back({(folder / name).string(), *kind});
    }
    std::sort(files.begin(), files.end(),
              [](const SetFileMatch& a, const SetFileMatch& b) { return a.file < b.file; });
    return files;
}

std::optional<SetFileMatch> FileOfSet(const std::string& set_path, const std::string& path) {
    if (set_path.empty() || path.empty()) return std::nullopt;
    if (auto named = MatchByName(set_path, path)) return named;
    if (auto linked = MatchByName(set_path, ResolveOutputPath(path))) return linked;
    for (SetFileMatch& file : ExistingFilesOfSet(set_path))
        if (SameFile(path, file.file)) return std::move(file);
    return std::nullopt;
}

Message SetFileRefusedMessage(const std::string& path, SetFileKind kind) {
    Message m;
    m.text = path + " is " + std::string(SetFileWords(kind)) +
             " of the open data set; choose another name.";
    m.caption = "Error";
    m.icon = MessageIcon::kExclamation;
    return m;
}

}  // namespace zore
