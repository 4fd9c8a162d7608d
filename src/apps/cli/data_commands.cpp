// The subcommands that read and write whole data sets: dump, save-as, check.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/json_dump.h"
#include "cli/load_set.h"
#include "cli/output.h"
#include "cli/set_change.h"
#include "common/files/file_naming.h"
#include "common/files/files.h"
#include "common/files/kept_file.h"
#include "common/files/set_lock.h"
#include "common/records/shared_records.h"
#include "common/text/cp1252.h"
#include "maintenance/history.h"
#include "maintenance/records.h"
#include "spare_parts/records.h"

namespace zore::cli {

namespace {

namespace fs = std::filesystem;

// --- dump ---------------------------------------------------------------

int RunDump(const std::string& path, Io& io) {
    if (auto clash = FindStandardOutputClash(io, path)) return RefuseClash(*clash, io);
    auto set = std::make_unique<LoadedSet>();
    LoadSet(path, *set);
    WriteOutput(std::nullopt, io, [&set](ByteSink& sink) { DumpJson(*set, sink); });
    WarnAboutLoadProblems(*set, io.err);
    return set->ok() ? 0 : 1;
}

// --- save-as --------------------------------------------------------------

// NEWPATH names the new set's .zo1, in any letter case, or its base name
// alone, to which .zo1 is added. Any other extension would give the .zo1 a
// name that another file of the set takes.
std::string SaveAsTarget(const std::string& new_path) {
    const fs::path target(new_path);
    const std::string extension = target.extension().string();
    if (!target.filename().empty() && extension.empty()) return new_path + ".zo1";
    if (EqualIgnoringCase(extension, ".zo1")) return new_path;
    throw CLI::ValidationError("NEWPATH: \"" + new_path +
                               "\" must end in .zo1, or have no extension to get one");
}

// True when not one file of the set could be opened: there is nothing to
// save, and writing an empty set would only replace what NEWPATH holds.
bool NothingOpened(const LoadedSet& set) {
    if (set.maintenance_report.not_read) return true;
    for (const auto& file : set.maintenance_report.files)
        if (file.error.status != StreamStatus::kOpenFailed) return false;
    return true;
}

bool HasNotAFile(const LoadedSet& set) {
    for (const LoadReport* report : {&set.maintenance_report, &set.spare_report})
        for (const FileReadResult& file : report->files)
            if (file.error.status == StreamStatus::kNotRegularFile) return true;
    return false;
}

// The files of the new set that save-as replaces: those of its four files
// and its .sps that are there (the .sps only when the set read has one).
std::vector<std::string> FilesReplaced(const std::string& new_path, bool with_spare_parts) {
    std::vector<std::string> files = DataSetFiles(new_path);
    if (!with_spare_parts) files.pop_back();
    std::erase_if(files, [](const std::string& file) { return !FileExists(file); });
    return files;
}

// A set open in one of the programs is that program's to save: save-as
// takes the programs' locks of the target for as long as it writes, and
// writes nothing where a live program holds one. The target set is the one
// found under any letter case (NEW.ZO1 for new.zo1): every file of it, the
// .zo1 included, is replaced under the name it has, in one save with the
// .sps and the history; a history the target has is kept and the set's
// lines are added after it.
int RunSaveAs(const std::string& path, const std::string& chosen, Io& io) {
    const std::string new_path = FoundUnderAnyCase(chosen);
    if (auto clash = FindClash(DataSetFiles(new_path), DataSetFiles(path)))
        return RefuseClash(*clash, io);
    SetChange change(new_path, io);
    if (!change.Lock(MaintenanceLockPath(new_path)) ||
        !change.Lock(SparePartsLockPath(spare::DataSet::SparePartPath(new_path))))
        return 1;
    // What the target holds now is what save-as replaces: a file changed
    // before the save is done stops it.
    std::vector<std::string> remembered = DataSetFiles(new_path);
    remembered.push_back(maint::HistoryPath(new_path));
    change.Remember(std::move(remembered));
    auto set = std::make_unique<LoadedSet>();
    LoadSet(path, *set);
    WarnAboutLoadProblems(*set, io.err);
    if (NothingOpened(*set)) {
        io.err << "zore-cli: no file of the data set " << path
               << " could be opened; nothing written\n";
        return 1;
    }
    // What is no file at a name of the set was not read: writing the set
    // without it would pass for a copy.
    if (HasNotAFile(*set)) {
        io.err << "zore-cli: a file of the data set " << path << " is no file; nothing written\n";
        return 1;
    }
    std::string history;
    const std::string history_path = maint::HistoryPath(path);
    // The history is read only as the regular file it should be.
    if (std::error_code error = ReadKeptFile(history_path, history);
        error && error != std::errc::no_such_file_or_directory) {
        io.err << "zore-cli: "
               << DescribeFileProblem(history_path,
                                      KeptFileStreamError(error, StreamStatus::kOpenFailed))
               << "; nothing written\n";
        return 1;
    }
    const std::vector<std::string> replaced = FilesReplaced(new_path, set->spare_file());
    const std::string new_history = maint::HistoryPath(new_path);
    const bool history_kept = !history.empty() && FileExists(new_history);
    const int status = change.Save(
        [&](const SaveHooks& hooks) { return WriteSetAs(*set, new_path, history, hooks); },
        [&] {
            for (const std::string& file : replaced) io.out << "replaced " << file << '\n';
            if (history_kept) io.out << "history added to " << new_history << '\n';
        });
    if (status != 0) return status;
    return set->ok() ? 0 : 1;
}

// --- check ----------------------------------------------------------------

// Names every file of the set with what reading it found, and what the
// set holds wrong beyond its files.
int RunCheck(const std::string& path, Io& io) {
    auto set = std::make_unique<LoadedSet>();
    LoadSet(path, *set);
    const LoadReport& report = set->maintenance_report;
    // "PATH: ok", or what is wrong with the file in the programs' words.
    auto print = [&](const FileReadResult& file) {
        io.out << (file.ok() ? file.path + ": ok" : DescribeFileProblem(file.path, file.error))
               << '\n';
    };
    for (const auto& file : report.files) print(file);
    if (const FileReadResult* sps = set->spare_file(); sps && !set->ListedInMaintenance(*sps))
        print(*sps);
    bool clean = set->ok();
    if (report.date_mask_missing) io.out << DescribeMissingDateMask(report.files[0].path) << '\n';
    const std::vector<std::size_t>& counts = report.card_list_lengths;
    if (report.padded) {
        io.out << "card lists have different lengths: " << counts[0] << " inventory, " << counts[1]
               << " maintenance, " << counts[2] << " repair cards\n";
        clean = false;
    }
    return clean ? 0 : 1;
}

// Adds a required positional path argument; the string lives as long as
// the callback that reads it.
std::shared_ptr<std::string> AddPath(CLI::App& command, const std::string& name,
                                     const std::string& description) {
    auto value = std::make_shared<std::string>();
    command.add_option(name, *value, description)->required();
    return value;
}

}  // namespace

void RegisterDump(CLI::App& root, Io& io) {
    CLI::App* command = root.add_subcommand("dump", "Print a data set as JSON");
    command->footer(
        "Prints the areas, the three card lists and the spare parts of the set as UTF-8 JSON.\n"
        "Files that do not read cleanly are named on stderr; what was read is still printed,\n"
        "and the exit status is 1.");
    auto path = AddPath(*command, "PATH", "the .zo1 file of the data set");
    command->callback([path, &io] { Guarded(io, [&] { return RunDump(*path, io); }); });
}

void RegisterSaveAs(CLI::App& root, Io& io) {
    CLI::App* command = root.add_subcommand("save-as", "Write a data set under a new name");
    command->footer(
        "Writes the four maintenance files, and the .sps and the history (.zoh) when the set\n"
        "has them, under NEWPATH, all in one save: a failure leaves the whole old set there.\n"
        "The job sheets' register (.zos) goes along where NEWPATH has none.\n"
        "NEWPATH ends in .zo1 (in any letter case); a name without extension gets .zo1.\n"
        "A set there under other letter cases (NEW.ZO1 for new.zo1) is the set replaced, each\n"
        "file under the name it has. A history already there is kept; the set's history\n"
        "lines are added after it. Prints \"replaced FILE\" for every file replaced.\n"
        "No file of the new set may be a file of the set being read.\n"
        "A set that did not read cleanly is still written as it was read (what could be read,\n"
        "card lists padded to equal length); its problems are named on stderr and the exit\n"
        "status is 1. When no file of the set can be opened, nothing is written. A failed\n"
        "write leaves every old file in place and exits with 1.");
    auto path = AddPath(*command, "PATH", "the .zo1 file of the data set");
    auto new_path = AddPath(*command, "NEWPATH", "the .zo1 file to write (.zo1 added if missing)");
    command->callback([path, new_path, &io] {
        Guarded(io, [&] { return RunSaveAs(*path, SaveAsTarget(*new_path), io); });
    });
}

void RegisterCheck(CLI::App& root, Io& io) {
    CLI::App* command =
        root.add_subcommand("check", "Read every file of a data set and report its state");
    command->footer(
        "Prints one line per file: \"ok\" or what is wrong with it. Exits with 0 only when\n"
        "every file read cleanly.");
    auto path = AddPath(*command, "PATH", "the .zo1 file of the data set");
    command->callback([path, &io] { Guarded(io, [&] { return RunCheck(*path, io); }); });
}

}  // namespace zore::cli
