// zore-cli: the data sets and listings of both programs without a window.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zore {
class ByteSink;
class PagedDocument;
}  // namespace zore

namespace zore::cli {

// Writes a paged document as PDF into a sink; false when drawing failed.
// The executable that links the renderer gives one; without it the
// subcommands that make PDF files say that this build cannot.
using PdfWriter = bool (*)(const PagedDocument& document, ByteSink& sink);

// Runs the tool on `args` (without the program name); returns the exit status.
// `out_fd` is the file descriptor behind `out` when it has one (-1 when
// not): output is never written over a file of the data set being read.
// `pdf` writes the PDF files of job sheets, when the executable has it.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int out_fd = -1,
        PdfWriter pdf = nullptr);

}  // namespace zore::cli
