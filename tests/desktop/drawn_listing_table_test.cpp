// The table of a listing as assistive technology reads it, worked out from
// the texts its windows draw: headings from the heads over the columns,
// one row per line of a card, the area and item repeated on every row
// they stand over, an item without lines of its own as a row alone.
#include <QtTest>

#include "desktop/drawn_listing_table.h"

using namespace zore;
using zore::desktop::DrawnListingTable;
using zore::desktop::DrawnText;

namespace {

constexpr TextAlign L = TextAlign::kLeft;
constexpr TextAlign R = TextAlign::kRight;
using Rows = std::vector<std::vector<std::string>>;

// The header of a listing: its title line and its heads.
std::vector<DrawnText> Header(std::vector<std::pair<int, std::string>> heads) {
    std::vector<DrawnText> header{{3, 9, L, "Report - Area:"}, {200, 9, L, "Hall"}};
    for (auto& [x, text] : heads) header.push_back({x, 45, L, std::move(text)});
    return header;
}

struct Case {
    const char* name;
    std::vector<DrawnText> header;
    std::vector<DrawnText> body;
    std::vector<std::string> headings;
    Rows rows;
};

Rows CellsOf(const DrawnListingTable& table) {
    Rows rows(table.RowCount());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < table.ColumnCount(); ++c) rows[r].push_back(table.Cell(r, c));
    return rows;
}

}  // namespace

class DrawnListingTableTest : public QObject {
    Q_OBJECT
  private slots:
    void tableFollowsTheDrawnLines();
};

void DrawnListingTableTest::tableFollowsTheDrawnLines() {
    const Case cases[] = {
        {"a line per card, figures right aligned under their heads",
         Header({{3, "Item"}, {324, "Code"}, {428, "Price"}}),
         {{3, 18, L, "Lathe"},
          {360, 18, R, "L-1"},
          {480, 18, R, "1250000.00"},
          {3, 36, L, "Press"},
          {360, 36, R, "P-22"}},
         {"Item", "Code", "Price"},
         {{"Lathe", "L-1", "1250000.00"}, {"Press", "P-22", ""}}},
        {"items apart: repeated on their lines; one without lines stands alone",
         Header({{3, "Item"}, {90, "Action"}, {494, "Last"}}),
         {{3, 18, L, "Lathe"},
          {90, 36, L, "Oil"},
          {482, 36, L, "01/12/26"},
          {90, 54, L, "Belt"},
          {3, 72, L, "Press"},
          {3, 90, L, "Saw"},
          {90, 108, L, "Blade"}},
         {"Item", "Action", "Last"},
         {{"Lathe", "Oil", "01/12/26"},
          {"Lathe", "Belt", ""},
          {"Press", "", ""},
          {"Saw", "Blade", ""}}},
        {"a mark without a head of its own, the head over the nearer column",
         Header({{3, "Item"}, {90, "Action"}, {494, "Last"}}),
         {{3, 18, L, "Lathe"}, {90, 36, L, "Oil"}, {472, 36, L, "*"}, {482, 36, L, "01/12/26"}},
         {"Item", "Action", "", "Last"},
         {{"Lathe", "Oil", "*", "01/12/26"}}},
        {"texts a few pixels apart share a column; a date under the item's head has none",
         Header({{3, "Item"}, {70, "Problem"}}),
         {{3, 18, L, "Lathe"},
          {3, 36, L, "02/12/26"},
          {65, 36, L, "Noise"},
          {3, 54, L, "Press"},
          {70, 72, L, "No problems on record"}},
         {"Item", "", "Problem"},
         {{"Lathe", "02/12/26", "Noise"}, {"Press", "", "No problems on record"}}},
        {"all areas: each area on a line of its own, its items afresh",
         Header({{3, "Item"}, {90, "Action"}}),
         {{3, 18, L, "Area:"},
          {45, 18, L, "Hall"},
          {3, 36, L, "Lathe"},
          {90, 54, L, "Oil"},
          {3, 72, L, "Area:"},
          {45, 72, L, "Yard"},
          {3, 90, L, "Crane"},
          {90, 108, L, "Rope"}},
         {"Area", "Item", "Action"},
         {{"Hall", "Lathe", "Oil"}, {"Yard", "Crane", "Rope"}}},
    };
    for (const Case& c : cases) {
        const DrawnListingTable table(c.header, c.body);
        QCOMPARE(table.Caption(), std::string("Report - Area: Hall"));
        std::vector<std::string> headings;
        for (std::size_t i = 0; i < table.ColumnCount(); ++i) headings.push_back(table.Heading(i));
        QVERIFY2(headings == c.headings, c.name);
        QVERIFY2(CellsOf(table) == c.rows, c.name);
    }
    // A row lies where its line does, for the current row of the window.
    const Case& apart = cases[1];
    const DrawnListingTable table(apart.header, apart.body);
    QCOMPARE(table.RowTop(0), 36);
    QCOMPARE(table.RowTop(2), 72);
}

QTEST_MAIN(DrawnListingTableTest)
#include "drawn_listing_table_test.moc"
