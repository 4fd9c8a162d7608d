// Loading a data set for the subcommands: every file of the set read once,
// the maintenance files into the maintenance data set, the .sps with the
// same areas and inventory cards into the spare-parts data set, and the
// warnings about what did not read cleanly.
#pragma once

#include <iosfwd>
#include <string>

#include "common/files/load_report.h"
#include "common/program/file_errors.h"
#include "maintenance/data_set.h"
#include "spare_parts/data_set.h"

namespace zore::cli {

struct LoadedSet {
    maint::DataSet maintenance;
    spare::DataSet spare_parts;
    LoadReport maintenance_report;
    // The .zo1 and .zo2 as the maintenance report has them, then the .sps
    // when the set has one.
    LoadReport spare_report;

    // The .sps file's result; nothing when the set has none.
    const FileReadResult* spare_file() const;
    // Whether the maintenance report names `file` too (a .sps that is no
    // file is an error of both).
    bool ListedInMaintenance(const FileReadResult& file) const;
    bool ok() const {
        const FileReadResult* sps = spare_file();
        return maintenance_report.ok() && (!sps || sps->ok());
    }
};

// Reads every file of the set named by `path` (its .zo1) once; a failing
// file does not stop the others.
void LoadSet(const std::string& path, LoadedSet& set);

// Writes `set` as the set whose .zo1 is `new_path`, every file in one save:
// the four maintenance files, the .sps when the set has one, and
// `history` (the history of the set read) as the new set's history, or
// after the history it has already.
SaveOutcome WriteSetAs(LoadedSet& set, const std::string& new_path, const std::string& history,
                       const SaveHooks& hooks = {});

// When a file of `report` did not read cleanly: "Error loading file." on
// `err`, then one line per such file with its problem, then one for a
// missing date format.
void WarnAboutLoad(const LoadReport& report, std::ostream& err);

// The same for the whole set: the maintenance files, then the .sps.
void WarnAboutLoadProblems(const LoadedSet& set, std::ostream& err);

}  // namespace zore::cli
