#include "cli/command.h"

namespace zore::cli {
void RegisterDump(CLI::App&, Io&) {}
void RegisterSaveAs(CLI::App&, Io&) {}
void RegisterCheck(CLI::App&, Io&) {}
}  // namespace zore::cli
