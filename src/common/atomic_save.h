// Writes a set of files so that a failure never loses data: every file is
// first written completely to a temporary file beside its target and flushed
// to disk, and only when all were written are they renamed over the targets,
// in the order given. Each file on disk is always the whole old one or the
// whole new one.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/stream.h"

namespace zore {

struct FileToWrite {
    std::string path;
    std::string bytes;
};

// Test hooks: a disk that fills up, and a stop after each step of a save.
struct SaveHooks {
    // Bytes the disk can take in all before writes fail with "no space".
    std::optional<std::size_t> disk_space;
    // Called after each step: ("written", i) once file i's temporary file is
    // complete, ("renamed", i) once it has replaced its target.
    std::function<void(std::string_view step, std::size_t index)> after_step;
};

struct SaveOutcome {
    StreamError error;
    std::string failed_path;  // the file the error concerns
    bool ok() const { return error.ok(); }
};

// A target whose permission bits forbid writing is not replaced.
SaveOutcome SaveFilesAtomically(const std::vector<FileToWrite>& files, const SaveHooks& hooks = {});

// Writes one file atomically; convenience for single-file outputs.
SaveOutcome SaveFileAtomically(const std::string& path, std::string bytes,
                               const SaveHooks& hooks = {});

}  // namespace zore
