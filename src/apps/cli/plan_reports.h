// The planning outputs of zore-cli: the forecast of the work (`report
// forecast`), the reliability figures (`report reliability`) and the
// calendar of the jobs (`export calendar`), each for one area or all areas.
#pragma once

#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/load_set.h"
#include "maintenance/calendar.h"
#include "maintenance/downtime.h"

namespace zore::cli {

// An area that neither the area list nor any card has is named, with the
// areas the user may have meant; nullopt when the area is there.
std::optional<int> RefuseUnknownArea(const maint::DataSet& data, const std::string& area, Io& io);

enum class TextOrCsv { kText, kCsv };
// "text" or "csv"; a usage error naming --format otherwise.
TextOrCsv ParseTextOrCsv(const std::string& text);
// A number of weeks within the forecast's limits; a usage error naming
// --weeks otherwise.
int ParseWeeks(const std::string& text);

// What a planning output covers: one area (Windows-1252), or all areas.
struct PlanOutput {
    std::optional<std::string> area;
    TextOrCsv format = TextOrCsv::kText;
    std::optional<std::string> output;
};

// Each writes its output and returns the exit status: 1 also when the set
// did not read cleanly (what was read is still written).
int ForecastReport(const LoadedSet& set, const PlanOutput& plan, int weeks, Io& io);
int CalendarExport(const LoadedSet& set, const PlanOutput& plan, int weeks, maint::ExportTime time,
                   Io& io);
int ReliabilityReport(const LoadedSet& set, const PlanOutput& plan, maint::DayRange range, Io& io);

}  // namespace zore::cli
