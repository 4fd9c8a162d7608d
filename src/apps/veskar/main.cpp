// veskar: the spare-parts program.
#include <memory>

#include "desktop/run_program.h"
#include "spare_parts/program.h"

int main(int argc, char* argv[]) {
    return zore::desktop::RunDesktopProgram(
        argc, argv, {"veskar", ZORE_VERSION, "DATA-SET.zo1", ZORE_DESKTOP_ID},
        [](zore::Port& port) { return std::make_unique<zore::spare::SparePartsProgram>(port); });
}
