// The subcommands of jobs done and their history:
//
//   zore-cli done PATH --area A --item I (--action TEXT | --row N) [--code C]
//                 [--date YYYY-MM-DD]
//   zore-cli done PATH --sheet NUMBER [--date YYYY-MM-DD] [--rows 1,3] [--hours H]
//                 [--downtime H] [--notes TEXT]
//   zore-cli history PATH [--area A] [--item I] [--from YYYY-MM-DD] [--to YYYY-MM-DD]
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/load_set.h"
#include "cli/output.h"
#include "cli/set_change.h"
#include "common/exchange/csv_format.h"
#include "common/files/files.h"
#include "common/files/kept_file.h"
#include "common/files/set_lock.h"
#include "common/program/file_errors.h"
#include "common/text/cp1252.h"
#include "common/text/dates.h"
#include "maintenance/data_set.h"
#include "maintenance/history.h"
#include "maintenance/jobs_done.h"
#include "maintenance/sheet_entry.h"
#include "maintenance/sheet_numbers.h"
#include "maintenance/sheet_register.h"

namespace zore::cli {

namespace {

// Writes the message to stderr after the "zore-cli: " prefix and returns exit status 1, so callers
// can end with return Fail(...); where a helper returns an optional, the 1 is dropped and the
// caller returns 1 itself.
int Fail(Io& io, const std::string& message) {
    io.err << "zore-cli: " << message << '\n';
    return 1;
}

// Data text is converted from CP1252 to UTF-8 before quoting, so names from the cards print
// readably in messages.
std::string Quoted(std::string_view data_text) {
    return "\"" + Cp1252ToUtf8(data_text) + "\"";
}

// Joins with ", " and no leading separator, e.g. {2, 4} gives "2, 4"; an empty vector gives an
// empty string.
std::string JoinNumbers(const std::vector<std::size_t>& numbers) {
    std::string text;
    for (std::size_t n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
    return text;
}

// --- done -------------------------------------------------------------------

struct DoneOptions {
    std::string path;
    // Empty means not given: RunDone refuses empty values as missing, and RunDoneSheet refuses
    // non-empty ones.
    std::string area, item;
    std::optional<std::string> action;
    // 1-based, limited to 1 to 5 by CLI::Range in RegisterDone.
    std::optional<int> row;
    std::optional<std::string> code;
    std::optional<std::string> date;
    // A job sheet handed back.
    std::optional<std::string> sheet;
    // Kept as raw text and parsed by ParseRows and HoursOption only on the --sheet path.
    std::optional<std::string> rows, hours, downtime, notes;
};

// The card set whose inventory card has exactly that area and item (and
// code, when given); nothing, with the message said, when there is no one.
std::optional<std::size_t> FindCardSet(const maint::DataSet& data, const std::string& area,
                                       const std::string& item,
                                       const std::optional<std::string>& code, Io& io) {
    // Every index whose card matches is collected, not just the first, so a name shared by several
    // cards can be caught; fields are compared byte for byte with the converted option text.
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < data.inventory().size(); ++i) {
        const InventoryCard& card = data.inventory()[i];
        if (card.area == area && card.item == item && (!code || card.inventory_code == *code))
            found.push_back(i);
    }
    // Built once for both the not-found and the ambiguous message.
    const std::string named = "area " + Quoted(area) + " and item " + Quoted(item);
    if (found.empty()) {
        Fail(io, "no inventory card has " + named + (code ? " and code " + Quoted(*code) : ""));
        return std::nullopt;
    }
    // Several matches are a usage error whose message lists each candidate's inventory code, so
    // the user can rerun with --code.
    if (found.size() > 1) {
        std::string codes;
        for (std::size_t i : found)
            codes += (codes.empty() ? "" : ", ") + Quoted(data.inventory()[i].inventory_code);
        UsageError("several inventory cards have " + named + "; choose one with --code: " + codes);
    }
    // Reached with exactly one match.
    return found.front();
}

// "its actions are "Grease" (row 1), "Check belts" (row 3)", so that a
// mistyped action can be put right; "it has no action" for an empty card.
std::string ActionsOf(const maint::MaintenanceCard& card) {
    // Row numbers in the text are 1-based and empty rows are skipped, so rows 1 and 3 holding
    // "Grease" and "Check belts" give the example above.
    std::string actions;
    for (std::size_t k = 0; k < maint::kCardRows; ++k) {
        if (card.rows[k].action.empty()) continue;
        actions += (actions.empty() ? "" : ", ") + Quoted(card.rows[k].action.view()) + " (row " +
                   std::to_string(k + 1) + ")";
    }
    return actions.empty() ? "it has no action" : "its actions are " + actions;
}

// The row (0-4) of the job: the one named by number, which must have an
// action, or the one whose action is the text.
std::optional<std::size_t> FindRow(const maint::MaintenanceCard& card, const std::string& item,
                                   const DoneOptions& options,
                                   const std::optional<std::string>& action, Io& io) {
    const std::string of = "the maintenance card of " + Quoted(item);
    // CLI::Range keeps --row in 1 to 5, so k is 0 to 4: --row 3 gives k = 2.
    if (options.row) {
        const auto k = static_cast<std::size_t>(*options.row - 1);
        // A numbered row must carry an action; marking an empty row is refused with exit 1.
        if (card.rows[k].action.empty()) {
            Fail(io, "row " + std::to_string(*options.row) + " of " + of + " has no action");
            return std::nullopt;
        }
        return k;
    }
    // Matching rows are stored 1-based for the message and turned back into 0-based on return.
    std::vector<std::size_t> rows;
    for (std::size_t k = 0; k < maint::kCardRows; ++k)
        if (card.rows[k].action == *action) rows.push_back(k + 1);
    if (rows.empty()) {
        Fail(io, of + " has no action " + Quoted(*action) + "; " + ActionsOf(card));
        return std::nullopt;
    }
    // An action text found in more than one row is ambiguous, e.g. "in rows 2, 4"; --row then
    // picks one.
    if (rows.size() > 1)
        UsageError(of + " has the action " + Quoted(*action) + " in rows " + JoinNumbers(rows) +
                   "; choose one with --row");
    return rows.front() - 1;
}

// The set's date format must give the day back as it was: two-digit years
// hold 1969 to 2068 only.
void RequireWritable(DayNumber day, const std::string& mask, const std::string& option_text) {
    // Writes the day in the mask and reads it back; a different day means the format lost
    // information, e.g. a two-digit year for a day in 2070 writes "70", which reads back as 1970.
    if (TextToDayNumber(mask, DayNumberToText(mask, day)) != day)
        UsageError("--date: \"" + option_text +
                   "\" cannot be written in the data set's date format \"" + Cp1252ToUtf8(mask) +
                   "\"");
}

// Takes zore's lock (a set open in zore is zore's to save) and reads the set
// to change it; null when either fails, the reason said.
std::unique_ptr<maint::DataSet> ReadSetToChange(SetChange& change, const std::string& path) {
    // The lock is taken before anything is read, so no zore instance can save the set between this
    // read and the save.
    if (!change.Lock(MaintenanceLockPath(path))) return nullptr;
    const auto names = maint::DataSetFileNames(path);
    // The file names are remembered before loading, so a change on disk after this read stops the
    // save.
    change.Remember({names.begin(), names.end()});
    auto data = std::make_unique<maint::DataSet>();
    // Any load problem ends the change; a set that did not read cleanly is not written back.
    if (!change.ReadCleanly(data->Load(path))) return nullptr;
    return data;
}

// Declared ahead because RunDone hands the --sheet form to it.
int RunDoneSheet(const DoneOptions& options, Io& io);

int RunDone(const DoneOptions& options, Io& io) {
    // With --sheet the card and job come from the sheet, so none of the checks below apply.
    if (options.sheet) return RunDoneSheet(options, io);
    if (options.area.empty()) UsageError("--area is required");
    if (options.item.empty()) UsageError("--item is required");
    // Exactly one of the two must be given; CLI's excludes already rejects both, and this also
    // rejects neither.
    if (options.action.has_value() == options.row.has_value())
        UsageError("give either --action TEXT or --row N");
    // All option text is converted and the date parsed before the lock is taken, so a bad argument
    // fails before any file is touched.
    const std::string area = ToDataText(options.area, "--area");
    const std::string item = ToDataText(options.item, "--item");
    std::optional<std::string> action, code;
    if (options.action) action = ToDataText(*options.action, "--action");
    if (options.code) code = ToDataText(*options.code, "--code");
    // An omitted --date means today; only an explicit date is checked against the set's format
    // below.
    const DayNumber day = options.date ? ParseIsoDate(*options.date, "--date") : Today();

    SetChange change(options.path, io);
    const std::unique_ptr<maint::DataSet> data = ReadSetToChange(change, options.path);
    if (!data) return 1;
    // Needs the loaded set's date mask, so it runs after the read, but still before any change.
    if (options.date) RequireWritable(day, data->date_mask(), *options.date);
    const std::optional<std::size_t> set = FindCardSet(*data, area, item, code, io);
    if (!set) return 1;
    const std::optional<std::size_t> row =
        FindRow(data->maintenance()[*set], item, options, action, io);
    if (!row) return 1;
    // MarkJobDone changes the set in memory only; nothing reaches disk until Save.
    const std::optional<maint::JobDone> done = maint::MarkJobDone(*data, *set, *row, day);
    if (!done) return Fail(io, "the job could not be marked done");

    // Set before Save so that Write, which runs inside it, has the program name.
    data->set_history_program("zore-cli");
    // The first callback writes the set under the save hooks; the second prints only after a
    // successful save, reading the action from the card as saved.
    return change.Save([&](const SaveHooks& hooks) { return data->Write(hooks); },
                       [&] {
                           io.out << "Done: " << Cp1252ToUtf8(item) << " - "
                                  << Cp1252ToUtf8(data->maintenance()[*set].rows[*row].action)
                                  << ": last " << Cp1252ToUtf8(done->new_last) << ", next "
                                  << Cp1252ToUtf8(done->new_next) << '\n';
                           // A next date the format cannot hold is not written (the next date
                           // stays the last date); the job still counts as done and only a warning
                           // goes to stderr.
                           if (done->next_status == maint::NextDateStatus::kOutOfRange)
                               io.err << "zore-cli: "
                                      << Cp1252ToUtf8(maint::NextDateOutOfRangeText(*data, *done))
                                      << '\n';
                       });
}

// --- done --sheet -------------------------------------------------------------

// The card rows of --rows ("1,3"): each 1-5, once.
std::vector<std::size_t> ParseRows(const std::string& text) {
    // Splits on commas; each part must be one digit 1 to 5, e.g. "1,3" gives {0, 2} (0-based) and
    // "3,3" gives {2}; "", "1," and "12" are usage errors.
    std::vector<std::size_t> rows;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // When no comma is left, comma is npos, so the length is huge and substr takes the rest of
        // the text.
        const std::string part = text.substr(start, comma - start);
        if (part.size() != 1 || part[0] < '1' || part[0] > '5')
            UsageError("--rows: \"" + text + "\" is not a list of card rows 1 to 5, as 1,3");
        const auto row = static_cast<std::size_t>(part[0] - '1');
        // A repeated row is dropped silently instead of being refused.
        if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
        if (comma == std::string::npos) return rows;
        start = comma + 1;
    }
}

// An absent option gives an empty string; a given one is converted and refused with HoursProblem's
// own message when it is amiss.
std::string HoursOption(const std::optional<std::string>& text, std::string_view option) {
    if (!text) return {};
    std::string hours = ToDataText(*text, option);
    if (std::optional<std::string> problem = maint::HoursProblem(hours))
        UsageError(std::string(option) + ": " + *problem);
    return hours;
}

// The results the options bring; a usage error for one amiss.
maint::SheetResults ResultsOf(const DoneOptions& options) {
    maint::SheetResults results;
    // Parsed before the set is locked, so every usage error in the results comes before any file
    // is touched.
    results.day = options.date ? ParseIsoDate(*options.date, "--date") : Today();
    results.hours = HoursOption(options.hours, "--hours");
    results.downtime = HoursOption(options.downtime, "--downtime");
    if (options.notes) {
        results.note = ToDataText(*options.notes, "--notes");
        // A note with a CR or LF anywhere in it is refused.
        if (results.note.find_first_of("\r\n") != std::string::npos)
            UsageError("--notes: the note is one line");
    }
    return results;
}

// The sheet of the number in the set's register; nothing, said, when the
// number is no sheet number or the register has no such sheet.
std::optional<maint::RegisteredSheet> FindSheet(const std::string& path, const std::string& typed,
                                                Io& io) {
    // Normalizing first lets blanks and letter case differ; the fault message still quotes the
    // text as typed.
    const std::string number = maint::NormalizeSheetNumber(typed);
    const maint::SheetNumberReading reading = maint::ReadSheetNumber(number);
    if (!reading.ok()) {
        Fail(io, maint::SheetNumberFaultText(typed, reading.fault));
        return std::nullopt;
    }
    const std::string register_path = maint::SheetRegisterPath(path);
    std::string text;
    // A missing register is read as empty text, so the lookup below reports "no sheet ... in the
    // sheet register" instead of a file error.
    const std::error_code error = ReadKeptFile(register_path, text);
    if (error && error != std::errc::no_such_file_or_directory) {
        Fail(io, DescribeFileProblem(register_path,
                                     KeptFileStreamError(error, StreamStatus::kOpenFailed)));
        return std::nullopt;
    }
    std::optional<maint::RegisteredSheet> sheet = maint::FindRegisteredSheet(text, number);
    if (!sheet) Fail(io, "no sheet " + number + " in the sheet register " + register_path);
    return sheet;
}

// Refuses a sheet already entered, saying when and by whom.
bool RefuseEnteredSheet(const std::string& path, const maint::DataSet& data,
                        const std::string& number, Io& io) {
    // Returns true both for a sheet entered already and for a history that cannot be read, since
    // then the check cannot be made; a missing history means nothing was entered.
    std::string history;
    const std::string history_path = maint::HistoryPath(path);
    const std::error_code error = ReadKeptFile(history_path, history);
    if (error && error != std::errc::no_such_file_or_directory) {
        Fail(io, DescribeFileProblem(history_path,
                                     KeptFileStreamError(error, StreamStatus::kOpenFailed)));
        return true;
    }
    const std::optional<maint::SheetEntered> entered =
        maint::FindSheetEntered(history, data, number);
    if (!entered) return false;
    Fail(io,
         "sheet " + number + " was entered already, at " + entered->time + " by " + entered->user);
    return true;
}

// The card rows to mark: the sheet's jobs, or those of --rows, less those
// done since the sheet was made, which are named.
std::vector<std::size_t> RowsToEnter(const maint::SheetOnCards& on_cards,
                                     const maint::RegisteredSheet& sheet,
                                     const DoneOptions& options, Io& io) {
    // Kept 1-based for the messages, unlike the 0-based rows returned.
    std::vector<std::size_t> sheet_rows;
    for (const maint::SheetJobNow& job : on_cards.jobs) sheet_rows.push_back(job.job.row + 1);
    std::optional<std::vector<std::size_t>> wanted;
    if (options.rows) {
        // Each --rows entry must be on the sheet: for a sheet with rows 1 and 2, --rows 3 is a
        // usage error ending "its rows are 1, 2".
        wanted = ParseRows(*options.rows);
        for (std::size_t row : *wanted)
            if (std::find(sheet_rows.begin(), sheet_rows.end(), row + 1) == sheet_rows.end())
                UsageError("--rows: row " + std::to_string(row + 1) + " is not on sheet " +
                           sheet.number + "; its rows are " + JoinNumbers(sheet_rows));
    }
    std::vector<std::size_t> rows;
    for (const maint::SheetJobNow& job : on_cards.jobs) {
        // wanted is 0-based like job.job.row; the rows come out in the sheet's order, not in the
        // order --rows gave them.
        if (wanted && std::find(wanted->begin(), wanted->end(), job.job.row) == wanted->end())
            continue;
        // A job done or changed since the sheet was made is named on stderr and skipped; this does
        // not fail the command.
        if (job.done_since) {
            io.err << "zore-cli: row " << job.job.row + 1 << " " << Quoted(job.job.action) << " of "
                   << Quoted(sheet.item) << " was done or changed since sheet " << sheet.number
                   << " was made; left out\n";
            continue;
        }
        rows.push_back(job.job.row);
    }
    return rows;
}

int RunDoneSheet(const DoneOptions& options, Io& io) {
    // The card options would contradict what the sheet names, so any of them with --sheet is a
    // usage error.
    if (!options.area.empty() || !options.item.empty() || options.action || options.row ||
        options.code)
        UsageError(
            "--sheet takes the card and jobs from the sheet: no --area, --item, "
            "--action, --row or --code");
    // Parsed before the set is locked, as in RunDone.
    const maint::SheetResults results = ResultsOf(options);

    SetChange change(options.path, io);
    const std::unique_ptr<maint::DataSet> data = ReadSetToChange(change, options.path);
    if (!data) return 1;
    if (options.date) RequireWritable(results.day, data->date_mask(), *options.date);

    const std::optional<maint::RegisteredSheet> sheet = FindSheet(options.path, *options.sheet, io);
    if (!sheet) return 1;
    // Checked against the history before the cards, so a sheet entered once is never applied
    // twice.
    if (RefuseEnteredSheet(options.path, *data, sheet->number, io)) return 1;
    // The sheet names its card by item and inventory code; no matching card now ends the command
    // with exit 1.
    const std::optional<maint::SheetOnCards> on_cards = maint::FindSheetOnCards(*data, *sheet);
    if (!on_cards)
        return Fail(io, "sheet " + sheet->number + " lists " + Quoted(sheet->item) + " (code " +
                            Quoted(sheet->inventory_code) + "), which no inventory card has now");
    const std::vector<std::size_t> rows = RowsToEnter(*on_cards, *sheet, options, io);
    // Marks only the rows kept by RowsToEnter and returns one JobDone per row marked; done.size()
    // is reported below.
    const std::vector<maint::JobDone> done =
        maint::EnterSheet(*data, *sheet, on_cards->card_set, rows, results);

    data->set_history_program("zore-cli");
    return change.Save([&](const SaveHooks& hooks) { return data->Write(hooks); },
                       [&] {
                           // Read after the save, so the printed actions are those on the card as
                           // saved.
                           const maint::MaintenanceCard& card =
                               data->maintenance()[on_cards->card_set];
                           for (const maint::JobDone& job : done)
                               io.out << "Done: " << Cp1252ToUtf8(sheet->item) << " - "
                                      << Cp1252ToUtf8(card.rows[job.row].action) << ": last "
                                      << Cp1252ToUtf8(job.new_last) << ", next "
                                      << Cp1252ToUtf8(job.new_next) << '\n';
                           // done.size() against all of the sheet's jobs, e.g. "2 of 3" when one
                           // job was left out.
                           io.out << "Sheet " << sheet->number << " entered: " << done.size()
                                  << " of " << sheet->jobs.size() << " jobs done\n";
                       });
}

// --- history ----------------------------------------------------------------

struct HistoryOptions {
    std::string path;
    std::optional<std::string> area, item, from, to;
};

// The date range's ends, and the date format they are compared in.
struct DateRange {
    // Day numbers of the inclusive ends; mask is filled only when at least one end is given.
    std::optional<DayNumber> from, to;
    std::string mask;
    // With no end set every record is kept and the mask is never used.
    bool Holds(const std::string& utf8_date) const {
        if (!from && !to) return true;
        const std::optional<std::string> text = Utf8ToCp1252(utf8_date);
        // A date that cannot be converted back to CP1252 or does not read in the mask becomes
        // kNoDate and is left out whenever an end is set.
        const DayNumber day = text ? TextToDayNumber(mask, *text) : kNoDate;
        return day != kNoDate && (!from || day >= *from) && (!to || day <= *to);
    }
};

// The set's .zo1 must be there: a path mistyped in a script must not look
// like a set without history.
std::optional<int> RefuseMissingSet(const std::string& path, Io& io) {
    struct stat st {};
    // stat follows links; a failing stat gives its errno, and a directory gives EISDIR, so both
    // are reported as failures to open the set.
    const int error = ::stat(path.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (error == 0) return std::nullopt;
    return Fail(io, DescribeFileProblem(path, {StreamStatus::kOpenFailed, error, std::nullopt}));
}

int RunHistory(const HistoryOptions& options, Io& io) {
    DateRange range;
    if (options.from) range.from = ParseIsoDate(*options.from, "--from");
    if (options.to) range.to = ParseIsoDate(*options.to, "--to");
    // Equal ends are allowed and select a single day.
    if (range.from && range.to && *range.from > *range.to) UsageError("--from is after --to");
    // Printed onto the history itself (history SET >> SET.zoh) it would
    // double with every run.
    if (auto clash = FindStandardOutputClash(io, options.path)) return RefuseClash(*clash, io);
    if (std::optional<int> refused = RefuseMissingSet(options.path, io)) return *refused;
    // The set is loaded only for its date mask, so only when a date filter is given; only a failed
    // first file in the report stops the command.
    if (range.from || range.to) {
        auto data = std::make_unique<maint::DataSet>();
        const LoadReport report = data->Load(options.path);
        if (!report.files.empty() && !report.files.front().ok()) {
            WarnAboutLoad(report, io.err);
            return Fail(io, "the date format of the data set could not be read");
        }
        range.mask = data->date_mask();
    }
    const std::string path = maint::HistoryPath(options.path);
    std::string text;
    // Read only as the regular file it should be: never through a link.
    const std::error_code error = ReadKeptFile(path, text);
    // No history is not an error: the header alone is printed with exit 0.
    if (error == std::errc::no_such_file_or_directory) {
        io.out << maint::kHistoryHeader << '\n';
        return 0;
    }
    if (error)
        return Fail(
            io, DescribeFileProblem(path, KeptFileStreamError(error, StreamStatus::kOpenFailed)));
    // The records are printed as they are stored, up to the first that is
    // not a history record.
    const CsvText csv = ReadCsv(text);
    // k is 0-based; the message numbers records from 1.
    const auto not_a_record = [&](std::size_t k) {
        return Fail(io, path + ": record " + std::to_string(k + 1) + " is not a history record");
    };
    for (std::size_t k = 0; k < csv.records.size(); ++k) {
        const std::vector<std::string>& r = csv.records[k].fields;
        // A record with the wrong number of fields stops the output there, after the records
        // before it were printed.
        if (r.size() != maint::kHistoryColumnCount) return not_a_record(k);
        // Record 0, the header, is always kept; area and item are compared byte for byte with the
        // option text as typed, without conversion.
        const bool wanted = k == 0 || ((!options.area || r[maint::kHisArea] == *options.area) &&
                                       (!options.item || r[maint::kHisItem] == *options.item) &&
                                       range.Holds(r[maint::kHisDate]));
        // The record's stored bytes are written unchanged, so the kept lines match the file
        // exactly.
        if (wanted) io.out << csv.RecordBytes(text, k);
    }
    // A fault in the CSV is reported after every record that parsed was printed, numbered one past
    // the last of them.
    if (csv.fault) return not_a_record(csv.records.size());
    return 0;
}

}  // namespace

void RegisterDone(CLI::App& root, Io& io) {
    // Shared with the callback so the parsed values outlive this function until the command runs.
    auto options = std::make_shared<DoneOptions>();
    CLI::App* command = root.add_subcommand("done", "Mark a maintenance job done and save the set");
    command->footer(
        "Sets the job's last date to DATE (default: today) in the data set's date format and its\n"
        "next date to the last date plus the job's interval, as the maintenance card does, then\n"
        "saves the four files at once. The card set is the one whose inventory card has exactly\n"
        "AREA and ITEM (--code chooses among several); the job is the row whose action is TEXT,\n"
        "or row N (1-5). Prints \"Done: ITEM - ACTION: last LAST, next NEXT\". A next date the\n"
        "date format cannot hold (two-digit years are 1969 to 2068, four digits end in 3999)\n"
        "is not written: the next date stays the last date, and a line on stderr says so.\n"
        "Exit status 1 when the card or job is not found, the set did not read cleanly, is open\n"
        "in zore, changed on disk or cannot be saved, or the history could not be written (the\n"
        "set is saved all the same); 2 for usage errors, among them a date the set's date\n"
        "format cannot hold (two-digit years are 1969 to 2068).\n"
        "With --sheet NUMBER (blanks and letter case do not matter) the jobs are those of the\n"
        "job sheet with that number in the set's sheet register NAME.zos, all of them or the\n"
        "card rows of --rows; a job done or changed since the sheet was made is named on stderr\n"
        "and left out. The history gets a \"sheet entered\" line with the number, --hours,\n"
        "--downtime and --notes. Prints a \"Done:\" line per job, then \"Sheet NUMBER entered: N\n"
        "of M jobs done\". Exit status 1, nothing changed, for a number that is no sheet number\n"
        "or not in the register, a sheet entered already (when and by whom said) or whose card\n"
        "is gone.");
    command->add_option("PATH", options->path, "The data set's .zo1 file")->required();
    command->add_option("--area", options->area, "The area of the inventory card")
        ->type_name("AREA");
    command->add_option("--item", options->item, "The item of the inventory card")
        ->type_name("ITEM");
    auto* action =
        command->add_option("--action", options->action, "The job: the row whose action is TEXT")
            ->type_name("TEXT");
    // Limited to 1 to 5 and rejected together with --action; giving neither is caught in RunDone.
    command->add_option("--row", options->row, "The job: row N of the maintenance card")
        ->type_name("N")
        ->check(CLI::Range(1, 5))
        ->excludes(action);
    command->add_option("--code", options->code, "The inventory code, among cards of one name")
        ->type_name("CODE");
    command->add_option("--date", options->date, "The day the job was done (default: today)")
        ->type_name("YYYY-MM-DD");
    command->add_option("--sheet", options->sheet, "The jobs of a job sheet handed back")
        ->type_name("NUMBER");
    command->add_option("--rows", options->rows, "With --sheet: only these card rows, as 1,3")
        ->type_name("N,N");
    command->add_option("--hours", options->hours, "With --sheet: the time spent, in hours")
        ->type_name("H");
    command
        ->add_option("--downtime", options->downtime,
                     "With --sheet: the downtime of the planned work, in hours")
        ->type_name("H");
    command->add_option("--notes", options->notes, "With --sheet: a note of one line")
        ->type_name("TEXT");
    command->callback([options, &io] { Guarded(io, [&] { return RunDone(*options, io); }); });
}

void RegisterHistory(CLI::App& root, Io& io) {
    // Held by the callback, as in RegisterDone.
    auto options = std::make_shared<HistoryOptions>();
    CLI::App* command = root.add_subcommand("history", "Print the kept history of a data set");
    command->footer(
        "Prints the records of the set's history file (NAME.zoh) as they are stored, the header\n"
        "first, keeping those of AREA and ITEM when given and those whose date, read in the\n"
        "set's date format, lies from --from to --to (both included). A set without history\n"
        "prints the header alone; a PATH that names no file exits with 1. Standard output that\n"
        "is a file of the set or kept beside it (the history itself) is refused with exit 2.");
    command->add_option("PATH", options->path, "The data set's .zo1 file")->required();
    command->add_option("--area", options->area, "Only records of this area")->type_name("AREA");
    command->add_option("--item", options->item, "Only records of this item")->type_name("ITEM");
    command->add_option("--from", options->from, "Only records dated this day or later")
        ->type_name("YYYY-MM-DD");
    command->add_option("--to", options->to, "Only records dated this day or earlier")
        ->type_name("YYYY-MM-DD");
    command->callback([options, &io] { Guarded(io, [&] { return RunHistory(*options, io); }); });
}

}  // namespace zore::cli
