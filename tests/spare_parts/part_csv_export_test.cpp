// The spare-part list as CSV.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "spare_parts/part_csv.h"

namespace zore::spare {
namespace {

// The header and every record end in \r\n, and the header gives the eight fields in the column
// order each record uses.
const std::string kHeader =
    "inventory_code,part_code,price,item,use,in_stock,order_at,quantity\r\n";

TEST(PartExportTest, OneLinePerSparePartInListOrder) {
    // In "two parts" the price 7,90 is quoted because it holds the comma separator, the card's
    // byte \xB5 is written as the two bytes \xC2\xB5, the second card's unset fields stay empty
    // between commas, and " Seal " keeps its spaces without quotes.
    const struct {
        const char* name;
        std::vector<SparePartCard> cards;
        bool bom;
        std::string expected;
    } cases[] = {
        {"no parts", {}, false, kHeader},
        {"no parts, byte order mark", {}, true, "\xEF\xBB\xBF" + kHeader},
        {"two parts",
         {{.inventory_code = "S2",
           .part_code = "6204-2Z",
           .price = "7,90",
           .item = "Ball bearing \xB5-fit",
           .use = "CNV-001/PMP-001",
           .in_stock = "14",
           .order_at = "6",
           .quantity = "20"},
          {.inventory_code = "S1", .item = " Seal "}},
         false,
         kHeader + "S2,6204-2Z,\"7,90\",Ball bearing \xC2\xB5-fit,CNV-001/PMP-001,14,6,20\r\n"
                   "S1,,, Seal ,,,,\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty DataSet and adds its cards in order, so the rows come out
        // S2 before S1 and are not sorted by code.
        DataSet data;
        for (const SparePartCard& card : c.cards) data.AddSparePart(card);
        StringSink sink;
        ExportSparesCsv(data, c.bom, sink);
        EXPECT_EQ(sink.text(), c.expected);
    }
}

}  // namespace
}  // namespace zore::spare
