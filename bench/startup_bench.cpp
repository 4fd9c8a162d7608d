// The start of zore with the largest data set the format allows (16,380
// card sets, every field as long as its dialog accepts) named on its command
// line, on Qt's offscreen platform: from starting the process until it ends
// after its main window has painted once with the set open
// (ZORE_EXIT_AFTER_FIRST_PAINT=1).
//
// $ZORE_PROGRAM names another zore to start, to compare two builds.
//
// Run with --benchmark_repetitions=9 and compare the least of the
// repetitions. The set and the program's settings lie in a scratch
// directory under $ZORE_BENCH_DIR, or /dev/shm.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_scratch.h"
#include "bench_sets.h"
#include "common/files/files.h"

extern char** environ;

namespace zore {
namespace {

const bench::ScratchDir& Scratch() {
    static const bench::ScratchDir scratch("zore-startup-bench");
    return scratch;
}

// The largest set, written once; its .zo1.
const std::string& SetPath() {
    static const std::string path = [] {
        const std::string zo1 = Scratch().File("largest.zo1");
        for (const auto& file : bench::LargestMaintenanceSet().Encode(zo1))
            if (WriteWholeFile(file.path, file.bytes))
                throw std::runtime_error("cannot write " + file.path);
        return zo1;
    }();
    return path;
}

// The environment of this process with the offscreen platform, the exit
// after the first paint, and settings kept in the scratch directory.
std::vector<std::string> ProgramEnvironment() {
    std::vector<std::string> env = {
        "QT_QPA_PLATFORM=offscreen",
        "ZORE_EXIT_AFTER_FIRST_PAINT=1",
        "XDG_CONFIG_HOME=" + Scratch().File("config"),
    };
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "QT_QPA_PLATFORM" && name != "ZORE_EXIT_AFTER_FIRST_PAINT" &&
            name != "XDG_CONFIG_HOME")
            env.push_back(entry);
    }
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs zore on the set to its end; whether it ended well.
bool RunOnce(std::vector<std::string> args, std::vector<std::string> env) {
    std::vector<char*> argv = Pointers(args), envp = Pointers(env);
    // Qt's notes about the offscreen platform would fill the figures.
    posix_spawn_file_actions_t quiet;
    ::posix_spawn_file_actions_init(&quiet);
    ::posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Program() {
    const char* program = std::getenv("ZORE_PROGRAM");
    return program ? program : ZORE_PROGRAM;
}

void BM_StartUp(benchmark::State& state) {
    const std::vector<std::string> args = {Program(), SetPath()};
    const std::vector<std::string> env = ProgramEnvironment();
    for (auto _ : state)
        if (!RunOnce(args, env)) state.SkipWithError("zore did not end well");
}

// The same without a data set: what Qt and the window take alone.
void BM_StartUpEmpty(benchmark::State& state) {
    const std::vector<std::string> args = {Program()};
    const std::vector<std::string> env = ProgramEnvironment();
    for (auto _ : state)
        if (!RunOnce(args, env)) state.SkipWithError("zore did not end well");
}

BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartUpEmpty)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zore

BENCHMARK_MAIN();
