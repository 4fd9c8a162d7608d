/*
 * Decides where a subcommand's bytes go, and finds the file of the data set that an output would
 * write over. A named output is looked up with FileOfSet, and standard output is matched with the
 * set's existing files by device and inode. RefuseClash turns a clash into the usage error's
 * status. WriteOutput streams to io.out through a sink, or to a named file through
 * WriteOutputStream, whose outcome ReportSaveOutcome turns into the exit status.
 */
#include "cli/output.h"

#include <sys/stat.h>

#include <ostream>
#include <string_view>

#include "common/files/output_file.h"
#include "common/program/file_errors.h"
#include "maintenance/data_set.h"
#include "spare_parts/data_set.h"

namespace zore::cli {

std::vector<std::string> DataSetFiles(const std::string& path) {
    const auto names = maint::DataSetFileNames(path);
    std::vector<std::string> files(names.begin(), names.end());
    // The .sps path is added whether or not the set has one, so a check against these files covers
    // it either way.
    files.push_back(spare::DataSet::SparePartPath(path));
    return files;
}

std::optional<OutputClash> FindClash(const std::vector<std::string>& outputs,
                                     const std::vector<std::string>& inputs) {
    // Outputs are tried in order against every input, so when two outputs clash only the first is
    // reported.
    for (const std::string& output : outputs)
        for (const std::string& input : inputs)
            if (SameFile(output, input)) return OutputClash{output, input};
    return std::nullopt;
}

std::optional<OutputClash> FindStandardOutputClash(const Io& io, const std::string& set_path) {
    struct stat out {};
    // Only a regular file can be a file of the set, so a pipe, a terminal, a negative descriptor
    // or a failing fstat never clashes.
    if (io.out_fd < 0 || ::fstat(io.out_fd, &out) != 0 || !S_ISREG(out.st_mode))
        return std::nullopt;
    for (const SetFileMatch& file : ExistingFilesOfSet(set_path)) {
        struct stat in {};
        // A set file that stat cannot reach is skipped.
        if (::stat(file.file.c_str(), &in) == 0 && in.st_dev == out.st_dev &&
            in.st_ino == out.st_ino)
            return OutputClash{"standard output", file.file, file.kind};
    }
    return std::nullopt;
}

int RefuseClash(const OutputClash& clash, Io& io) {
    io.err << "zore-cli: refusing to write " << clash.output << ": it is ";
    // A data file is named as "the same file"; any other kind gets its name and then the words
    // SetFileWords gives for its kind.
    if (clash.kind == SetFileKind::kDataFile)
        io.err << "the same file as " << clash.input;
    else
        io.err << clash.input << ", " << SetFileWords(clash.kind);
    io.err << " of the data set being read\n";
    return kUsageError;
}

int ReportSaveOutcome(const SaveOutcome& outcome, Io& io) {
    if (outcome.ok()) return 0;
    io.err << "zore-cli: Error saving file.\n"
           << "zore-cli: " << DescribeFileProblem(outcome.failed_path, outcome.error) << '\n';
    return 1;
}

namespace {

// Standard output as a sink: the bytes go to the stream behind it.
class OstreamSink final : public ByteSink {
  public:
    explicit OstreamSink(std::ostream& out) : out_(out) {}
    void Append(std::string_view bytes) override {
        out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

  private:
    std::ostream& out_;
};

}  // namespace

bool ToStandardOutput(const std::optional<std::string>& output) {
    return !output || *output == kStandardOutput;
}

std::optional<OutputClash> FindOutputClash(const std::optional<std::string>& output, const Io& io,
                                           const std::string& set_path) {
    // Missing output or "-" means standard output, whose file can only be found through its
    // descriptor.
    if (ToStandardOutput(output)) return FindStandardOutputClash(io, set_path);
    const std::optional<SetFileMatch> file = FileOfSet(set_path, *output);
    if (!file) return std::nullopt;
    return OutputClash{*output, file->file, file->kind};
}

int WriteOutput(const std::optional<std::string>& output, Io& io, const ByteWriter& write) {
    if (ToStandardOutput(output)) {
        OstreamSink sink(io.out);
        write(sink);
        // Flushed here, so the bytes leave the stream before the status is returned.
        io.out.flush();
        return 0;
    }
    return ReportSaveOutcome(WriteOutputStream(*output, write), io);
}

int WriteOutput(const std::string& text, const std::optional<std::string>& output, Io& io) {
    return WriteOutput(output, io, [&text](ByteSink& sink) { sink.Append(text); });
}

}  // namespace zore::cli
