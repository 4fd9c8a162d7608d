#include "common/text/field_text.h"

#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "common/files/stream.h"
#include "maintenance/data_set.h"
#include "support/test_support.h"

namespace zore {
namespace {

using test::Text;
using test::Word;

// A stream over one stored text, and the text read from it.
struct ReadText {
    std::optional<InStream> in;
    FieldText text;
};

ReadText ReadOne(const std::string& stored) {
    ReadText read;
    read.in.emplace(Text(stored), maint::MaintenanceTypes());
    read.text = read.in->ReadFieldText();
    return read;
}

TEST(FieldTextTest, TextReadFromAStreamRefersToItsBytesAndCopiesOwnTheirs) {
    ReadText read = ReadOne("Pump");
    EXPECT_TRUE(read.text.borrowed());
    EXPECT_EQ(read.text, "Pump");

    FieldText copy = read.text;
    FieldText assigned;
    assigned = read.text;
    FieldText moved = std::move(read.text);
    EXPECT_TRUE(moved.borrowed());
    EXPECT_TRUE(read.text.empty());

    // The copies stay readable once the stream and its bytes are gone.
    read.in.reset();
    moved = FieldText();
    EXPECT_FALSE(copy.borrowed());
    EXPECT_EQ(copy, "Pump");
    EXPECT_EQ(assigned, "Pump");
}

TEST(FieldTextTest, AssigningAPartOfItselfKeepsThatPart) {
    FieldText text = "Feed pump";
    text = text.view().substr(5);
    EXPECT_EQ(text, "pump");
    const FieldText& same = text;
    text = same;
    EXPECT_EQ(text, "pump");
}

TEST(FieldTextTest, ComparesByBytesWithEveryKindOfString) {
    const FieldText a = "A10";
    EXPECT_EQ(a, "A10");
    EXPECT_EQ(a, std::string("A10"));
    EXPECT_EQ(a, std::string_view("A10"));
    EXPECT_EQ(a, FieldText("A10"));
    EXPECT_NE(a, "A1");
    EXPECT_TRUE(FieldText() == "");
    // Bytes above 127 sort after the ASCII letters, as unsigned bytes.
    EXPECT_LT(FieldText("Z"), FieldText("\xC4"));
    EXPECT_LT(FieldText("A1"), FieldText("A10"));
}

// Cards read from a file refer to the file's bytes: their list keeps those
// alive, and a card copied out of the list outlives the list.
TEST(FieldTextTest, CardsOutliveTheStreamAndCopiesOutliveTheList) {
    std::string zo2 = Word(103) + Word(1) + Word(50) + Word(10) + Word(102);
    for (const char* field : {"Hall", "Feed pump", "P-100", "", "", "", "", "", "Spare"})
        zo2 += Text(field);
    maint::DataSet set;
    {
        InStream in(zo2, maint::MaintenanceTypes());
        ASSERT_TRUE(set.ReadInventoryFile(in).ok());
    }
    const InventoryCard& stored = set.inventory()[0];
    EXPECT_TRUE(stored.item.borrowed());
    EXPECT_EQ(stored.item, "Feed pump");
    EXPECT_EQ(InventoryColumns(set.inventory())[kInvComments][0], "Spare");

    InventoryCard copy = stored;
    set.Clear();
    EXPECT_EQ(copy.item, "Feed pump");
    EXPECT_EQ(copy.inventory_code, "P-100");
}

}  // namespace
}  // namespace zore
