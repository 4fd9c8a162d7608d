// Loading a data set for the subcommands: the maintenance files through the
// maintenance data set, the .sps through the spare-parts data set, and the
// words for what went wrong in a file.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "common/load_report.h"
#include "common/stream.h"
#include "maintenance/data_set.h"
#include "spare_parts/data_set.h"

namespace zore::cli {

struct LoadedSet {
    maint::DataSet maintenance;
    spare::DataSet spare_parts;
    LoadReport maintenance_report;
    // The .sps file's result, when the set has one.
    std::optional<FileReadResult> spare_file;

    bool ok() const { return maintenance_report.ok() && (!spare_file || spare_file->ok()); }
};

// Reads every file of the set named by `path` (its .zo1); a failing file
// does not stop the others.
void LoadSet(const std::string& path, LoadedSet& set);

// "ok", or the status in words with its number, the system's error text or
// the type number where they apply, and the byte offset where known.
std::string DescribeError(const StreamError& error);

// The line written when a .zo1 holds no date format.
std::string DescribeMissingDateMask(const std::string& path);

// One warning line on `err` per file that did not read cleanly.
void WarnAboutLoadProblems(const LoadedSet& set, std::ostream& err);

}  // namespace zore::cli
