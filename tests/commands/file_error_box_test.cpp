// The application error box after a load that found faults and after a
// failed save: its first line says which, and a line per failed file gives
// the file's name and the reason, as the system or the format reader says it.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maintenance/data_set.h"
#include "maintenance/program.h"
#include "spare_parts/data_set.h"
#include "spare_parts/program.h"
#include "support/fake_port.h"
#include "support/test_support.h"

namespace zore {
namespace {

using test::FakePort;
using test::TempDir;

// Shared opening of the reasons for files that cannot be opened; the system's message for the
// error number is appended at run time, so the expected text follows whatever `strerror` gives on
// the machine running the test.
const std::string kCannotOpen = "the file cannot be opened or created (status -2): ";

// The reason expected when the file is gone, as in MissingZo2.
std::string NotFound() {
    return kCannotOpen + std::strerror(ENOENT);
}
// The reason expected when permission bits refuse access: an unreadable file on load, a read-only
// file or directory on save.
std::string Refused() {
    return kCannotOpen + std::strerror(EACCES);
}
std::string EndsAt(int byte) {
    return "the file ends before its content does (status -3) at byte " + std::to_string(byte);
}

// A data set with one card set, a maintenance job and a spare part; returns
// its .zo1.
std::string WriteSet(const TempDir& dir) {
    maint::DataSet set;
    set.StartNew();
    InventoryCard inventory;
    inventory.area = "Office";
    inventory.item = "Copier";
    inventory.inventory_code = "C-1";
    maint::MaintenanceCard maintenance;
    maintenance.area = "Office";
    maintenance.item = "Copier";
    maintenance.rows[0].action = "Clean the drum";
    set.AddCardSet(inventory, maintenance, {});
    set.set_data_set_path(dir.File("plant.zo1"));
    // EXPECT rather than ASSERT because the function returns a value; a failed write is recorded
    // and the cases then fail on their own comparison.
    EXPECT_TRUE(set.Write().ok());
    spare::DataSet spares;
    spare::SparePartCard part;
    part.inventory_code = "C-1";
    part.part_code = "D-7";
    part.item = "Drum";
    spares.AddSparePart(part);
    // Pointing the spare parts at the same path puts their file beside plant.zo1; the cases rely
    // on it being plant.sps.
    spares.set_data_set_path(set.data_set_path());
    EXPECT_TRUE(spares.WriteSparePartFile().ok());
    return set.data_set_path();
}

// Truncates in place, giving a file that ends before its content does.
void CutFile(const std::string& path, std::size_t size) {
    std::filesystem::resize_file(path, size);
}

// Either program on the scripted port, for the commands the cases run.
struct Subject {
    FakePort port;
    std::unique_ptr<Program> program;
    std::function<void()> change;  // an edit, so that Save has something to write
    // The command id that Dispatch receives for Save, which differs between the two programs.
    int save_command = 0;
};

enum class Which { kZore, kVeskar };

// The lambdas keep a raw pointer to the program; it stays valid after the move into `s->program`,
// because moving a `unique_ptr` does not move the object it owns, and both live as long as the
// Subject.
std::unique_ptr<Subject> MakeSubject(Which which) {
    auto s = std::make_unique<Subject>();
    if (which == Which::kZore) {
        auto zore = std::make_unique<maint::MaintenanceProgram>(s->port);
        maint::MaintenanceProgram* p = zore.get();
        s->change = [p] { p->data().set_changed_flag(true); };
        s->save_command = maint::kCmdSave;
        s->program = std::move(zore);
    } else {
        auto veskar = std::make_unique<spare::SparePartsProgram>(s->port);
        spare::SparePartsProgram* p = veskar.get();
        s->change = [p] { p->data().set_changed_flag(true); };
        s->save_command = spare::kCmdSave;
        s->program = std::move(veskar);
    }
    return s;
}

struct FailedFile {
    const char* name;  // in the data set's directory
    // A function rather than a string, so the reason is built in the test process when the
    // expected lines are assembled.
    std::function<std::string()> reason;
};

struct ErrorBoxCase {
    const char* name;
    Which program;
    bool save;  // the fault is met by Save after a clean load
    // Applied inside the scenario, after the load when `save` is set, otherwise just before it.
    std::function<void(const TempDir&)> fault;
    const char* first_line;
    // In the order the box is expected to list them.
    std::vector<FailedFile> files;
};

// Lets googletest print a failing parameter by its name alone instead of dumping its bytes.
void PrintTo(const ErrorBoxCase& c, std::ostream* os) {
    *os << c.name;
}

// Splits on newlines; a trailing newline adds no empty last line, and empty text gives no lines.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The user who runs the scenarios: a root test run drops to "nobody",
// because permission bits do not stop root.
constexpr uid_t kNobody = 65534;

// Runs `body` in a forked child, as kNobody when this process is root, and
// returns what it returned; nothing when the child failed.
std::optional<std::string> RunAsUser(const std::function<std::string()>& body) {
    // The child sends its result through this pipe; a failed pipe gives nothing before any fork.
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    const pid_t child = ::fork();
    // Groups are dropped before the group id, and the group id before the user id, because after
    // setuid the process can no longer change them; any failure ends the child with status 1, so
    // the parent returns nothing.
    if (child == 0) {
        ::close(out[0]);
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(1);
        // Runs in the child, so all state the body touches, including the fake port, is the
        // child's copy and only the returned text reaches the parent.
        const std::string result = body();
        // A short write counts as a failure, so a partly sent result never passes as a whole one.
        const bool sent =
            ::write(out[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(out[1]);
    // The parent closed its write end first, so `read` reaches end of file once the child exits
    // instead of blocking.
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that was killed or exited nonzero yields nothing, even if some text arrived.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return result;
}

// Hands the directory and its files to kNobody.
void GiveAway(const TempDir& dir) {
    // After the drop to kNobody the scenario must own the files to chmod them and be able to read
    // and write them; an ASSERT failure returns from here at once.
    ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
    for (const auto& name : dir.FileNames())
        ASSERT_EQ(::chown(dir.File(name).c_str(), kNobody, kNobody), 0);
}

class FileErrorBoxTest : public ::testing::TestWithParam<ErrorBoxCase> {
  protected:
    void TearDown() override {
        // Let the scratch directory be removed again.
        ::chmod(dir.path().c_str(), 0700);
    }
    // A fresh scratch directory per case; TearDown reopens it to 0700 because the save cases leave
    // it at 0555.
    TempDir dir;
};

// What the scenario showed: the number of messages, then the first one's
// caption, whether it is the plain OK box without owner, and its lines.
std::string Shown(const FakePort& port) {
    // The count comes first, so a missing or an extra box fails the comparison even when the first
    // box matches.
    std::string shown = std::to_string(port.messages.size()) + "\n";
    if (port.messages.empty()) return shown;
    const Message& box = port.messages[0];
    // Plain means an OK button only and no owner window.
    const bool plain = box.buttons == MessageButtons::kOk && !box.owned;
    return shown + box.caption + "\n" + (plain ? "plain" : "other") + "\n" + box.text;
}

TEST_P(FileErrorBoxTest, NamesEachFailedFileAndWhy) {
    const ErrorBoxCase& c = GetParam();
    // The set is written by the test process; under root it is then handed to kNobody, who runs
    // the scenario.
    const std::string zo1 = WriteSet(dir);
    if (::geteuid() == 0) GiveAway(dir);
    std::optional<std::string> shown = RunAsUser([&] {
        std::unique_ptr<Subject> s = MakeSubject(c.program);
        if (c.save) {
            s->program->OpenFromCommandLine(zo1);
            // A clean load that already shows a box ends the scenario there, so the comparison
            // shows that box instead of one for the fault.
            if (!s->port.messages.empty()) return Shown(s->port);
            s->change();
        }
        // Applied in the child, as the user who owns the files, so chmod and truncation work after
        // the drop.
        c.fault(dir);
        if (c.save)
            s->program->Dispatch(s->save_command);
        else
            s->program->OpenFromCommandLine(zo1);
        return Shown(s->port);
    });
    ASSERT_TRUE(shown) << "the scenario did not run to its end";

    // For MissingZo2 this is "1", "Application error", "plain", "Error loading file.", then the
    // full path of plant.zo2, a colon and NotFound().
    std::vector<std::string> expected = {"1", "Application error", "plain", c.first_line};
    for (const auto& f : c.files) expected.push_back(dir.File(f.name) + ": " + f.reason());
    EXPECT_EQ(LinesOf(*shown), expected);
}

void Remove(const TempDir& dir, const char* name) {
    std::filesystem::remove(dir.File(name));
}
void Protect(const std::string& path, mode_t mode) {
    ::chmod(path.c_str(), mode);
}

const char* const kLoading = "Error loading file.";
const char* const kSaving = "Error saving file.";

// Each case's name becomes its test name, so names must stay unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    LoadAndSaveFaults, FileErrorBoxTest,
    ::testing::Values(ErrorBoxCase{"MissingZo2",
                                   Which::kZore,
                                   false,
                                   [](const TempDir& d) { Remove(d, "plant.zo2"); },
                                   kLoading,
                                   {{"plant.zo2", NotFound}}},
                      ErrorBoxCase{"CutZo3",
                                   Which::kZore,
                                   false,
                                   [](const TempDir& d) { CutFile(d.File("plant.zo3"), 30); },
                                   kLoading,
                                   {{"plant.zo3", [] { return EndsAt(28); }}}},
                      ErrorBoxCase{"NotADataSet",
                                   Which::kZore,
                                   false,
                                   [](const TempDir& d) {
                                       // Only plant.zo1 is replaced, so it is the only file the
                                       // box is expected to name.
                                       test::WriteFileBytes(d.File("plant.zo1"),
                                                            "Shopping list\nmilk\n");
                                   },
                                   kLoading,
                                   {{"plant.zo1",
                                     [] {
                                         // "Sh", the first two bytes, read as a record type.
                                         return std::string(
                                             "a record of an unknown or unexpected type (status "
                                             "-5): type 26707 at byte 0");
                                     }}}},
                      ErrorBoxCase{"UnreadableZo4",
                                   Which::kZore,
                                   false,
                                   [](const TempDir& d) { Protect(d.File("plant.zo4"), 0); },
                                   kLoading,
                                   {{"plant.zo4", Refused}}},
                      ErrorBoxCase{"SparePartsCutSps",
                                   Which::kVeskar,
                                   false,
                                   [](const TempDir& d) { CutFile(d.File("plant.sps"), 12); },
                                   kLoading,
                                   {{"plant.sps", [] { return EndsAt(12); }}}},
                      ErrorBoxCase{"SaveIntoWriteProtectedDirectory",
                                   Which::kZore,
                                   true,
                                   [](const TempDir& d) { Protect(d.path().string(), 0555); },
                                   kSaving,
                                   {{"plant.zo1", Refused}}},
                      ErrorBoxCase{"SaveOverReadOnlyZo3",
                                   Which::kZore,
                                   true,
                                   [](const TempDir& d) { Protect(d.File("plant.zo3"), 0444); },
                                   kSaving,
                                   {{"plant.zo3", Refused}}},
                      ErrorBoxCase{"SparePartsSaveIntoWriteProtectedDirectory",
                                   Which::kVeskar,
                                   true,
                                   [](const TempDir& d) { Protect(d.path().string(), 0555); },
                                   kSaving,
                                   {{"plant.sps", Refused}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zore
