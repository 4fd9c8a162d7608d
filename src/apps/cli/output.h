// Where the subcommands write: standard output or a file named on the
// command line, never over a file of the data set being read, and what a
// failed write says.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "common/files/atomic_save.h"
#include "common/files/byte_sink.h"
#include "common/program/set_files.h"

namespace zore::cli {

// The name that stands for standard output in --output.
inline constexpr std::string_view kStandardOutput = "-";

// Every file of the data set named by `path` (its .zo1), whether it exists
// or not.
std::vector<std::string> DataSetFiles(const std::string& path);

// An output that is a file of the data set being read or kept beside it:
// its name, the file of the set it is and what that file is to the set.
struct OutputClash {
    std::string output;
    std::string input;
    SetFileKind kind = SetFileKind::kDataFile;
};

// The first of `outputs` that is one of `inputs` (device and inode).
std::optional<OutputClash> FindClash(const std::vector<std::string>& outputs,
                                     const std::vector<std::string>& inputs);
// The file of the data set whose .zo1 is `set_path`, or kept beside it,
// that is the file behind standard output (io.out_fd).
std::optional<OutputClash> FindStandardOutputClash(const Io& io, const std::string& set_path);

// Names the clash on stderr; returns the usage error's status.
int RefuseClash(const OutputClash& clash, Io& io);

// "Error saving file." and the file with the system's reason on stderr;
// returns 1. Returns 0 for a successful save.
int ReportSaveOutcome(const SaveOutcome& outcome, Io& io);

// Writes what `write` makes to `output` (standard output when missing or
// "-") as it comes; returns the exit status.
int WriteOutput(const std::optional<std::string>& output, Io& io, const ByteWriter& write);

// The same for a text made beforehand.
int WriteOutput(const std::string& text, const std::optional<std::string>& output, Io& io);

// True when `output` names standard output.
bool ToStandardOutput(const std::optional<std::string>& output);

// The file of the data set whose .zo1 is `set_path`, or kept beside it,
// that writing `output` (standard output when missing or "-") would replace.
std::optional<OutputClash> FindOutputClash(const std::optional<std::string>& output, const Io& io,
                                           const std::string& set_path);

}  // namespace zore::cli
