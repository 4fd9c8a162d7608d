// Feeds arbitrary bytes to the reader of the repair card file (.zo4).
#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zore::fuzz::CheckOrAbort(zore::fuzz::Target::kRepairCards, data, size);
    return 0;
}
