#include "common/files/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/files/atomic_save.h"
#include "common/files/files.h"
#include "common/files/output_file.h"

namespace zore {
namespace fs = std::filesystem;

namespace {

std::error_code ErrorOf(const SaveOutcome& saved) {
    return {saved.error.detail != 0 ? saved.error.detail : EIO, std::generic_category()};
}

// A device or pipe chosen as the report file takes the text as it is.
std::error_code WriteThrough(const std::string& temp_path, const std::string& target) {
    std::string bytes;
    if (std::error_code ec = ReadWholeFile(temp_path, bytes)) return ec;
    SaveOutcome saved = WriteOutputFile(target, std::move(bytes));
    if (!saved.ok()) return ErrorOf(saved);
    ::unlink(temp_path.c_str());
    return {};
}

// Copies the text to the target: written completely beside it first, so the
// old target survives a failure. The copy is made with the user's usual
// mode, or takes the replaced file's owner and mode; the private file's
// owner-only mode stays with the private file.
std::error_code CopyBesideTarget(const std::string& temp_path, const std::string& target) {
    std::string bytes;
    if (std::error_code ec = ReadWholeFile(temp_path, bytes)) return ec;
    SaveOutcome saved = SaveFileAtomically(target, std::move(bytes));
    if (!saved.ok()) return ErrorOf(saved);
    ::unlink(temp_path.c_str());
    return {};
}

}  // namespace

std::string TemporaryDirectory() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

std::error_code CreatePrivateReportFile(std::string_view text, std::string& path) {
    std::string pattern = (fs::path(TemporaryDirectory()) / "zore-report-XXXXXX").string();
    // mkostemp creates the file exclusively with mode 0600.
    FileDescriptor file(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!file.is_open()) return LastSystemError();
    path = pattern;
    std::error_code ec = WriteAll(file, text);
    if (!ec) ec = file.Close();
    return ec;
}

std::error_code MoveReportFile(const std::string& temp_path, const std::string& target) {
    const OutputPath output = ClassifyOutput(target);
    if (output.refused) return std::make_error_code(std::errc::permission_denied);
    if (output.direct) return WriteThrough(temp_path, output.path);
    // A write-protected report file is not replaced, as with the data files.
    if (FileExists(output.path) && IsWriteProtected(output.path))
        return std::make_error_code(std::errc::permission_denied);
    return CopyBesideTarget(temp_path, output.path);
}

}  // namespace zore
