// zore's File, Export, Calendar: every area's jobs of the coming weeks as an
// iCalendar file, the same events as zore-cli export calendar --all-areas.
#include <string>

#include <gtest/gtest.h>

#include "commands/maintenance_fixture.h"
#include "common/files/byte_sink.h"
#include "maintenance/calendar.h"
#include "maintenance/forecast.h"
#include "support/plan_fixture.h"

namespace zore::maint::testing {
namespace {

using test::TempDir;

// The file without its DTSTAMP and SEQUENCE lines, which hold the export time.
std::string WithoutExportTime(const std::string& ics) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t end; (end = ics.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = ics.substr(start, end + 2 - start);
        if (!line.starts_with("DTSTAMP:") && !line.starts_with("SEQUENCE:")) out += line;
    }
    return out;
}

class CalendarExportTest : public MaintProgramTest {
  protected:
    void SetUp() override {
        StartNewDataSet();
        test::FillPlanFixture(data());
    }
    TempDir dir;
    ScopedToday today{test::PlanDay()};
};

TEST_F(CalendarExportTest, WritesTheJobsOfEveryAreaForThirteenWeeksToTheChosenFile) {
    const std::string ics = dir.File("jobs.ics");
    port.ChooseFile(ics);
    Run(kCmdExportCalendar);
    ListingModel model(data());
    StringSink expected;
    WriteCalendar(data(), MakeForecast(model, std::nullopt, PeriodOf(test::PlanDay(), 13)),
                  "all areas", ExportTimeNow(), expected);
    EXPECT_EQ(WithoutExportTime(test::ReadFileBytes(ics)), WithoutExportTime(expected.text()));
    EXPECT_NE(test::ReadFileBytes(ics).find("RRULE:FREQ=DAILY;INTERVAL=5;UNTIL=20240613\r\n"),
              std::string::npos);
    ASSERT_EQ(port.file_choices.size(), 1u);
    EXPECT_EQ(port.file_choices[0].caption, "Export calendar");
    EXPECT_EQ(port.file_choices[0].patterns, std::vector<std::string>{"*.ics"});
    // The set is untitled: the name alone, in the folder last used.
    EXPECT_EQ(port.file_dialog_starts.back(), "calendar.ics");
    EXPECT_EQ(port.max_wait_depth, 1);
}

TEST_F(CalendarExportTest, CancellingTheFileDialogWritesNothing) {
    port.ChooseFile(std::nullopt);
    Run(kCmdExportCalendar);
    EXPECT_TRUE(dir.FileNames().empty());
    EXPECT_TRUE(port.messages.empty());
}

}  // namespace
}  // namespace zore::maint::testing
