// Feeds arbitrary bytes to the maintenance program's reader of the area file (.zo1).
#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zore::fuzz::CheckOrAbort(zore::fuzz::Target::kMaintenanceAreas, data, size);
    return 0;
}
