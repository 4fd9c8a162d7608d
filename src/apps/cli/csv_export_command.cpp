// The card lists as CSV for spreadsheets and other systems:
//
//   zore-cli export KIND PATH [--output FILE] [--bom] [--stored-dates]
//                  [--separator SEP] [--sep-line] [--raw-text]
//       KIND: inventory, maintenance, repairs or spares
//   zore-cli export calendar PATH (--area AREA | --all-areas) [--weeks N]
//       [--today YYYY-MM-DD] [--now YYYY-MM-DDThh:mm:ssZ] [--output FILE.ics]
#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/load_set.h"
#include "cli/output.h"
#include "cli/plan_reports.h"
#include "common/exchange/csv_import.h"
#include "maintenance/card_csv.h"
#include "spare_parts/part_csv.h"

namespace zore::cli {

namespace {

// The maintenance files of a set, by their place in the load report.
enum SetFile : std::size_t { kZo1, kZo2, kZo3, kZo4 };

// The maintenance files a list comes from, by SetFile: the areas and
// inventory cards, and the card file of the rows; spare parts read the .sps
// too.
struct SetFilesRead {
    // By default a list reads .zo1 and .zo2; the kinds in kExportKinds add .zo3 or .zo4.
    bool zo1 = true;
    bool zo2 = true;
    bool zo3 = false;
    bool zo4 = false;

    // Indexed by SetFile; an index past kZo4 is false, so Reads(2) is false with the defaults and
    // Reads(7) always.
    bool Reads(std::size_t file) const {
        // Built in SetFile order, so index kZo3 finds zo3.
        const bool read[] = {zo1, zo2, zo3, zo4};
        return file < std::size(read) && read[file];
    }
};

struct ExportKindName {
    std::string_view name;
    ExportKind kind;
    SetFilesRead reads;
};
// Designated initializers keep the other defaults, so maintenance reads .zo1, .zo2 and .zo3. The
// reads of spares go unused, because ReportOfKind returns the spare report before looking at them.
constexpr ExportKindName kExportKinds[] = {
    {.name = "inventory", .kind = ExportKind::kInventory, .reads = {}},
    {.name = "maintenance", .kind = ExportKind::kMaintenance, .reads = {.zo3 = true}},
    {.name = "repairs", .kind = ExportKind::kRepairs, .reads = {.zo4 = true}},
    {.name = "spares", .kind = ExportKind::kSpares, .reads = {}},
};

// Filled by CLI11 during parse and read by the callback.
struct ExportOptions {
    std::string kind;
    std::string path;
    std::optional<std::string> output;
    bool bom = false;
    // Only checked against --stored-dates and rejected for the calendar; ISO dates are chosen
    // whenever --stored-dates is absent.
    bool iso_dates = false;  // the default; kept for the scripts that say it
    bool stored_dates = false;
    std::optional<std::string> separator;
    bool separator_line = false;
    bool raw_text = false;
    // The calendar's.
    std::optional<std::string> area;
    bool all_areas = false;
    std::optional<std::string> weeks;
    std::optional<std::string> today;
    std::optional<std::string> now;
    // KIND "calendar" sends the run down the calendar path; CalendarOptions is true when any
    // calendar-only option was given, so a CSV kind can reject it.
    bool Calendar() const { return kind == kCalendarKind; }
    bool CalendarOptions() const { return area || all_areas || weeks || today || now; }
    static constexpr std::string_view kCalendarKind = "calendar";
};

// The separator --separator names: the character itself, or "tab".
char ParseSeparator(const std::optional<std::string>& option) {
    // No option gives a comma; "tab" or a literal tab gives a tab; "," and ";" give themselves.
    // Anything else, such as "|" or ", ", is a usage error, which never returns.
    if (!option) return ',';
    if (*option == "tab" || *option == "\t") return '\t';
    if (*option == "," || *option == ";") return (*option)[0];
    UsageError("--separator: \"" + *option + "\" is not one of , ; tab");
}

// "calendar" is not in the table; RunExport handles it before calling this.
const ExportKindName& KindNamed(const std::string& name) {
    const auto* found = std::find_if(std::begin(kExportKinds), std::end(kExportKinds),
                                     [&name](const ExportKindName& k) { return k.name == name; });
    // An unknown name is a usage error, which never returns.
    if (found == std::end(kExportKinds))
        UsageError("KIND: \"" + name +
                   "\" is none of inventory, maintenance, repairs, spares, calendar");
    return *found;
}

// What loading found in the files the list comes from. A set that could not
// be read at all keeps its one line.
LoadReport ReportOfKind(const LoadedSet& set, const ExportKindName& kind) {
    // The spare report goes out whole, without filtering by file.
    if (kind.kind == ExportKind::kSpares) return set.spare_report;
    LoadReport report = set.maintenance_report;
    // A set that could not be read at all keeps its report as it is.
    if (report.not_read) return report;
    std::vector<FileReadResult> files;
    // For repairs this keeps entries 0, 1 and 3, and entry 2 only when its status is
    // kNotRegularFile.
    for (std::size_t i = 0; i < report.files.size(); ++i)
        // Something else than a file at a name of the set is an error for
        // every list.
        if (kind.reads.Reads(i) || report.files[i].error.status == StreamStatus::kNotRegularFile)
            files.push_back(report.files[i]);
    report.files = std::move(files);
    return report;
}

// Spare parts hold no dates.
ByteWriter ExportWriter(const LoadedSet& set, ExportKind kind, bool bom, ExportDates dates,
                        CsvStyle style) {
    // Both lambdas keep a reference to set, so the set must outlive the writer; RunExport holds it
    // until it returns.
    if (kind == ExportKind::kSpares)
        return [&set, bom, style](ByteSink& sink) {
            spare::ExportSparesCsv(set.spare_parts, bom, sink, style);
        };
    return [&set, kind, bom, dates, style](ByteSink& sink) {
        maint::ExportCsv(set.maintenance, kind, bom, sink, dates, style);
    };
}

// The jobs of the forecast as an iCalendar file.
int RunCalendarExport(const ExportOptions& options, Io& io) {
    // Of the CSV options only these two are refused here; the others are not passed on to the
    // calendar export.
    if (options.bom || options.iso_dates)
        UsageError("--bom and --iso-dates belong to the CSV exports");
    if (options.area && options.all_areas) UsageError("--area and --all-areas exclude each other");
    // An empty --area counts as missing, so --area "" alone is refused.
    if (!options.all_areas && (!options.area || options.area->empty()))
        UsageError("the calendar export needs --area AREA or --all-areas");
    PlanOutput plan;
    // The area goes to the data's Windows-1252; a character it cannot hold is a usage error.
    if (options.area) plan.area = ToDataText(*options.area, "--area");
    plan.output = options.output;
    const int weeks = options.weeks ? ParseWeeks(*options.weeks) : maint::kDefaultForecastWeeks;
    // The system clock is read first and replaced when --now parses.
    maint::ExportTime time = maint::ExportTimeNow();
    if (options.now) {
        const std::optional<maint::ExportTime> given = maint::ParseExportTime(*options.now);
        if (!given)
            UsageError("--now: \"" + *options.now +
                       "\" is not a moment written YYYY-MM-DDThh:mm:ssZ (UTC)");
        time = *given;
    }
    // The ScopedToday stays alive until the function returns, through load and export; none is
    // made without --today.
    std::optional<ScopedToday> today;
    if (options.today) today.emplace(ParseIsoDate(*options.today));
    // Every usage error above is raised before this clash check, and the check comes before any
    // file of the set is read.
    if (auto clash = FindOutputClash(options.output, io, options.path))
        return RefuseClash(*clash, io);
    auto set = std::make_unique<LoadedSet>();
    LoadSet(options.path, *set);
    return CalendarExport(*set, plan, weeks, time, io);
}

// The list goes out even from a set that did not read cleanly; the exit
// status then says so.
int RunExport(const ExportOptions& options, Io& io) {
    if (options.Calendar()) return RunCalendarExport(options, io);
    // For a CSV kind, any calendar option is a usage error rather than being ignored.
    if (options.CalendarOptions())
        UsageError("--area, --all-areas, --weeks, --today and --now belong to the calendar export");
    const ExportKindName& kind = KindNamed(options.kind);
    // Both flags together are refused even though --iso-dates only restates the default.
    if (options.iso_dates && options.stored_dates)
        UsageError("--iso-dates and --stored-dates: choose one");
    // Formula guarding is on unless --raw-text is given.
    const CsvStyle style{.separator = ParseSeparator(options.separator),
                         .guard_formulas = !options.raw_text,
                         .separator_line = options.separator_line};
    if (auto clash = FindOutputClash(options.output, io, options.path))
        return RefuseClash(*clash, io);
    auto set = std::make_unique<LoadedSet>();
    LoadSet(options.path, *set);
    const LoadReport report = ReportOfKind(*set, kind);
    // Only the files this kind reads are named, so a damaged .zo4 goes unmentioned for an
    // inventory list unless it is no regular file.
    WarnAboutLoad(report, io.err);
    // A failed write returns its own status before the load status is looked at.
    if (int status = WriteOutput(
            options.output, io,
            ExportWriter(*set, kind.kind, options.bom,
                         options.stored_dates ? ExportDates::kAsStored : ExportDates::kIso, style));
        status != 0)
        return status;
    // The list is already written; 1 only says that its files did not read cleanly.
    return report.ok() ? 0 : 1;
}

}  // namespace

void RegisterExport(CLI::App& root, Io& io) {
    // Shared so that the callback keeps the options alive after this returns; CLI11 writes the
    // parsed values into it.
    auto options = std::make_shared<ExportOptions>();
    CLI::App* command = root.add_subcommand(
        "export", "Write a card list as CSV for spreadsheets and other systems");
    command
        ->add_option("KIND", options->kind, "inventory, maintenance, repairs, spares or calendar")
        ->required();
    command->add_option("PATH", options->path, "The data set's .zo1 file")->required();
    command
        ->add_option("--output", options->output,
                     "Write the CSV to FILE instead of standard output (\"-\": standard output)")
        ->type_name("FILE");
    command->add_flag("--bom", options->bom,
                      "Start with the UTF-8 byte order mark that spreadsheet programs look for");
    command->add_flag("--iso-dates", options->iso_dates,
                      "Write every date that reads in the set's date format as YYYY-MM-DD "
                      "(the default)");
    command->add_flag("--stored-dates", options->stored_dates,
                      "Write the dates as stored, in the set's date format");
    command
        ->add_option("--separator", options->separator,
                     "The field separator: , ; or tab (default ,)")
        ->type_name("SEP");
    command->add_flag("--sep-line", options->separator_line,
                      "Start with a line sep=SEP that tells Excel the separator");
    command->add_flag("--raw-text", options->raw_text,
                      "Write texts that start with = + - @ as stored, without the apostrophe "
                      "that keeps a spreadsheet from running them");
    command->add_option("--area", options->area, "Calendar: the inventory area of the jobs")
        ->type_name("AREA");
    command->add_flag("--all-areas", options->all_areas, "Calendar: the jobs of every area");
    command
        ->add_option("--weeks", options->weeks,
                     "Calendar: how many weeks ahead, 1 to 520 (default: 13)")
        ->type_name("N");
    command
        ->add_option("--today", options->today,
                     "Calendar: the day it starts (default: the system date)")
        ->type_name("YYYY-MM-DD");
    command
        ->add_option("--now", options->now,
                     "Calendar: the export time its events carry (default: the system clock)")
        ->type_name("YYYY-MM-DDThh:mm:ssZ");
    command->footer(
        "Writes UTF-8 CSV with CR LF line ends; the first line names the columns with the keys\n"
        "of dump. inventory: one line per inventory card; maintenance and repairs: one line per\n"
        "row that holds anything, named by its inventory card's area, item and inventory code;\n"
        "spares: one line per spare part. Texts go out as stored, except that a text starting\n"
        "with =, +, -, @, a tab or a carriage return gets an apostrophe before it, so that a\n"
        "spreadsheet shows it rather than running it as a formula (import takes exactly that\n"
        "apostrophe away again; --raw-text leaves it out). The dates that read in the set's\n"
        "date format go out as YYYY-MM-DD, so that a spreadsheet cannot take day for month,\n"
        "and the others as stored (--stored-dates: all as stored).\n"
        "Files the list comes from that do not read cleanly are named on stderr; what was read\n"
        "is still written, and the exit status is 1.\n"
        "calendar: an iCalendar file (RFC 5545) of the jobs of the forecast (see report\n"
        "forecast): one all-day event per maintenance row, from its next date (an overdue one\n"
        "from today) every interval up to the horizon; its UID is made of the inventory code,\n"
        "item and row, so a calendar that reads a later export moves the events instead of\n"
        "doubling them. DTSTAMP and SEQUENCE are the export time (--now).");
    // io is the Io of Run, which outlives the app; Guarded passes usage errors on to the parser
    // and turns other exceptions into status 1.
    command->callback([options, &io] { Guarded(io, [&] { return RunExport(*options, io); }); });
}

}  // namespace zore::cli
