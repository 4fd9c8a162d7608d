// Feeds arbitrary bytes to the load of a whole maintenance data set; the input
// holds its four files, split as SplitFiles describes.
#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zore::fuzz::CheckOrAbort(zore::fuzz::Target::kMaintenanceSet, data, size);
    return 0;
}
