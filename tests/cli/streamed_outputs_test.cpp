// The outputs zore-cli writes as it goes: the dump's JSON is what a JSON
// library writes for the same set, byte for byte, and every long output
// reaches its sink in chunks rather than whole.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "cli/json_dump.h"
#include "common/text/cp1252.h"
#include "maintenance/card_csv.h"
#include "spare_parts/part_csv.h"

namespace zore::cli {
namespace {

using Json = nlohmann::ordered_json;

// --- The layout of a JSON library, for comparison -------------------------

template <class Record, std::size_t N>
Json FieldsToJson(const Record& record, const TextField<Record> (&fields)[N]) {
    // Keys are set in table order, and ordered_json keeps insertion order, so the object's key
    // order is the field table's. Each field's text is converted from Windows-1252 to UTF-8 before
    // it goes in.
    Json object = Json::object();
    for (const auto& f : fields) object[std::string(f.name)] = Cp1252ToUtf8(record.*f.member);
    return object;
}

// A row card becomes area, item, then a "rows" array with one object per row, built from the row
// field table.
template <class Card, class Row, std::size_t N>
Json RowCardToJson(const Card& card, const TextField<Row> (&row_fields)[N]) {
    Json object = Json::object();
    object["area"] = Cp1252ToUtf8(card.area);
    object["item"] = Cp1252ToUtf8(card.item);
    Json rows = Json::array();
    for (const auto& row : card.rows) rows.push_back(FieldsToJson(row, row_fields));
    object["rows"] = std::move(rows);
    return object;
}

// Makes one JSON value per card, kept in the list's own order.
template <class Card, class ToJson>
Json ListToJson(const StreamList<Card>& cards, ToJson to_json) {
    Json list = Json::array();
    for (const auto& card : cards) list.push_back(to_json(card));
    return list;
}

// This is the reference dump. Its top-level keys are date_mask, areas, inventory, maintenance,
// repairs and spare_parts, in that order. Because ordered_json writes keys in insertion order, the
// byte comparison also checks DumpJson's key order, its two-space indent and its single trailing
// newline.
std::string LibraryDump(const LoadedSet& set) {
    const maint::DataSet& data = set.maintenance;
    Json root = Json::object();
    root["date_mask"] = Cp1252ToUtf8(data.date_mask());
    Json areas = Json::array();
    for (const auto& name : data.areas().names.texts) areas.push_back(Cp1252ToUtf8(name));
    root["areas"] = std::move(areas);
    root["inventory"] = ListToJson(
        data.inventory(), [](const InventoryCard& c) { return FieldsToJson(c, kInventoryFields); });
    root["maintenance"] = ListToJson(data.maintenance(), [](const maint::MaintenanceCard& c) {
        return RowCardToJson(c, maint::kMaintenanceActionFields);
    });
    root["repairs"] = ListToJson(data.repairs(), [](const maint::RepairCard& c) {
        return RowCardToJson(c, maint::kRepairRowFields);
    });
    root["spare_parts"] = ListToJson(
        set.spare_parts.spare_parts(),
        [](const spare::SparePartCard& c) { return FieldsToJson(c, spare::kSparePartFields); });
    return root.dump(2) + "\n";
}

// --- Sets -------------------------------------------------------------------

// Texts from `next`, one per field of every card.
template <class Record, std::size_t N>
void Fill(Record& record, const TextField<Record> (&fields)[N],
          const std::function<std::string()>& next) {
    // Fields are written through their member pointers in table order. Each field takes the next
    // text, so the table order decides which text lands in which field.
    for (const auto& f : fields) record.*f.member = next();
}

// `card_sets` card sets and as many spare parts, every field from `next`.
void AddCards(LoadedSet& set, std::size_t card_sets, const std::function<std::string()>& next) {
    // Each pass takes texts in this order: the inventory fields, the maintenance area and item,
    // every maintenance row, the repair area and item, every repair row, then the spare part.
    // Every row in rows is filled, not only the first.
    for (std::size_t i = 0; i < card_sets; ++i) {
        InventoryCard inventory;
        Fill(inventory, kInventoryFields, next);
        maint::MaintenanceCard jobs{.area = next(), .item = next()};
        for (auto& row : jobs.rows) Fill(row, maint::kMaintenanceActionFields, next);
        maint::RepairCard repairs{.area = next(), .item = next()};
        for (auto& row : repairs.rows) Fill(row, maint::kRepairRowFields, next);
        set.maintenance.AddCardSet(inventory, jobs, repairs);
        spare::SparePartCard part;
        Fill(part, spare::kSparePartFields, next);
        set.spare_parts.AddSparePart(part);
    }
}

// Slices of all 256 byte values, one after the other, in every text.
std::unique_ptr<LoadedSet> EveryByteSet() {
    auto set = std::make_unique<LoadedSet>();
    set->maintenance.StartNew();
    std::size_t start = 0;
    // Each text is 40 consecutive byte values starting at start, wrapping at 256. The start then
    // moves on by 37, so texts overlap and drift. For example, the seventh text starts at 222 and
    // runs 222..255, then 0..5. Zero and control bytes appear too.
    auto next = [&start] {
        std::string text;
        for (std::size_t k = 0; k < 40; ++k) text.push_back(static_cast<char>((start + k) % 256));
        start += 37;
        return text;
    };
    // Makes eight area names, each the first 10 bytes of a fresh text.
    for (int i = 0; i < 8; ++i) set->maintenance.AddArea(next().substr(0, 10));
    AddCards(*set, 20, next);
    return set;
}

// Random texts of random bytes, many of them empty.
std::unique_ptr<LoadedSet> GeneratedSet(std::size_t card_sets, unsigned seed) {
    auto set = std::make_unique<LoadedSet>();
    set->maintenance.StartNew();
    std::mt19937 random(seed);
    auto next = [&random] {
        // One draw in three gives an empty text. Otherwise the length is random() % 40, which can
        // also be 0, so lengths run 0..39. The bytes are drawn from 0..255.
        std::string text(random() % 3 == 0 ? 0 : random() % 40, ' ');
        for (char& c : text) c = static_cast<char>(random() % 256);
        return text;
    };
    AddCards(*set, card_sets, next);
    return set;
}

// Collects DumpJson's whole output in memory so it can be compared with the library's text.
std::string Dump(const LoadedSet& set) {
    StringSink sink;
    DumpJson(set, sink);
    return sink.Take();
}

// There are four cases. A default-constructed set without StartNew. The default areas with no
// cards. The sliding byte texts. And 300 generated card sets with the fixed seed 7, so every run
// sees the same bytes.
TEST(DumpJsonTest, WritesWhatTheJsonLibraryWritesByteForByte) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<LoadedSet>()> make;
    } cases[] = {
        {"nothing at all", [] { return std::make_unique<LoadedSet>(); }},
        {"default areas, no cards",
         [] {
             auto set = std::make_unique<LoadedSet>();
             set->maintenance.StartNew();
             return set;
         }},
        {"every byte value", EveryByteSet},
        {"generated", [] { return GeneratedSet(300, 7); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<LoadedSet> set = c.make();
        EXPECT_EQ(Dump(*set), LibraryDump(*set));
    }
}

// Keeps the sizes of the pieces it is given.
class ChunkSizes final : public ByteSink {
  public:
    // Only sizes are kept, never bytes, so the large outputs below are not held in memory.
    void Append(std::string_view bytes) override {
        total += bytes.size();
        largest = std::max(largest, bytes.size());
        ++count;
    }
    std::size_t total = 0;
    std::size_t largest = 0;
    std::size_t count = 0;
};

TEST(StreamedOutputsTest, LongOutputsReachTheSinkInChunksOfBoundedSize) {
    // 3000 card sets make every output longer than three chunks. The first assertion in the loop
    // needs this.
    const std::unique_ptr<LoadedSet> set = GeneratedSet(3000, 11);
    const struct {
        const char* name;
        std::function<void(ByteSink&)> write;
    } outputs[] = {
        {"dump", [&](ByteSink& sink) { DumpJson(*set, sink); }},
        {"inventory",
         [&](ByteSink& sink) {
             maint::ExportCsv(set->maintenance, ExportKind::kInventory, false, sink);
         }},
        {"maintenance",
         [&](ByteSink& sink) {
             maint::ExportCsv(set->maintenance, ExportKind::kMaintenance, false, sink);
         }},
        {"repairs",
         [&](ByteSink& sink) {
             maint::ExportCsv(set->maintenance, ExportKind::kRepairs, false, sink);
         }},
        {"spares", [&](ByteSink& sink) { spare::ExportSparesCsv(set->spare_parts, false, sink); }},
    };
    // A chunk closes at the first record that fills it.
    constexpr std::size_t kLargestChunk = ChunkBuffer::kChunkBytes + 16 * 1024;
    // kLargestChunk allows a full chunk plus 16 KiB for the record that closes it.
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.name);
        ChunkSizes sizes;
        output.write(sizes);
        // This is an ASSERT so that a short output stops the case. Otherwise the bounds below
        // would pass with nothing shown.
        ASSERT_GT(sizes.total, 3 * ChunkBuffer::kChunkBytes);
        // A single Append of the whole output would fail here, because the total exceeds three
        // chunks.
        EXPECT_LE(sizes.largest, kLargestChunk);
        // Requires at least total / kLargestChunk pieces, so the output must really be spread over
        // several Append calls.
        EXPECT_GE(sizes.count, sizes.total / kLargestChunk);
    }
}

}  // namespace
}  // namespace zore::cli
