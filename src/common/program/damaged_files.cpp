#include "common/program/damaged_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "common/files/files.h"
#include "common/files/save_record.h"

namespace zore {

namespace {

// More copies of one file than anyone keeps; the search stops there.
constexpr unsigned kMaxCopies = 1000;

std::error_code Errno(int code) {
    return {code, std::generic_category()};
}

// A second name for the file `path` itself: never for what a link there
// leads to (linkat without AT_SYMLINK_FOLLOW links the link).
std::error_code LinkFile(const std::string& path, const std::string& name) {
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), 0) == 0) return {};
    return LastSystemError();
}

// Where links are not possible (behind this user's own link, a file system
// without them): a new file, created exclusively, with the same bytes.
std::error_code CopyFile(const std::string& path, const std::string& name, mode_t mode) {
    std::string bytes;
    if (std::error_code error = ReadWholeFile(path, bytes)) return error;
    FileDescriptor file;
    if (std::error_code error =
            OpenFile(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, file, mode & 0777))
        return error;
    std::error_code error = WriteAll(file, bytes);
    if (!error && ::fsync(file.get()) != 0) error = LastSystemError();
    std::error_code closed = file.Close();
    if (!error) error = closed;
    if (error) ::unlink(name.c_str());
    return error;
}

// A link of this user: what it leads to is this user's choice.
bool FollowsOwnLink(const struct stat& link) {
    return link.st_uid == ::geteuid();
}

bool SameFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::string DamagedCopyName(const std::string& path, unsigned number) {
    std::string name = path + ".damaged";
    if (number > 0) name += "." + std::to_string(number);
    return name;
}

std::error_code KeepDamagedCopy(const std::string& path, std::string& copy) {
    copy.clear();
    struct stat at_name;
    if (::lstat(path.c_str(), &at_name) != 0)
        return errno == ENOENT || errno == ENOTDIR ? std::error_code{} : LastSystemError();
    // Through a link, only the bytes of this user's own link are copied:
    // another user's link could point the copy at a file this user may
    // read and they may not.
    const bool through_link = S_ISLNK(at_name.st_mode);
    if (through_link && !FollowsOwnLink(at_name))
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? std::error_code{} : LastSystemError();
    if (!S_ISREG(st.st_mode)) return {};
    // The copy is part of the save: by the save's rule, not even root makes
    // it in a directory whose permission bits close it to everyone.
    if (std::error_code error = WriteRefusal(DirectoryOf(path))) return error;
    bool link = !through_link;
    for (unsigned number = 0; number < kMaxCopies; ++number) {
        const std::string name = DamagedCopyName(path, number);
        std::error_code error = link ? LinkFile(path, name) : CopyFile(path, name, st.st_mode);
        if (error && error != std::errc::file_exists && link) {
            link = false;
            error = CopyFile(path, name, st.st_mode);
        }
        if (error == std::errc::file_exists) continue;
        if (!error) copy = name;
        return error;
    }
    return Errno(EEXIST);
}

void DamagedFiles::NoteLoad(const LoadReport& report) {
    entries_.clear();
    for (const FileReadResult& file : report.files)
        if (!file.ok()) entries_.push_back({file.path, {}, false});
}

SaveOutcome DamagedFiles::KeepBeforeSave(const std::vector<std::string>& written) {
    SaveOutcome outcome;
    for (Entry& entry : entries_) {
        if (entry.done) continue;
        auto replaced = [&](const std::string& w) { return SameFile(w, entry.path); };
        if (std::none_of(written.begin(), written.end(), replaced)) continue;
        if (std::error_code error = KeepDamagedCopy(entry.path, entry.copy)) {
            // A link not followed is named as the save names it.
            if (error == std::errc::too_many_symbolic_link_levels) return RefusedLink(entry.path);
            outcome.error = {StreamStatus::kOpenFailed, error.value(), std::nullopt};
            outcome.failed_path = DamagedCopyName(entry.path, 0);
            return outcome;
        }
        entry.done = true;
    }
    return outcome;
}

std::vector<std::string> DamagedFiles::TakeCopiesAfterSave() {
    std::vector<std::string> copies;
    for (const Entry& entry : entries_)
        if (!entry.copy.empty()) copies.push_back(entry.copy);
    entries_.clear();
    return copies;
}

Message KeptCopiesMessage(const std::vector<std::string>& copies) {
    Message m;
    m.text = "The files that did not read completely were kept as:";
    for (const std::string& copy : copies) m.text += "\n" + copy;
    m.caption = "Information";
    m.icon = MessageIcon::kInformation;
    m.buttons = MessageButtons::kOk;
    return m;
}

}  // namespace zore
