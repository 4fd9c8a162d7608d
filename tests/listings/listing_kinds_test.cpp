// The listing-kind tables of both programs: each row is checked for
// completeness (IsComplete, at compile time where the build allows); here,
// also that what a row declares agrees with what the listing shows. Every cell a column gives for a
// line of the body is a field of the kind's report text, so that a table read through the columns
// says what the printed listing says.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listings/listing_fixture.h"
#include "maintenance/listings.h"
#include "spare_parts/listings.h"

namespace zore {
namespace {

// Columns the report text does not have: they are checked to be drawn, not
// to be in the text.
bool ScreenOnly(std::string_view heading) {
    return heading == "Down";
}

// The columns of one kind, each the next left to right on its line.
template <class Column>
void ExpectOrderedColumns(std::span<const Column> columns) {
    for (ColumnLine line : {ColumnLine::kItem, ColumnLine::kRow}) {
        int x = -1;
        for (const Column& column : columns) {
            if (column.line != line) continue;
            EXPECT_GE(column.screen.start, x) << column.heading;
            x = column.screen.align == TextAlign::kRight ? column.screen.x : column.screen.start;
        }
    }
}

// Checks that every cell of `line` in those of `columns` on `which` is in
// `text`; returns how many cells were not empty.
template <class Data, class Line>
int ExpectCellsIn(const std::string& text, std::span<const ListingColumn<Data, Line>> columns,
                  const Data& data, const Line& line, ColumnLine which) {
    int cells = 0;
    for (const auto& column : columns) {
        if (column.line != which || ScreenOnly(column.heading)) continue;
        std::string scratch;
        const std::string_view cell = column.text(data, line, scratch);
        if (cell.empty()) continue;
        ++cells;
        EXPECT_NE(text.find(cell), std::string::npos) << column.heading << ": " << cell;
    }
    return cells;
}

// The same check as the tables' static_assert, for the builds that cannot
// make it at compile time (the sanitizers').
TEST(ListingKindTables, EveryRowIsCompleteAndFollowsTheEnumeration) {
    EXPECT_TRUE(KindTableIsSound(maint::kListingKinds));
    EXPECT_TRUE(KindTableIsSound(spare::kListingKinds));
}

TEST(MaintenanceListingKinds, EveryCellOfEveryLineIsAFieldOfTheReportText) {
    maint::DataSet data;
    listing_test::FillMaintenanceFixture(data);
    maint::ListingModel model(data);
    for (const maint::ListingKindInfo& info : maint::kListingKinds) {
        SCOPED_TRACE(info.cli_name);
        ExpectOrderedColumns(info.columns);
        const std::string text = maint::ReportText(model, maint::FlagsOf(info.kind), "Office",
                                                   listing_test::FixtureDay());
        EXPECT_NE(text.find(info.text_title), std::string::npos);
        int cells = 0;
        for (const maint::ScreenLine& line : maint::ScreenLines(
                 model, maint::FlagsOf(info.kind), "Office", listing_test::FixtureDay())) {
            if (line.role != maint::LineRole::kItem && line.role != maint::LineRole::kRow) continue;
            const ColumnLine which =
                line.role == maint::LineRole::kItem ? ColumnLine::kItem : ColumnLine::kRow;
            cells += ExpectCellsIn(text, info.columns, data, line, which);
        }
        EXPECT_GT(cells, 0);
    }
}

TEST(SpareListingKinds, EveryCellOfEveryLineIsAFieldOfTheReportText) {
    spare::DataSet data;
    listing_test::FillSpareFixture(data);
    spare::ListingModel model(data);
    spare::ListingParameters parameters;
    parameters.equipment_code = "P-2";
    parameters.heading_name = "Pump 2";
    for (const spare::ListingKindInfo& info : spare::kListingKinds) {
        SCOPED_TRACE(static_cast<int>(info.kind));
        ExpectOrderedColumns(info.columns);
        EXPECT_EQ(spare::HasText(info), !info.cli_name.empty());
        if (!spare::HasText(info)) continue;
        const std::string text = spare::ReportText(model, spare::FlagsOf(info.kind), parameters,
                                                   listing_test::FixtureDay());
        EXPECT_NE(text.find(info.text_title), std::string::npos);
        int cells = 0;
        for (const spare::ScreenLine& line :
             spare::ScreenLines(model, spare::FlagsOf(info.kind), parameters)) {
            cells += ExpectCellsIn(text, info.columns, data, line, ColumnLine::kItem);
        }
        EXPECT_GT(cells, 0);
    }
}

}  // namespace
}  // namespace zore
