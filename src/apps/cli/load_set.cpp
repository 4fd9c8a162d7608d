#include "cli/load_set.h"

#include <cstddef>
#include <ostream>
#include <utility>

#include "common/set_reading.h"
#include "common/shared_records.h"
#include "maintenance/records.h"

namespace zore::cli {

namespace {

void WarnAboutFile(const FileReadResult& file, std::ostream& err) {
    if (!file.ok())
        err << "zore-cli: warning: " << file.path << ": " << DescribeError(file.error) << '\n';
}

void WarnAboutDateMask(const LoadReport& report, std::ostream& err) {
    if (report.date_mask_missing && !report.files.empty())
        err << "zore-cli: warning: " << DescribeMissingDateMask(report.files[0].path) << '\n';
}

}  // namespace

const FileReadResult* LoadedSet::spare_file() const {
    // The spare-parts load reports the .zo1 and .zo2 first.
    constexpr std::size_t kSpareFileIndex = 2;
    return spare_report.files.size() > kSpareFileIndex ? &spare_report.files[kSpareFileIndex]
                                                       : nullptr;
}

void LoadSet(const std::string& path, LoadedSet& set) {
    // Both programs number the area list and the inventory records alike, so
    // the .zo1 and .zo2 read once serve both data sets; each keeps as much of
    // the date format as its program does.
    SetReading reading(path);
    if (!reading.ok()) {
        set.maintenance_report = NotRead(reading);
        set.spare_report = NotRead(reading);
        return;
    }
    SharedFiles shared = ReadSharedFiles(path, maint::MaintenanceTypes(), &reading);
    SharedFiles for_spare_parts = shared;
    set.maintenance_report = set.maintenance.Load(path, std::move(shared), &reading);
    set.spare_report = set.spare_parts.Load(path, std::move(for_spare_parts), &reading);
}

void WarnAboutLoad(const LoadReport& report, std::ostream& err) {
    for (const auto& file : report.files) WarnAboutFile(file, err);
    WarnAboutDateMask(report, err);
}

void WarnAboutLoadProblems(const LoadedSet& set, std::ostream& err) {
    for (const auto& file : set.maintenance_report.files) WarnAboutFile(file, err);
    if (const FileReadResult* sps = set.spare_file()) WarnAboutFile(*sps, err);
    WarnAboutDateMask(set.maintenance_report, err);
}

}  // namespace zore::cli
