// Job sheets in the core: the sheet numbers and their check character, the
// register beside the set, the sheets planned from the jobs due, their
// layout as canvas calls, and what entering a sheet finds on the cards.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/files/kept_file.h"
#include "maintenance/history.h"
#include "maintenance/job_sheets.h"
#include "maintenance/listings.h"
#include "maintenance/sheet_entry.h"
#include "maintenance/sheet_numbers.h"
#include "maintenance/sheet_register.h"
#include "support/sheet_fixture.h"
#include "support/test_support.h"

namespace zore::maint {
namespace {

using test::TempDir;

// --- Numbers --------------------------------------------------------------------

TEST(SheetNumberTest, EverySequenceReadsBackAndStaysShort) {
    // Each sequence, up to kMaxSheetSequence, must print in at most 8 characters, hold none of the
    // five characters named in the find below, and read back to the very sequence it came from.
    for (std::uint64_t sequence :
         {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{30}, std::uint64_t{31},
          std::uint64_t{16380}, std::uint64_t{961}, kMaxSheetSequence}) {
        const std::string number = SheetNumberText(sequence);
        EXPECT_LE(number.size(), 8u);
        // find_first_of gives npos only when none of '0', '1', 'O', 'I' or 'L' occurs anywhere in
        // the printed number.
        EXPECT_EQ(number.find_first_of("01OIL"), std::string::npos) << number;
        const SheetNumberReading reading = ReadSheetNumber(number);
        ASSERT_TRUE(reading.ok()) << number;
        EXPECT_EQ(reading.sequence, sequence);
    }
}

// A number mistyped in one character, or with two neighbours swapped,
// is refused rather than taken for another sheet.
TEST(SheetNumberTest, OneWrongCharacterOrSwapIsRefused) {
    // Every position of each number is replaced by every other alphabet character in turn. Each
    // typo keeps the length and uses only allowed characters, so it must be refused with the check
    // fault in particular.
    for (std::uint64_t sequence : {std::uint64_t{1}, std::uint64_t{4711}, std::uint64_t{123456}}) {
        const std::string number = SheetNumberText(sequence);
        for (std::size_t k = 0; k < number.size(); ++k) {
            for (char c : kSheetAlphabet) {
                if (c == number[k]) continue;
                std::string typo = number;
                typo[k] = c;
                EXPECT_EQ(ReadSheetNumber(typo).fault, SheetNumberFault::kCheck) << typo;
            }
            // Swapping two equal neighbours gives the same number back, so only unequal pairs are
            // tried, and the last position has no right neighbour. A swap only has to be refused,
            // whatever fault it gets.
            if (k + 1 < number.size() && number[k] != number[k + 1]) {
                std::string swapped = number;
                std::swap(swapped[k], swapped[k + 1]);
                EXPECT_FALSE(ReadSheetNumber(swapped).ok()) << swapped;
            }
        }
    }
}

TEST(SheetNumberTest, TypedNumbersAreNormalizedAndFaultsNamed) {
    const std::string number = SheetNumberText(77);
    // For sequence 77 the typed form gets a leading space, a spaced dash after the third character
    // and a trailing tab, and is then lowercased. Normalizing must drop all of that and give back
    // exactly the printed number.
    std::string typed = " " + number.substr(0, 3) + " - " + number.substr(3) + "\t";
    std::transform(typed.begin(), typed.end(), typed.begin(),
                   [](char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(NormalizeSheetNumber(typed), number);

    struct Case {
        std::string typed;
        SheetNumberFault fault;
        std::string words;
    };
    // Each case pairs a typed text with its fault and a phrase its message must hold: too short or
    // too long is a length fault, an excluded last character a character fault, and a well-formed
    // text whose check character does not fit a check fault.
    const Case cases[] = {
        {"", SheetNumberFault::kLength, "7 characters"},
        {number + "2", SheetNumberFault::kLength, "7 characters"},
        {number.substr(0, 6) + "O", SheetNumberFault::kCharacter, "never hold"},
        {number.substr(0, 6) + "1", SheetNumberFault::kCharacter, "never hold"},
        {"2222222", SheetNumberFault::kCheck, "check character"},  // sequence 0
    };
    for (const Case& c : cases) {
        const SheetNumberReading reading = ReadSheetNumber(c.typed);
        EXPECT_EQ(reading.fault, c.fault) << c.typed;
        EXPECT_NE(SheetNumberFaultText(c.typed, reading.fault).find(c.words), std::string::npos);
    }
}

// --- The register -------------------------------------------------------------

RegisteredSheet Sheet(std::string item) {
    // Area and actions hold bytes above 0x7F, a comma and double quotes, so a read-back equal to
    // this sheet shows the register keeps such fields intact. The sheet starts unnumbered, with
    // jobs on rows 0 and 3.
    return {{},
            "2026-12-10T08:00:00+01:00",
            "ann",
            "B\xFCro",
            std::move(item),
            "C-1",
            {{0, "\xD6l \x80", "01/12/26"}, {3, "Check, \"twice\"", "02/12/26"}}};
}

TEST(SheetRegisterTest, NumbersFollowOnAndLinesReadBack) {
    TempDir dir;
    // The register's path comes from the set's path with its extension changed: plant.zo1 gives
    // plant.zos in the same directory.
    const std::string path = SheetRegisterPath(dir.File("plant.zo1"));
    EXPECT_EQ(path, dir.File("plant.zos"));
    // In two separate calls, the first numbers A and B as sequences 1 and 2. The second reads the
    // file the first left behind and continues with 3 for C rather than starting again at 1.
    std::vector<RegisteredSheet> first{Sheet("A"), Sheet("B")}, second{Sheet("C")};
    ASSERT_TRUE(RegisterSheets(path, first).ok());
    ASSERT_TRUE(RegisterSheets(path, second).ok());
    EXPECT_EQ(first[0].number, SheetNumberText(1));
    EXPECT_EQ(first[1].number, SheetNumberText(2));
    EXPECT_EQ(second[0].number, SheetNumberText(3));

    const std::string text = test::ReadFileBytes(path);
    // Four line ends mean one line per sheet, even though each sheet holds a comma and quotes
    // inside a field.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);  // the header and three sheets
    for (const RegisteredSheet& sheet : {first[0], first[1], second[0]})
        EXPECT_EQ(FindRegisteredSheet(text, sheet.number), sheet);
    EXPECT_FALSE(FindRegisteredSheet(text, SheetNumberText(4)));
}

// Two makers at once each get numbers of their own: the register's lock
// keeps reading the last number and appending together.
TEST(SheetRegisterTest, MakersAtOnceGetDistinctNumbers) {
    TempDir dir;
    const std::string path = dir.File("plant.zos");
    // Eighty sheets go to one register from two threads at once. Eighty distinct numbers and a
    // last sequence of 80 together show that no sequence was handed out twice.
    std::vector<RegisteredSheet> a(40, Sheet("A")), b(40, Sheet("B"));
    std::thread other([&] { EXPECT_TRUE(RegisterSheets(path, b).ok()); });
    EXPECT_TRUE(RegisterSheets(path, a).ok());
    other.join();
    std::set<std::string> numbers;
    for (const auto* sheets : {&a, &b})
        for (const RegisteredSheet& sheet : *sheets) numbers.insert(sheet.number);
    EXPECT_EQ(numbers.size(), 80u);
    EXPECT_EQ(LastSequence(test::ReadFileBytes(path)), 80u);
}

TEST(SheetRegisterTest, RegisterBehindALinkIsRefusedAndNothingNumbered) {
    TempDir dir;
    const std::string target = dir.File("elsewhere");
    test::WriteFileBytes(target, "");
    // The register's name is a symbolic link to an empty file elsewhere. The call must fail as not
    // a regular file, leave the sheet unnumbered and write nothing through the link.
    std::filesystem::create_symlink(target, dir.File("plant.zos"));
    std::vector<RegisteredSheet> sheets{Sheet("A")};
    const RegisterOutcome outcome = RegisterSheets(dir.File("plant.zos"), sheets);
    EXPECT_FALSE(outcome.ok());
    EXPECT_TRUE(IsNotRegularFile(outcome.error));
    EXPECT_TRUE(sheets[0].number.empty());
    EXPECT_EQ(test::ReadFileBytes(target), "");
}

// --- Sheets from the jobs due ---------------------------------------------------

// Records what a sheet draws, page by page.
class PageRecorder final : public PageCanvas {
  public:
    struct Text {
        int x, y;
        std::string text;
        TextAlign align;
    };
    struct Page {
        std::vector<Text> texts;
        std::vector<std::string> qr_codes;
        bool Has(std::string_view text) const {
            return std::any_of(texts.begin(), texts.end(),
                               [&](const Text& t) { return t.text == text; });
        }
    };
    // Drawing starts on a page without calling NextPage, so the recorder starts with one page and
    // each NextPage adds another; pages.size() is then the number of pages drawn.
    std::vector<Page> pages{1};

    void DrawText(int x, int y, std::string_view text, TextAlign align, int) override {
        pages.back().texts.push_back({x, y, std::string(text), align});
    }
    int TextWidth(std::string_view text) override { return static_cast<int>(text.size()); }
    void DrawLine(int, int, int, int) override {}
    void DrawRect(int, int, int, int) override {}
    void SetPen(Color, int) override {}
    void SetBrush(Color) override {}
    void SetTextColor(Color) override {}
    void SetTextBackground(Color) override {}
    void SetFont(const FontChoice& font) override { font_height_ = font.pixel_height; }
    void DrawQrCode(int, int, int, std::string_view text) override {
        pages.back().qr_codes.emplace_back(text);
    }
    bool NextPage() override {
        pages.emplace_back();
        return true;
    }
    int font_height_ = 0;
};

class FixedParts final : public SheetPartsSource {
  public:
    // Only the code HB-1 has parts, sixty of them named P0 to P59, enough to carry its sheet onto
    // a second page; every other code gets none.
    std::vector<SheetPart> PartsOf(std::string_view code) const override {
        std::vector<SheetPart> parts;
        if (code == "HB-1")
            for (int k = 0; k < 60; ++k)
                parts.push_back({"P" + std::to_string(k), "Part " + std::to_string(k), "1", "2"});
        return parts;
    }
};

class JobSheetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::WriteSheetSet(dir.File("works.zo1"), false);
        ASSERT_TRUE(data.Load(dir.File("works.zo1")).ok());
    }
    TempDir dir;
    DataSet data;
    // Members are built in declaration order, so data exists before model is built over it.
    ListingModel model{data};
};

TEST_F(JobSheetsTest, OneSheetPerItemWithTheJobsToDo) {
    const std::vector<SheetPlan> plans = PlanSheets(model, std::nullopt, test::kSheetToday, 3);
    std::vector<std::string> items;
    for (const SheetPlan& plan : plans) items.push_back(data.inventory()[plan.card_set].item.str());
    // Areas in the area list's order, items by name within an area.
    EXPECT_EQ(items, (std::vector<std::string>{"Lift", test::kLongItem, "Hub", test::kPresse}));
    // The Presse's plan lists rows 0 and 2, the first overdue and the second due without being
    // overdue.
    const SheetPlan& presse = plans[3];
    ASSERT_EQ(presse.jobs.size(), 2u);
    EXPECT_EQ(presse.jobs[0].row, 0u);
    EXPECT_TRUE(presse.jobs[0].overdue);
    EXPECT_EQ(presse.jobs[1].row, 2u);
    EXPECT_FALSE(presse.jobs[1].overdue);
    EXPECT_EQ(PlanSheets(model, "B\xFCro", test::kSheetToday, 3).size(), 2u);

    // Each registered sheet copies the planned rows with their action and next date, and the card
    // set's inventory code, ready for numbering.
    const std::vector<RegisteredSheet> sheets = SheetsToRegister(data, plans, "t", "ann");
    EXPECT_EQ(sheets[3].jobs, (std::vector<RegisteredJob>{{0, "\xD6l wechseln", "01/12/26"},
                                                          {2, "Filter 5 \x80", "12/12/26"}}));
    EXPECT_EQ(sheets[3].inventory_code, "PR-1");
}

TEST_F(JobSheetsTest, LongSheetContinuesWithItsHeaderRepeated) {
    const FixedParts parts;
    std::vector<SheetPlan> plans = PlanSheets(model, std::nullopt, test::kSheetToday, 3);
    const JobSheetsDocument document(data, plans, {"N1", "N2", "N3", "N4"}, parts,
                                     test::kSheetToday);
    PageRecorder recorder;
    ASSERT_TRUE(document.Draw(recorder));
    // Four sheets make five pages because the hub's parts overflow onto a second page, so a
    // sheet's own page count and the document's total differ.
    ASSERT_EQ(recorder.pages.size(), 5u);  // the hub's 60 parts take two pages
    EXPECT_EQ(document.PageCount(), 5);
    // Lift, the long item, the hub on two pages, the Presse.
    const char* const numbers[] = {"N1", "N2", "N3", "N3", "N4"};
    const char* const page_of[] = {"Page 1 of 1", "Page 1 of 1", "Page 1 of 2", "Page 2 of 2",
                                   "Page 1 of 1"};
    // Every page repeats its sheet's number as text and as its only QR code. It counts pages
    // within that sheet rather than the document, and shows the printed date.
    for (std::size_t p = 0; p < 5; ++p) {
        const PageRecorder::Page& page = recorder.pages[p];
        EXPECT_TRUE(page.Has(std::string("Sheet No. ") + numbers[p])) << p;
        EXPECT_EQ(page.qr_codes, std::vector<std::string>{numbers[p]}) << p;
        EXPECT_TRUE(page.Has(page_of[p])) << p;
        EXPECT_TRUE(page.Has("Printed: 10/12/26")) << p;
        // The footer closes a sheet's last page only.
        EXPECT_EQ(page.Has("Checked by:"), p != 2) << p;
    }
    // The hub's second page says that its parts list continues, holds the last of the sixty parts,
    // and carries the last repairs as well.
    EXPECT_TRUE(recorder.pages[3].Has("Spare parts (continued)"));
    EXPECT_TRUE(recorder.pages[3].Has("Part 59"));
    EXPECT_TRUE(recorder.pages[3].Has("Last repairs"));
    // The long item's code has no parts in FixedParts, so its sheet states this instead of drawing
    // an empty list.
    EXPECT_TRUE(recorder.pages[1].Has("No spare parts are listed for this item."));
}

// Every text stays on the page and out of the QR code's corner, however
// long the data: the grid cuts texts to their columns.
TEST_F(JobSheetsTest, TextsStayWithinThePage) {
    const FixedParts parts;
    const JobSheetsDocument document(data, PlanSheets(model, std::nullopt, test::kSheetToday, 3),
                                     {"N1", "N2", "N3", "N4"}, parts, test::kSheetToday);
    PageRecorder recorder;
    ASSERT_TRUE(document.Draw(recorder));
    // The right edge mirrors the left margin. Any text starting above the QR code's bottom must
    // also end left of the code, except the sheet-number header.
    const int right = kA4Width - kSheetLeft;
    const int qr_left = right - kSheetQrSize, qr_bottom = kSheetTop + kSheetQrSize;
    for (const PageRecorder::Page& page : recorder.pages) {
        for (const PageRecorder::Text& t : page.texts) {
            // Width is kSheetPitch per byte. A right-aligned text ends at its x, a left-aligned
            // one at x plus that width.
            const int width = static_cast<int>(t.text.size()) * kSheetPitch;
            const int end = t.align == TextAlign::kRight ? t.x : t.x + width;
            EXPECT_LE(end, right) << t.text;
            EXPECT_GE(t.y, kSheetTop) << t.text;
            EXPECT_LE(t.y, kA4Height - kSheetTop) << t.text;
            if (t.y < qr_bottom && t.text.rfind("Sheet No.", 0) != 0) {
                EXPECT_LE(end, qr_left) << t.text;
            }
        }
    }
    // The long action is cut to its column, not dropped.
    EXPECT_TRUE(recorder.pages[1].Has("Item: " + test::kLongItem));
    // Only a prefix of the action fits its column, and that prefix must still appear.
    EXPECT_TRUE(recorder.pages[1].Has("A very long action text that go"));
}

TEST_F(JobSheetsTest, LastThreeRepairsLatestFirst) {
    const NoSheetParts parts;
    // Area Werk gives two sheets without parts, and the second page must list three repairs,
    // newest first.
    const JobSheetsDocument document(data, PlanSheets(model, "Werk", test::kSheetToday, 3),
                                     {"N1", "N2"}, parts, test::kSheetToday);
    PageRecorder recorder;
    ASSERT_TRUE(document.Draw(recorder));
    std::vector<std::string> problems;
    for (const PageRecorder::Text& t : recorder.pages[1].texts)
        if (t.text.rfind("Problem ", 0) == 0) problems.push_back(t.text);
    EXPECT_EQ(problems, (std::vector<std::string>{"Problem 20/06/26", "Problem 15/03/26",
                                                  "Problem 02/02/26"}));
}

// --- Entering a sheet ---------------------------------------------------------

TEST_F(JobSheetsTest, JobsDoneSinceTheSheetAreFoundAndTheEntryNoted) {
    std::vector<RegisteredSheet> sheets =
        SheetsToRegister(data, PlanSheets(model, "Werk", test::kSheetToday, 3), "t", "ann");
    // The number is set by hand to sequence 5; finding a sheet on the cards uses no register file.
    sheets[1].number = SheetNumberText(5);
    const std::size_t presse = PlanSheets(model, "Werk", test::kSheetToday, 3)[1].card_set;
    // Row 2 of the Presse is marked done after the sheet was made, which is what done_since must
    // report; row 0 stays untouched.
    ASSERT_TRUE(MarkJobDone(data, presse, 2, test::kSheetToday));

    const std::optional<SheetOnCards> found = FindSheetOnCards(data, sheets[1]);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->card_set, presse);
    ASSERT_EQ(found->jobs.size(), 2u);
    EXPECT_FALSE(found->jobs[0].done_since);
    EXPECT_TRUE(found->jobs[1].done_since);

    // Before the entry, neither the empty history text nor the set's noted history knows the
    // number.
    EXPECT_FALSE(FindSheetEntered("", data, sheets[1].number));
    const SheetResults results{test::kSheetToday, "1.5", "0,5", "Alles gut"};
    // Entering marks row 0 done on the results' date and notes one history entry joining time
    // spent, downtime and note. Each decimal is kept as typed, with a point or a comma.
    EnterSheet(data, sheets[1], presse, {0}, results);
    EXPECT_EQ(MaintenanceOf(data, presse).rows[0].last_date, "10/12/26");
    ASSERT_EQ(data.noted_history().size(), 1u);
    EXPECT_EQ(data.noted_history()[0].value, "time spent 1.5 h; downtime 0,5 h; note: Alles gut");
    EXPECT_TRUE(FindSheetEntered("", data, sheets[1].number));

    // In this history line from another program and user, the sheet number sits in the field after
    // the inventory code. The finder returns that line's user and time even with an empty set.
    const std::string history =
        std::string(kHistoryHeader) +
        "\n2026-12-10T09:00:00+01:00,zore-cli,bob,sheet entered,Werk,Hub,HB-1,222223A,,\n";
    const std::optional<SheetEntered> entered = FindSheetEntered(history, DataSet(), "222223A");
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->user, "bob");
    EXPECT_EQ(entered->time, "2026-12-10T09:00:00+01:00");

    // Once the inventory code no longer matches, the sheet is not found on the cards.
    sheets[0].inventory_code = "GONE";
    EXPECT_FALSE(FindSheetOnCards(data, sheets[0]));
}

TEST(SheetHoursTest, HoursAreDecimalsFromZeroTo9999) {
    // HoursProblem is truthy for a problem. Empty text, whole numbers and decimals with a point or
    // comma up to 9999 pass; a sign, letters, 10000 and exponent notation fail.
    for (std::string_view good : {"", "0", "1.5", "2,25", "9999"})
        EXPECT_FALSE(HoursProblem(good)) << good;
    for (std::string_view bad : {"-1", "abc", "10000", "1e3"})
        EXPECT_TRUE(HoursProblem(bad)) << bad;
}

}  // namespace
}  // namespace zore::maint
