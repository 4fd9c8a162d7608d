// The main() of a desktop program: the application, the port, the program
// and its main window, and the command line.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "common/program/port.h"
#include "common/program/program.h"

namespace zore::desktop {

// What the desktop layer shows of a program: its name and version, its
// usage line and the desktop entry its windows belong to.
struct DesktopIdentity {
    std::string_view name;        // of the executable, for --version and usage
    std::string_view version;     // printed by --version
    std::string_view data_file;   // what the optional argument names, for usage
    std::string_view desktop_id;  // its desktop entry, without ".desktop"
    // The organisation its settings are kept under, beside the name.
    std::string_view settings_organisation;
    std::string_view icon;  // the resource of its SVG icon, for its windows
};

using ProgramFactory = std::function<std::unique_ptr<Program>(Port&)>;

// Runs the program until its main window closes; the exit code. One
// argument names a data set to open once the window is shown.
int RunDesktopProgram(int argc, char* argv[], const DesktopIdentity& identity,
                      const ProgramFactory& make);

}  // namespace zore::desktop
