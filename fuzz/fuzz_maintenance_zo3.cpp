// Feeds arbitrary bytes to the reader of the maintenance card file (.zo3).
#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zore::fuzz::CheckOrAbort(zore::fuzz::Target::kMaintenanceCards, data, size);
    return 0;
}
