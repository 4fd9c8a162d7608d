// zore: the maintenance program.
#include <memory>

#include "desktop/run_program.h"
#include "maintenance/program.h"

namespace {

// Both programs keep their settings under the suite's name.
constexpr zore::desktop::DesktopIdentity kIdentity{
    .name = "zore",
    .version = ZORE_VERSION,
    .data_file = "DATA-SET.zo1",
    .desktop_id = ZORE_DESKTOP_ID,
    .settings_organisation = "zore",
    .icon = ":/icons/zore.svg",
};

}  // namespace

int main(int argc, char* argv[]) {
    return zore::desktop::RunDesktopProgram(argc, argv, kIdentity, [](zore::Port& port) {
        return std::make_unique<zore::maint::MaintenanceProgram>(port);
    });
}
