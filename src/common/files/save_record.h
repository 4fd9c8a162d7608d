// The record of a save in progress. A save of several files (the four of a
// maintenance set, with the .sps when it goes along) writes this small file
// beside the set before it touches anything, and removes it when every new
// file is in place or every old one is back. A process killed in between
// leaves the record, and whoever opens the set next finishes or undoes that
// save before reading, so the set read is always the whole old or the whole
// new one.
//
// The record names the saving process by host, process id and start time,
// and per target file its temporary file, the name its old file is kept
// under meanwhile, and whether it had an old file. Its phase says which way
// an interrupted save goes: while "writing" the targets are untouched and
// the save is undone; once "renaming" every new file is complete and the
// save is finished; "undoing" (or "abandoned", by a live process that could
// not undo) puts the kept old files back; "appending" says that every new
// file is in place and only the lines for the history are still to be
// added (they wait in a file the record names).
//
// A record is obeyed only by the user who owns it and every file it names,
// and only when its names are exactly its own set's files as found, their
// temporary and kept names, and the set's history for the lines; anything
// else is refused unread or unobeyed, so that nothing another user plants
// steers a save or a read.
//
// Readers and the saving process coordinate with fcntl locks on the record
// (open-file-description locks, so that opening the same file elsewhere in
// the process does not drop them): the saver holds it exclusively from its
// first rename to its last, readers hold it shared while they read.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/files/files.h"
#include "common/files/stream.h"

namespace zore {

enum class SavePhase { kWriting, kRenaming, kUndoing, kAbandoned, kAppending };

struct SaveRecordEntry {
    std::string target;  // where the new bytes go
    std::string temp;    // the new bytes before they take the target's place
    std::string kept;    // the old file's second name while the save runs
    bool had_old = false;
    // The file of the set that is the saving user's own link to `target`
    // (in another folder); empty when the target is the file itself.
    std::string link;
};

// Lines to add to the end of the set's history once the new files are in
// place. They wait in the file `lines` beside the record until they are
// there; the size the history had before them tells whoever finishes the
// save whether they are there already.
struct SaveRecordAppend {
    std::string target;
    std::uint64_t size_before = 0;
    std::string lines;
};

struct SaveRecord {
    std::string host;
    long pid = 0;
    unsigned long long start_ticks = 0;
    SavePhase phase = SavePhase::kWriting;
    std::vector<SaveRecordEntry> entries;
    std::optional<SaveRecordAppend> append;
};

// The record of a save whose first file is `first_target`. The files of a
// data set share one ("plant.saving" for plant.zo1-.zo4 and plant.sps); any
// other file has its own ("out.txt.saving").
std::string SaveRecordPath(const std::string& first_target);

// What a record may name: the files of a data set, or the one file of its
// own name ("out.txt" of out.txt.saving).
enum class RecordScope { kDataSet, kSingleFile };
// The scope of the record of a save whose first file is `first_target`.
RecordScope ScopeOf(const std::string& first_target);

// Why a record is not obeyed, and the file that concerns (the record
// itself, or a file it names).
struct RecordFault {
    StreamError error;
    std::string path;
    bool ok() const { return error.ok(); }
};

// A file a save writes: `path`, reached through the link `link` of the
// saving user when it is not empty.
struct SaveTarget {
    std::string path;
    std::string link;
};

// The record a save of `targets` by this process writes, with the names of
// its temporary files and kept copies.
SaveRecord PlanSave(const std::vector<SaveTarget>& targets);
SaveRecord PlanSave(const std::vector<std::string>& targets);
// The lines of `owner`'s save for the history `target`, which has
// `size_before` bytes before them; their file is named, not made.
SaveRecordAppend PlanAppend(const SaveRecord& owner, const std::string& target,
                            std::uint64_t size_before);

// How long a reader or a save waits for another live process's save.
std::chrono::milliseconds SaveWait();
void SetSaveWait(std::chrono::milliseconds wait);

// Creates the record at `path` exclusively, whole or not at all, and leaves
// `file` open on it for writing.
struct RecordCreated {
    std::error_code error;
    bool exists = false;  // something is at `path` already: a record to settle first
    std::string path;     // the file the error concerns
};
RecordCreated CreateSaveRecord(const std::string& path, const SaveRecord& record,
                               FileDescriptor& file);
// Opens the record at `record_path` with `flags`, only where it is a regular
// file reached without a link, and without waiting; `why` says what failed.
std::error_code OpenSaveRecord(const std::string& record_path, int flags, FileDescriptor& file,
                               StreamError& why);
// Rewrites the phase of the record open in `file` and flushes it to disk.
std::error_code SetSavePhase(const FileDescriptor& file, SavePhase phase);
// Reads the record at `record_path`, open in `file`; nothing, with the
// reason in `why`, when it does not read as one, is larger than a record
// can be, belongs to another user or names a file of another user, or
// names any file but the files of its own set as found, their temporary
// and kept names of the record's owner and the set's history for the
// lines (a file reached through the reader's own link in its link's
// folder). Such a record is never obeyed.
std::optional<SaveRecord> ReadSaveRecord(const FileDescriptor& file, const std::string& record_path,
                                         RecordFault* why = nullptr,
                                         RecordScope scope = RecordScope::kDataSet);

// Takes a shared (F_RDLCK) or exclusive (F_WRLCK) lock on all of `file`,
// trying until `deadline`. A file system without locks counts as locked.
bool LockUntil(const FileDescriptor& file, short type,
               std::chrono::steady_clock::time_point deadline);
// True while `file` is still the file that `path` names.
bool StillNamed(const FileDescriptor& file, const std::string& path);

// What holds a found record means for whoever found it.
enum class RecordOwner { kLive, kDead, kOtherHost };
RecordOwner OwnerOf(const SaveRecord& record);

// Adds the record's lines to the end of the history unless they are there
// already, and flushes them to disk (see AppendToLog). Lines whose file is
// gone were added already.
std::error_code ApplyAppend(const SaveRecordAppend& append);

// Finishes (phase renaming or appending, with the lines to add) or undoes
// (every other phase) the save of a process that is gone, then removes its
// temporary files, kept copies and the record itself. Lines that cannot be
// added stay: the record, now in phase appending, keeps them for the next
// reader, and `append_error` says why. The caller holds `file` locked
// exclusively.
std::error_code RecoverSave(const std::string& record_path, const FileDescriptor& file,
                            const SaveRecord& record, std::error_code* append_error = nullptr);
// After a failed append of `record`, whose new files are all in place:
// marks the record so that the next reader adds the lines, and removes the
// kept old files.
std::error_code KeepLinesForTheNextReader(const FileDescriptor& file, const SaveRecord& record);

// What stands in the way of a save or a read after one look at the record
// at `record_path`, where a record of a process that is gone has been
// settled (finished or undone, waiting for other settlers until `deadline`).
struct RecordState {
    enum Kind {
        kNone,       // no record (any more): look at the set again
        kLive,       // a live process is saving: error names it
        kOtherHost,  // the record of another computer's process
        kFailed,     // the record cannot be read or settled: error says why
        // Every new file is in place, but the history cannot take the
        // lines yet: the set reads, and the record keeps them.
        kLinesPending,
    };
    Kind kind = kNone;
    StreamError error;
    std::string path;  // the file the error concerns; empty: the record
};
RecordState SettleRecord(const std::string& record_path,
                         std::chrono::steady_clock::time_point deadline,
                         RecordScope scope = RecordScope::kDataSet);

// The file that holds `target`'s old bytes while the save of `record` is
// unfinished: the kept copy, the target itself, or a name that does not
// exist when the target is new. For a reader that cannot repair the set.
std::string OldFileOf(const SaveRecord& record, const std::string& target);

// Removes temporary files and kept copies of the targets of `save` (and of
// the record `record_path`) that processes of this host left and are gone,
// where they belong to this user.
void RemoveLeftovers(const std::string& record_path, const SaveRecord& save);

// The largest record a save writes: its fixed lines and a line per file of
// the set and for the history. A larger one is refused unread.
inline constexpr std::size_t kMaxSaveRecordBytes = 16 * 1024;

// Whether this user may create and rename files in the directory of `path`.
bool DirectoryWritable(const std::string& path);
std::string DirectoryOf(const std::string& path);

}  // namespace zore
