// Each subcommand of zore-cli registers itself on the root CLI11 app through
// one function of this shape; cli.cpp holds the table of them.
#pragma once

#include <CLI/CLI.hpp>

#include <exception>
#include <ostream>

#include "cli/cli.h"

namespace zore::cli {

struct Io {
    std::ostream& out;
    std::ostream& err;
    int out_fd = -1;  // the file descriptor behind `out`, when it has one
    int status = 0;   // the exit status the chosen subcommand sets
    PdfWriter pdf = nullptr;
};

// Adds one subcommand to `root`; its callback writes to `io` and sets
// `io.status`.
using Registration = void (*)(CLI::App& root, Io& io);

void RegisterDump(CLI::App& root, Io& io);
void RegisterSaveAs(CLI::App& root, Io& io);
void RegisterCheck(CLI::App& root, Io& io);
void RegisterReport(CLI::App& root, Io& io);
void RegisterDone(CLI::App& root, Io& io);
void RegisterHistory(CLI::App& root, Io& io);
void RegisterJobSheets(CLI::App& root, Io& io);
void RegisterExport(CLI::App& root, Io& io);
void RegisterImport(CLI::App& root, Io& io);

// Runs a subcommand's body, which returns the exit status. A failure the
// library did not foresee ends it with status 1 and a message rather than an
// abort; a usage error goes on to the parser, which answers it with status 2.
template <class Body>
void Guarded(Io& io, Body body) {
    try {
        io.status = body();
    } catch (const CLI::Error&) {
        throw;
    } catch (const std::exception& e) {
        io.err << "zore-cli: unexpected error: " << e.what() << '\n';
        io.status = 1;
    }
}

// Exit status of a usage error.
inline constexpr int kUsageError = 2;

}  // namespace zore::cli
