// Feeds arbitrary bytes to the spare-parts program's reader of the inventory file (.zo2).
#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zore::fuzz::CheckOrAbort(zore::fuzz::Target::kSpareInventory, data, size);
    return 0;
}
