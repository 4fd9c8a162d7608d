// zore-cli import KIND CSVFILE PATH [--update] [--separator SEP] [--dry-run]
//                 [--strict] [--changes FILE] [--add-areas] [--date-format MASK]
//
// Adds the cards of a CSV file to a data set, or to a new one, after the
// checks the New dialogs make, and with --update changes the cards its keys
// name; all of it or, with any fault, nothing.
#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/output.h"
#include "cli/set_change.h"
#include "common/exchange/csv_import.h"
#include "common/exchange/import_input.h"
#include "common/files/files.h"
#include "common/files/set_lock.h"
#include "common/program/file_errors.h"
#include "maintenance/card_csv.h"
#include "maintenance/data_set.h"
#include "maintenance/dialogs.h"
#include "spare_parts/data_set.h"
#include "spare_parts/part_csv.h"

namespace zore::cli {

namespace {

// Filled by CLI11 during parse; the optionals stay empty when their option is not given.
struct ImportArguments {
    std::string kind;
    std::string csv_path;
    std::string path;
    bool dry_run = false;
    bool add_areas = false;
    bool update = false;
    bool strict = false;
    std::optional<std::string> changes;
    std::optional<std::string> separator;
    std::optional<std::string> date_format;
};

struct KindName {
    std::string_view name;
    ImportKind kind;
};
// Repairs are missing on purpose; ParseKind answers them with a message of their own.
constexpr KindName kKindNames[] = {
    {"inventory", ImportKind::kInventory},
    {"maintenance", ImportKind::kMaintenance},
    {"spares", ImportKind::kSpares},
};

ImportKind ParseKind(const std::string& name) {
    for (const KindName& k : kKindNames)
        if (k.name == name) return k.kind;
    // Repairs get their own message; every other name that is not in the table falls through to
    // the generic usage error.
    if (name == "repairs")
        UsageError(
            "KIND: repairs are history and are not imported; KIND is inventory, "
            "maintenance or spares");
    UsageError("KIND: \"" + name + "\" is not one of inventory, maintenance, spares");
}

// The separator --separator names: the character itself, or "tab".
std::optional<char> ParseSeparator(const std::optional<std::string>& option) {
    // No option leaves the separator unset, so it is found from the header line, unlike export's
    // default comma.
    if (!option) return std::nullopt;
    if (*option == "tab" || *option == "\t") return '\t';
    if (*option == "," || *option == ";") return (*option)[0];
    UsageError("--separator: \"" + *option + "\" is not one of , ; tab");
}

// The date format of a new set, one of those the date-format dialog offers.
std::string NewSetDateFormat(const std::optional<std::string>& option) {
    // The comparison is exact: "dd/mm/yy" is accepted, "DD/MM/YY" is a usage error.
    if (!option) return std::string(kDefaultDateMask);
    for (std::string_view format : maint::kDateFormats)
        if (format == *option) return *option;
    UsageError("--date-format: \"" + *option + "\" is not one of dd/mm/yy, mm-dd-yy, yy.mm.dd");
}

// A set exists when any of its files does; an import into a set of which
// some files are missing finds it unreadable rather than replacing them.
bool SetExists(const std::string& path) {
    // One existing file is enough, so a set with .zo3 deleted still counts as existing and then
    // fails to load.
    const std::vector<std::string> files = DataSetFiles(path);
    return std::any_of(files.begin(), files.end(),
                       [](const std::string& f) { return FileExists(f); });
}

std::vector<std::string> MaintenanceFiles(const std::string& path) {
    // The fixed list of maintenance file names, copied into a vector for SetChange.
    const auto names = maint::DataSetFileNames(path);
    return {names.begin(), names.end()};
}

// The data sets an import works on (the maintenance files, and for spare
// parts the .sps beside them) with what it found and would change.
struct Import {
    // Chooses which of the two sets and plans every method uses: spares works on spare_parts, the
    // other kinds on maintenance.
    ImportKind kind;
    maint::DataSet maintenance;
    spare::DataSet spare_parts;
    maint::ImportPlan maintenance_plan;
    spare::ImportPlan spare_plan;

    // Both sets get the path, so a spares import into a new set can write zore's files along with
    // the .sps; the date format goes only to the maintenance set.
    void StartNewSet(const std::string& path, const std::string& date_format) {
        maintenance.StartNew();
        maintenance.ChangeDateFormat(date_format);
        maintenance.set_data_set_path(path);
        spare_parts.ClearData();
        spare_parts.set_data_set_path(path);
    }
    LoadReport Load(const std::string& path) {
        // Only one set is loaded: for spares the maintenance set of an existing set stays empty.
        return kind == ImportKind::kSpares ? spare_parts.Load(path) : maintenance.Load(path);
    }
    // Returns a reference into this Import's plan, valid until Plan is called again or the Import
    // is destroyed.
    const ImportSummary& Plan(ImportInput& csv, bool add_areas, const ImportReading& reading) {
        if (kind == ImportKind::kSpares) {
            spare_plan = spare::PlanImport(spare_parts, csv, reading);
            return spare_plan.summary;
        }
        maintenance_plan =
            maint::PlanImport(maintenance, kind, csv, {.add_areas = add_areas, .reading = reading});
        return maintenance_plan.summary;
    }
    // Carries out the plan of the last Plan call, so it must come after Plan.
    void Apply() {
        if (kind == ImportKind::kSpares)
            spare::ApplyImport(spare_parts, spare_plan);
        else
            maint::ApplyImport(maintenance, maintenance_plan);
    }
};

void PrintLines(const std::vector<std::string>& lines, std::ostream& out) {
    for (const std::string& line : lines) out << line << '\n';
}

// The CSV file, read as far as the import gets; nothing, with the reason
// said, when it cannot be read.
std::unique_ptr<ImportInput> OpenCsvFile(const std::string& path, Io& io) {
    std::unique_ptr<ImportInput> csv;
    // A failure is described as an open failure carrying the error's value.
    if (std::error_code error = ImportInput::Open(path, csv)) {
        io.err << "zore-cli: "
               << DescribeFileProblem(path,
                                      {StreamStatus::kOpenFailed, error.value(), std::nullopt})
               << '\n';
        return nullptr;
    }
    return csv;
}

// Takes the locks of the programs whose files the import writes and notes
// those files: zore's for inventory and maintenance, VESKAR's for spare
// parts, and both for spare parts going into a new set, which gets zore's
// files too. A dry run writes nothing, so it locks nothing.
bool PrepareWrite(SetChange& change, const ImportArguments& args, bool spares, bool exists) {
    const std::string sps = spare::DataSet::SparePartPath(args.path);
    // Inventory or maintenance into an existing set write zore's files; spares into an existing
    // set write only the .sps; spares into a new set write both.
    const bool maintenance_files = !spares || !exists;
    std::vector<std::string> written;
    if (maintenance_files) written = MaintenanceFiles(args.path);
    if (spares) written.push_back(sps);
    // On a dry run no lock is taken, but the files are still passed to Remember.
    if (!args.dry_run) {
        if (maintenance_files && !change.Lock(MaintenanceLockPath(args.path))) return false;
        if (spares && !change.Lock(SparePartsLockPath(sps))) return false;
    }
    change.Remember(std::move(written));
    return true;
}

// Three cases: a maintenance kind saves zore's files, spares into an existing set saves only the
// .sps, and spares into a new set saves both.
SaveOutcome Write(Import& import, bool exists, const SaveHooks& hooks) {
    if (import.kind != ImportKind::kSpares) return import.maintenance.Write(hooks);
    if (exists) return import.spare_parts.WriteSparePartFile(hooks);
    // A new set: zore's files and the .sps in one save.
    const std::string sps = spare::DataSet::SparePartPath(import.maintenance.data_set_path());
    // The encoded .sps rides along as an extra file of the same save.
    return import.maintenance.WriteWith({{sps, import.spare_parts.EncodeSparePartFile()}}, hooks);
}

int RunImport(const ImportArguments& args, Io& io) {
    // Every usage error is raised here, before any file is opened, locked or read.
    const ImportKind kind = ParseKind(args.kind);
    if (args.add_areas && kind != ImportKind::kInventory)
        UsageError("--add-areas adds the areas of inventory cards; it is not for " + args.kind);
    // Decided before --date-format, which only a new set accepts.
    const bool exists = SetExists(args.path);
    if (exists && args.date_format)
        UsageError("--date-format is for a new data set; " + args.path + " has one already");
    const std::string date_format = NewSetDateFormat(args.date_format);
    const ImportReading reading{
        .mode = args.update ? ImportMode::kAddAndUpdate : ImportMode::kAddOnly,
        .separator = ParseSeparator(args.separator),
        .strict = args.strict};
    // The --changes target is checked before the CSV is opened, so it cannot overwrite a file of
    // the set.
    if (args.changes)
        if (const std::optional<OutputClash> clash = FindOutputClash(args.changes, io, args.path))
            return RefuseClash(*clash, io);
    const std::unique_ptr<ImportInput> csv = OpenCsvFile(args.csv_path, io);
    if (!csv) return 1;

    // Locks are taken, then the set is loaded or started, then planned and saved, in that order.
    SetChange change(args.path, io);
    if (!PrepareWrite(change, args, kind == ImportKind::kSpares, exists)) return 1;
    auto import = std::make_unique<Import>();
    import->kind = kind;
    // A set that does not read cleanly ends the import with status 1 and nothing written.
    if (!exists)
        import->StartNewSet(args.path, date_format);
    else if (!change.ReadCleanly(import->Load(args.path)))
        return 1;

    // The reference points into import, which lives on the heap until RunImport returns.
    const ImportSummary& summary = import->Plan(*csv, args.add_areas, reading);
    for (const std::string& warning : summary.warnings) io.err << "zore-cli: " << warning << '\n';
    // These lines are printed only without --strict.
    if (!args.strict)
        for (const std::string& line : CalledOutLines(summary))
            io.err << "zore-cli: " << line << '\n';
    // The changes file is written before the fault check and the dry-run check, so it appears even
    // when nothing is saved.
    if (args.changes)
        if (const int status = WriteOutput(ChangesCsv(summary), args.changes, io); status != 0)
            return status;
    // Any fault prints the summary on stderr and writes nothing to the set.
    if (!summary.ok()) {
        PrintLines(SummaryLines(summary, kind), io.err);
        return 1;
    }
    // A dry run prints the future-tense summary and changes to stdout and gives 0.
    if (args.dry_run) {
        PrintLines(SummaryLines(summary, kind, ImportTense::kWillBe), io.out);
        PrintLines(ChangeLines(summary), io.out);
        io.out << "Dry run: nothing written.\n";
        return 0;
    }
    import->Apply();
    import->maintenance.set_history_program("zore-cli");
    // The first lambda writes the files and the second prints the counts and changes; Save decides
    // when they run and returns the exit status.
    return change.Save([&](const SaveHooks& hooks) { return Write(*import, exists, hooks); },
                       [&] {
                           PrintLines(SummaryLines(summary, kind), io.out);
                           PrintLines(ChangeLines(summary), io.out);
                       });
}

}  // namespace

// Shared so that the callback keeps the arguments alive after this returns.
void RegisterImport(CLI::App& root, Io& io) {
    auto args = std::make_shared<ImportArguments>();
    CLI::App* command = root.add_subcommand(
        "import", "Add the cards of a CSV file to a data set, or update them with --update");
    command->footer(
        "KIND is inventory, maintenance or spares (repairs are history and are not imported).\n"
        "CSVFILE is UTF-8 (with or without a byte order mark; UTF-16 with one), its fields\n"
        "separated by commas, semicolons or tabs (the first of them on the header line), CR LF,\n"
        "LF or CR line ends, its first line naming the columns, in any order, with the names\n"
        "export writes (case, blanks, _ and - do not matter); other columns are named in one\n"
        "warning and ignored, records whose fields are all empty are skipped. Dates are read in\n"
        "the set's date format or as YYYY-MM-DD. Every record is checked as the New dialogs\n"
        "check a card; with any fault nothing is written and every fault is listed on stderr as\n"
        "LINE: COLUMN: reason (exit status 1). Otherwise the cards are added (an inventory\n"
        "record adds a card set with empty maintenance and repair cards; a maintenance record\n"
        "fills the first empty row of its card set's maintenance card, or the empty row it\n"
        "names), the set is saved and the counts are printed.\n"
        "With --update a record whose key names a card changes the fields the file gives\n"
        "(inventory and spares: inventory_code; maintenance: inventory_code and row), and a new\n"
        "key adds a card (inventory, spares); nothing is deleted. The counts then say how many\n"
        "were added, updated and unchanged, and name the keys added.\n"
        "When PATH names no data set, a new one is made, with the default areas.\n"
        "Exit status 1 also when the set did not read cleanly, is open in a program, changed\n"
        "on disk or cannot be saved; 2 for usage errors.");
    command->add_option("KIND", args->kind, "inventory, maintenance or spares")->required();
    command->add_option("CSVFILE", args->csv_path, "The CSV file to import")->required();
    command->add_option("PATH", args->path, "The data set's .zo1 file")->required();
    command->add_flag("--dry-run", args->dry_run, "Check and report, write nothing");
    command->add_flag("--update", args->update,
                      "Change the cards the records' keys name; add the others");
    command->add_flag("--strict", args->strict,
                      "Refuse the file when a value looks made by a spreadsheet");
    command
        ->add_option("--changes", args->changes,
                     "Write the list of the fields an update changes to FILE as CSV (- for "
                     "standard output)")
        ->type_name("FILE");
    command
        ->add_option("--separator", args->separator,
                     "The field separator: , ; or tab (default: found from the header line)")
        ->type_name("SEP");
    command->add_flag("--add-areas", args->add_areas,
                      "Add the areas that inventory records name and the area list lacks");
    command
        ->add_option("--date-format", args->date_format,
                     "The date format of a new data set (default dd/mm/yy)")
        ->type_name("MASK");
    // Runs under Guarded: usage errors reach the parser and give 2, other exceptions give 1.
    command->callback([args, &io] { Guarded(io, [&] { return RunImport(*args, io); }); });
}

}  // namespace zore::cli
