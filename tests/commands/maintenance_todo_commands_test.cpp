// The To do ... menu's All areas entries, Mark done and the days ahead of
// Preferences, through the scripted port.
#include <tuple>

#include "commands/maintenance_fixture.h"
#include "common/listings/listing_text.h"
#include "common/text/dates.h"
#include "support/recording_canvas.h"

namespace zore::maint::testing {
namespace {

using test::TempDir;

// All dates in these tests are offsets from this fixed day.
const DayNumber kDay = ToDayNumber(17, 12, 2026);

std::string D(int days_from_today) {
    // For example, D(-2) is the day two days before kDay, written as dd/mm/yy.
    return DayNumberToText("dd/mm/yy", kDay + days_from_today);
}

const std::string kNothingDueText = "There are no maintenance jobs to do now.";
const std::string kInvalidDaysText =
    "Not a valid number of days ahead.  It should be a whole number from 0 to 3650.  Try again";
const std::string kInvalidDateText =
    "Not a valid date entry.  Date format should be dd/mm/yy.  Try again";

// The messages a command shows on a new data set without cards.
std::vector<int> MessagesWithoutCards(int command) {
    // Uses its own port and program, so the fixture's cards play no part. The messages are cleared
    // after New, so only the command's own ids are returned.
    test::FakePort port;
    MaintenanceProgram program(port);
    program.Dispatch(kCmdNew);
    port.messages.clear();
    program.Dispatch(command);
    return port.MessageIds();
}

// Office: Copier, with Toner overdue, Drum due in 3 days (an interval that
// is no number) and Belt due in 10. Yard, an area only its card names:
// Crane, due today. Field: Truck, nothing due.
class MaintToDoCommands : public MaintProgramTest {
  protected:
    void SetUp() override {
        StartNewDataSet();
        MaintenanceCard copier;
        copier.rows[0] = {"Toner", "30", D(-32), D(-2)};
        copier.rows[1] = {"Drum", "x", D(-10), D(3)};
        copier.rows[2] = {"Belt", "7", D(3), D(10)};
        AddSet(data(), "Office", "Copier", "C-1", copier);
        MaintenanceCard crane;
        crane.rows[0] = {"Ropes", "14", D(-14), D(0)};
        AddSet(data(), "Yard", "Crane", "K-1", crane);
        MaintenanceCard truck;
        truck.rows[0] = {"Tyres", "90", D(-10), D(80)};
        AddSet(data(), "Field", "Truck", "T-1", truck);
        // The cards were added after StartNewDataSet. Clearing the flag again lets each test check
        // only what its command changed.
        data().set_changed_flag(false);
        Forget();
    }
    // A fresh start for the next case of a table.
    void Again() {
        // The flag is cleared before SetUp runs New again, so New starts from unchanged data and
        // the three card sets are rebuilt from scratch.
        data().set_changed_flag(false);
        SetUp();
    }
    const MaintenanceAction& Row(std::size_t set, std::size_t row) {
        return data().maintenance()[set].rows[row];
    }
    std::vector<std::string> ShownTexts() {
        test::RecordingCanvas canvas;
        // Paints the header, then body rows 0 to 1000, and returns the drawn texts in painting
        // order.
        program.Reports().PaintHeader(canvas);
        program.Reports().PaintBody(canvas, 0, 1000);
        std::vector<std::string> texts;
        for (const auto& call : canvas.Texts()) texts.push_back(call.text);
        return texts;
    }

    // Fixes today at kDay for the whole test, matching the dates built by D.
    ScopedToday today_{kDay};
};

// --- All areas -------------------------------------------------------------------

TEST_F(MaintToDoCommands, TheToDoMenuHasAllAreasAfterASeparatorThenMarkDone) {
    std::vector<std::tuple<int, std::string, std::string, bool, int>> entries;
    // A prefix match also picks up the "&To do .../&All areas" submenu entries.
    for (const MenuEntry& c : program.Commands())
        if (c.menu.starts_with("&To do ..."))
            entries.emplace_back(c.id, c.menu, c.entry, c.separator_before, c.help_context);
    using E = std::tuple<int, std::string, std::string, bool, int>;
    EXPECT_EQ(entries, (std::vector<E>{
                           {kCmdToDoDisplay, "&To do ...", "&Display", false, 2004},
                           {kCmdToDoPrint, "&To do ...", "&Print", false, 2013},
                           {kCmdToDoFile, "&To do ...", "&File", false, 2013},
                           {kCmdToDoAllDisplay, "&To do .../&All areas", "&Display", true, 2031},
                           {kCmdToDoAllPrint, "&To do .../&All areas", "&Print", false, 2031},
                           {kCmdToDoAllFile, "&To do .../&All areas", "&File", false, 2031},
                           {kCmdMarkDone, "&To do ...", "&Mark done ...", false, 2032},
                       }));
}

TEST_F(MaintToDoCommands, AllAreasDisplayShowsEachAreaWithAJobUnderOneHeading) {
    Run(kCmdToDoAllDisplay);
    EXPECT_EQ(port.Kinds(), std::vector<std::string>{"report-windows"});
    EXPECT_TRUE(program.listing().all_areas);
    // Field is missing because Tyres is due in 80 days. Belt, due in 10, is missing at the default
    // reach of 3 days. Toner alone carries "*" because its next date, D(-2), is already past.
    // Ropes, due today, is not starred.
    const std::vector<std::string> expected = {
        "Maintenance jobs to do now - Area: ",
        "All areas",
        "Date:",
        D(0),
        "* = Overdue",
        "Item",
        "Action",
        "Last",
        "Next",
        "Area:",
        "Office",
        "Copier",
        "Toner",
        "*",
        D(-32),
        D(-2),
        "Drum",
        D(-10),
        D(3),
        "Area:",
        "Yard",
        "Crane",
        "Ropes",
        D(-14),
        D(0),
    };
    EXPECT_EQ(ShownTexts(), expected);

    // A listing of one area afterwards is that area's alone.
    program.Reports().HeaderClosed();
    program.Reports().BodyClosed();
    port.Dialog(Type({{kAreaBoxControl, "Yard"}}));
    Run(kCmdToDoDisplay);
    EXPECT_FALSE(program.listing().all_areas);
    EXPECT_EQ(ShownTexts()[1], "Yard");
}

TEST_F(MaintToDoCommands, AllAreasPrintAndFileTakeEveryAreasTextWithTheDaysAhead) {
    for (std::optional<int> days : {std::optional<int>{}, std::optional<int>{10}}) {
        SCOPED_TRACE(days.value_or(-1));
        port.days_ahead = days;
        port.printed.clear();
        // When no days ahead are stored, the expected text is built with 3. Belt then appears only
        // for the stored 10.
        const std::string text = AllAreasToDoText(data(), kDay, days.value_or(3));
        EXPECT_EQ(text.find("Belt") != std::string::npos, days.has_value());
        Run(kCmdToDoAllPrint);
        ASSERT_EQ(port.printed.size(), 1u);
        // The printed lines are the same text split at 255 characters.
        EXPECT_EQ(port.printed[0], SplitReportLines(text, 255));

        TempDir dir;
        port.ChooseFile(dir.File("all.now"));
        Forget();
        Run(kCmdToDoAllFile);
        EXPECT_EQ(port.events.front().kind, "save-file");
        EXPECT_EQ(port.events.front().text, "*.now");
        EXPECT_EQ(test::ReadFileBytes(dir.File("all.now")), text);
        EXPECT_TRUE(port.ScriptDone());
    }
}

// Belt, due in 10 days, must appear only when the stored days ahead reach it.
TEST_F(MaintToDoCommands, TheListingsOfOneAreaLookAsFarAheadAsTheSettingsSay) {
    for (std::optional<int> days : {std::optional<int>{}, std::optional<int>{10}}) {
        SCOPED_TRACE(days.value_or(-1));
        port.days_ahead = days;
        port.printed.clear();
        port.Dialog(Type({{kAreaBoxControl, "Office"}}));
        Run(kCmdToDoPrint);
        ASSERT_EQ(port.printed.size(), 1u);
        bool belt = false;
        for (const std::string& line : port.printed[0])
            belt = belt || line.find("Belt") != std::string::npos;
        EXPECT_EQ(belt, days.has_value());
    }
    port.days_ahead = 10;
    port.Dialog(Type({{kAreaBoxControl, "Office"}}));
    Run(kCmdToDoDisplay);
    const std::vector<std::string> shown = ShownTexts();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Belt"), shown.end());
}

TEST_F(MaintToDoCommands, AllAreasRefusesWhenThereIsNothingToList) {
    const int commands[] = {kCmdToDoAllDisplay, kCmdToDoAllPrint, kCmdToDoAllFile};
    for (int command : commands) {
        SCOPED_TRACE(command);
        {
            // A hundred days earlier, Toner's next date, D(-2), lies 98 days ahead, beyond the
            // 3-day reach. Every area is then empty.
            ScopedToday long_before(kDay - 100);
            Forget();
            Run(command);
            ASSERT_EQ(port.messages.size(), 1u);
            EXPECT_EQ(port.messages[0].text, kNothingDueText);
            EXPECT_EQ(port.messages[0].caption, "Jobs to do");
        }
        EXPECT_EQ(MessagesWithoutCards(command), std::vector<int>{kNoDataForListing});
        EXPECT_TRUE(port.printed.empty());
        EXPECT_FALSE(program.listing().listing_open());
    }
    // While a listing is displayed, a second display is refused with kListingsDisplayed.
    Run(kCmdToDoAllDisplay);
    ShownTexts();
    Forget();
    Run(kCmdToDoAllDisplay);
    EXPECT_EQ(port.MessageIds(), std::vector<int>{kListingsDisplayed});
}

// --- Preferences: days ahead -----------------------------------------------------

TEST_F(MaintToDoCommands, PreferencesKeepTheDaysAheadInTheUsersSettings) {
    // Each case gives the stored days, the text the dialog shows, what is typed, and what is kept.
    const struct {
        std::optional<int> stored;
        std::string shown;
        std::string typed;
        std::optional<int> kept;
    } cases[] = {
        {{}, "3", "14", 14}, {14, "14", " 7 ", 7},    {7, "7", "3", 3},       {{}, "3", "3", 3},
        {{}, "3", "0", 0},   {{}, "3", "3650", 3650}, {5000, "3", "0003", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        port.days_ahead = c.stored;
        DialogForm shown;
        port.Dialog(Type({{kDaysAheadControl, c.typed}}, kIdOk, &shown));
        Run(kCmdPreferences);
        EXPECT_EQ(shown.Text(kDaysAheadControl), c.shown);
        EXPECT_EQ(port.days_ahead, c.kept);
        EXPECT_TRUE(port.messages.empty());
    }
}

TEST_F(MaintToDoCommands, PreferencesAskAgainForDaysOutsideTheRange) {
    // Each entry is refused with one error box. The range ends 0 and 3650 are accepted, as the
    // table above shows.
    for (const char* bad : {"", "-1", "3651", "1.5", "ten", "99999", "1 2"}) {
        SCOPED_TRACE(bad);
        port.days_ahead = 5;
        Forget();
        DialogForm again;
        // The second showing must keep both the bad text and the format picked with it. OK with 9
        // then stores both.
        port.Dialog(Fill({{kDaysAheadControl, bad}}, {{kDateFormatControl, 1}}))
            .Dialog(Type({{kDaysAheadControl, "9"}}, kIdOk, &again));
        Run(kCmdPreferences);
        ASSERT_EQ(port.messages.size(), 1u);
        EXPECT_EQ(port.messages[0].text, kInvalidDaysText);
        EXPECT_EQ(port.messages[0].caption, "Error");
        // The second showing keeps what was chosen.
        EXPECT_EQ(again.Text(kDaysAheadControl), bad);
        EXPECT_EQ(again.Find(kDateFormatControl)->selected, 1);
        EXPECT_EQ(port.days_ahead, 9);
        EXPECT_EQ(data().date_mask(), "mm-dd-yy");

        // Closed without OK after a refusal: nothing changes.
        data().ChangeDateFormat("dd/mm/yy");
        data().set_changed_flag(false);
        // Cancel after the refusal changes neither the days nor the date format, and leaves the
        // data unchanged.
        port.Dialog(Fill({{kDaysAheadControl, bad}}, {{kDateFormatControl, 2}})).Press(kIdCancel);
        Run(kCmdPreferences);
        EXPECT_EQ(port.days_ahead, 9);
        EXPECT_EQ(data().date_mask(), "dd/mm/yy");
        EXPECT_FALSE(data().changed_flag());
    }
}

// --- Mark done -------------------------------------------------------------------

TEST_F(MaintToDoCommands, MarkDoneOffersAllAreasThenEachAreaThenTheDueJobsUnchecked) {
    DialogForm areas, jobs;
    // OK on the area box with its preset entry 0 (All areas) leads to the dialog for all areas.
    port.Dialog(Press(kIdOk, &areas)).Dialog(Press(kIdCancel, &jobs));
    Run(kCmdMarkDone);
    EXPECT_EQ(port.events[0].id, kMarkDoneAreaDialog.resource);
    EXPECT_EQ(port.events[1].id, kAllDueJobsDialog.resource);
    const FormValue* box = areas.Find(kMarkDoneAreaControl);
    ASSERT_NE(box, nullptr);
    // The box lists "All areas", then the area names, with Yard, known only from its card, among
    // them. The entries used below are 0 for all areas, 1 for Field and 3 for Office.
    EXPECT_EQ(box->choices, (std::vector<std::string>{"All areas", "Field", "Mobile", "Office",
                                                      "Process", "Warehouse", "Yard"}));
    EXPECT_EQ(box->selected, 0);
    EXPECT_EQ(jobs.Text(kDoneDateControl), D(0));
    const FormValue* list = jobs.Find(kDueJobsControl);
    ASSERT_NE(list, nullptr);
    // Each entry holds area, item, action, last and next, separated by tabs. A trailing "*" marks
    // a past next date. At the default 3 days ahead, Belt (due in 10) is not offered.
    EXPECT_EQ(list->choices, (std::vector<std::string>{
                                 "Office\tCopier\tToner\t" + D(-32) + "\t" + D(-2) + "\t*",
                                 "Office\tCopier\tDrum\t" + D(-10) + "\t" + D(3) + "\t",
                                 "Yard\tCrane\tRopes\t" + D(-14) + "\t" + D(0) + "\t",
                             }));
    EXPECT_EQ(list->checked, std::vector<bool>(3, false));
    EXPECT_FALSE(data().changed_flag());
}

// Two items of one name are told apart by their codes, in one area or in
// two; the jobs of one card keep its plain name; the check reaches the card
// of its entry.
TEST_F(MaintToDoCommands, MarkDoneShowsTheCodesOfEqualItemNames) {
    MaintenanceCard pump;
    pump.rows[0] = {"Seals", "30", D(-40), D(-10)};
    AddSet(data(), "Yard", "Copier", "C-2", pump);
    // A second Copier in Yard and one in Office without jobs make the name shared. Every due entry
    // of a Copier then carries its code.
    AddSet(data(), "Office", "Copier", "C-3", MaintenanceCard{});
    data().set_changed_flag(false);
    DialogForm jobs;
    port.Dialog(Pick(kMarkDoneAreaControl, 0))
        .Dialog(Check(kDueJobsControl, {2}, {}, kIdOk, &jobs));
    Run(kCmdMarkDone);
    const FormValue* list = jobs.Find(kDueJobsControl);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->choices, (std::vector<std::string>{
                                 "Office\tCopier (C-1)\tToner\t" + D(-32) + "\t" + D(-2) + "\t*",
                                 "Office\tCopier (C-1)\tDrum\t" + D(-10) + "\t" + D(3) + "\t",
                                 "Yard\tCopier (C-2)\tSeals\t" + D(-40) + "\t" + D(-10) + "\t*",
                                 "Yard\tCrane\tRopes\t" + D(-14) + "\t" + D(0) + "\t",
                             }));
    EXPECT_EQ(data().maintenance()[3].rows[0].last_date, D(0));
    EXPECT_EQ(Row(0, 0).last_date, D(-32));

    // One card's several jobs: no code.
    Again();
    // After Again only one Copier exists, and Office's dialog drops the area column.
    port.Dialog(Pick(kMarkDoneAreaControl, 3)).Dialog(Press(kIdCancel, &jobs));
    Run(kCmdMarkDone);
    EXPECT_EQ(jobs.Find(kDueJobsControl)->choices,
              (std::vector<std::string>{"Copier\tToner\t" + D(-32) + "\t" + D(-2) + "\t*",
                                        "Copier\tDrum\t" + D(-10) + "\t" + D(3) + "\t"}));
}

TEST_F(MaintToDoCommands, MarkDoneSetsTheCheckedJobsAndNothingElse) {
    const struct {
        const char* what;
        int area;  // entry of the area box
        std::vector<std::size_t> checked;
        std::string date;  // typed; empty: the date offered
        int days_ahead;
        int dialog;
        // Expected last and next dates of Toner, Drum, Belt and Ropes.
        std::vector<std::pair<std::string, std::string>> rows;
    } cases[] = {
        {"Office, Drum: an interval that is no number gives the last date",
         3,
         {1},
         "",
         3,
         kDueJobsDialog.resource,
         {{D(-32), D(-2)}, {D(0), D(0)}, {D(3), D(10)}, {D(-14), D(0)}}},
        {"all areas, Toner and Ropes on another day",
         0,
         {0, 2},
         D(-1),
         3,
         kAllDueJobsDialog.resource,
         {{D(-1), D(29)}, {D(-10), D(3)}, {D(3), D(10)}, {D(-1), D(13)}}},
        {"Office ten days ahead: Belt is offered",
         3,
         {2},
         "",
         10,
         kDueJobsDialog.resource,
         {{D(-32), D(-2)}, {D(-10), D(3)}, {D(0), D(7)}, {D(-14), D(0)}}},
        {"all areas, a day typed with blanks around it",
         0,
         {0, 2},
         " " + D(-1) + "\t ",
         3,
         kAllDueJobsDialog.resource,
         {{D(-1), D(29)}, {D(-10), D(3)}, {D(3), D(10)}, {D(-1), D(13)}}},
        {"nothing checked",
         0,
         {},
         "",
         3,
         kAllDueJobsDialog.resource,
         {{D(-32), D(-2)}, {D(-10), D(3)}, {D(3), D(10)}, {D(-14), D(0)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Again();
        port.days_ahead = c.days_ahead;
        // A copy of the inventory card taken before the run, so the test can check that marking
        // leaves the item untouched.
        const InventoryCard copier = data().inventory()[0];
        Texts typed;
        // An empty date types nothing, so the offered date, today, is used.
        if (!c.date.empty()) typed.push_back({kDoneDateControl, c.date});
        port.Dialog(Pick(kMarkDoneAreaControl, c.area))
            .Dialog(Check(kDueJobsControl, c.checked, typed));
        Run(kCmdMarkDone);
        // Event 1 is the jobs dialog; a single area and all areas use different resources.
        EXPECT_EQ(port.events[1].id, c.dialog);
        const MaintenanceAction* rows[] = {&Row(0, 0), &Row(0, 1), &Row(0, 2), &Row(1, 0)};
        for (std::size_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(rows[k]->action.str());
            // For example, Toner done on D(-1) with a 30-day interval gets next D(29), and Ropes
            // with 14 days gets D(13). Drum's "x" makes its next date equal to its last.
            EXPECT_EQ(rows[k]->last_date, c.rows[k].first);
            EXPECT_EQ(rows[k]->next_date, c.rows[k].second);
        }
        EXPECT_EQ(Row(0, 1).interval_days, "x");
        EXPECT_EQ(Row(0, 0).action, "Toner");
        EXPECT_EQ(data().inventory()[0].item, copier.item);
        EXPECT_EQ(data().maintenance()[0].item, "Copier");
        // The data becomes changed only when at least one job was checked.
        EXPECT_EQ(data().changed_flag(), !c.checked.empty());
        EXPECT_TRUE(port.messages.empty());
        EXPECT_TRUE(port.ScriptDone());
    }
}

TEST_F(MaintToDoCommands, MarkDoneKeepsTheLastDateAsNextWhenTheIntervalGoesBeyondTheDateFormat) {
    // Thirty nines added to today cannot be written with a two-digit year.
    const std::string nines(30, '9');
    MaintenanceCard copier = data().maintenance()[0];
    copier.rows[0].interval_days = nines;
    ASSERT_TRUE(data().ReplaceMaintenanceCard(0, std::move(copier)));
    // Office's Toner and Drum are both checked, and only Toner has the oversized interval.
    port.Dialog(Pick(kMarkDoneAreaControl, 3)).Dialog(Check(kDueJobsControl, {0, 1}));
    Run(kCmdMarkDone);
    EXPECT_EQ(Row(0, 0).last_date, D(0));
    EXPECT_EQ(Row(0, 0).next_date, D(0));
    ASSERT_EQ(port.messages.size(), 1u);
    // The box names the job, the done date and the interval, and says the next date stays on that
    // day.
    EXPECT_EQ(port.messages[0].text, "The next date of \"Toner\" (" + D(0) + " plus " + nines +
                                         " days) lies outside the years the date format "
                                         "dd/mm/yy can hold; it stays " +
                                         D(0) + ".");
    EXPECT_EQ(port.messages[0].caption, "Next date");
    EXPECT_EQ(port.messages[0].icon, MessageIcon::kExclamation);
    // The other job is marked as always.
    EXPECT_EQ(Row(0, 1).last_date, D(0));
    EXPECT_TRUE(port.ScriptDone());
}

// However many jobs keep their last date as next, one box names them: the
// first 20, then how many more.
TEST_F(MaintToDoCommands, MarkDoneNamesTheKeptNextDatesInOneBox) {
    const std::string nines(30, '9');
    // Each case gives how many jobs keep their date, the lines after the heading, and the last
    // line of the box.
    const struct {
        std::size_t kept;
        std::size_t lines;  // after the heading
        std::string last;   // the box's last line
    } cases[] = {
        {2, 2, "Lab 0: \"Job 1\" (" + D(0) + " plus " + nines + " days)"},
        {20, 20, "Lab 3: \"Job 4\" (" + D(0) + " plus " + nines + " days)"},
        {21, 21, "and 1 more."},
        {33, 21, "and 13 more."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        Again();
        // Five jobs a card, all due today and none with a next date to hold.
        for (std::size_t set = 0; set * kCardRows < c.kept; ++set) {
            MaintenanceCard card;
            for (std::size_t row = 0; row < kCardRows && set * kCardRows + row < c.kept; ++row)
                card.rows[row] = {"Job " + std::to_string(row), nines, D(-1), D(0)};
            AddSet(data(), "Lab", "Lab " + std::to_string(set), "L-" + std::to_string(set), card);
        }
        // Every entry from 0 to kept-1 is checked.
        std::vector<std::size_t> all(c.kept);
        for (std::size_t j = 0; j < all.size(); ++j) all[j] = j;
        const int lab = static_cast<int>(data().areas().names.texts.size()) + 1;
        port.Dialog(Pick(kMarkDoneAreaControl, lab)).Dialog(Check(kDueJobsControl, all));
        Run(kCmdMarkDone);
        ASSERT_EQ(port.messages.size(), 1u);
        const std::string& text = port.messages[0].text;
        EXPECT_EQ(port.messages[0].caption, "Next date");
        EXPECT_EQ(text.substr(0, text.find('\n')),
                  "The next dates of these jobs lie outside the years the date format dd/mm/yy "
                  "can hold; each stays on the day it was done:");
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), c.lines);
        EXPECT_EQ(text.substr(text.rfind('\n') + 1), c.last);
        EXPECT_NE(text.find("\nLab 0: \"Job 0\" (" + D(0) + " plus " + nines + " days)\n"),
                  std::string::npos);
        // The job on the last Lab card also keeps today as its next date.
        EXPECT_EQ(data().maintenance()[data().maintenance().size() - 1].rows[0].next_date, D(0));
        EXPECT_TRUE(port.ScriptDone());
    }
}

// The listing file must not replace a file of the open set, nor one kept
// beside it: the choice is refused and offered again, and nothing is written.
TEST_F(MaintToDoCommands, AListingFileOverAFileOfTheOpenSetIsRefused) {
    TempDir dir;
    data().set_data_set_path(dir.File("plant.zo1"));
    // A .zo3 of the set and an upper-case .ZOH beside it are written, so both must survive the
    // refused choice.
    const std::string cards = dir.File("plant.zo3");
    test::WriteFileBytes(cards, "maintenance cards");
    const std::string history = dir.File("PLANT.ZOH");
    test::WriteFileBytes(history, "history");
    const struct {
        std::string chosen;
        std::string text;
    } cases[] = {
        {cards, cards + " is a file of the open data set; choose another name."},
        {history, history + " is the history of the open data set; choose another name."},
        {dir.File("plant.saving"),
         dir.File("plant.saving") +
             " is the save record of the open data set; choose another name."},
        {dir.File("plant.zo1.lock"),
         dir.File("plant.zo1.lock") + " is a lock file of the open data set; choose another name."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        Forget();
        // The refused name is followed by jobs.now, which is accepted and written.
        port.ChooseFile(c.chosen).ChooseFile(dir.File("jobs.now"));
        Run(kCmdToDoAllFile);
        ASSERT_EQ(port.messages.size(), 1u);
        EXPECT_EQ(port.messages[0].text, c.text);
        EXPECT_EQ(port.messages[0].caption, "Error");
        EXPECT_EQ(port.messages[0].icon, MessageIcon::kExclamation);
        // The dialog comes again on the refused name.
        EXPECT_EQ(port.file_dialog_starts.back(), c.chosen);
        EXPECT_TRUE(port.ScriptDone());
        EXPECT_EQ(test::ReadFileBytes(cards), "maintenance cards");
        EXPECT_EQ(test::ReadFileBytes(history), "history");
        EXPECT_FALSE(std::filesystem::exists(dir.File("plant.saving")));
        EXPECT_FALSE(std::filesystem::exists(dir.File("plant.zo1.lock")));
        EXPECT_TRUE(std::filesystem::exists(dir.File("jobs.now")));
        // jobs.now is removed so the next case starts without it.
        std::filesystem::remove(dir.File("jobs.now"));
    }
    EXPECT_FALSE(data().changed_flag());
}

TEST_F(MaintToDoCommands, MarkDoneRefusesADateTheFormatCannotHoldAndKeepsTheChecks) {
    // Each entry fails the dd/mm/yy date: 31 February, letters, an empty entry, a four-digit year,
    // and month 13.
    for (const char* bad : {"31/02/26", "xx/12/26", "", "1/1/2026", "17/13/26"}) {
        SCOPED_TRACE(bad);
        Again();
        DialogForm again;
        // The bad date is refused. The dialog is shown again with the same date text and Toner's
        // check kept. The second answer types D(-5) and OK.
        port.Dialog(Pick(kMarkDoneAreaControl, 3))
            .Dialog(Check(kDueJobsControl, {0}, {{kDoneDateControl, bad}}))
            .Dialog(Check(kDueJobsControl, {}, {{kDoneDateControl, D(-5)}}, kIdOk, &again));
        Run(kCmdMarkDone);
        ASSERT_EQ(port.messages.size(), 1u);
        EXPECT_EQ(port.messages[0].text, kInvalidDateText);
        EXPECT_EQ(again.Text(kDoneDateControl), bad);
        EXPECT_EQ(again.Find(kDueJobsControl)->checked, (std::vector<bool>{true, false}));
        EXPECT_EQ(Row(0, 0).last_date, D(-5));
        // Toner done on D(-5) with its 30-day interval gets next D(25).
        EXPECT_EQ(Row(0, 0).next_date, D(25));

        // Cancel after the refusal changes nothing.
        Again();
        port.Dialog(Pick(kMarkDoneAreaControl, 3))
            .Dialog(Check(kDueJobsControl, {0, 1}, {{kDoneDateControl, bad}}))
            .Dialog(Press(kIdCancel));
        Run(kCmdMarkDone);
        // Cancel after a refusal leaves both checked jobs with their old dates.
        EXPECT_EQ(Row(0, 0).last_date, D(-32));
        EXPECT_EQ(Row(0, 1).last_date, D(-10));
        EXPECT_FALSE(data().changed_flag());
    }
}

TEST_F(MaintToDoCommands, MarkDoneSaysWhenNothingIsDueOrThereAreNoCards) {
    {
        ScopedToday long_before(kDay - 100);
        port.Dialog(Pick(kMarkDoneAreaControl, 0));
        Run(kCmdMarkDone);
        // The area dialog is followed by the nothing-due message.
        EXPECT_EQ(port.Kinds(), (std::vector<std::string>{"dialog", "message"}));
        EXPECT_EQ(port.messages[0].text, kNothingDueText);
    }
    Forget();
    // Field's one job, Tyres, is due in 80 days, so nothing is offered.
    port.Dialog(Pick(kMarkDoneAreaControl, 1));  // Field: nothing due
    Run(kCmdMarkDone);
    EXPECT_EQ(port.Kinds(), (std::vector<std::string>{"dialog", "message"}));

    Forget();
    // Cancel on the area dialog ends the command with no message.
    port.Dialog(Press(kIdCancel));
    Run(kCmdMarkDone);
    EXPECT_EQ(port.Kinds(), std::vector<std::string>{"dialog"});

    // A set without cards gives kNoDataForListing.
    EXPECT_EQ(MessagesWithoutCards(kCmdMarkDone), std::vector<int>{kNoDataForListing});
    EXPECT_FALSE(data().changed_flag());
}

}  // namespace
}  // namespace zore::maint::testing
