/*
 * Turns a stream error into one line of text: the status in words and its number, then a detail
 * whose meaning depends on the status, and the byte offset where one applies.
 */
#include "common/file_errors.h"

#include <cstring>

#include "common/shared_records.h"

namespace zore {

std::string DescribeError(const StreamError& error) {
    if (error.ok()) return "ok";
    std::string text(DescribeStatus(error.status));
    text += " (status " + std::to_string(static_cast<int>(error.status)) + ")";
    // The detail is a process id, an errno value or a type number, depending on the status.
    // Statuses that return inside the switch never show an offset.
    switch (error.status) {
        case StreamStatus::kSaveInProgress:
            if (error.detail > 0) text += ": process " + std::to_string(error.detail);
            return text;
        case StreamStatus::kSaveOnOtherHost:
            return text;
        case StreamStatus::kOsError:
        case StreamStatus::kOpenFailed:
        case StreamStatus::kSaveUnfinished:
            if (error.detail != 0) text += std::string(": ") + std::strerror(error.detail);
            // The stream is at its start when the system refuses; no offset.
            return text;
        case StreamStatus::kUnregisteredRead:
            text += ": type " + std::to_string(error.detail);
            break;
        default:
            break;
    }
    if (error.offset) text += " at byte " + std::to_string(*error.offset);
    return text;
}

std::string DescribeMissingDateMask(const std::string& path) {
    return path + ": holds no date format; read as \"" + std::string(kDefaultDateMask) + "\"";
}

}  // namespace zore
