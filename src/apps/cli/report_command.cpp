// The report subcommand: writes the report text of one listing exactly as
// the programs print or file it (Windows-1252, CR LF), to standard output or
// to a file.
//
//   zore-cli report KIND --area AREA [--today YYYY-MM-DD] [--output FILE] PATH
//       KIND: inventory, maintenance, repairs or todo
//   zore-cli report todo (--area AREA | --all-areas) [--days N] [--today YYYY-MM-DD]
//       [--output FILE] PATH
//   zore-cli report spares [--equipment NAME] [--today YYYY-MM-DD] [--output FILE] PATH
//   zore-cli report downtime --area AREA [--from YYYY-MM-DD] [--to YYYY-MM-DD]
//                            [--output FILE] PATH
//       CSV in UTF-8 with CR LF line ends, one line per item of the area
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/load_set.h"
#include "cli/output.h"
#include "cli/plan_reports.h"
#include "cli/report_checks.h"
#include "common/text/cp1252.h"
#include "common/text/dates.h"
#include "maintenance/downtime.h"
#include "maintenance/jobs_done.h"
#include "maintenance/listings.h"
#include "maintenance/strings.h"
#include "spare_parts/listings.h"
#include "spare_parts/strings.h"

namespace zore::cli {

namespace {

struct ReportOptions {
    std::string kind;
    std::optional<std::string> area;
    bool all_areas = false;
    std::optional<std::string> days;
    std::optional<std::string> equipment;
    std::optional<std::string> today;
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::optional<std::string> weeks;
    std::optional<std::string> format;
    std::optional<std::string> output;
    std::string path;
};

// The options checked and read, as the report of a kind takes them.
struct ReportRequest {
    std::string area;                      // Windows-1252
    std::optional<std::string> equipment;  // Windows-1252
    int days_ahead = maint::kDefaultDaysAhead;
    maint::DayRange range;
    bool all_areas = false;
    int weeks = maint::kDefaultForecastWeeks;
    TextOrCsv format = TextOrCsv::kText;
};

// --- Arguments -----------------------------------------------------------------

int ParseDays(const std::string& text) {
    const std::optional<int> days = maint::ReadDaysAhead(text);
    if (!days)
        UsageError("--days: \"" + text + "\" is not a whole number of days from " +
                   std::to_string(maint::kMinDaysAhead) + " to " +
                   std::to_string(maint::kMaxDaysAhead));
    return *days;
}

// --- Output ---------------------------------------------------------------------------

int Fail(Io& io, std::string_view message) {
    io.err << "zore-cli: " << message << '\n';
    return 1;
}

// The listing's text goes out even from a set that did not read cleanly;
// the exit status then says so.
int WriteListing(const std::string& text, const LoadReport& report, const ReportOptions& options,
                 Io& io) {
    if (int status = WriteOutput(text, options.output, io); status != 0) return status;
    return report.ok() ? 0 : 1;
}

// The same for a listing handed on as it is made.
int WriteListing(const ByteWriter& write, const LoadReport& report, const ReportOptions& options,
                 Io& io) {
    if (int status = WriteOutput(options.output, io, write); status != 0) return status;
    return report.ok() ? 0 : 1;
}

// Why there is nothing to list: the file that would hold it is missing,
// could not be read, or holds nothing.
std::string NothingToList(std::string_view what, const std::string& path,
                          const FileReadResult* file) {
    std::string reason = !file         ? " does not exist"
                         : !file->ok() ? " could not be read"
                                       : " holds none";
    return "no " + std::string(what) + " to list: " + path + reason;
}

// --- Areas -------------------------------------------------------------------------

// The edits (a byte put in, taken out or changed) that make `a` into `b`.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// How many area names a refusal names at most.
constexpr std::size_t kAreasShown = 10;

// The areas near `wanted`: those with the same letters in another case
// first, then those a few edits away (one for every three letters, at
// least two), nearest first, equally near ones in listing order.
std::vector<std::string> NearAreas(const std::vector<std::string>& areas, std::string_view wanted) {
    const std::string lower = LowerCase(wanted);
    const std::size_t near = std::max<std::size_t>(2, lower.size() / 3);
    const auto distance = [&lower](const std::string& area) {
        const std::string other = LowerCase(area);
        return other == lower ? 0 : 1 + EditDistance(lower, other);
    };
    std::vector<std::string> nearest;
    std::copy_if(areas.begin(), areas.end(), std::back_inserter(nearest),
                 [&](const std::string& area) { return distance(area) <= near + 1; });
    std::stable_sort(
        nearest.begin(), nearest.end(),
        [&](const std::string& a, const std::string& b) { return distance(a) < distance(b); });
    return nearest;
}

// `text` and the quoted names, at most kAreasShown of them.
std::string WithNames(std::string text, const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size() && i < kAreasShown; ++i)
        text += (i == 0 ? "\"" : ", \"") + Cp1252ToUtf8(names[i]) + "\"";
    return text;
}

bool AreaKnown(const maint::DataSet& data, std::string_view area) {
    return data.areas().names.Contains(area) ||
           std::any_of(data.inventory().begin(), data.inventory().end(),
                       [&](const InventoryCard& card) { return card.area == area; });
}

}  // namespace

std::optional<int> RefuseUnknownArea(const maint::DataSet& data, const std::string& area, Io& io) {
    if (AreaKnown(data, area)) return std::nullopt;
    std::string text = "no area \"" + Cp1252ToUtf8(area) + "\" in the area list or on any card";
    const std::vector<std::string> areas = maint::AreasInListingOrder(data);
    const std::vector<std::string> near = NearAreas(areas, area);
    if (!near.empty())
        text = WithNames(text + "; the nearest: ", near);
    else if (!areas.empty())
        text = WithNames(text + "; the areas are: ", areas);
    else
        text += "; the data set has no areas";
    return Fail(io, text);
}

namespace {

// --- The listings --------------------------------------------------------------------

// Why a listing of the data set cannot be made; nullopt when it can.
std::optional<int> RefuseWithoutCards(const LoadedSet& set, Io& io) {
    if (set.maintenance.card_set_count() != 0) return std::nullopt;
    // The .zo2 holds the inventory cards.
    const FileReadResult& cards = set.maintenance_report.files[1];
    return Fail(io, NothingToList("inventory cards", cards.path, &cards));
}

int MaintenanceReport(maint::ListingKind kind, const ReportRequest& request, const LoadedSet& set,
                      const ReportOptions& options, Io& io) {
    const std::string& area = request.area;
    WarnAboutLoad(set.maintenance_report, io.err);
    if (std::optional<int> refused = RefuseWithoutCards(set, io)) return *refused;
    if (std::optional<int> refused = RefuseUnknownArea(set.maintenance, area, io)) return *refused;
    maint::ListingModel model(set.maintenance);
    if (!model.HasArea(area))
        return Fail(io, MessageFromTable(maint::kStrings, maint::kNoDataInArea).text);
    return WriteListing(
        maint::ReportText(model, maint::FlagsOf(kind), area, Today(), request.days_ahead),
        set.maintenance_report, options, io);
}

// The listing of one kind of the maintenance program.
template <maint::ListingKind kind>
int ListingReport(const ReportRequest& request, const LoadedSet& set, const ReportOptions& options,
                  Io& io) {
    return MaintenanceReport(kind, request, set, options, io);
}

// The jobs to do of every area with one; nothing at all when none has.
int AllAreasReport(int days_ahead, const LoadedSet& set, const ReportOptions& options, Io& io) {
    WarnAboutLoad(set.maintenance_report, io.err);
    if (std::optional<int> refused = RefuseWithoutCards(set, io)) return *refused;
    const DayNumber today = Today();
    return WriteListing(
        [&](ByteSink& sink) { maint::WriteAllAreasToDo(set.maintenance, today, days_ahead, sink); },
        set.maintenance_report, options, io);
}

int ToDoReport(const ReportRequest& request, const LoadedSet& set, const ReportOptions& options,
               Io& io) {
    if (request.all_areas) return AllAreasReport(request.days_ahead, set, options, io);
    return MaintenanceReport(maint::ListingKind::kToDo, request, set, options, io);
}

int SparesReport(const ReportRequest& request, const LoadedSet& set, const ReportOptions& options,
                 Io& io) {
    const std::optional<std::string>& equipment = request.equipment;
    WarnAboutLoad(set.spare_report, io.err);
    const spare::DataSet& data = set.spare_parts;
    if (data.spare_parts().empty())
        return Fail(io, NothingToList("spare parts", spare::DataSet::SparePartPath(options.path),
                                      set.spare_file()));
    spare::ListingModel model(data);
    spare::ListingKind kind = spare::ListingKind::kAllSpareParts;
    spare::ListingParameters parameters;
    if (equipment) {
        // The item chosen by name is the first inventory card whose item
        // contains the name, as in the program's choice of an item.
        const std::ptrdiff_t found = data.FindInventoryByItem(*equipment);
        if (found < 0)
            return Fail(io,
                        "no inventory card's item contains \"" + options.equipment.value() + "\"");
        const InventoryCard& item = data.inventory()[static_cast<std::size_t>(found)];
        kind = spare::ListingKind::kSparesOfEquipment;
        parameters.equipment_code = item.inventory_code;
        parameters.heading_name = item.item;
    }
    return WriteListing(spare::ReportText(model, spare::FlagsOf(kind), parameters, Today()),
                        set.spare_report, options, io);
}

// --- Downtime figures -----------------------------------------------------------

// The repairs left out and the hours counted as 0, each on a line of its own.
void WarnAboutRepairs(const maint::DataSet& data, const maint::DowntimeFigures& figures,
                      std::ostream& err) {
    for (const maint::DowntimeNotice& notice : figures.notices)
        err << "zore-cli: " << Cp1252ToUtf8(data.inventory()[notice.card].item) << ", repair "
            << notice.row + 1 << ": " << Cp1252ToUtf8(maint::NoticeText(notice, data.date_mask()))
            << '\n';
}

int DowntimeReport(const ReportRequest& request, const LoadedSet& set, const ReportOptions& options,
                   Io& io) {
    WarnAboutLoad(set.maintenance_report, io.err);
    const maint::DataSet& data = set.maintenance;
    if (std::optional<int> refused = RefuseUnknownArea(data, request.area, io)) return *refused;
    maint::ListingModel model(data);
    const maint::DowntimeFigures figures = maint::Downtime(model, request.area, request.range);
    WarnAboutRepairs(data, figures, io.err);
    return WriteListing(maint::DowntimeCsv(data, figures), set.maintenance_report, options, io);
}

maint::DayRange DowntimeRange(const ReportOptions& options) {
    maint::DayRange range;
    if (options.from) range.from = ParseIsoDate(*options.from, "--from");
    if (options.to) range.to = ParseIsoDate(*options.to, "--to");
    if (range.from && range.to && *range.from > *range.to)
        UsageError("--from " + *options.from + " lies after --to " + *options.to);
    return range;
}

// --- Planning -------------------------------------------------------------------------

PlanOutput PlanOf(const ReportRequest& request, const ReportOptions& options) {
    PlanOutput plan;
    if (!request.all_areas) plan.area = request.area;
    plan.format = request.format;
    plan.output = options.output;
    return plan;
}

int ForecastRun(const ReportRequest& request, const LoadedSet& set, const ReportOptions& options,
                Io& io) {
    return ForecastReport(set, PlanOf(request, options), request.weeks, io);
}

int ReliabilityRun(const ReportRequest& request, const LoadedSet& set, const ReportOptions& options,
                   Io& io) {
    return ReliabilityReport(set, PlanOf(request, options), request.range, io);
}

// --- The kinds -------------------------------------------------------------------------

using ReportRunner = int (*)(const ReportRequest& request, const LoadedSet& set,
                             const ReportOptions& options, Io& io);

// A kind of report: its name on the command line, what writes it, and the
// options it takes beyond --output.
struct ReportKind {
    std::string_view name;
    ReportRunner run;
    bool by_area = false;       // needs --area, and takes no --equipment
    bool looks_ahead = false;   // takes --days
    bool all_areas = false;     // takes --all-areas for --area
    bool by_period = false;     // takes --from and --to
    bool fixed_period = false;  // takes no --today: it counts --from to --to
    bool by_week = false;       // takes --weeks
    bool formats = false;       // takes --format text|csv
};

// In the order the help and the refusal of an unknown kind name them.
constexpr ReportKind kReportKinds[] = {
    {.name = maint::InfoOf(maint::ListingKind::kInventory).cli_name,
     .run = ListingReport<maint::ListingKind::kInventory>,
     .by_area = true},
    {.name = maint::InfoOf(maint::ListingKind::kMaintenance).cli_name,
     .run = ListingReport<maint::ListingKind::kMaintenance>,
     .by_area = true},
    {.name = maint::InfoOf(maint::ListingKind::kRepairs).cli_name,
     .run = ListingReport<maint::ListingKind::kRepairs>,
     .by_area = true},
    {.name = maint::InfoOf(maint::ListingKind::kToDo).cli_name,
     .run = ToDoReport,
     .by_area = true,
     .looks_ahead = true,
     .all_areas = true},
    {.name = spare::InfoOf(spare::ListingKind::kAllSpareParts).cli_name, .run = SparesReport},
    {.name = "downtime",
     .run = DowntimeReport,
     .by_area = true,
     .by_period = true,
     .fixed_period = true},
    {.name = "forecast",
     .run = ForecastRun,
     .by_area = true,
     .all_areas = true,
     .by_week = true,
     .formats = true},
    {.name = "reliability",
     .run = ReliabilityRun,
     .by_area = true,
     .all_areas = true,
     .by_period = true,
     .formats = true},
};

const ReportKind* FindReportKind(std::string_view name) {
    for (const ReportKind& kind : kReportKinds)
        if (kind.name == name) return &kind;
    return nullptr;
}

// The kinds' names, separated by commas and the last one by `last`.
std::string ReportKindNames(std::string_view last) {
    std::string names;
    for (const ReportKind& kind : kReportKinds) {
        if (!names.empty()) names += &kind == std::end(kReportKinds) - 1 ? last : ", ";
        names += kind.name;
    }
    return names;
}

// "the todo, forecast and reliability reports": the kinds with `flag`.
std::string KindsWith(bool ReportKind::*flag) {
    std::vector<std::string_view> names;
    for (const ReportKind& kind : kReportKinds)
        if (kind.*flag) names.push_back(kind.name);
    std::string text = "the ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text + (names.size() == 1 ? " report" : " reports");
}

// The options that `kind` does not take are refused, and those it needs
// asked for; the first one amiss in the order below is said.
void CheckOptionsOf(const ReportKind* kind, const ReportOptions& options) {
    if (!(kind && kind->by_period) && (options.from || options.to))
        UsageError("--from and --to belong to " + KindsWith(&ReportKind::by_period));
    if (!kind) UsageError("KIND: \"" + options.kind + "\" is none of " + ReportKindNames(", "));
    if (kind->by_area && options.equipment) UsageError("--equipment belongs to the spares listing");
    if (!kind->by_area && options.area) UsageError("--area belongs to the maintenance listings");
    if (kind->fixed_period && options.today)
        UsageError("--today does not belong to the downtime report: it counts --from to --to");
    if (!kind->all_areas && options.all_areas)
        UsageError("--all-areas belongs to " + KindsWith(&ReportKind::all_areas));
    if (!kind->by_week && options.weeks)
        UsageError("--weeks belongs to " + KindsWith(&ReportKind::by_week));
    if (!kind->formats && options.format)
        UsageError("--format belongs to " + KindsWith(&ReportKind::formats));
    if (!kind->looks_ahead && options.days) UsageError("--days belongs to the todo listing");
    if (options.all_areas && options.area) UsageError("--area and --all-areas exclude each other");
    if (kind->by_area && !options.all_areas && (!options.area || options.area->empty()))
        UsageError("the " + options.kind + " listing needs --area AREA" +
                   (kind->all_areas ? " or --all-areas" : ""));
}

int RunReport(const ReportOptions& options, Io& io) {
    const ReportKind* kind = FindReportKind(options.kind);
    CheckOptionsOf(kind, options);
    ReportRequest request;
    if (options.days) request.days_ahead = ParseDays(*options.days);
    request.range = DowntimeRange(options);
    request.all_areas = options.all_areas;
    if (options.weeks) request.weeks = ParseWeeks(*options.weeks);
    if (options.format) request.format = ParseTextOrCsv(*options.format);

    std::optional<ScopedToday> today;
    if (options.today) today.emplace(ParseIsoDate(*options.today));
    if (options.area) request.area = ToDataText(*options.area, "--area");
    if (options.equipment) request.equipment = ToDataText(*options.equipment, "--equipment");

    if (auto clash = FindOutputClash(options.output, io, options.path))
        return RefuseClash(*clash, io);

    auto set = std::make_unique<LoadedSet>();
    LoadSet(options.path, *set);
    return kind->run(request, *set, options, io);
}

}  // namespace

int ReadDaysOption(const std::string& text) {
    return ParseDays(text);
}

std::optional<int> RefuseAreaNotInSet(const maint::DataSet& data, const std::string& area, Io& io) {
    return RefuseUnknownArea(data, area, io);
}

std::optional<int> RefuseSetWithoutCards(const LoadedSet& set, Io& io) {
    return RefuseWithoutCards(set, io);
}

void RegisterReport(CLI::App& root, Io& io) {
    auto options = std::make_shared<ReportOptions>();
    CLI::App* report = root.add_subcommand(
        "report", "Write the report text of a listing, as the programs print or file it");
    report->add_option("KIND", options->kind, ReportKindNames(" or "))->required();
    report->add_option("PATH", options->path, "The data set's .zo1 file")->required();
    report->add_option("--area", options->area, "The inventory area to list (maintenance listings)")
        ->type_name("AREA");
    report->add_flag("--all-areas", options->all_areas,
                     "List every area (todo, forecast and reliability)");
    report
        ->add_option("--days", options->days,
                     "How many days ahead the jobs to do look, 0 to 3650 (default: 3)")
        ->type_name("N");
    report
        ->add_option("--equipment", options->equipment,
                     "List the spare parts of the first equipment item whose name contains NAME")
        ->type_name("NAME");
    report->add_option("--today", options->today, "The day to list for (default: the system date)")
        ->type_name("YYYY-MM-DD");
    report
        ->add_option(
            "--from", options->from,
            "Downtime and reliability: count the repairs from this day on (downtime: all;\n"
            "reliability: the last 12 months up to --today)")
        ->type_name("YYYY-MM-DD");
    report
        ->add_option("--to", options->to,
                     "Downtime and reliability: count the repairs up to this day (downtime: all;\n"
                     "reliability: --today)")
        ->type_name("YYYY-MM-DD");
    report
        ->add_option("--weeks", options->weeks,
                     "Forecast: how many weeks ahead, 1 to 520 (default: 13)")
        ->type_name("N");
    report
        ->add_option("--format", options->format,
                     "Forecast and reliability: text (default) or csv (UTF-8)")
        ->type_name("text|csv");
    report
        ->add_option("--output", options->output,
                     "Write the text to FILE instead of standard output (\"-\": standard output)")
        ->type_name("FILE");
    report->footer(
        "forecast: every maintenance row with an action and a next date that reads, on its next\n"
        "date and every interval (days, 1 or more) after it, up to today + 7 x weeks - 1; an\n"
        "overdue job on today (marked overdue), then every interval from today; a row without a\n"
        "readable interval once. Text per ISO week; CSV one line per occurrence.\n"
        "reliability, per item over the period (days D, both ends counted), from the rows its\n"
        "repair card holds (its last five): repairs R, down hours H, MTTR = H / R hours,\n"
        "MTBF = (D - H / 24) / R days (from 2 repairs on), availability = 1 - H / (24 x D);\n"
        "every repair counts as a failure. An area's total counts D x its items. Repair dates\n"
        "that do not read are named on stderr and in the text, and are not counted.");
    report->callback([options, &io] { Guarded(io, [&] { return RunReport(*options, io); }); });
}

}  // namespace zore::cli
