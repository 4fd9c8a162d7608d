// The output shared by every listing: the temporary report file, storing it
// under a name the user chooses, printing it, and the printout's pages.
#include "common/program/report_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/files/report_file.h"
#include "common/listings/listing_text.h"
#include "support/fake_port.h"
#include "support/recording_canvas.h"
#include "support/test_support.h"

namespace zore {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::WriteFileBytes;

// The text uses CR LF line ends and opens with an empty line, and the tests compare stored bytes
// against it exactly, so storing must leave every byte as it is.
const std::string kText = "\r\nReport - Area: Office\r\n\r\nPump\r\n";

class ReportFileTest : public ::testing::Test {
  protected:
    // Passes the fixed temporary path temp, the "*.inv" pattern shown in the save dialog and the
    // overwrite question, and leaves the last two fields empty.
    ReportOutcome Deliver(ReportTarget target, const std::string& text = kText) {
        return PrintOrFileListing(port, text, {target, "*.inv", overwrite, temp, {}, {}});
    }

    test::TempDir dir;
    test::FakePort port;
    // A named file in the scratch directory, so each test can check whether it still exists after
    // delivery.
    const std::string temp = dir.File("temp.dta");
    const std::string old_report = dir.File("old.inv");
    // The question's id, 32, is what MessageIds returns when the question has been asked.
    const Message overwrite{32, "A file with this name exists.  Overwrite?", "Warning",
                            MessageIcon::kExclamation, MessageButtons::kYesNo};
};

// The temporary file first holds a longer text. Cancelling the dialog still returns kLeftInTemp,
// but the file is gone. The only port event is the save dialog, and its text is the pattern.
TEST_F(ReportFileTest, CancellingTheDialogDeletesTheTemporaryFile) {
    WriteFileBytes(temp, "an older listing, much longer than the new one");
    port.ChooseFile(std::nullopt);
    EXPECT_EQ(Deliver(ReportTarget::kFile), ReportOutcome::kLeftInTemp);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(port.Kinds(), (std::vector<std::string>{"save-file"}));
    EXPECT_EQ(port.events[0].text, "*.inv");
}

TEST_F(ReportFileTest, RefusingToOverwriteAsksAgainAndStoresTheTextOnceUnderTheNewName) {
    WriteFileBytes(old_report, "old");
    // The queued answers are used in order: the existing file is chosen, No refuses the overwrite,
    // and the dialog then reopens for new.inv. This gives the event sequence save-file, message,
    // save-file.
    port.ChooseFile(old_report).Press(kIdNo).ChooseFile(dir.File("new.inv"));
    EXPECT_EQ(Deliver(ReportTarget::kFile), ReportOutcome::kStored);
    EXPECT_EQ(port.Kinds(), (std::vector<std::string>{"save-file", "message", "save-file"}));
    EXPECT_EQ(port.MessageIds(), std::vector<int>{32});
    EXPECT_EQ(ReadFileBytes(old_report), "old");
    EXPECT_EQ(ReadFileBytes(dir.File("new.inv")), kText);
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(ReportFileTest, AgreeingToOverwriteReplacesTheOldFile) {
    WriteFileBytes(old_report, "old");
    // Yes to the question with id 32 replaces the old file's bytes with kText, and the temporary
    // file is removed afterwards.
    port.ChooseFile(old_report).Press(kIdYes);
    EXPECT_EQ(Deliver(ReportTarget::kFile), ReportOutcome::kStored);
    EXPECT_EQ(ReadFileBytes(old_report), kText);
    EXPECT_FALSE(fs::exists(temp));
}

// Two routes to a failed store: an existing read-only file (0444) the user agreed to overwrite,
// and a path under a directory that does not exist. Each route gets a fresh FakePort, so its
// messages start empty.
TEST_F(ReportFileTest, AFailedMoveIsReportedAndKeepsBothTheOldFileAndTheText) {
    WriteFileBytes(old_report, "old");
    ::chmod(old_report.c_str(), 0444);
    const std::string no_dir = dir.File("missing/report.inv");
    for (const std::string& target : {old_report, no_dir}) {
        SCOPED_TRACE(target);
        test::FakePort user;
        user.ChooseFile(target);
        // Only an existing target raises the overwrite question, so Yes is queued only for it.
        if (target == old_report) user.Press(kIdYes);
        EXPECT_EQ(PrintOrFileListing(user, kText,
                                     {ReportTarget::kFile, "*.inv", overwrite, temp, {}, {}}),
                  ReportOutcome::kFailed);
        // The last message must be an error that names the chosen path.
        ASSERT_FALSE(user.messages.empty());
        EXPECT_EQ(user.messages.back().caption, "Error");
        EXPECT_NE(user.messages.back().text.find(target), std::string::npos)
            << user.messages.back().text;
        // After each failure the text is still in the temporary file, so the user does not lose
        // it.
        EXPECT_EQ(ReadFileBytes(temp), kText);
    }
    // The read-only file keeps its old contents even though the user agreed to overwrite it.
    EXPECT_EQ(ReadFileBytes(old_report), "old");
}

TEST_F(ReportFileTest, AReportOnAnotherFileSystemIsCopiedThere) {
    // mkdtemp replaces the X's with a unique name and creates the directory. The test skips when
    // that fails.
    std::string pattern = "/dev/shm/zore-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) GTEST_SKIP() << "no /dev/shm";
    struct stat here {
    }, there{};
    ::stat(dir.path().c_str(), &here);
    ::stat(pattern.c_str(), &there);
    // Equal st_dev values mean both directories are on one file system, so no cross-file-system
    // store would happen. The test skips in that case after removing its directory.
    if (here.st_dev == there.st_dev) {
        fs::remove_all(pattern);
        GTEST_SKIP() << "/dev/shm is on the same file system";
    }
    // The target already exists, so the overwrite question is asked and answered Yes.
    const std::string target = pattern + "/report.inv";
    WriteFileBytes(target, "old");
    port.ChooseFile(target).Press(kIdYes);
    EXPECT_EQ(Deliver(ReportTarget::kFile), ReportOutcome::kStored);
    EXPECT_EQ(ReadFileBytes(target), kText);
    EXPECT_FALSE(fs::exists(temp));
    // Exactly one entry is left in the directory, report.inv, so no helper file stays beside the
    // target.
    EXPECT_EQ(std::distance(fs::directory_iterator(pattern), fs::directory_iterator{}), 1);
    fs::remove_all(pattern);
}

TEST_F(ReportFileTest, PrintingReadsTheLinesBackAndDeletesTheTemporaryFile) {
    // A 300-character line goes to the printer cut to 255 characters. The empty line between CR LF
    // pairs is kept as "", and a final line with no terminator is still printed.
    const std::string long_line(300, 'x');
    EXPECT_EQ(Deliver(ReportTarget::kPrinter, "Heading\r\n\r\n" + long_line + "\r\nlast"),
              ReportOutcome::kPrinted);
    ASSERT_EQ(port.printed.size(), 1u);
    EXPECT_EQ(port.printed[0],
              (std::vector<std::string>{"Heading", "", std::string(255, 'x'), "last"}));
    // The last port event carries the temporary file's base name, not its full path.
    EXPECT_EQ(port.events.back().text, "temp.dta");
    EXPECT_FALSE(fs::exists(temp));
    // The fake port's recorded maximum wait depth is 1.
    EXPECT_EQ(port.max_wait_depth, 1);
}

// The temporary path lies in a missing directory. For both targets the only event is one message
// naming that path: no dialog opens and nothing is printed.
TEST_F(ReportFileTest, ATemporaryFileThatCannotBeWrittenIsReportedAndNothingIsOutput) {
    const std::string unwritable = dir.File("missing/temp.dta");
    for (ReportTarget target : {ReportTarget::kPrinter, ReportTarget::kFile}) {
        test::FakePort user;
        EXPECT_EQ(PrintOrFileListing(user, kText, {target, "*.inv", overwrite, unwritable, {}, {}}),
                  ReportOutcome::kFailed);
        EXPECT_EQ(user.Kinds(), std::vector<std::string>{"message"});
        EXPECT_NE(user.messages[0].text.find(unwritable), std::string::npos);
    }
}

// --- The private temporary file ------------------------------------------

// The programs' default: the text passes through a new private file in
// $TMPDIR, here a scratch directory.
class PrivateReportFileTest : public ::testing::Test {
  protected:
    // TMPDIR is process-wide, so its old value is saved here and restored or unset in the
    // destructor. This keeps later tests unaffected. Meanwhile private files land in tmp.
    PrivateReportFileTest() {
        if (const char* old = std::getenv("TMPDIR")) old_tmpdir_ = old;
        ::setenv("TMPDIR", tmp.path().c_str(), 1);
    }
    ~PrivateReportFileTest() override {
        if (old_tmpdir_)
            ::setenv("TMPDIR", old_tmpdir_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    // An empty temporary path makes the program create its own private file in TMPDIR instead of a
    // fixed name.
    ReportOutcome Deliver(ReportTarget target) {
        return PrintOrFileListing(port, kText, {target, "*.inv", overwrite, {}, {}, {}});
    }

    // tmp receives the private files and out receives the chosen targets, so an empty
    // tmp.FileNames() means the private file was removed.
    test::TempDir tmp, out;
    test::FakePort port;
    const Message overwrite{32, "A file with this name exists.  Overwrite?", "Warning",
                            MessageIcon::kExclamation, MessageButtons::kYesNo};

  private:
    std::optional<std::string> old_tmpdir_;
};

// Masking with 07777 keeps the permission and set-id/sticky bits and drops the file-type bits, so
// a regular file with rw for the owner gives 0600.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST_F(PrivateReportFileTest, EachFileIsNewAndOnlyItsOwnerMayReadIt) {
    // With umask 0, a 0600 result must come from the code itself. The old mask is restored before
    // the assertions so that a failure does not leave it changed.
    const mode_t old_mask = ::umask(0);  // the mode must not depend on the umask
    std::string first, second;
    // Two calls give two distinct files in TMPDIR, each holding its own text.
    const std::error_code a = CreatePrivateReportFile(kText, first);
    const std::error_code b = CreatePrivateReportFile("other", second);
    ::umask(old_mask);
    ASSERT_FALSE(a || b);
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(first).parent_path(), tmp.path());
    EXPECT_EQ(ModeOf(first), 0600u);
    EXPECT_EQ(ReadFileBytes(first), kText);
    EXPECT_EQ(ReadFileBytes(second), "other");
}

TEST_F(PrivateReportFileTest, TheFileIsGoneAfterPrintingStoringAndCancelling) {
    // The three cases share one port. All of them must leave tmp empty; only the print case adds
    // to port.printed, and none shows a message.
    const struct {
        const char* name;
        ReportTarget target;
        std::optional<std::string> chosen;
        ReportOutcome outcome;
    } cases[] = {
        {"print", ReportTarget::kPrinter, std::nullopt, ReportOutcome::kPrinted},
        {"store", ReportTarget::kFile, out.File("r.inv"), ReportOutcome::kStored},
        {"cancel", ReportTarget::kFile, std::nullopt, ReportOutcome::kLeftInTemp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only a file target opens the save dialog, so a choice is queued only then. nullopt makes
        // the dialog return no file, which cancels.
        if (c.target == ReportTarget::kFile) port.ChooseFile(c.chosen);
        EXPECT_EQ(Deliver(c.target), c.outcome);
        EXPECT_TRUE(tmp.FileNames().empty());
        if (c.chosen) {
            EXPECT_EQ(ReadFileBytes(*c.chosen), kText);
        }
    }
    ASSERT_EQ(port.printed.size(), 1u);
    // The printer receives the same lines SplitReportLines gives for kText: "", "Report - Area:
    // Office", "", "Pump".
    EXPECT_EQ(port.printed[0], SplitReportLines(kText, kMaxPrintedLineLength));
    EXPECT_TRUE(port.messages.empty());
    // A relative path, so this checks that the fixed name was not created in the current
    // directory.
    EXPECT_FALSE(fs::exists("temp.dta"));
}

// The missing directory makes the store fail. Exactly one private file remains; it holds the text,
// still has mode 0600, and the single message names its full path.
TEST_F(PrivateReportFileTest, AFailedMoveKeepsTheTextInThePrivateFileAndNamesIt) {
    port.ChooseFile(out.File("missing/r.inv"));
    EXPECT_EQ(Deliver(ReportTarget::kFile), ReportOutcome::kFailed);
    const std::vector<std::string> left = tmp.FileNames();
    ASSERT_EQ(left.size(), 1u);
    const std::string kept = tmp.File(left[0]);
    EXPECT_EQ(ReadFileBytes(kept), kText);
    EXPECT_EQ(ModeOf(kept), 0600u);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_NE(port.messages[0].text.find("(its text remains in " + kept + ")"), std::string::npos)
        << port.messages[0].text;
}

TEST_F(PrivateReportFileTest, ATemporaryDirectoryThatCannotBeWrittenIsReported) {
    ::setenv("TMPDIR", out.File("missing").c_str(), 1);
    for (ReportTarget target : {ReportTarget::kPrinter, ReportTarget::kFile}) {
        test::FakePort user;
        EXPECT_EQ(PrintOrFileListing(user, kText, {target, "*.inv", overwrite, {}, {}, {}}),
                  ReportOutcome::kFailed);
        ASSERT_EQ(user.Kinds(), std::vector<std::string>{"message"});
        // The message ends with the system's text for the error (here a missing entry) followed by
        // a full stop.
        EXPECT_EQ(user.messages[0].text, "The report text cannot be written to " +
                                             out.File("missing") + ": No such file or directory.");
    }
}

// The text is saved beside the target, wherever the temporary directory
// lies (on a tmpfs too), and the private file goes.
TEST_F(PrivateReportFileTest, TheTextIsSavedBesideTheTarget) {
    // Here the existing target is replaced in out.
    const std::string target = out.File("r.inv");
    WriteFileBytes(target, "old");
    port.ChooseFile(target).Press(kIdYes);
    EXPECT_EQ(Deliver(ReportTarget::kFile), ReportOutcome::kStored);
    EXPECT_EQ(ReadFileBytes(target), kText);
    // out holds only r.inv, so no helper file stays beside the target.
    EXPECT_EQ(out.FileNames(), std::vector<std::string>{"r.inv"});
    EXPECT_TRUE(tmp.FileNames().empty());

    // A copy that fails keeps the text in the private file.
    port.ChooseFile(out.File("missing/r.inv"));
    EXPECT_EQ(Deliver(ReportTarget::kFile), ReportOutcome::kFailed);
    EXPECT_EQ(tmp.FileNames().size(), 1u);
    EXPECT_EQ(ReadFileBytes(target), kText);
}

// The listing file is made as any file the user makes; the private file's
// owner-only mode stays with the private file. A replaced file keeps its
// own mode.
TEST_F(PrivateReportFileTest, ANewReportFileHasTheUsersUsualModeAndAReplacedOneKeepsItsOwn) {
    // A new file gets 0666 with the umask's bits cleared: 022 gives 0644, 077 gives 0600 and 002
    // gives 0664. A replaced file keeps its old mode whatever the umask, for example 0640 under
    // 022.
    const struct {
        mode_t umask;
        std::optional<mode_t> old_mode;  // of the file replaced; none for a new file
        mode_t mode;
    } cases[] = {
        {022, std::nullopt, 0644}, {077, std::nullopt, 0600}, {002, std::nullopt, 0664},
        {022, 0640, 0640},         {077, 0664, 0664},         {022, 0600, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.umask << " " << c.old_mode.value_or(0));
        const std::string target = out.File("r.inv");
        // Each case starts without a target. Otherwise a later "new file" case would meet the
        // previous case's file.
        fs::remove(target);
        if (c.old_mode) {
            WriteFileBytes(target, "old");
            ASSERT_EQ(::chmod(target.c_str(), *c.old_mode), 0);
            port.ChooseFile(target).Press(kIdYes);
        } else {
            port.ChooseFile(target);
        }
        // The umask holds only for this iteration's delivery and is restored when mask goes out of
        // scope.
        test::ScopedUmask mask(c.umask);
        EXPECT_EQ(Deliver(ReportTarget::kFile), ReportOutcome::kStored);
        EXPECT_EQ(ReadFileBytes(target), kText);
        EXPECT_EQ(ModeOf(target), c.mode);
        EXPECT_TRUE(tmp.FileNames().empty());
    }
}

TEST_F(PrivateReportFileTest, AChosenLinkOrDeviceIsWrittenThroughNotReplaced) {
    fs::create_directory(out.File("real"));
    // The link's relative target resolves against the link's directory, to out/real/r.inv. That
    // file does not exist yet, so no overwrite question is queued.
    fs::create_symlink("real/r.inv", out.File("link.inv"));
    port.ChooseFile(out.File("link.inv"));
    EXPECT_EQ(Deliver(ReportTarget::kFile), ReportOutcome::kStored);
    EXPECT_TRUE(fs::is_symlink(out.File("link.inv")));
    EXPECT_EQ(ReadFileBytes(out.File("real/r.inv")), kText);

    // /dev/null exists, so the question is asked and answered Yes. Afterwards it must still be a
    // character device, and the private file must be gone.
    port.ChooseFile(std::string("/dev/null")).Press(kIdYes);
    EXPECT_EQ(Deliver(ReportTarget::kFile), ReportOutcome::kStored);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(tmp.FileNames().empty());
}

TEST(ReportLinesTest, LinesEndAtLineFeedsWithOrWithoutCarriageReturn) {
    // A line ends at LF, and a CR just before it is dropped. A terminator at the end adds no empty
    // line.
    EXPECT_EQ(SplitReportLines("a\r\n\r\nb\nc\r\n", 255),
              (std::vector<std::string>{"a", "", "b", "c"}));
    // A lone CR stays inside the line, and a last line with no LF is still returned.
    EXPECT_EQ(SplitReportLines("a\rb\r\nend", 255), (std::vector<std::string>{"a\rb", "end"}));
    // A limit of 4 cuts "abcdef" to "abcd".
    EXPECT_EQ(SplitReportLines("abcdef\r\n", 4), std::vector<std::string>{"abcd"});
    EXPECT_TRUE(SplitReportLines("", 255).empty());
}

TEST(ReportLinesTest, PaddingBelowOneSpaceIsNone) {
    std::string line;
    // Right-aligning "12345" in width 3 adds no padding and keeps all five characters.
    // AppendSpaces with -2 adds nothing. "ab" in width 4 gets two spaces. "left" and "right" need
    // 9 characters, more than 6, so no space goes between them.
    AppendRightAligned(line, "12345", 3);
    AppendSpaces(line, -2);
    AppendLeftAligned(line, "ab", 4);
    AppendSpread(line, "left", "right", 6);
    EXPECT_EQ(line, "12345ab  leftright");
}

// --- Printout --------------------------------------------------------------

TEST(PrintoutTest, PagesHoldAsManyLinesAsFitTheLastOneTheRest) {
    // With a height-per-line of 50, a 3000-high page fits 60 lines, so 130 lines make pages of 60,
    // 60 and 10. A page height under 1000 is treated as 3250, which gives 65 lines per page.
    const struct {
        std::size_t lines;
        int page_height;
        int per_page;
        std::vector<std::size_t> page_sizes;
    } cases[] = {
        {130, 3000, 60, {60, 60, 10}},
        {120, 3000, 60, {60, 60}},
        {1, 3000, 60, {1}},
        {130, 800, 65, {65, 65}},  // a page reported under 1000 counts as 3250 high
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines on " + std::to_string(c.page_height));
        Printout printout(c.lines, c.page_height, 50);
        EXPECT_EQ(printout.lines_per_page(), c.per_page);
        ASSERT_EQ(printout.PageCount(), static_cast<int>(c.page_sizes.size()));
        std::size_t next = 0;
        // Pages are numbered from 1, and each page's first/last range continues the previous one.
        // HasNextPage is true for every page except the last, and asking for a page past the end
        // gives nothing.
        for (int n = 1; n <= printout.PageCount(); ++n) {
            auto page = printout.Page(n);
            ASSERT_TRUE(page);
            EXPECT_EQ(page->first, next);
            EXPECT_EQ(page->count(), c.page_sizes[static_cast<std::size_t>(n - 1)]);
            next = page->last + 1;
            EXPECT_EQ(printout.HasNextPage(n), n < printout.PageCount());
        }
        EXPECT_EQ(next, c.lines);
        EXPECT_FALSE(printout.Page(printout.PageCount() + 1));
    }
}

TEST(BodyLinesTest, ABandMeetsTheLinesThatOverlapIt) {
    // Line i covers [18 (i + 1), 18 (i + 2)).
    const struct {
        int top, bottom;
        std::size_t first, end;
    } cases[] = {
        {0, 350, 0, 10},          {0, 18, 0, 0},  {0, 19, 0, 1},
        {35, 37, 0, 2},           {36, 54, 1, 2}, {53, 55, 1, 3},
        {100000, 100400, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + ".." + std::to_string(c.bottom));
        LineRange range = VisibleLines(10, c.top, c.bottom);
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.end, c.end);
    }
    // BodyContentHeight of 10 lines is 198, which is 18 × 11: the lines plus the top offset of one
    // line. No lines give 0.
    EXPECT_EQ(BodyContentHeight(0), 0);
    EXPECT_EQ(BodyContentHeight(10), 198);
}

// One line of columns: item (left), two right-aligned figures, then a
// left-aligned note. Characters are 7 pixels wide.
TEST(DrawLineTextsTest, WholeTextsStayWholeAndTheTextToTheirLeftYields) {
    // The figures are right-aligned at 100 and 160, with their heads at 60 and 120.
    constexpr ScreenColumn kColumns[] = {LeftColumn(3), RightColumn(100, 60), RightColumn(160, 120),
                                         LeftColumn(170)};
    // kNoClip marks a text that is drawn whole.
    const int f = kNoClip;
    const struct {
        std::vector<std::string_view> texts;
        std::vector<int> x;     // of each text call, in order
        std::vector<int> clip;  // of each text call
    } cases[] = {
        // Everything fits: the item stops at the first figure's head.
        {{"Pump", "12", "3", "ok"}, {3, 100, 160, 170}, {57, f, f, f}},
        // A wide first figure: the item stops before it, not at its head.
        {{"Pump", "1234567.00", "3", "ok"}, {3, 100, 160, 170}, {100 - 70 - 3, f, f, f}},
        // A wide second figure reaches over the first: the first yields,
        // drawn from its left edge up to the second.
        {{"Pump", "12", "1234567.00", ""}, {3, 86, 160}, {57, 90 - 86, f}},
        // An empty figure takes no room; the item still stops at its head.
        {{"Pump", "", "1234567.00", ""}, {3, 160}, {57, f}},
        // Nothing is left for a text wholly covered.
        {{"", "12", "123456789012345.00", ""}, {86, 160}, {160 - 126 - 86, f}},
    };
    // In the first case the item's clip 57 = 60 − 3 is taken to the first figure's head. In the
    // second, "1234567.00" is 10 × 7 = 70 pixels wide and starts at 30, so the item gets 100 − 70
    // − 3 = 27. In the third, the second figure starts at 90, so "12" is drawn from 86 with 4
    // pixels. Empty texts make no call.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.texts));
        test::RecordingCanvas canvas;
        DrawLineTexts(canvas, kColumns, c.texts, 18);
        std::vector<int> x;
        for (const auto& call : canvas.Texts()) x.push_back(call.x);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(canvas.clip_widths, c.clip);
    }
}

}  // namespace
}  // namespace zore
