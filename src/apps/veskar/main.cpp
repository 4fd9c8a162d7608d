// veskar: the spare-parts program.
#include <memory>

#include "desktop/run_program.h"
#include "spare_parts/program.h"

namespace {

// Both programs keep their settings under the suite's name.
constexpr zore::desktop::DesktopIdentity kIdentity{
    .name = "veskar",
    .version = ZORE_VERSION,
    .data_file = "DATA-SET.zo1",
    .desktop_id = ZORE_DESKTOP_ID,
    .settings_organisation = "zore",
    .icon = ":/icons/veskar.svg",
};

}  // namespace

int main(int argc, char* argv[]) {
    return zore::desktop::RunDesktopProgram(argc, argv, kIdentity, [](zore::Port& port) {
        return std::make_unique<zore::spare::SparePartsProgram>(port);
    });
}
