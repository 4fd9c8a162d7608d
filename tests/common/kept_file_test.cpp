#include "common/files/kept_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/planted_files.h"
#include "support/test_support.h"

namespace zore {
namespace {

using test::HangGuard;
using test::Planted;
using test::PlantedCase;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Runs `body` in a child process and returns its exit code.
int RunInChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class KeptFilePlanted : public ::testing::TestWithParam<PlantedCase> {
  protected:
    TempDir dir_;
    const std::string log_ = dir_.File("plant.zoh");
    const std::string target_ = dir_.File("elsewhere");
};

// Nothing is read or written through what stands at the name, and nothing
// waits for a writer or reader that never comes.
TEST_P(KeptFilePlanted, IsAnErrorNamingItsKindAndNothingIsWritten) {
    HangGuard guard;
    if (!test::Plant(GetParam().what, log_, target_)) GTEST_SKIP() << "cannot make it here";
    const bool had_target = std::filesystem::exists(target_);
    const std::string target_bytes = had_target ? ReadFileBytes(target_) : "";

    for (int flags : {O_RDONLY, O_RDWR | O_CREAT | O_APPEND}) {
        FileDescriptor file;
        const std::error_code error = KeptFileError(OpenKeptFile(log_, flags, file));
        EXPECT_TRUE(IsNotRegularFile(error)) << flags << ": " << error.message();
        EXPECT_FALSE(file.is_open());
        EXPECT_EQ(DescribeNotRegular("plant.zoh", static_cast<mode_t>(error.value())),
                  "plant.zoh is not a regular file (" + std::string(GetParam().kind) + ")");
    }
    const std::error_code appended = AppendToLog(log_, 0, "a line\n");
    EXPECT_TRUE(IsNotRegularFile(appended)) << appended.message();
    EXPECT_EQ(KeptFileStreamError(appended).status, StreamStatus::kNotRegularFile);
    EXPECT_EQ(std::filesystem::exists(target_), had_target) << "created through a link";
    if (had_target) {
        EXPECT_EQ(ReadFileBytes(target_), target_bytes);
    }
    EXPECT_EQ(ReadLogEnd(log_).size, 0u);
}

INSTANTIATE_TEST_SUITE_P(AtTheName, KeptFilePlanted, ::testing::ValuesIn(test::kPlantedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeptFile, AWriteProtectedLogIsNotWrittenEvenByRoot) {
    TempDir dir;
    const std::string log = dir.File("plant.zoh");
    WriteFileBytes(log, "header\n");
    ASSERT_EQ(::chmod(log.c_str(), 0444), 0);
    EXPECT_EQ(AppendToLog(log, 7, "a line\n"), std::errc::permission_denied);
    EXPECT_EQ(ReadFileBytes(log), "header\n");
    // Reading it stays possible.
    FileDescriptor file;
    EXPECT_TRUE(OpenKeptFile(log, O_RDONLY, file).ok());
}

struct AppendCase {
    const char* name;
    std::string before;      // the log before; "-" for none
    std::string planned_on;  // the log the lines were planned for
    std::string lines;
    std::string after;
};

// The lines are planned for the log as it was (its size, its last line
// end); the append then adds what is missing, once.
TEST(KeptFile, AppendAddsWholeLinesOnceWhateverAnEarlierTryLeft) {
    const AppendCase cases[] = {
        {"new log", "-", "", "h\nl1\n", "h\nl1\n"},
        {"after whole lines", "h\n", "h\n", "l1\n", "h\nl1\n"},
        {"last line end missing", "h\nl0", "h\nl0", "l1\n", "h\nl0\nl1\n"},
        {"there already", "h\nl0\nl1\n", "h\nl0", "l1\n", "h\nl0\nl1\n"},
        {"first part there", "h\nl0\nl", "h\nl0", "l1\n", "h\nl0\nl1\n"},
        {"only the repair there", "h\nl0\n", "h\nl0", "l1\n", "h\nl0\nl1\n"},
        {"changed otherwise since, without line end", "h\nother", "h\n", "l1\n", "h\nother\nl1\n"},
        {"changed otherwise since, repair no longer needed", "h\nl0\nother\n", "h\nl0", "l1\n",
         "h\nl0\nother\nl1\n"},
    };
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string log = dir.File("plant.zoh");
        if (c.before != "-") WriteFileBytes(log, c.before);
        const LogEnd planned = LogEndOf(c.planned_on);
        EXPECT_FALSE(AppendToLog(log, planned.size, LinesAfter(planned, c.lines)));
        EXPECT_EQ(ReadFileBytes(log), c.after);
    }
}

TEST(KeptFile, TheEndOfALogSaysWhetherItsLastLineIsWhole) {
    TempDir dir;
    const std::string log = dir.File("plant.zoh");
    EXPECT_EQ(ReadLogEnd(log).size, 0u);
    EXPECT_TRUE(ReadLogEnd(log).ends_line);
    WriteFileBytes(log, "h\nl0");
    EXPECT_EQ(ReadLogEnd(log).size, 4u);
    EXPECT_FALSE(ReadLogEnd(log).ends_line);
    EXPECT_EQ(LinesAfter(ReadLogEnd(log), "l1\n"), "\nl1\n");
    EXPECT_EQ(LinesAfter(ReadLogEnd(log), ""), "");
    WriteFileBytes(log, "h\n");
    EXPECT_EQ(LinesAfter(ReadLogEnd(log), "l1\n"), "l1\n");
}

// A full disk takes part of the lines: what it took is cut back, so that
// the next append does not glue its first line onto a piece of one.
TEST(KeptFile, AnAppendThatFailsHalfWayIsCutBackToTheOldEnd) {
    TempDir dir;
    const std::string log = dir.File("plant.zoh");
    const std::string old = "h\nl0\n";
    WriteFileBytes(log, old);
    const std::string lines(4000, 'x');
    const int code = RunInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{old.size() + 100, old.size() + 100};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        return AppendToLog(log, old.size(), lines + "\n") == std::errc::file_too_large ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFileBytes(log), old);
}

}  // namespace
}  // namespace zore
