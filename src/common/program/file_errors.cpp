/*
 * Turns stream errors and load or save outcomes into the text of error boxes. DescribeError gives
 * the status text and number, then, by status, a process id, a system error text, a type number or
 * a byte offset. DescribeFileProblem puts the path first and words ownership, file-kind and
 * no-reader cases as sentences of their own. The Message builders add those lines under the
 * application's error text for a load, a save, a read or a history not written.
 */
#include "common/program/file_errors.h"

#include <unistd.h>

#include <cstring>

#include "common/files/kept_file.h"
#include "common/program/messages.h"
#include "common/records/shared_records.h"

namespace zore {

namespace {

// "belongs to nobody, not to root; nothing was done"
std::string DescribeOwnerRefusal(const StreamError& error,
                                 std::string_view outcome = "nothing was done") {
    // For ownership refusals `detail` holds the owner's user id; it is named beside the effective
    // user.
    return "belongs to " + UserNameOf(static_cast<uid_t>(error.detail)) + ", not to " +
           UserNameOf(::geteuid()) + "; " + std::string(outcome);
}

}  // namespace

std::string DescribeError(const StreamError& error) {
    if (error.ok()) return "ok";
    // Without a path, an ownership refusal still gets the status number appended.
    if (error.status == StreamStatus::kNotOwnedByReader)
        return DescribeOwnerRefusal(error) + " (status " +
               std::to_string(static_cast<int>(error.status)) + ")";
    std::string text(DescribeStatus(error.status));
    // Here `detail` is the file's mode; zero means unknown, so no kind is named.
    if (error.status == StreamStatus::kNotRegularFile && error.detail != 0)
        text += " (" + std::string(FileKindName(static_cast<mode_t>(error.detail))) + ")";
    text += " (status " + std::to_string(static_cast<int>(error.status)) + ")";
    switch (error.status) {
        case StreamStatus::kSaveInProgress:
            // A non-positive `detail` names no process.
            if (error.detail > 0) text += ": process " + std::to_string(error.detail);
            return text;
        case StreamStatus::kSaveOnOtherHost:
            return text;
        case StreamStatus::kOsError:
        case StreamStatus::kOpenFailed:
        case StreamStatus::kSaveUnfinished:
            // For these statuses `detail` is a system error number, shown through strerror.
            if (error.detail != 0) text += std::string(": ") + std::strerror(error.detail);
            // The stream is at its start when the system refuses; no offset.
            return text;
        case StreamStatus::kUnregisteredRead:
            // Falls through to the offset, telling where the unknown type was met.
            text += ": type " + std::to_string(error.detail);
            break;
        default:
            break;
    }
    // The offset appears only where the stream recorded one.
    if (error.offset) text += " at byte " + std::to_string(*error.offset);
    return text;
}

std::string DescribeMissingDateMask(const std::string& path) {
    return path + ": holds no date format; read as \"" + std::string(kDefaultDateMask) + "\"";
}

std::string DescribeFileProblem(const std::string& path, const StreamError& error) {
    // Given a path, these four statuses get their own sentences instead of the status text.
    if (error.status == StreamStatus::kNotRegularFile)
        return DescribeNotRegular(path, static_cast<mode_t>(error.detail));
    if (error.status == StreamStatus::kNotOwnedByReader)
        return path + " " + DescribeOwnerRefusal(error);
    if (error.status == StreamStatus::kNoReader) return "no program is reading " + path;
    if (error.status == StreamStatus::kForeignOutput)
        return path + " " + DescribeOwnerRefusal(error, "nothing was written");
    return path + ": " + DescribeError(error);
}

std::vector<std::string> DescribeLoadProblems(const LoadReport& report) {
    std::vector<std::string> lines;
    for (const auto& file : report.files)
        if (!file.ok()) lines.push_back(DescribeFileProblem(file.path, file.error));
    // A missing date format is reported once, against the first file; the check guards an empty
    // file list.
    if (report.date_mask_missing && !report.files.empty())
        lines.push_back(DescribeMissingDateMask(report.files.front().path));
    return lines;
}

namespace {

Message ErrorBoxWithLines(int code, const std::vector<std::string>& lines) {
    Message m = ApplicationErrorMessage(code);
    for (const auto& line : lines) m.text += "\n" + line;
    return m;
}

}  // namespace

Message LoadErrorMessage(const LoadReport& report) {
    return ErrorBoxWithLines(kErrorLoadingFile, DescribeLoadProblems(report));
}

Message SaveErrorMessage(const SaveOutcome& outcome) {
    std::vector<std::string> lines;
    // An ok outcome yields the bare error text with no lines under it.
    if (!outcome.ok()) lines.push_back(DescribeFileProblem(outcome.failed_path, outcome.error));
    return ErrorBoxWithLines(kErrorSavingFile, lines);
}

Message ReadErrorMessage(const std::string& path, const StreamError& error) {
    return ErrorBoxWithLines(kErrorLoadingFile, {DescribeFileProblem(path, error)});
}

std::string LinesKeptNote(const SaveOutcome& outcome) {
    // Empty when no lines were kept, so the history message ends at the file problem.
    if (outcome.lines_kept_in.empty()) return {};
    return "; its lines wait in " + outcome.lines_kept_in +
           " and are added when the data set is next read";
}

Message HistoryErrorMessage(const SaveOutcome& outcome) {
    // Names the history file that could not be appended to, then where its lines wait, if
    // anywhere.
    return {.text = std::string(kHistoryNotWritten) + "\n" +
                    DescribeFileProblem(outcome.append_path, outcome.append_error) +
                    LinesKeptNote(outcome),
            .caption = "Error",
            .icon = MessageIcon::kExclamation};
}

}  // namespace zore
