// zore: the maintenance program.
#include <memory>

#include "desktop/run_program.h"
#include "maintenance/program.h"

int main(int argc, char* argv[]) {
    return zore::desktop::RunDesktopProgram(
        argc, argv, {"zore", ZORE_VERSION, "DATA-SET.zo1", ZORE_DESKTOP_ID},
        [](zore::Port& port) { return std::make_unique<zore::maint::MaintenanceProgram>(port); });
}
