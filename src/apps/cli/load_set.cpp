#include "cli/load_set.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <ostream>
#include <utility>
#include <vector>

#include "common/files/set_reading.h"
#include "common/records/shared_records.h"
#include "common/text/cp1252.h"
#include "maintenance/records.h"
#include "maintenance/sheet_register.h"
#include "spare_parts/records.h"

namespace zore::cli {

namespace {

void AddFileProblem(const FileReadResult& file, std::vector<std::string>& lines) {
    if (!file.ok()) lines.push_back(DescribeFileProblem(file.path, file.error));
}

void AddDateMaskProblem(const LoadReport& report, std::vector<std::string>& lines) {
    if (report.date_mask_missing && !report.files.empty())
        lines.push_back(DescribeMissingDateMask(report.files[0].path));
}

// The programs' first line of a failed load, then one line per problem.
void PrintLoadProblems(const std::vector<std::string>& lines, std::ostream& err) {
    if (lines.empty()) return;
    err << "zore-cli: Error loading file.\n";
    for (const std::string& line : lines) err << "zore-cli: " << line << '\n';
}

}  // namespace

bool LoadedSet::ListedInMaintenance(const FileReadResult& file) const {
    return std::any_of(maintenance_report.files.begin(), maintenance_report.files.end(),
                       [&](const FileReadResult& f) { return f.path == file.path; });
}

const FileReadResult* LoadedSet::spare_file() const {
    // The spare-parts load reports the .zo1 and .zo2 first; a history that
    // is no file comes last.
    constexpr std::size_t kSpareFileIndex = 2;
    if (spare_report.files.size() <= kSpareFileIndex) return nullptr;
    const FileReadResult& file = spare_report.files[kSpareFileIndex];
    return EqualIgnoringCase(std::filesystem::path(file.path).extension().string(), ".sps")
               ? &file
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

SaveOutcome WriteSetAs(LoadedSet& set, const std::string& new_path, const std::string& history,
                       const SaveHooks& hooks) {
    std::vector<FileToWrite> more;
    if (set.spare_file()) {
        OutStream status(spare::SparePartTypes());
        const std::string sps = spare::DataSet::SparePartPath(new_path);
        more.push_back({sps, set.spare_parts.EncodeSparePartFile(&status)});
        if (!status.ok()) {
            SaveOutcome failed;
            failed.error = status.error();
            failed.failed_path = sps;
            return failed;
        }
    }
    // The register of the job sheets goes along where the new name has none,
    // so that sheets printed before are still entered under the new name.
    if (auto failed = CopyAlong(set.maintenance.data_set_path(), new_path,
                                maint::kSheetRegisterExtension, false, more))
        return *failed;
    set.maintenance.set_data_set_path(new_path);
    set.spare_parts.set_data_set_path(new_path);
    return set.maintenance.WriteWith(std::move(more), hooks, history);
}

void WarnAboutLoad(const LoadReport& report, std::ostream& err) {
    std::vector<std::string> lines;
    for (const auto& file : report.files) AddFileProblem(file, lines);
    AddDateMaskProblem(report, lines);
    PrintLoadProblems(lines, err);
}

void WarnAboutLoadProblems(const LoadedSet& set, std::ostream& err) {
    std::vector<std::string> lines;
    for (const auto& file : set.maintenance_report.files) AddFileProblem(file, lines);
    if (const FileReadResult* sps = set.spare_file(); sps && !set.ListedInMaintenance(*sps))
        AddFileProblem(*sps, lines);
    AddDateMaskProblem(set.maintenance_report, lines);
    PrintLoadProblems(lines, err);
}

}  // namespace zore::cli
