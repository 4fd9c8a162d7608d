// The card lists as CSV for spreadsheets and other systems:
//
//   zore-cli export KIND PATH [--output FILE] [--bom] [--iso-dates]
//       KIND: inventory, maintenance, repairs or spares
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
    bool zo1 = true;
    bool zo2 = true;
    bool zo3 = false;
    bool zo4 = false;

    bool Reads(std::size_t file) const {
        const bool read[] = {zo1, zo2, zo3, zo4};
        return file < std::size(read) && read[file];
    }
};

struct ExportKindName {
    std::string_view name;
    ExportKind kind;
    SetFilesRead reads;
};
constexpr ExportKindName kExportKinds[] = {
    {.name = "inventory", .kind = ExportKind::kInventory, .reads = {}},
    {.name = "maintenance", .kind = ExportKind::kMaintenance, .reads = {.zo3 = true}},
    {.name = "repairs", .kind = ExportKind::kRepairs, .reads = {.zo4 = true}},
    {.name = "spares", .kind = ExportKind::kSpares, .reads = {}},
};

struct ExportOptions {
    std::string kind;
    std::string path;
    std::optional<std::string> output;
    bool bom = false;
    bool iso_dates = false;
};

const ExportKindName& KindNamed(const std::string& name) {
    const auto* found = std::find_if(std::begin(kExportKinds), std::end(kExportKinds),
                                     [&name](const ExportKindName& k) { return k.name == name; });
    if (found == std::end(kExportKinds))
        UsageError("KIND: \"" + name + "\" is none of inventory, maintenance, repairs, spares");
    return *found;
}

// What loading found in the files the list comes from. A set that could not
// be read at all keeps its one line.
LoadReport ReportOfKind(const LoadedSet& set, const ExportKindName& kind) {
    if (kind.kind == ExportKind::kSpares) return set.spare_report;
    LoadReport report = set.maintenance_report;
    if (report.not_read) return report;
    std::vector<FileReadResult> files;
    for (std::size_t i = 0; i < report.files.size(); ++i)
        // Something else than a file at a name of the set is an error for
        // every list.
        if (kind.reads.Reads(i) || report.files[i].error.status == StreamStatus::kNotRegularFile)
            files.push_back(report.files[i]);
    report.files = std::move(files);
    return report;
}

// Spare parts hold no dates.
ByteWriter ExportWriter(const LoadedSet& set, ExportKind kind, bool bom, ExportDates dates) {
    if (kind == ExportKind::kSpares)
        return [&set, bom](ByteSink& sink) { spare::ExportSparesCsv(set.spare_parts, bom, sink); };
    return [&set, kind, bom, dates](ByteSink& sink) {
        maint::ExportCsv(set.maintenance, kind, bom, sink, dates);
    };
}

// The list goes out even from a set that did not read cleanly; the exit
// status then says so.
int RunExport(const ExportOptions& options, Io& io) {
    const ExportKindName& kind = KindNamed(options.kind);
    if (auto clash = FindOutputClash(options.output, io, options.path))
        return RefuseClash(*clash, io);
    auto set = std::make_unique<LoadedSet>();
    LoadSet(options.path, *set);
    const LoadReport report = ReportOfKind(*set, kind);
    WarnAboutLoad(report, io.err);
    if (int status = WriteOutput(
            options.output, io,
            ExportWriter(*set, kind.kind, options.bom,
                         options.iso_dates ? ExportDates::kIso : ExportDates::kAsStored));
        status != 0)
        return status;
    return report.ok() ? 0 : 1;
}

}  // namespace

void RegisterExport(CLI::App& root, Io& io) {
    auto options = std::make_shared<ExportOptions>();
    CLI::App* command = root.add_subcommand(
        "export", "Write a card list as CSV for spreadsheets and other systems");
    command->add_option("KIND", options->kind, "inventory, maintenance, repairs or spares")
        ->required();
    command->add_option("PATH", options->path, "The data set's .zo1 file")->required();
    command
        ->add_option("--output", options->output,
                     "Write the CSV to FILE instead of standard output (\"-\": standard output)")
        ->type_name("FILE");
    command->add_flag("--bom", options->bom,
                      "Start with the UTF-8 byte order mark that spreadsheet programs look for");
    command->add_flag("--iso-dates", options->iso_dates,
                      "Write every date that reads in the set's date format as YYYY-MM-DD");
    command->footer(
        "Writes UTF-8 CSV with CR LF line ends; the first line names the columns with the keys\n"
        "of dump. inventory: one line per inventory card; maintenance and repairs: one line per\n"
        "row that holds anything, named by its inventory card's area, item and inventory code;\n"
        "spares: one line per spare part. Texts go out as stored; with --iso-dates the dates\n"
        "that read in the set's date format go out as YYYY-MM-DD, so that a spreadsheet cannot\n"
        "take day for month, and the others as stored.\n"
        "Files the list comes from that do not read cleanly are named on stderr; what was read\n"
        "is still written, and the exit status is 1.");
    command->callback([options, &io] { Guarded(io, [&] { return RunExport(*options, io); }); });
}

}  // namespace zore::cli
