#include "common/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>

#include "common/files/file_sink.h"
#include "common/files/files.h"

namespace zore {
namespace fs = std::filesystem;

namespace {

// The system allows 40 links in a path; more is a loop.
constexpr int kMaxLinks = 40;

struct Followed {
    fs::path path;
    bool through_proc = false;  // a link of the chain lies in /proc (an open file)
    bool loop = false;
    bool untrusted = false;  // a link another user planted in a shared directory
};

// The files under /proc/PID/fd stand for open files, not for names: writing
// the name they show would miss the file the process holds.
bool InProc(const fs::path& link) {
    std::error_code ec;
    fs::path dir = link.parent_path();
    const fs::path real = fs::canonical(dir.empty() ? fs::path(".") : dir, ec);
    return !ec && real.string().starts_with("/proc/");
}

// The rule the system applies to links in shared directories (sticky and
// writable by all, as /tmp): a link there is followed only when it belongs
// to this user or to the directory's owner, so nobody can send another
// user's output, root's included, to a file of their choosing.
bool PlantedLink(const fs::path& link) {
    const fs::path dir = link.parent_path().empty() ? fs::path(".") : link.parent_path();
    struct stat dir_st {
    }, link_st{};
    if (::stat(dir.c_str(), &dir_st) != 0 || ::lstat(link.c_str(), &link_st) != 0) return false;
    const bool shared = (dir_st.st_mode & S_ISVTX) && (dir_st.st_mode & S_IWOTH);
    return shared && link_st.st_uid != ::geteuid() && link_st.st_uid != dir_st.st_uid;
}

Followed FollowLinks(const std::string& path) {
    Followed out{fs::path(path)};
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(out.path, ec))) return out;
        const fs::path target = fs::read_symlink(out.path, ec);
        if (ec) return out;
        if (PlantedLink(out.path)) {
            out.untrusted = true;
            return out;
        }
        out.through_proc = out.through_proc || InProc(out.path);
        out.path = target.is_absolute() ? target : out.path.parent_path() / target;
    }
    out.loop = true;
    return out;
}

SaveOutcome Failure(StreamStatus status, const std::error_code& error, const std::string& path) {
    SaveOutcome out;
    out.error = {status, error.value(), std::nullopt};
    out.failed_path = path;
    return out;
}

// Appends rather than truncates: a file behind /dev/stdout that the shell
// opened for appending keeps what it held.
SaveOutcome WriteInPlace(const std::string& path, const ByteWriter& write) {
    FileDescriptor file;
    if (std::error_code ec = OpenFile(path, O_WRONLY | O_APPEND | O_NOCTTY, file))
        return Failure(StreamStatus::kOpenFailed, ec, path);
    FileSink sink(file);
    write(sink);
    std::error_code ec = sink.error();
    if (!ec) ec = file.Close();
    if (ec) return Failure(StreamStatus::kOsError, ec, path);
    return {};
}

}  // namespace

std::string ResolveOutputPath(const std::string& path) {
    const Followed followed = FollowLinks(path);
    return followed.loop ? path : followed.path.string();
}

OutputPath ClassifyOutput(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return {path, true};
    const Followed followed = FollowLinks(path);
    if (followed.through_proc) return {path, true};
    if (followed.untrusted) return {followed.path.string(), false, true};
    return {followed.loop ? path : followed.path.string(), false};
}

SaveOutcome WriteOutputStream(const std::string& path, const ByteWriter& write) {
    const OutputPath output = ClassifyOutput(path);
    if (output.refused)
        return Failure(StreamStatus::kOpenFailed,
                       std::make_error_code(std::errc::permission_denied), output.path);
    if (output.direct) return WriteInPlace(output.path, write);
    return SaveStreamAtomically(output.path, write);
}

SaveOutcome WriteOutputFile(const std::string& path, std::string bytes) {
    return WriteOutputStream(path, [&bytes](ByteSink& sink) { sink.Append(bytes); });
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace zore
