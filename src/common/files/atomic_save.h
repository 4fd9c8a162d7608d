// Writes a set of files so that a failure never loses data: every file is
// first written completely to a temporary file beside its target and flushed
// to disk, and only when all were written are they renamed over the targets,
// in the order given. The old files stay under a second name (a hard link)
// until every new one is in place, and any failure puts them all back; a
// record of the save (see save_record.h) lets the next reader finish or undo
// a save that was killed. The set on disk is therefore always the whole old
// one or the whole new one.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/byte_sink.h"
#include "common/files/stream.h"

namespace zore {

struct FileToWrite {
    std::string path;
    std::string bytes;
    // The file of the set that is this user's link to `path`, when the
    // save writes through one (see FollowSetFileLinks).
    std::string link = {};
};

// Test hooks: a disk that fills up, a system that refuses a step, and a stop
// after each step of a save.
struct SaveHooks {
    // Bytes the disk can take in all before writes fail with "no space".
    std::optional<std::size_t> disk_space;
    // Called after each step: ("recorded", 0) once the record of the save is
    // there, ("written", i) once file i's temporary file is complete,
    // ("kept", i) once its old file has its second name, ("committed", 0)
    // once the save is bound to finish, ("renamed", i) once file i has
    // replaced its target.
    std::function<void(std::string_view step, std::size_t index)> after_step;
    // Asked before each system step ("write", "keep", "rename" or "append", file i);
    // an error number returned makes that step fail with it.
    std::function<int(std::string_view step, std::size_t index)> fail_step;
    // Not only for tests: asked right before the first rename, with every
    // new file written and the readers locked out. A path returned names a
    // file that another program replaced or changed since it was read or
    // last written; the save is then undone and fails with kChangedOnDisk.
    std::function<std::optional<std::string>()> changed_on_disk;
};

// Bytes added to the end of a file (a log beside the files) once the save
// is bound to finish. They are part of the record of the save, so whoever
// finishes a save that was killed adds them too. The log is checked before
// anything is renamed: one that cannot take them (no regular file, write
// protected, immutable, a link) fails the save with nothing changed.
struct FileAppend {
    std::string path;
    std::string bytes;
};

struct SaveOutcome {
    StreamError error;
    std::string failed_path;  // the file the error concerns
    // The bytes to append could not be: the files were saved all the same.
    StreamError append_error;
    std::string append_path;
    // Where the lines that could not be appended wait for the next reader
    // (the record of the save); empty when they are lost.
    std::string lines_kept_in;
    bool ok() const { return error.ok(); }
};

// Adds to `more` a copy of the file with extension `ext` beside
// `previous_path`, under the same extension beside `path`, for a Save as that
// takes a set's companion files along: nothing when the old set has none, or
// when the new name has one already and `over_existing` is false. A failure
// to read the old file is returned as the save's.
std::optional<SaveOutcome> CopyAlong(const std::string& previous_path, const std::string& path,
                                     std::string_view ext, bool over_existing,
                                     std::vector<FileToWrite>& more);

// A target is replaced only when the user running the program may write it
// and its directory; one whose permission bits forbid writing is not
// replaced even for root. A replaced file keeps its owner (where the system
// lets) and mode.
SaveOutcome SaveFilesAtomically(const std::vector<FileToWrite>& files, const SaveHooks& hooks = {});
// The same, adding `append` after the files are in place. The hooks name
// the step "append" (asked before, file 0) and "appended" (after).
SaveOutcome SaveFilesAtomically(const std::vector<FileToWrite>& files,
                                const std::optional<FileAppend>& append,
                                const SaveHooks& hooks = {});

// Where a save of the file of a set at `path` writes. A symbolic link there
// is followed to the file it names only for the user who owns the link,
// and never for root: otherwise a user could point root's save, or another
// user's, at a file of their choosing. A link not followed is named in
// `refused_link`, and the save must not go ahead.
struct SetFileTarget {
    std::string path;
    std::string refused_link;
};
SetFileTarget FindSetFileTarget(const std::string& path);
// The outcome of a save refused at the link `link`.
SaveOutcome RefusedLink(const std::string& link);
// Puts every file of `files` where its save writes it, naming the link it
// was reached through; a link that must not be followed fails, naming it,
// and then nothing may be saved.
SaveOutcome FollowSetFileLinks(std::vector<FileToWrite>& files);

// Writes one file atomically; convenience for single-file outputs.
SaveOutcome SaveFileAtomically(const std::string& path, std::string bytes,
                               const SaveHooks& hooks = {});

// The same for an output made while it is written: `write` hands its bytes
// to the temporary file as they come, so that they are never held whole.
SaveOutcome SaveStreamAtomically(const std::string& path, const ByteWriter& write,
                                 const SaveHooks& hooks = {});

}  // namespace zore
