#include "cli/load_set.h"

#include <cstring>
#include <ostream>

#include "common/shared_records.h"

namespace zore::cli {

void LoadSet(const std::string& path, LoadedSet& set) {
    set.maintenance_report = set.maintenance.Load(path);
    // The spare-parts load also reads the .zo1 and .zo2; those were judged
    // above with the maintenance program's own table, so only the .sps counts.
    LoadReport spare_report = set.spare_parts.Load(path);
    const std::string sps = spare::DataSet::SparePartPath(path);
    set.spare_file.reset();
    for (const auto& file : spare_report.files)
        if (file.path == sps) set.spare_file = file;
}

std::string DescribeError(const StreamError& error) {
    if (error.ok()) return "ok";
    std::string text(DescribeStatus(error.status));
    text += " (status " + std::to_string(static_cast<int>(error.status)) + ")";
    switch (error.status) {
        case StreamStatus::kOsError:
        case StreamStatus::kOpenFailed:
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

void WarnAboutLoadProblems(const LoadedSet& set, std::ostream& err) {
    auto warn = [&](const FileReadResult& file) {
        if (!file.ok())
            err << "zore-cli: warning: " << file.path << ": " << DescribeError(file.error) << '\n';
    };
    for (const auto& file : set.maintenance_report.files) warn(file);
    if (set.spare_file) warn(*set.spare_file);
    if (set.maintenance_report.date_mask_missing && !set.maintenance_report.files.empty())
        err << "zore-cli: warning: "
            << DescribeMissingDateMask(set.maintenance_report.files[0].path) << '\n';
}

}  // namespace zore::cli
