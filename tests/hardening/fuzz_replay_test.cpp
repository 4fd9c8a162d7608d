// Replays the seed corpus and every input the fuzzers ever found through the
// checks the fuzz targets run, so that a fixed finding stays fixed in every
// build, also those without libFuzzer.
#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "fuzz_checks.h"
#include "support/test_support.h"

namespace zore::fuzz {

void PrintTo(const TargetInfo& info, std::ostream* out) {
    *out << info.name;
}

namespace {

namespace fs = std::filesystem;

class FuzzInputs : public ::testing::TestWithParam<TargetInfo> {};

TEST_P(FuzzInputs, PassEveryCheck) {
    const TargetInfo& info = GetParam();
    std::size_t replayed = 0;
    for (const char* kind : {"corpus", "regressions"}) {
        fs::path dir = fs::path(ZORE_INPUTS_DIR) / kind / info.name;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            SCOPED_TRACE(entry.path().string());
            EXPECT_EQ(CheckInput(info.target, test::ReadFileBytes(entry.path().string())), "");
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0u) << "no seed corpus for " << info.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zore::fuzz
