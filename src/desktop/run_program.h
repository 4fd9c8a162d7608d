// The main() of a desktop program: the application, the port, the program
// and its main window, and the command line.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "common/port.h"
#include "common/program.h"

namespace zore::desktop {

struct ProgramInfo {
    std::string_view name;        // of the executable, for --version and usage
    std::string_view version;     // printed by --version
    std::string_view data_file;   // what the optional argument names, for usage
    std::string_view desktop_id;  // its desktop entry, without ".desktop"
};

using ProgramFactory = std::function<std::unique_ptr<Program>(Port&)>;

// Runs the program until its main window closes; the exit code. One
// argument names a data set to open once the window is shown.
int RunDesktopProgram(int argc, char* argv[], const ProgramInfo& info, const ProgramFactory& make);

}  // namespace zore::desktop
