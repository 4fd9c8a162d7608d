#include "maintenance/history.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/exchange/csv_format.h"
#include "common/files/set_lock.h"
#include "common/program/file_errors.h"
#include "maintenance/data_set.h"
#include "maintenance/jobs_done.h"
#include "support/planted_files.h"
#include "support/test_support.h"

namespace zore::maint {
namespace {

using test::ReadFileBytes;
using test::TempDir;

// The fields of a history line after time, program and user.
using Line = std::vector<std::string>;

void AddSet(DataSet& data, const std::string& item, const std::string& code) {
    InventoryCard card;
    card.area = "Office";
    card.item = item;
    card.inventory_code = code;
    MaintenanceCard maintenance{.area = "Office", .item = item};
    maintenance.rows[0] = {.action = "Oil " + item,
                           .interval_days = "30",
                           .last_date = "01/01/93",
                           .next_date = "31/01/93"};
    RepairCard repair{.area = "Office", .item = item};
    repair.rows[0] = {.date = "02/01/93", .problem = "Leak", .down_hours = "2"};
    ASSERT_EQ(data.AddCardSet(card, maintenance, repair), AddResult::kAdded);
}

class HistoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DataSet made;
        made.StartNew();
        for (const char* item : {"Pump", "Lift", "Boiler"})
            AddSet(made, item, "C-" + std::string(item));
        made.set_data_set_path(Path());
        ASSERT_TRUE(made.Write().ok());
        std::filesystem::remove(HistoryFile());
        ASSERT_TRUE(data.Load(Path()).ok());
    }

    std::string Path() const { return dir.File("plant.zo1"); }
    std::string HistoryFile() const { return dir.File("plant.zoh"); }

    // The records of the history file, header first.
    std::vector<std::vector<std::string>> Records() const {
        auto records = ReadCsvRecords(ReadFileBytes(HistoryFile()));
        EXPECT_TRUE(records.has_value());
        return records.value_or(std::vector<std::vector<std::string>>{});
    }
    // The lines after the header, from the event on.
    std::vector<Line> Lines() const {
        std::vector<Line> lines;
        auto records = Records();
        for (std::size_t i = 1; i < records.size(); ++i)
            lines.emplace_back(records[i].begin() + kHisEvent, records[i].end());
        return lines;
    }

    TempDir dir;
    DataSet data;
};

TEST_F(HistoryTest, ASaveWithSeveralChangesWritesOneLinePerChangeWithOneStamp) {
    // Lift: job done; Boiler: a repair row added and one changed; Pump
    // deleted before them; a new card set added.
    ASSERT_TRUE(MarkJobDone(data, 1, 0, ToDayNumber(15, 2, 1993)));
    RepairCard boiler = data.repairs()[2];
    boiler.rows[0].down_hours = "2,5";
    boiler.rows[1] = {.date = "03/02/93", .problem = "Noise, \"loud\"", .down_hours = "1"};
    ASSERT_TRUE(data.ReplaceRepairCard(2, boiler));
    ASSERT_TRUE(data.DeleteCardSet(0));
    AddSet(data, "Crane", "C-Crane");

    const SaveOutcome outcome = data.Write();
    ASSERT_TRUE(outcome.ok());
    EXPECT_TRUE(outcome.append_error.ok());
    EXPECT_EQ(Lines(),
              (std::vector<Line>{
                  {"deleted", "Office", "Pump", "C-Pump", "", "", ""},
                  {"done", "Office", "Lift", "C-Lift", "Oil Lift", "15/02/93", "01/01/93"},
                  {"repair", "Office", "Boiler", "C-Boiler", "Leak", "02/01/93", "2,5"},
                  {"repair", "Office", "Boiler", "C-Boiler", "Noise, \"loud\"", "03/02/93", "1"},
                  {"added", "Office", "Crane", "C-Crane", "", "", ""},
              }));
    const auto records = Records();
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(ReadFileBytes(HistoryFile()).substr(0, kHistoryHeader.size() + 1),
              std::string(kHistoryHeader) + "\n");
    const std::regex time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");
    for (std::size_t i = 1; i < records.size(); ++i) {
        EXPECT_TRUE(std::regex_match(records[i][kHisTime], time)) << records[i][kHisTime];
        EXPECT_EQ(records[i][kHisTime], records[1][kHisTime]);
        EXPECT_EQ(records[i][kHisProgram], "zore");
        EXPECT_EQ(records[i][kHisUser], ThisProcess("zore").user);
    }

    // A second save appends without a second header, only what changed since.
    ASSERT_TRUE(MarkJobDone(data, 0, 0, ToDayNumber(16, 2, 1993)));
    ASSERT_TRUE(data.Write().ok());
    EXPECT_EQ(Records().size(), 7u);
    EXPECT_EQ(Lines().back(),
              (Line{"done", "Office", "Lift", "C-Lift", "Oil Lift", "16/02/93", "15/02/93"}));
}

TEST_F(HistoryTest, NothingIsRecordedForChangesNeverSaved) {
    // A failed save records nothing; what it would have stored comes with
    // the save that stores it.
    ASSERT_TRUE(MarkJobDone(data, 0, 0, ToDayNumber(15, 2, 1993)));
    SaveHooks refuse;
    refuse.fail_step = [](std::string_view step, std::size_t) { return step == "rename" ? 5 : 0; };
    EXPECT_FALSE(data.Write(refuse).ok());
    EXPECT_FALSE(std::filesystem::exists(HistoryFile()));

    // Changes dropped by reading the set again are never recorded.
    ASSERT_TRUE(data.Load(Path()).ok());
    ASSERT_TRUE(data.DeleteCardSet(1));
    ASSERT_TRUE(data.Load(Path()).ok());
    data.set_changed_flag(true);
    ASSERT_TRUE(data.Write().ok());
    EXPECT_FALSE(std::filesystem::exists(HistoryFile()));
}

TEST_F(HistoryTest, ADateFormatChangeAloneRecordsNothing) {
    data.ChangeDateFormat("yy.mm.dd");
    ASSERT_TRUE(MarkJobDone(data, 2, 0, ToDayNumber(15, 2, 1993)));
    ASSERT_TRUE(data.Write().ok());
    EXPECT_EQ(Lines(), (std::vector<Line>{{"done", "Office", "Boiler", "C-Boiler", "Oil Boiler",
                                           "93.02.15", "93.01.01"}}));
}

TEST_F(HistoryTest, ACardSetCompletedOnReadingIsNamedAsItWasListed) {
    // An inventory file one card short: the load gives Boiler an inventory
    // card named after its maintenance card, which a save compares with.
    DataSet shorter;
    shorter.StartNew();
    for (const char* item : {"Pump", "Lift"}) AddSet(shorter, item, "C-" + std::string(item));
    const auto files = shorter.Encode(Path());
    test::WriteFileBytes(files[1].path, files[1].bytes);
    const LoadReport report = data.Load(Path());
    ASSERT_TRUE(report.padded);

    ASSERT_TRUE(MarkJobDone(data, 0, 0, ToDayNumber(15, 2, 1993)));
    ASSERT_TRUE(data.DeleteCardSet(2));
    ASSERT_TRUE(data.Write().ok());
    EXPECT_EQ(Lines(), (std::vector<Line>{
                           {"done", "Office", "Pump", "C-Pump", "Oil Pump", "15/02/93", "01/01/93"},
                           {"deleted", "Office", "Boiler", "", "", "", ""},
                       }));
}

// Checked before the first rename: a history that cannot take the lines
// refuses the save, and the files stay as they were.
TEST_F(HistoryTest, AHistoryThatCannotTakeTheLinesStopsTheSaveBeforeAnyRename) {
    std::filesystem::create_directory(HistoryFile());
    ASSERT_TRUE(MarkJobDone(data, 0, 0, ToDayNumber(15, 2, 1993)));
    const std::string before = ReadFileBytes(dir.File("plant.zo3"));
    const SaveOutcome outcome = data.Write();
    EXPECT_EQ(outcome.error.status, StreamStatus::kNotRegularFile);
    EXPECT_EQ(outcome.failed_path, HistoryFile());
    EXPECT_TRUE(data.changed_flag());
    EXPECT_EQ(ReadFileBytes(dir.File("plant.zo3")), before);
    EXPECT_FALSE(std::filesystem::exists(dir.File("plant.saving")));
}

class HistoryPlanted : public HistoryTest,
                       public ::testing::WithParamInterface<test::PlantedCase> {};

// Whatever stands at NAME.zoh, nothing is written through it or created
// where a link points, and the error names it; the save is refused before
// the first rename (root's at any link at a file of the set).
TEST_P(HistoryPlanted, IsNotWrittenAndTheErrorNamesIt) {
    test::HangGuard guard;
    const std::string target = dir.File("crontab");
    if (!test::Plant(GetParam().what, HistoryFile(), target)) GTEST_SKIP() << "cannot make it";
    const bool had_target = std::filesystem::exists(target);
    ASSERT_TRUE(MarkJobDone(data, 0, 0, ToDayNumber(15, 2, 1993)));
    const SaveOutcome outcome = data.Write();
    const bool link = GetParam().what == test::Planted::kLinkToFile ||
                      GetParam().what == test::Planted::kDanglingLink;
    // Nothing is saved: checked before the first rename.
    EXPECT_EQ(outcome.failed_path, HistoryFile());
    if (link && ::geteuid() == 0) {
        // Root saves nothing where a link stands at a file of the set.
        EXPECT_EQ(outcome.error.status, StreamStatus::kLinkNotFollowed);
    } else {
        EXPECT_EQ(DescribeFileProblem(outcome.failed_path, outcome.error),
                  HistoryFile() + " is not a regular file (" + std::string(GetParam().kind) + ")");
    }
    EXPECT_TRUE(data.changed_flag());
    EXPECT_EQ(std::filesystem::exists(target), had_target);
    if (had_target) {
        EXPECT_EQ(ReadFileBytes(target), "someone else's file\n");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("plant.saving")));
}

INSTANTIATE_TEST_SUITE_P(AtTheName, HistoryPlanted, ::testing::ValuesIn(test::kPlantedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryTest, AWriteProtectedHistoryIsNotWrittenEvenByRoot) {
    const std::string kept = std::string(kHistoryHeader) + "\n";
    test::WriteFileBytes(HistoryFile(), kept);
    ASSERT_EQ(::chmod(HistoryFile().c_str(), 0444), 0);
    ASSERT_TRUE(MarkJobDone(data, 0, 0, ToDayNumber(15, 2, 1993)));
    const SaveOutcome outcome = data.Write();
    EXPECT_EQ(outcome.error.detail, EACCES);
    EXPECT_EQ(outcome.failed_path, HistoryFile());
    EXPECT_TRUE(data.changed_flag());
    EXPECT_EQ(ReadFileBytes(HistoryFile()), kept);
}

// A history whose last line lost its line end (a crash, an editor) gets it
// back before the new lines: the line end is part of the save's bytes, so
// a save finished by the next reader after a kill adds it and the lines
// once, whether the kill came before the append or after it.
TEST_F(HistoryTest, ALastLineWithoutItsEndIsEndedOnceWhoeverFinishesTheSave) {
    const std::string old_line = "2026-12-01T08:00:00+01:00,zore,ann,added,Office,Pump,C-Pump,,,";
    const std::string kept = std::string(kHistoryHeader) + "\n" + old_line;
    const std::string done_line = ",done,Office,Pump,C-Pump,Oil Pump,15/02/93,01/01/93\n";
    for (const char* kill_after : {"", "committed", "appended"}) {
        SCOPED_TRACE(kill_after);
        SetUp();
        test::WriteFileBytes(HistoryFile(), kept);
        ASSERT_TRUE(MarkJobDone(data, 0, 0, ToDayNumber(15, 2, 1993)));
        const pid_t child = ::fork();
        if (child == 0) {
            SaveHooks hooks;
            hooks.after_step = [&](std::string_view step, std::size_t) {
                if (step == kill_after) ::_exit(0);
            };
            ::_exit(data.Write(hooks).ok() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_EQ(status, 0);
        DataSet reread;  // finishes a save that was cut short
        ASSERT_TRUE(reread.Load(Path()).ok());
        ASSERT_TRUE(reread.Load(Path()).ok());
        const std::string now = ReadFileBytes(HistoryFile());
        ASSERT_TRUE(now.starts_with(kept + "\n")) << now;
        EXPECT_TRUE(now.ends_with(done_line)) << now;
        EXPECT_EQ(std::count(now.begin(), now.end(), '\n'), 3) << now;
        EXPECT_EQ(Records().size(), 3u);
    }
}

}  // namespace
}  // namespace zore::maint
