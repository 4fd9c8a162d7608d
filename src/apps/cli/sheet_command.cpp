// The job sheets subcommand: one sheet per item with jobs due, numbered in
// the set's sheet register, written as a PDF file.
//
//   zore-cli sheets PATH (--area A | --all-areas) [--days N] [--today YYYY-MM-DD]
//                   --output FILE.pdf
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/load_set.h"
#include "cli/output.h"
#include "cli/report_checks.h"
#include "cli/sheet_parts.h"
#include "common/files/kept_file.h"
#include "common/program/file_errors.h"
#include "maintenance/history.h"
#include "maintenance/job_sheets.h"
#include "maintenance/listings.h"
#include "maintenance/sheet_register.h"

namespace zore::cli {

namespace {

// Holds the subcommand's options as the parser leaves them; days, today and area stay raw text
// until RunSheets reads and checks them.
struct SheetsOptions {
    std::string path;
    std::optional<std::string> area;
    bool all_areas = false;
    std::optional<std::string> days, today, output;
};

// Prefixes the message with the program name on the error stream and returns exit status 1, so a
// caller can return it directly; NumberSheets drops the status and returns nothing instead.
int Fail(Io& io, const std::string& message) {
    io.err << "zore-cli: " << message << '\n';
    return 1;
}

// Exactly one of the two must be given: both together, neither, or an empty --area is a usage
// error.
void CheckOptions(const SheetsOptions& options) {
    if (options.all_areas && options.area) UsageError("--area and --all-areas exclude each other");
    if (!options.all_areas && (!options.area || options.area->empty()))
        UsageError("sheets needs --area AREA or --all-areas");
}

// Numbers the sheets in the register; their numbers, or the status of the
// failure, said.
std::optional<std::vector<std::string>> NumberSheets(const maint::DataSet& data,
                                                     const std::vector<maint::SheetPlan>& plans,
                                                     const std::string& path, Io& io) {
    // One stamp is taken before numbering, so every sheet of a run goes into the register with the
    // same time and user.
    const maint::HistoryStamp stamp = maint::StampNow("zore-cli");
    const std::string register_path = maint::SheetRegisterPath(path);
    std::vector<std::string> numbers;
    // RegisterSheets is given the sheet count and builds sheet k's register entry through the
    // callback; on success it fills numbers with the sheet numbers.
    const maint::RegisterOutcome outcome = maint::RegisterSheets(
        register_path, plans.size(),
        [&](std::size_t k) {
            return maint::SheetToRegister(data, plans[k], stamp.time, stamp.user);
        },
        numbers);
    // A register without numbers enough for the whole batch is reported before any other register
    // error; the message names how many sheets were asked for.
    if (outcome.full) {
        Fail(io, register_path + ": the sheet register has no numbers left for " +
                     std::to_string(plans.size()) + " sheets; no sheets made");
        return std::nullopt;
    }
    if (outcome.error) {
        Fail(io, DescribeFileProblem(register_path, KeptFileStreamError(outcome.error)) +
                     "; no sheets made");
        return std::nullopt;
    }
    return numbers;
}

// Reads and checks every option, then refuses a build without a PDF writer and an output that
// clashes with the set, all before the set is loaded. It then loads and vets the set, plans the
// sheets, numbers them in the register, draws the PDF and prints a summary.
int RunSheets(const SheetsOptions& options, Io& io) {
    CheckOptions(options);
    // Without --days the look-ahead is maint::kDefaultDaysAhead; with it, ReadDaysOption turns the
    // text into the number.
    const int days = options.days ? ReadDaysOption(*options.days) : maint::kDefaultDaysAhead;
    const DayNumber today = options.today ? ParseIsoDate(*options.today) : Today();
    // With --all-areas there is no area, and the empty string stays unused, since the area is only
    // checked and passed when one is named.
    const std::string area = options.area ? ToDataText(*options.area, "--area") : std::string();
    if (!io.pdf) return Fail(io, "this build of zore-cli cannot write PDF files");
    // The clash is looked for before the set is read, so a refused output leaves nothing read and
    // nothing written.
    if (auto clash = FindOutputClash(options.output, io, options.path))
        return RefuseClash(*clash, io);

    auto set = std::make_unique<LoadedSet>();
    LoadSet(options.path, *set);
    WarnAboutLoadProblems(*set, io.err);
    if (std::optional<int> refused = RefuseSetWithoutCards(*set, io)) return *refused;
    // A sheet lists what the cards hold: a set read in part would number
    // sheets of jobs that are not what the set holds.
    if (!set->maintenance_report.ok())
        return Fail(io, "the data set did not read cleanly; no sheets made");
    // Only a named area has to be one the set holds; --all-areas skips this check.
    if (!options.all_areas)
        if (std::optional<int> refused = RefuseAreaNotInSet(set->maintenance, area, io))
            return *refused;

    maint::ListingModel model(set->maintenance);
    // An absent area asks PlanSheets for plans of every area.
    std::vector<maint::SheetPlan> plans = maint::PlanSheets(
        model, options.all_areas ? std::nullopt : std::optional<std::string_view>(area), today,
        days);
    // No plans means exit status 0 with a note on stderr; the register is not touched, so no
    // numbers are used up.
    if (plans.empty()) {
        io.err << "zore-cli: there are no maintenance jobs to do now; no sheets made\n";
        return 0;
    }
    // Numbers are taken before anything is drawn, so once numbering succeeds they stay in the
    // register even if writing or drawing the PDF fails afterwards.
    std::optional<std::vector<std::string>> numbers =
        NumberSheets(set->maintenance, plans, options.path, io);
    if (!numbers) return 1;
    // The first and last numbers are copied out here because the vector is moved into the document
    // on the next lines.
    const std::string first = numbers->front(), last = numbers->back();
    const SpareCardParts parts(set->spare_parts);
    const maint::JobSheetsDocument document(set->maintenance, std::move(plans), std::move(*numbers),
                                            parts, today);
    bool drawn = true;
    // The lambda records whether the PDF writer drew the document; a failing WriteOutput status is
    // returned first, and only then is a drawing failure reported.
    const int status =
        WriteOutput(options.output, io, [&](ByteSink& sink) { drawn = io.pdf(document, sink); });
    if (status != 0) return status;
    if (!drawn) return Fail(io, "the sheets could not be drawn");
    // The summary is left out when the PDF goes to standard output, so it cannot mix with the PDF
    // bytes. For one sheet of two pages it reads "1 sheet, 2 pages: numbers F to L", where F and L
    // are the first and last numbers.
    if (!ToStandardOutput(options.output))
        io.out << document.SheetCount() << (document.SheetCount() == 1 ? " sheet, " : " sheets, ")
               << document.PageCount() << (document.PageCount() == 1 ? " page" : " pages")
               << ": numbers " << first << " to " << last << '\n';
    return 0;
}

}  // namespace

// The options live in a shared pointer captured by the callback, so the values the parser fills in
// stay alive after this function returns and are read when the subcommand runs.
void RegisterJobSheets(CLI::App& root, Io& io) {
    auto options = std::make_shared<SheetsOptions>();
    CLI::App* command =
        root.add_subcommand("sheets", "Write job sheets of the jobs due as a PDF file");
    command->footer(
        "Makes one sheet per item with jobs due within N days (default 3) or overdue, of AREA or\n"
        "of all areas, as the jobs to do list them: the jobs with a box to tick, a \"Done on\"\n"
        "line and room for a note, the spare parts the item uses (from the set's .sps), its last\n"
        "three repairs and a footer to sign. Each sheet gets a number, printed and as a QR code,\n"
        "appended to the set's sheet register NAME.zos; \"zore-cli done --sheet\" takes the\n"
        "number back. Prints \"N sheets, P pages: numbers FIRST to LAST\".\n"
        "No jobs due: a line on stderr, nothing written, exit status 0. Exit status 1 when the\n"
        "set did not read cleanly, has no cards, or the register cannot be written; 2 for usage\n"
        "errors, among them an output that is a file of the set.");
    command->add_option("PATH", options->path, "The data set's .zo1 file")->required();
    command->add_option("--area", options->area, "The area whose jobs are due")->type_name("AREA");
    command->add_flag("--all-areas", options->all_areas, "The jobs due of every area");
    command->add_option("--days", options->days, "How many days ahead, 0 to 3650 (default: 3)")
        ->type_name("N");
    command->add_option("--today", options->today, "The day printed (default: the system date)")
        ->type_name("YYYY-MM-DD");
    command
        ->add_option("--output", options->output, "The PDF file to write (\"-\": standard output)")
        ->type_name("FILE.pdf")
        ->required();
    // The callback runs after parsing and passes RunSheets to Guarded, which receives io and the
    // call.
    command->callback([options, &io] { Guarded(io, [&] { return RunSheets(*options, io); }); });
}

}  // namespace zore::cli
