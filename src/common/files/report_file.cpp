/*
 * Creates the owner-only temporary report file and later copies its text to the user's target
 * through WriteOutputFile, so the target is written by the same rules as any output.
 */
#include "common/files/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/files/files.h"
#include "common/files/output_file.h"

namespace zore {
namespace fs = std::filesystem;

std::string TemporaryDirectory() {
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, as an absent one does.
    return dir && *dir ? dir : "/tmp";
}

std::error_code CreatePrivateReportFile(std::string_view text, std::string& path) {
    // mkostemp fills in the six X's in place, so `pattern` becomes the created file's name.
    std::string pattern = (fs::path(TemporaryDirectory()) / "zore-report-XXXXXX").string();
    // mkostemp creates the file exclusively with mode 0600.
    FileDescriptor file(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!file.is_open()) return LastSystemError();
    // Set before writing so that a failed write still leaves the caller a name to remove.
    path = pattern;
    std::error_code ec = WriteAll(file, text);
    if (!ec) ec = file.Close();
    return ec;
}

SaveOutcome MoveReportFile(const std::string& temp_path, const std::string& target) {
    std::string bytes;
    // A failed read reports the temporary file, not the target, as the failed path.
    if (std::error_code error = ReadWholeFile(temp_path, bytes)) {
        SaveOutcome failed;
        failed.error = {StreamStatus::kOpenFailed, error.value(), std::nullopt};
        failed.failed_path = temp_path;
        return failed;
    }
    SaveOutcome saved = WriteOutputFile(target, std::move(bytes));
    // The unlink's own result is ignored.
    if (saved.ok()) ::unlink(temp_path.c_str());
    return saved;
}

}  // namespace zore
