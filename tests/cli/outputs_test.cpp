// Where zore-cli writes: the names save-as accepts, outputs through links
// and into devices, standard output, and the refusal to write over the data
// set being read; the exit codes and words of failed loads and saves.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/files/files.h"
#include "maintenance/history.h"
#include "support/run_cli.h"
#include "support/test_support.h"

namespace zore::cli {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::ReadFileBytes;
using test::RunCli;
using test::TempDir;
using test::WriteFileBytes;

constexpr const auto& kExtensions = test::kSampleExtensions;
const std::string kToday = "2026-12-17";

// The sample set copied into a scratch directory as plant.*.
class CliOutputTest : public ::testing::Test {
  protected:
    CliOutputTest() { test::CopySampleSet(dir); }
    std::vector<std::string> Todo(const std::string& output) const {
        return {"report", "todo", "--area", "Process", "--today", kToday, "--output", output, set};
    }
    std::string TodoText() const {
        CliResult r = RunCli({"report", "todo", "--area", "Process", "--today", kToday, set});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
    // Runs the built tool through the shell, in the scratch directory.
    int Shell(const std::string& command) const {
        // ZORE_CLI_PATH is the built tool's path. The directory and the tool are single-quoted for
        // the shell; the command itself is spliced in unquoted so it can carry redirections.
        const std::string line = "cd '" + dir.path().string() + "' && '" + ZORE_CLI_PATH + "' " +
                                 command + " 2>/dev/null";
        const int status = std::system(line.c_str());
        // Returns -1 when the shell did not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempDir dir;
    const std::string set = dir.File("plant.zo1");
};

TEST_F(CliOutputTest, SaveAsTakesAZo1InAnyCaseAddsItToABareNameAndRefusesOtherExtensions) {
    const struct {
        std::string target;
        int status;
        std::string written;  // the .zo1 made; empty when nothing may be written
    } cases[] = {
        {"x.zo1", 0, "x.zo1"}, {"X.ZO1", 0, "X.ZO1"}, {"y", 0, "y.zo1"},
        {"x.zo4", 2, ""},      {"x.txt", 2, ""},      {"x.", 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // A fresh output directory per case lets FileNames show exactly what this case wrote.
        TempDir out;
        CliResult r = RunCli({"save-as", set, out.File(c.target)});
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.written.empty()) {
            EXPECT_TRUE(out.FileNames().empty());
            EXPECT_NE(r.err.find("\"" + out.File(c.target) + "\" must end in .zo1"),
                      std::string::npos)
                << r.err;
            continue;
        }
        EXPECT_EQ(ReadFileBytes(out.File(c.written)), ReadFileBytes(set));
        // The .sps the set had goes along.
        const std::string base = c.written.substr(0, c.written.size() - 4);
        EXPECT_EQ(ReadFileBytes(out.File(base + ".sps")), ReadFileBytes(dir.File("plant.sps")));
        // The copy holds five files.
        EXPECT_EQ(out.FileNames().size(), 5u);
    }
}

TEST_F(CliOutputTest, NothingIsWrittenOverAFileOfTheSetBeingRead) {
    // A hard link and symbolic links give other names for files of the set.
    fs::create_hard_link(dir.File("plant.zo3"), dir.File("hard.txt"));
    fs::create_symlink("plant.zo2", dir.File("link.txt"));
    fs::create_directory(dir.File("copy"));
    fs::create_symlink("../plant.sps", dir.File("copy/c.sps"));
    const struct {
        std::vector<std::string> args;
        // The message names the output as given and the input as the set's file it resolves to. In
        // the save-as case, copy/c.sps is the name that collides, because it links to plant.sps.
        std::string output, input;  // as the message names them
    } cases[] = {
        {Todo(set), set, set},
        {Todo(dir.File("plant.sps")), dir.File("plant.sps"), dir.File("plant.sps")},
        {Todo(dir.File("hard.txt")), dir.File("hard.txt"), dir.File("plant.zo3")},
        {Todo(dir.File("link.txt")), dir.File("link.txt"), dir.File("plant.zo2")},
        {{"save-as", set, set}, set, set},
        {{"save-as", set, dir.File("copy/c")}, dir.File("copy/c.sps"), dir.File("plant.sps")},
        {{"export", "repairs", set, "--output", dir.File("hard.txt")},
         dir.File("hard.txt"),
         dir.File("plant.zo3")},
    };
    std::vector<std::string> before;
    // Snapshot of every file of the set, to prove that none changed.
    for (const char* ext : kExtensions) before.push_back(ReadFileBytes(dir.File("plant") + ext));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.output);
        CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "zore-cli: refusing to write " + c.output + ": it is the same file as " +
                             c.input + " of the data set being read\n");
    }
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(ReadFileBytes(dir.File("plant") + kExtensions[i]), before[i]) << kExtensions[i];
    // The refusal comes before anything is written: save-as did not even make copy/c.zo1.
    EXPECT_FALSE(fs::exists(dir.File("copy/c.zo1")));
}

// The files kept beside the set guard it or record it: no listing or export
// may take their place, whether they exist or not, in any letter case.
TEST_F(CliOutputTest, NothingIsWrittenOverAFileKeptBesideTheSetBeingRead) {
    const struct {
        const char* name;
        const char* words;
        // Files that exist get their contents checked afterwards; files that do not exist must
        // still not be created.
        std::optional<std::string> held;  // what it holds; none: it is not there
    } files[] = {
        {"plant.zoh", "the history", "kept history\n"},
        {"PLANT.ZOH", "the history", std::nullopt},
        {"plant.saving", "the save record", std::nullopt},
        {"plant.zo1.lock", "a lock file", test::kLockOfZoreElsewhere},
        {"plant.sps.lock", "a lock file", std::nullopt},
        {"plant.zo1.lock.host.4711.new", "a lock file", std::nullopt},
        {"plant.zo3.damaged", "a kept copy of a damaged file", "old bytes"},
        {"plant.zo3.damaged.1", "a kept copy of a damaged file", std::nullopt},
        {".plant.zo2.tmp~host~4711~1", "a name kept for the temporary files", std::nullopt},
    };
    for (const auto& f : files) {
        const std::string output = dir.File(f.name);
        const std::vector<std::string> commands[] = {
            Todo(output),
            {"report", "downtime", "--area", "Process", "--output", output, set},
            {"report", "spares", "--output", output, set},
            {"export", "maintenance", set, "--output", output},
        };
        for (const auto& args : commands) {
            SCOPED_TRACE(std::string(f.name) + " " + args[0] + " " + args[1]);
            // Planted again before every command, because the end of each iteration removes it.
            if (f.held) WriteFileBytes(output, *f.held);
            const CliResult r = RunCli(args);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "zore-cli: refusing to write " + output + ": it is " + output + ", " +
                                 f.words + " of the data set being read\n");
            EXPECT_EQ(r.out, "");
            if (f.held)
                EXPECT_EQ(ReadFileBytes(output), *f.held);
            else
                EXPECT_FALSE(fs::exists(output));
            // Clears the name so the next command starts from the same state.
            fs::remove(output);
        }
    }
    // Through a link, the file the link leads to is named.
    WriteFileBytes(dir.File("plant.zoh"), "kept history\n");
    // A link in the output's place: the message names the kept file it leads to.
    fs::create_symlink("plant.zoh", dir.File("log.txt"));
    const CliResult r = RunCli(Todo(dir.File("log.txt")));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "zore-cli: refusing to write " + dir.File("log.txt") + ": it is " +
                         dir.File("plant.zoh") + ", the history of the data set being read\n");
    EXPECT_EQ(ReadFileBytes(dir.File("plant.zoh")), "kept history\n");
}

TEST_F(CliOutputTest, StandardOutputOnAFileKeptBesideTheSetIsRefused) {
    WriteFileBytes(dir.File("plant.zoh"), "kept history\n");
    WriteFileBytes(dir.File("plant.zo1.lock"), test::kLockOfZoreElsewhere);
    // ">>" opens without truncating, so the kept files stay intact only if the tool writes nothing
    // to them. A redirected standard output counts as an output too.
    EXPECT_EQ(Shell("report spares plant.zo1 >>plant.zoh"), 2);
    EXPECT_EQ(Shell("history plant.zo1 >>plant.zoh"), 2);
    EXPECT_EQ(Shell("history plant.zo1 >>plant.zo1.lock"), 2);
    EXPECT_EQ(Shell("dump plant.zo1 >>plant.zo1.lock"), 2);
    EXPECT_EQ(ReadFileBytes(dir.File("plant.zoh")), "kept history\n");
    EXPECT_EQ(ReadFileBytes(dir.File("plant.zo1.lock")), test::kLockOfZoreElsewhere);
}

// Listings and exports are files the user makes: new ones take the usual
// mode of the user's files, replaced ones keep their own.
TEST_F(CliOutputTest, ANewOutputHasTheUsersUsualModeAndAReplacedOneKeepsItsOwn) {
    const struct {
        mode_t umask;
        std::optional<mode_t> old_mode;
        mode_t mode;
    } cases[] = {
        {022, std::nullopt, 0644}, {077, std::nullopt, 0600}, {027, std::nullopt, 0640},
        {022, 0600, 0600},         {077, 0664, 0664},
    };
    for (const auto& c : cases) {
        const std::string output = dir.File("out.txt");
        const std::vector<std::string> commands[] = {
            Todo(output),
            {"export", "inventory", set, "--output", output},
        };
        for (const auto& args : commands) {
            SCOPED_TRACE(::testing::Message()
                         << args[0] << " " << std::oct << c.umask << " " << c.old_mode.value_or(0));
            // Each run starts from a known state: either no file, or the old file with the case's
            // mode.
            fs::remove(output);
            if (c.old_mode) {
                WriteFileBytes(output, "old");
                ASSERT_EQ(::chmod(output.c_str(), *c.old_mode), 0);
            }
            // The umask is changed only around the run, and the tool inherits it.
            test::ScopedUmask mask(c.umask);
            const CliResult r = RunCli(args);
            EXPECT_EQ(r.status, 0) << r.err;
            struct stat st {};
            ASSERT_EQ(::stat(output.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.mode);
        }
    }
}

// A copy of the set is a new set of the user's files.
TEST_F(CliOutputTest, ACopyMadeBySaveAsHasTheUsersUsualMode) {
    // A history is created so that save-as copies six files and each one's mode is checked.
    WriteFileBytes(dir.File("plant.zoh"), std::string(maint::kHistoryHeader) + "\n");
    for (mode_t umask : {mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(umask);
        TempDir out;
        test::ScopedUmask mask(umask);
        ASSERT_EQ(RunCli({"save-as", set, out.File("copy.zo1")}).status, 0);
        for (const std::string& name : out.FileNames()) {
            SCOPED_TRACE(name);
            struct stat st {};
            ASSERT_EQ(::stat(out.File(name).c_str(), &st), 0);
            // Every copied file gets the new-file mode, 0666 minus the umask, whatever mode the
            // original had.
            EXPECT_EQ(st.st_mode & 07777, 0666 & ~umask);
        }
        EXPECT_EQ(out.FileNames().size(), 6u);
    }
}

TEST_F(CliOutputTest, StandardOutputOnAFileOfTheSetIsRefusedBeforeAnythingIsWritten) {
    const std::string before = ReadFileBytes(dir.File("plant.sps"));
    // Each of these commands is refused with status 2; the final check shows that plant.sps gained
    // no bytes.
    EXPECT_EQ(Shell("dump plant.zo1 >>plant.sps"), 2);
    EXPECT_EQ(Shell("report spares plant.zo1 >>plant.sps"), 2);
    EXPECT_EQ(Shell("export spares plant.zo1 >>plant.sps"), 2);
    EXPECT_EQ(ReadFileBytes(dir.File("plant.sps")), before);
}

TEST_F(CliOutputTest, AReportThroughALinkWritesTheFileItNamesAndKeepsTheLink) {
    fs::create_directory(dir.File("real"));
    WriteFileBytes(dir.File("real/todo.txt"), "yesterday's list");
    fs::create_symlink("real/todo.txt", dir.File("todo.txt"));
    // Covers a direct link, a chain of two links, and a link whose target does not exist.
    fs::create_symlink("todo.txt", dir.File("second.txt"));  // a chain of two
    fs::create_symlink("real/new.txt", dir.File("dangling.txt"));
    const struct {
        std::string output, written;
    } cases[] = {
        {dir.File("todo.txt"), dir.File("real/todo.txt")},
        {dir.File("second.txt"), dir.File("real/todo.txt")},
        {dir.File("dangling.txt"), dir.File("real/new.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        // Each case starts with the target absent, so every link is dangling when the tool writes
        // and the file is made at the far end.
        fs::remove(c.written);
        CliResult r = RunCli(Todo(c.output));
        ASSERT_EQ(r.status, 0) << r.err;
        // The name given stays a link; the tool does not replace it with a file.
        EXPECT_TRUE(fs::is_symlink(c.output));
        EXPECT_EQ(ReadFileBytes(c.written), TodoText());
    }
    // Counts the directory's entries to show that no temporary file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("real")), fs::directory_iterator{}),
              2);  // todo.txt and new.txt, no temporary file left
}

TEST_F(CliOutputTest, ADashIsStandardOutput) {
    CliResult r = RunCli(Todo("-"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, TodoText());
    // "-" means standard output, not a file named "-".
    EXPECT_FALSE(fs::exists(dir.File("-")));
}

TEST_F(CliOutputTest, ADeviceOrPipeIsWrittenInPlaceNeverReplaced) {
    struct stat before {};
    ASSERT_EQ(::stat("/dev/null", &before), 0);
    CliResult r = RunCli(Todo("/dev/null"));
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat after {};
    ASSERT_EQ(::stat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    // Same inode and device number: the device was written in place, not replaced by a new file.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);

    // The test holds the pipe's read end, so zore-cli finds a reader at once;
    // the listing fits in the pipe.
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening the read end with O_NONBLOCK returns at once, even with no writer yet.
    FileDescriptor reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
    ASSERT_TRUE(reader.is_open());
    r = RunCli(Todo(fifo));
    EXPECT_EQ(r.status, 0) << r.err;
    // Reads up to 64 KiB at once; a failed read (n == -1) leaves an empty string.
    std::string received(1 << 16, '\0');
    const ssize_t n = ::read(reader.get(), received.data(), received.size());
    received.resize(static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    EXPECT_EQ(received, TodoText());
    // The pipe is still a FIFO, not replaced by a regular file.
    EXPECT_TRUE(fs::is_fifo(fifo));

    // Without a reader: an error at once, never a wait for one.
    reader.Close();
    for (const std::vector<std::string>& args :
         {Todo(fifo), std::vector<std::string>{"export", "inventory", "--output", fifo, set}}) {
        r = RunCli(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err,
                  "zore-cli: Error saving file.\nzore-cli: no program is reading " + fifo + "\n");
    }
}

// /dev/stdout stands for the file the shell opened: a file appended to keeps
// what it held, and stays the file the shell named.
TEST_F(CliOutputTest, DevStdoutIsTheFileTheShellOpened) {
    const std::string text = TodoText();
    const std::string todo =
        "report todo --area Process --today " + kToday + " --output /dev/stdout plant.zo1";
    // Covers a fresh file, an append that keeps earlier text, and a pipe.
    EXPECT_EQ(Shell(todo + " >out.txt"), 0);
    EXPECT_EQ(ReadFileBytes(dir.File("out.txt")), text);
    WriteFileBytes(dir.File("log.txt"), "earlier\n");
    EXPECT_EQ(Shell(todo + " >>log.txt"), 0);
    EXPECT_EQ(ReadFileBytes(dir.File("log.txt")), "earlier\n" + text);
    EXPECT_EQ(Shell(todo + " | cat >piped.txt"), 0);
    EXPECT_EQ(ReadFileBytes(dir.File("piped.txt")), text);
}

TEST_F(CliOutputTest, PathsAreUsedAsTheBytesGiven) {
    // The path's bytes are passed through unchanged; nothing requires them to be valid UTF-8.
    const std::string latin1 = dir.File("caf\xE9");  // not UTF-8
    CliResult r = RunCli({"save-as", set, latin1});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(latin1 + ".zo1"), ReadFileBytes(set));
    // The copy made under that name loads and checks cleanly.
    EXPECT_EQ(RunCli({"check", latin1 + ".zo1"}).status, 0);
    r = RunCli(Todo(dir.File("r\xFF\xFE.txt")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(dir.File("r\xFF\xFE.txt")), TodoText());
}

TEST_F(CliOutputTest, ExitCodesAndWordsOfFailedLoadsSavesAndCommandLines) {
    const std::string cut = ReadFileBytes(dir.File("plant.zo2"));
    // Cutting plant.zo2 in half makes every load fail with "the file ends".
    WriteFileBytes(dir.File("plant.zo2"), cut.substr(0, cut.size() / 2));
    const std::string damaged =
        "zore-cli: Error loading file.\nzore-cli: " + dir.File("plant.zo2") + ": the file ends";
    const std::string missing_dir = dir.File("gone/out.txt");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err_start;  // stderr begins with this
        // Some commands print part of their output to stdout even when the load fails; save-as and
        // commands with --output print nothing there.
        bool output;            // something is written to standard output
    } cases[] = {
        {{"dump", set}, 1, damaged, true},
        {{"report", "inventory", "--area", "Process", set}, 1, damaged, true},
        {{"report", "spares", set}, 1, damaged, true},
        {{"save-as", set, dir.File("copy")}, 1, damaged, false},
        {{"check", set}, 1, "", true},
        {{"report", "spares", "--output", missing_dir, set}, 1, damaged, false},
        {{"frobnicate", set}, 2, "zore-cli: Unknown subcommand: frobnicate\n", false},
        {{"frobnicate"}, 2, "zore-cli: Unknown subcommand: frobnicate\n", false},
        {{}, 2, "zore-cli: A subcommand is required\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(nothing)" : c.args[0] + " " + c.args.back());
        CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.err.starts_with(c.err_start)) << r.err;
        EXPECT_EQ(r.out.empty(), !c.output) << r.out;
        // No failure message may contain the words "You must first".
        EXPECT_EQ(r.err.find("You must first"), std::string::npos) << r.err;
    }
    // A failed write says the programs' words, the file and the system's reason.
    CliResult r = RunCli({"report", "spares", "--output", missing_dir, set});
    EXPECT_NE(r.err.find("zore-cli: Error saving file.\nzore-cli: " + missing_dir +
                         ": the file cannot be opened or created (status -2): No such file or "
                         "directory\n"),
              std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace zore::cli
