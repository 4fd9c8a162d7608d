// Feeds arbitrary bytes to the CSV imports; the first byte chooses the kind.
#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zore::fuzz::CheckOrAbort(zore::fuzz::Target::kCardImport, data, size);
    return 0;
}
