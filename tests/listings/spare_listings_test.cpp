// The spare-parts program's listings: which cards they show, the order-due
// mark, the report text, and what the report windows draw.
#include "spare_parts/listings.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listings/listing_fixture.h"
#include "spare_parts/report_view.h"
#include "support/fake_port.h"
#include "support/recording_canvas.h"
#include "support/test_support.h"
#include "support/text_spans.h"

namespace zore::spare {
namespace {

using listing_test::FixtureDay;
using test::DrawCall;
using test::RecordingCanvas;

// Builds an expected text call, left-aligned unless told otherwise, to compare with
// RecordingCanvas::Texts().
DrawCall Text(int x, int y, std::string_view text, TextAlign align = TextAlign::kLeft) {
    return RecordingCanvas::TextCall(x, y, text, align);
}

// Sets only the equipment code and the heading name; all other parameters keep their defaults.
ListingParameters SparesOf(std::string code, std::string name) {
    ListingParameters parameters;
    parameters.equipment_code = std::move(code);
    parameters.heading_name = std::move(name);
    return parameters;
}

// The maintenance fixture's inventory, read from its files as the
// spare-parts program reads it, and the spare-part fixture.
class SpareListingTest : public ::testing::Test {
  protected:
    // The maintenance fixture is written to plant.zo1 and loaded into the spare-parts data set
    // through the file format. The spare-part fixture is then added to the loaded data.
    SpareListingTest() {
        maint::DataSet maintenance;
        listing_test::FillMaintenanceFixture(maintenance);
        maintenance.set_data_set_path(dir.File("plant.zo1"));
        EXPECT_TRUE(maintenance.Write().ok());
        EXPECT_TRUE(data.Load(maintenance.data_set_path()).ok());
        listing_test::FillSpareFixture(data);
    }

    test::TempDir dir;
    // Fixes today to the fixture's day, so the date in headings and report text stays the same
    // from run to run.
    ScopedToday today{FixtureDay()};
    DataSet data;
    // Declared after data, so the model is built once the data set exists.
    ListingModel model{data};
    test::FakePort port;
};

TEST_F(SpareListingTest, AllSparePartsAreListedByItemWithTheDueOnesMarked) {
    using namespace listing_test;
    // The heading appears once, followed by all five parts in item order.
    EXPECT_EQ(
        ReportText(model, FlagsOf(ListingKind::kAllSpareParts), {}, FixtureDay()),
        AllSparesHeading() + BoltLine() + FilterLine() + SealLine() + VBeltLine() + VBeltALine());
}

TEST_F(SpareListingTest, TheSparePartsOfAnItemAreThoseWhoseUseContainsItsCode) {
    using namespace listing_test;
    const ListingParameters pump2 = SparesOf("P-2", "Pump 2");
    // Seal and V-belt A have uses that contain "P-2". With a code that no part uses, only the
    // heading is produced.
    EXPECT_EQ(ReportText(model, FlagsOf(ListingKind::kSparesOfEquipment), pump2, FixtureDay()),
              SparesOfPump2Heading() + SealLine() + VBeltALine());
    // An item that no part uses: the heading alone.
    const ListingParameters unused = SparesOf("Z-9", "Pump 2");
    EXPECT_EQ(ReportText(model, FlagsOf(ListingKind::kSparesOfEquipment), unused, FixtureDay()),
              SparesOfPump2Heading());
    // Both spare-part listings: both headings, then the rows of each.
    KindFlags both =
        FlagsOf(ListingKind::kAllSpareParts) | FlagsOf(ListingKind::kSparesOfEquipment);
    // With both spare-part kinds set, both headings come first and then each listing's rows, so
    // Seal and V-belt A appear twice.
    EXPECT_EQ(ReportText(model, both, pump2, FixtureDay()),
              AllSparesHeading() + SparesOfPump2Heading() + BoltLine() + FilterLine() + SealLine() +
                  VBeltLine() + VBeltALine() + SealLine() + VBeltALine());
}

TEST_F(SpareListingTest, EachListingHoldsItsOwnCardsOnceInNameOrder) {
    // Inventory in list order: Pump 2, Crane, Pump, Boiler. Spare parts:
    // V-belt A, Seal, V-belt, Bolt, Filter.
    EXPECT_EQ(model.AllSpareParts(), (RowList{3, 4, 1, 2, 0}));
    // The results are indices into the fixture lists, ordered by name.
    EXPECT_EQ(model.SparesOfEquipment("P-2"), (RowList{1, 0}));
    // A code is matched as a substring, so "P" finds the same parts as "P-2". The empty code
    // matches nothing, and area names are compared case-sensitively.
    EXPECT_EQ(model.SparesOfEquipment("P"), (RowList{1, 0}));  // part of a code
    EXPECT_EQ(model.SparesOfEquipment(""), RowList{});         // matches nothing
    EXPECT_EQ(model.EquipmentOfArea("Office"), (RowList{3, 2, 0}));
    EXPECT_EQ(model.EquipmentOfArea("office"), RowList{});
    // A use of "10, 12" is used by the items with the codes 1, 2, 10 and 12.
    EXPECT_EQ(model.EquipmentUsingPart("P-1, P-2"), (RowList{2, 0}));
    EXPECT_EQ(model.EquipmentUsingPart("C-1 B-1"), (RowList{3, 1}));
}

// "V-belt" is a prefix of "V-belt A". Each card is listed once, and equal names keep list order:
// with V-belt at 0 and 2 the order is 0, 2, 1.
TEST(SpareRowSelectionTest, ANameContainedInAnotherShowsEachCardOnce) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "V-belt A first" : "V-belt first");
        DataSet data;
        data.AddSparePart({.item = reversed ? "V-belt A" : "V-belt"});
        data.AddSparePart({.item = reversed ? "V-belt" : "V-belt A"});
        data.AddSparePart({.item = "V-belt"});
        ListingModel model(data);
        EXPECT_EQ(model.AllSpareParts(), reversed ? (RowList{1, 2, 0}) : (RowList{0, 2, 1}));
    }
}

// A part is due when both texts are numbers and the stock is at most the order level, so equal
// values such as "2"/"2" are due. Blanks around a number, a sign, and a point or a comma are
// accepted. 20-digit values still compare exactly, and exponents or hex are not numbers.
TEST(OrderDueTest, OnlyNumbersMarkAPartAndTheyCompareByValue) {
    const struct {
        const char* in_stock;
        const char* order_at;
        bool due;
    } cases[] = {
        // Whole numbers.
        {"0", "2", true},
        {"2", "2", true},
        {"02", "2", true},
        {"3", "2", false},
        {" 1 ", "+1", true},
        {"\t4\t", " 4", true},
        {"-5", "-3", true},
        {"-3", "-5", false},
        {"-0", "0", true},
        {"99999999999999999999", "100000000000000000000", true},
        {"100000000000000000000", "99999999999999999999", false},
        // Decimals, with a point or a comma.
        {"1.5", "2", true},
        {"2", "1.5", false},
        {"1,5", "1.5", true},
        {"2.50", "2.5", true},
        {"2.51", "2.5", false},
        {"2.05", "2.5", true},
        {"0.1", "0.12", true},
        {"0.12", "0.1", false},
        {".5", "0.5", true},
        {"5.", "5", true},
        {"-1,5", "-1.4", true},
        {"-1.4", "-1,5", false},
        {"0.0", "-0", true},
        {"-0.5", "0", true},
        // Texts that are not numbers never mark a part, equal or not.
        {"N.A.", "N.A.", false},
        {"", "", false},
        {"  ", "  ", false},
        {"abc", "abc", false},
        {"abc", "abd", false},
        {"N.A.", "2", false},
        {"0", "N.A.", false},
        {"+", "+", false},
        {".", "1", false},
        {"1.2.3", "5", false},
        {"1,2.3", "5", false},
        {"1 2", "12", false},
        {"1 .5", "2", false},
        {"--1", "2", false},
        {"1e3", "5000", false},
        {"0x10", "20", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in_stock) + " / " + c.order_at);
        EXPECT_EQ(OrderDue(c.in_stock, c.order_at), c.due);
    }
}

TEST_F(SpareListingTest, FilingOffersTheSparePattern) {
    const std::string stored = dir.File("pump.spl");
    port.ChooseFile(stored);
    const std::string temp = dir.File("temp.dta");
    // The spare-part listing offers the "*.spl" pattern, and the stored file holds the same bytes
    // as the report text.
    EXPECT_EQ(PrintOrFileListing(port, model, ListingKind::kSparesOfEquipment,
                                 SparesOf("P-2", "Pump 2"), ReportTarget::kFile, temp),
              ReportOutcome::kStored);
    EXPECT_EQ(port.events[0].text, "*.spl");
    EXPECT_EQ(test::ReadFileBytes(stored), listing_test::SparesOfPump2Heading() +
                                               listing_test::SealLine() +
                                               listing_test::VBeltALine());
}

// --- Report windows -----------------------------------------------------------------

class SpareViewTest : public SpareListingTest {
  protected:
    // Each helper paints into a fresh canvas and returns only the text calls. The body band
    // 0..100000 covers every row.
    std::vector<DrawCall> Header() {
        RecordingCanvas canvas;
        view.PaintHeader(canvas);
        return canvas.Texts();
    }
    std::vector<DrawCall> Body() {
        RecordingCanvas canvas;
        view.PaintBody(canvas, 0, 100000);
        return canvas.Texts();
    }

    // Declared before view, which is constructed from it.
    ListingState state;
    ListingView view{model, state};
};

TEST_F(SpareViewTest, SparePartRowsAlignRightWithTheDueStarAt560) {
    state.kinds = FlagsOf(ListingKind::kSparesOfEquipment);
    state.parameters = SparesOf("P-2", "Pump 2");
    // Header texts sit on rows at y 9, 27 and 45, and the parameter starts at x 150, right after
    // its label.
    EXPECT_EQ(Header(),
              (std::vector<DrawCall>{Text(3, 9, "Spare parts listing for "), Text(150, 9, "Pump 2"),
                                     Text(524, 9, "Date:"), Text(564, 9, "15/03/24"),
                                     Text(524, 27, "* = Order due"), Text(3, 45, "Item"),
                                     Text(354, 45, "Code"), Text(430, 45, "Part No."),
                                     Text(500, 45, "In stock"), Text(560, 45, "Order at")}));
    const TextAlign r = TextAlign::kRight;
    // Rows are 18 apart starting at 18. Seal has 0 in stock against 2, so it draws the star
    // right-aligned at 560. V-belt A has 3, which is above 2, so it draws none.
    EXPECT_EQ(Body(), (std::vector<DrawCall>{
                          Text(3, 18, "Seal"), Text(390, 18, "S-1", r), Text(490, 18, "SE-1", r),
                          Text(550, 18, "0", r), Text(560, 18, "*", r), Text(610, 18, "2", r),
                          Text(3, 36, "V-belt A"), Text(390, 36, "S-4", r),
                          Text(490, 36, "VB-A", r), Text(550, 36, "3", r), Text(610, 36, "2", r)}));
}

TEST_F(SpareViewTest, EquipmentRowsFollowTheSparePartRowsAndEachKindHasItsHeader) {
    state.kinds = FlagsOf(ListingKind::kAllSpareParts) | FlagsOf(ListingKind::kEquipmentOfArea);
    state.parameters.area = "Office";
    std::vector<DrawCall> header = Header();
    // The area listing's header has 10 texts, so the spare-part header starts at index 10.
    ASSERT_EQ(header.size(), 10u + 9u);
    EXPECT_EQ(header[0], Text(3, 9, "Inventory listing - Area: "));
    EXPECT_EQ(header[1], Text(190, 9, "Office"));
    EXPECT_EQ(header[4], Text(3, 45, "Item"));
    EXPECT_EQ(header[10], Text(3, 9, "Complete spare parts listing: "));
    // The body lists the area's equipment first, then all spare parts.
    std::vector<DrawCall> body = Body();
    EXPECT_EQ(body[0], Text(3, 18, "Boiler"));
    EXPECT_EQ(body[1], Text(360, 18, "B-1", TextAlign::kRight));
    EXPECT_EQ(body[6], Text(3, 36, "Pump"));
    EXPECT_EQ(body[18], Text(3, 72, "Bolt"));
    // Each equipment row draws 6 texts, so the three Office rows fill indices 0–17 and Bolt starts
    // at 18, at y 72. The height 18 × 9 covers the 8 rows plus one line.
    EXPECT_EQ(view.BodyHeight(), 18 * 9);
}

// The item stops at the head of the code (or before a code drawn whole that
// reaches further); the right-aligned figures and the due mark are drawn
// whole. The header's parameter stops at "Date:".
TEST_F(SpareViewTest, EveryColumnOfEveryListingClipsItsTexts) {
    // Index 3 is Bolt. 0 in stock against 1 makes it due, so its first row draws every field,
    // including the star.
    SparePartCard bolt = data.spare_parts()[3];
    bolt.in_stock = "0";
    bolt.order_at = "1";
    ASSERT_TRUE(data.ReplaceSparePart(3, bolt));
    const struct {
        ListingKind kind;
        std::vector<int> body;  // the clip widths of the first line
        int parameter;          // of the header's parameter; 0: none
    } cases[] = {
        // Bolt, first of all spare parts, with figures that mark it.
        {ListingKind::kAllSpareParts, {354 - 3, kNoClip, kNoClip, kNoClip, kNoClip, kNoClip}, 0},
        {ListingKind::kSparesOfEquipment,
         {351, kNoClip, kNoClip, kNoClip, kNoClip, kNoClip},
         524 - 150},
        {ListingKind::kEquipmentOfArea,
         {324 - 3, kNoClip, kNoClip, kNoClip, kNoClip, kNoClip},
         524 - 190},
        {ListingKind::kEquipmentUsingPart,
         {321, kNoClip, kNoClip, kNoClip, kNoClip, kNoClip},
         524 - 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        state.kinds = FlagsOf(c.kind);
        // Lists whose first line is a due part with every field, or Boiler
        // with every figure.
        state.parameters = SparesOf("P-2", "Pump 2");
        state.parameters.area = "Office";
        state.parameters.part_use = "B-1";
        state.parameters.part_item = "Bolt";
        RecordingCanvas body;
        view.PaintBody(body, 0, 100000);
        ASSERT_GE(body.clip_widths.size(), c.body.size());
        EXPECT_EQ(std::vector<int>(body.clip_widths.begin(),
                                   body.clip_widths.begin() + std::ssize(c.body)),
                  c.body);
        RecordingCanvas header;
        view.PaintHeader(header);
        if (c.parameter != 0) {
            EXPECT_EQ(header.clip_widths[1], c.parameter);
        }
    }
}

// Codes and figures wider than their columns, and the due mark, are drawn
// whole; the texts to their left stop before them.
TEST_F(SpareViewTest, FiguresAndTheDueMarkAreDrawnWholeAndTheTextToTheirLeftYields) {
    // Every field of Bolt is wider than its column, so the whole-drawn texts push the texts to
    // their left back.
    SparePartCard bolt = data.spare_parts()[3];
    bolt.item = std::string(45, 'B');
    bolt.inventory_code = "ABCDEFGHIJ";
    bolt.part_code = "PART-12345";
    bolt.in_stock = "12345.00";
    bolt.order_at = "99999";
    ASSERT_TRUE(data.ReplaceSparePart(3, bolt));
    state.kinds = FlagsOf(ListingKind::kAllSpareParts);
    RecordingCanvas body;
    view.PaintBody(body, 0, 100000);
    test::ExpectWholeAndYieldedTo(body, {"ABCDEFGHIJ", "PART-12345", "12345.00", "*", "99999"});
}

TEST_F(SpareViewTest, ALineBreakInATextShowsAsASpaceOnScreenOnly) {
    // On screen the CR LF inside a name is drawn as one space, while the report text keeps it
    // unchanged.
    data.AddSparePart({.inventory_code = "S-9", .item = "Gasket\r\nset", .use = "P-2"});
    state.kinds = FlagsOf(ListingKind::kSparesOfEquipment);
    state.parameters = SparesOf("P-2", "Pump\n2");
    std::vector<DrawCall> body = Body();
    EXPECT_EQ(body[0], Text(3, 18, "Gasket set"));
    EXPECT_EQ(Header()[1], Text(150, 9, "Pump 2"));
    const std::string text =
        ReportText(model, state.kinds, state.parameters, listing_test::FixtureDay());
    EXPECT_NE(text.find("Gasket\r\nset"), std::string::npos);
}

TEST_F(SpareViewTest, ClosingTheHeaderEndsTwoListingsClosingTheBodyAll) {
    // All kinds are set and the listing is opened, then both windows are painted before either is
    // closed.
    state.kinds.set();
    state.Opened();
    Header();
    Body();
    // Closing the header clears the kinds it shows but keeps SparesOfEquipment and
    // EquipmentUsingPart, and the listing stays open. Closing the body clears every kind, and the
    // body then draws nothing.
    view.HeaderClosed();
    EXPECT_EQ(state.kinds,
              FlagsOf(ListingKind::kSparesOfEquipment) | FlagsOf(ListingKind::kEquipmentUsingPart));
    EXPECT_TRUE(state.listing_open());
    view.BodyClosed();
    EXPECT_TRUE(state.kinds.none());
    EXPECT_FALSE(state.listing_open());
    EXPECT_TRUE(Body().empty());
}

TEST_F(SpareViewTest, TitleWindowNamesTheProgram) {
    RecordingCanvas canvas;
    view.PaintTitle(canvas);
    std::vector<DrawCall> texts = canvas.Texts();
    // Six centred texts are drawn, and somewhere among the calls is a 20-point bold font
    // selection.
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0], Text(75, 22, "VESKAR", TextAlign::kCenter));
    EXPECT_EQ(texts[5], Text(125, 80, "Version 1.0E", TextAlign::kCenter));
    DrawCall big_font = RecordingCanvas::Call("font");
    big_font.text = "Helv";
    big_font.size = 20;
    big_font.bold = true;
    EXPECT_NE(std::find(canvas.calls.begin(), canvas.calls.end(), big_font), canvas.calls.end());
}

}  // namespace
}  // namespace zore::spare
