// Outputs in a shared folder (mode 1777, as /tmp) where another user planted
// links and pipes: root's output never reaches a file or a reader of theirs.
// Run as root, the planting side as the user nobody (setpriv); each case
// compares every file's bytes, owner and mode before and after.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "common/files/files.h"
#include "common/files/output_file.h"
#include "common/program/file_errors.h"
#include "support/run_cli.h"
#include "support/test_support.h"

namespace zore {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// What a file is, to compare before and after: its kind and bytes (a
// link's target), owner and mode.
struct FileState {
    std::string what;
    uid_t owner = 0;
    mode_t mode = 0;
    bool operator==(const FileState&) const = default;
};

FileState StateOf(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {"missing"};
    std::string what;
    if (S_ISLNK(st.st_mode))
        what = "link to " + fs::read_symlink(path).string();
    else if (S_ISFIFO(st.st_mode))
        what = "pipe";
    else
        what = test::ReadFileBytes(path.string());
    return {what, st.st_uid, static_cast<mode_t>(st.st_mode & 07777)};
}

struct PlantedCase {
    const char* name;
    const char* plant;   // run by nobody in the shared folder first
    const char* during;  // run by nobody while the output is written
    const char* pipe;    // the pipe the test reads from, or nullptr
    StreamStatus status;
};

// The output is always report.csv; ../secret is root's own file (0600).
const PlantedCase kPlantedCases[] = {
    {"LinkToTheirPipe", "mkfifo theirs.fifo && ln -s theirs.fifo report.csv", "", "theirs.fifo",
     StreamStatus::kForeignOutput},
    {"LinkToRootOnlyFile", "ln -s ../secret report.csv", "", nullptr, StreamStatus::kForeignOutput},
    {"TheirPipeWithoutReader", "mkfifo report.csv", "", nullptr, StreamStatus::kNoReader},
    {"TheirPipeWithReader", "mkfifo report.csv", "", "report.csv", StreamStatus::kForeignOutput},
    {"TheirFile", "echo theirs >report.csv && chmod 666 report.csv", "", nullptr,
     StreamStatus::kForeignOutput},
    // Planted after the output was opened and judged: the name is replaced
    // by root's new file, and nothing is written through the link.
    {"LinkToRootOnlyFileSwappedIn", "", "ln -s ../secret report.csv", nullptr, StreamStatus::kOk},
    {"LinkToTheirFileSwappedIn", "echo theirs >theirs.txt && chmod 666 theirs.txt",
     "ln -s theirs.txt report.csv", nullptr, StreamStatus::kOk},
    {"LinkToTheirPipeSwappedIn", "mkfifo theirs.fifo", "ln -s theirs.fifo report.csv",
     "theirs.fifo", StreamStatus::kOk},
};

class PlantedFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root, as the attacked user";
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "needs setpriv to plant files as another user";
        ::chmod(dir.path().c_str(), 0755);
        fs::create_directory(shared);
        ::chmod(shared.c_str(), 01777);
        test::WriteFileBytes(secret, "root's secret\n");
        ::chmod(secret.c_str(), 0600);
        ASSERT_TRUE(AsNobody("test -w .")) << "nobody cannot reach " << shared;
    }

    // Runs `script` as nobody in the shared folder.
    bool AsNobody(const std::string& script) const {
        const std::string command = "cd '" + shared +
                                    "' && setpriv --reuid=nobody --regid=nogroup " +
                                    "--clear-groups sh -c '" + script + "'";
        return std::system(command.c_str()) == 0;
    }

    std::map<std::string, FileState> Snapshot() const {
        std::map<std::string, FileState> files{{"secret", StateOf(secret)}};
        for (const auto& entry : fs::directory_iterator(shared))
            files[entry.path().filename().string()] = StateOf(entry.path());
        return files;
    }

    test::TempDir dir;
    const std::string shared = dir.File("shared");
    const std::string secret = dir.File("secret");
    const std::string output = shared + "/report.csv";
};

class PlantedOutputTest : public PlantedFolderTest,
                          public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedOutputTest, NothingOfTheirsTakesTheOutput) {
    const PlantedCase& c = GetParam();
    test::ScopedUmask umask(022);
    ASSERT_TRUE(AsNobody(*c.plant ? c.plant : "true"));
    // The test stands for the other user's reader: it holds the read end,
    // so a writer would find it and not wait.
    FileDescriptor reader;
    if (c.pipe)
        reader = FileDescriptor(::open((shared + "/" + c.pipe).c_str(), O_RDONLY | O_NONBLOCK));
    ASSERT_EQ(reader.is_open(), c.pipe != nullptr);
    const std::map<std::string, FileState> before = Snapshot();

    const SaveOutcome outcome = WriteOutputStream(output, [&](ByteSink& sink) {
        sink.Append("id;area\r\n");
        if (*c.during) {
            EXPECT_TRUE(AsNobody(c.during));
        }
        sink.Append("1;Process\r\n");
    });

    EXPECT_EQ(outcome.error.status, c.status) << DescribeFileProblem(output, outcome.error);
    std::map<std::string, FileState> after = Snapshot();
    if (c.status == StreamStatus::kOk) {
        // The new file is root's, with the usual mode, wherever a link was.
        EXPECT_EQ(after["report.csv"], (FileState{"id;area\r\n1;Process\r\n", 0, 0644}));
        after.erase("report.csv");
        std::map<std::string, FileState> expected = before;
        expected.erase("report.csv");
        EXPECT_EQ(after, expected);
    } else {
        EXPECT_EQ(after, before);
    }
    if (reader.is_open()) {
        char byte = 0;
        EXPECT_LE(::read(reader.get(), &byte, 1), 0) << "their reader got the output";
    }
}

INSTANTIATE_TEST_SUITE_P(Shared, PlantedOutputTest, ::testing::ValuesIn(kPlantedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The words zore-cli and the error box give for the refusals.
TEST_F(PlantedFolderTest, ZoreCliNamesTheOwnerAndWritesNothing) {
    test::CopySampleSet(dir);
    ASSERT_TRUE(AsNobody("mkfifo theirs.fifo && ln -s theirs.fifo report.csv"));
    FileDescriptor reader(::open((shared + "/theirs.fifo").c_str(), O_RDONLY | O_NONBLOCK));
    for (const char* kind : {"inventory", "maintenance"}) {
        SCOPED_TRACE(kind);
        const test::CliResult r =
            test::RunCli({"export", kind, "--output", output, dir.File("plant.zo1")});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "zore-cli: Error saving file.\nzore-cli: " + output +
                             " belongs to nobody, not to root; nothing was written\n");
    }
    char byte = 0;
    EXPECT_LE(::read(reader.get(), &byte, 1), 0);
}

}  // namespace
}  // namespace zore
