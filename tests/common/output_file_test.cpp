// Where an output named by the user goes: through links to the file they
// name, and in place for what is no regular file.
#include "common/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/files/files.h"
#include "common/program/file_errors.h"
#include "support/test_support.h"

namespace zore {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFileBytes;

class OutputPathTest : public ::testing::Test {
  protected:
    OutputPathTest() {
        fs::create_directory(dir.File("real"));
        WriteFileBytes(dir.File("real/file"), "x");
        fs::create_symlink("real/file", dir.File("relative"));
        fs::create_symlink(dir.File("real/file"), dir.File("absolute"));
        fs::create_symlink("relative", dir.File("chain"));
        fs::create_symlink("file", dir.File("real/inner"));  // relative to its own directory
        fs::create_symlink("real/missing", dir.File("dangling"));
        fs::create_symlink("loop2", dir.File("loop1"));
        fs::create_symlink("loop1", dir.File("loop2"));
        fs::create_symlink("real", dir.File("dirlink"));
    }
    TempDir dir;
};

TEST_F(OutputPathTest, LinksAreFollowedToTheFileTheyName) {
    const struct {
        std::string given, resolved;
    } cases[] = {
        {"real/file", "real/file"},
        {"relative", "real/file"},
        {"absolute", "real/file"},
        {"chain", "real/file"},
        {"real/inner", "real/file"},
        {"dangling", "real/missing"},
        {"loop1", "loop1"},
        {"new", "new"},
        {"dirlink/file", "dirlink/file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const std::string resolved = ResolveOutputPath(dir.File(c.given));
        EXPECT_EQ(fs::path(resolved).lexically_normal(), fs::path(dir.File(c.resolved)));
    }
}

// A pipe, reached by its name or through the user's own link or /proc, is
// written in place and stays a pipe; so does a device. The test holds the
// pipe's read end, so the writer finds a reader at once.
TEST_F(OutputPathTest, WhatIsNoRegularFileIsWrittenInPlace) {
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    fs::create_symlink("fifo", dir.File("to-fifo"));
    FileDescriptor reader(::open(dir.File("fifo").c_str(), O_RDONLY | O_NONBLOCK));
    ASSERT_TRUE(reader.is_open());
    const std::string through_proc = "/proc/self/fd/" + std::to_string(reader.get());
    for (const std::string& path : {dir.File("fifo"), dir.File("to-fifo"), through_proc}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(WriteOutputFile(path, "piped").ok());
        char bytes[16];
        const ssize_t n = ::read(reader.get(), bytes, sizeof bytes);
        EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), "piped");
        EXPECT_TRUE(fs::is_fifo(dir.File("fifo")));
    }
    ASSERT_TRUE(WriteOutputFile("/dev/null", "gone").ok());
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A pipe that no program reads is an error at once, named in the words the
// error box and zore-cli show; nothing waits for a reader to come.
TEST_F(OutputPathTest, APipeWithoutReaderIsAnErrorAtOnce) {
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    fs::create_symlink("fifo", dir.File("to-fifo"));
    for (const std::string& path : {dir.File("fifo"), dir.File("to-fifo")}) {
        SCOPED_TRACE(path);
        const SaveOutcome outcome = WriteOutputFile(path, "lost");
        EXPECT_EQ(outcome.error.status, StreamStatus::kNoReader);
        EXPECT_EQ(DescribeFileProblem(outcome.failed_path, outcome.error),
                  "no program is reading " + dir.File("fifo"));
        EXPECT_TRUE(fs::is_fifo(dir.File("fifo")));
    }
}

// What cannot be an output file fails with the system's reason, leaving
// nothing behind: a directory, a loop of links, a file whose permission
// bits let no one write it (root included).
TEST_F(OutputPathTest, WhatCannotTakeTheOutputFailsAndLeavesEverythingAsItWas) {
    WriteFileBytes(dir.File("locked"), "kept");
    ::chmod(dir.File("locked").c_str(), 0444);
    const struct {
        std::string name;
        int error;
    } cases[] = {{"real", EISDIR}, {"real/", EISDIR}, {"loop1", ELOOP}, {"locked", EACCES}};
    const std::vector<std::string> before = dir.FileNames();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SaveOutcome outcome = WriteOutputFile(dir.File(c.name), "new text");
        EXPECT_EQ(outcome.error.status, StreamStatus::kOpenFailed);
        EXPECT_EQ(outcome.error.detail, c.error);
    }
    EXPECT_EQ(dir.FileNames(), before);
    EXPECT_EQ(test::ReadFileBytes(dir.File("locked")), "kept");
    EXPECT_EQ(test::ReadFileBytes(dir.File("real/file")), "x");
}

TEST_F(OutputPathTest, ARegularFileThroughALinkIsReplacedBesideItself) {
    ASSERT_TRUE(WriteOutputFile(dir.File("chain"), "new text").ok());
    EXPECT_TRUE(fs::is_symlink(dir.File("chain")));
    EXPECT_TRUE(fs::is_symlink(dir.File("relative")));
    EXPECT_EQ(test::ReadFileBytes(dir.File("real/file")), "new text");
    EXPECT_TRUE(SameFile(dir.File("chain"), dir.File("real/file")));
    EXPECT_FALSE(SameFile(dir.File("chain"), dir.File("dangling")));
    EXPECT_FALSE(SameFile(dir.File("nothing"), dir.File("nothing")));
}

// In a shared directory (sticky, writable by all, as /tmp) only the links
// of this user or of the directory's owner are followed: another user's link
// must not send the output to a file of their choosing.
TEST_F(OutputPathTest, ALinkPlantedByAnotherUserInASharedDirectoryIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
    const std::string shared = dir.File("shared");
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    fs::create_symlink(dir.File("real/file"), shared + "/planted");
    fs::create_symlink(dir.File("real/file"), shared + "/own");
    ASSERT_EQ(::lchown((shared + "/planted").c_str(), 65534, 65534), 0);

    const SaveOutcome refused = WriteOutputFile(shared + "/planted", "new text");
    EXPECT_EQ(refused.error.status, StreamStatus::kForeignOutput);
    EXPECT_EQ(refused.error.detail, 65534);
    EXPECT_EQ(test::ReadFileBytes(dir.File("real/file")), "x");
    EXPECT_EQ(ResolveOutputPath(shared + "/planted"), shared + "/planted");

    ASSERT_TRUE(WriteOutputFile(shared + "/own", "new text").ok());
    EXPECT_EQ(test::ReadFileBytes(dir.File("real/file")), "new text");
}

// Streamed outputs: each piece reaches the file while the next is made,
// never the whole output at the end; a replaced file only once complete.
class StreamedOutputTest : public ::testing::Test {
  protected:
    // The size of the new file being written beside `name` (a hidden file
    // named after it); 0 when there is none.
    std::uintmax_t BytesInTemporaryFile(const std::string& name) const {
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().starts_with("." + name + ".new"))
                return entry.file_size();
        return 0;
    }
    TempDir dir;
};

TEST_F(StreamedOutputTest, AReplacedFileTakesEachPieceAsItComesAndChangesOnlyWhenComplete) {
    const std::string target = dir.File("out.csv");
    WriteFileBytes(target, "old");
    std::vector<std::uintmax_t> seen;
    const SaveOutcome outcome = WriteOutputStream(target, [&](ByteSink& sink) {
        sink.Append("first,");
        seen.push_back(BytesInTemporaryFile("out.csv"));
        sink.Append("second\r\n");
        seen.push_back(BytesInTemporaryFile("out.csv"));
        EXPECT_EQ(test::ReadFileBytes(target), "old");
    });
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(seen, (std::vector<std::uintmax_t>{6, 14}));
    EXPECT_EQ(test::ReadFileBytes(target), "first,second\r\n");
    EXPECT_EQ(dir.FileNames(), std::vector<std::string>{"out.csv"});
}

TEST_F(StreamedOutputTest, AFileWrittenInPlaceTakesEachPieceAsItComes) {
    std::array<int, 2> pipe_ends{};
    ASSERT_EQ(::pipe(pipe_ends.data()), 0);
    FileDescriptor read_end(pipe_ends[0]);
    FileDescriptor write_end(pipe_ends[1]);
    ::fcntl(read_end.get(), F_SETFL, O_NONBLOCK);
    auto take = [&read_end] {
        char bytes[64];
        const ssize_t n = ::read(read_end.get(), bytes, sizeof bytes);
        return n > 0 ? std::string(bytes, static_cast<std::size_t>(n)) : std::string();
    };
    std::vector<std::string> seen;
    const std::string path = "/proc/self/fd/" + std::to_string(write_end.get());
    const SaveOutcome outcome = WriteOutputStream(path, [&](ByteSink& sink) {
        sink.Append("first,");
        seen.push_back(take());
        sink.Append("second");
        seen.push_back(take());
    });
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(seen, (std::vector<std::string>{"first,", "second"}));
}

TEST_F(StreamedOutputTest, AFullDiskPartWayKeepsTheOldFileAndLeavesNothingBehind) {
    const std::string target = dir.File("out.csv");
    WriteFileBytes(target, "old");
    SaveHooks hooks;
    hooks.disk_space = 10;
    const SaveOutcome outcome = SaveStreamAtomically(
        target,
        [](ByteSink& sink) {
            for (int i = 0; i < 4; ++i) sink.Append("chunk ");
        },
        hooks);
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error.status, StreamStatus::kWriteShort);
    EXPECT_EQ(outcome.failed_path, target);
    EXPECT_EQ(test::ReadFileBytes(target), "old");
    EXPECT_EQ(dir.FileNames(), std::vector<std::string>{"out.csv"});
}

}  // namespace
}  // namespace zore
