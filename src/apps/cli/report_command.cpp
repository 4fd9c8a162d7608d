#include "cli/command.h"

namespace zore::cli {
void RegisterReport(CLI::App&, Io&) {}
}  // namespace zore::cli
