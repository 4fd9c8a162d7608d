// Each subcommand of zore-cli registers itself on the root CLI11 app through
// one function of this shape; cli.cpp holds the table of them.
#pragma once

#include <CLI/CLI.hpp>

#include <iosfwd>

namespace zore::cli {

struct Io {
    std::ostream& out;
    std::ostream& err;
    int status = 0;  // the exit status the chosen subcommand sets
};

// Adds one subcommand to `root`; its callback writes to `io` and sets
// `io.status`.
using Registration = void (*)(CLI::App& root, Io& io);

void RegisterDump(CLI::App& root, Io& io);
void RegisterSaveAs(CLI::App& root, Io& io);
void RegisterCheck(CLI::App& root, Io& io);
void RegisterReport(CLI::App& root, Io& io);

// Exit status of a usage error.
inline constexpr int kUsageError = 2;

}  // namespace zore::cli
