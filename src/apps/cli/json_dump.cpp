#include "cli/json_dump.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "common/records/shared_records.h"
#include "common/text/byte_scan.h"
#include "common/text/cp1252.h"
#include "maintenance/records.h"
#include "spare_parts/records.h"

namespace zore::cli {

namespace {

// How each byte is written inside a JSON string: the short escape where
// JSON has one, \u00xx in lower-case hex for the other bytes below 0x20;
// nothing for the bytes that stand for themselves.
constexpr std::array<std::string_view, 256> kEscapes = [] {
    std::array<std::string_view, 256> escapes{};
    constexpr std::string_view kControls[0x20] = {
        "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
        "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",     "\\u000e", "\\u000f",
        "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
        "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f",
    };
    for (std::size_t b = 0; b < 0x20; ++b) escapes[b] = kControls[b];
    escapes['"'] = "\\\"";
    escapes['\\'] = "\\\\";
    return escapes;
}();

// The most bytes a JSON string of a text of `size` bytes takes: six for an
// escaped byte, and the quotes.
constexpr std::size_t JsonStringRoom(std::size_t size) {
    return 6 * size + 2;
}

// The words of eight bytes that hold a byte to convert or escape.
std::uint64_t NotAsStored(std::uint64_t word) {
    using namespace byte_scan;
    return HighBytes(word) | BytesBelow(word, 0x20) | BytesEqual(word, '"') |
           BytesEqual(word, '\\');
}

// Nearly every text goes out between the quotes as it is stored: ASCII with
// nothing to escape. Copies such a text to `out` and returns the end of the
// copy; nothing for any other text.
char* CopyAsStored(std::string_view text, char* out) {
    return CopyWithoutHits(text, out, NotAsStored,
                           [](unsigned char c) { return c >= 0x80 || !kEscapes[c].empty(); });
}

// Writes any Windows-1252 text at `out` as the inside of a JSON string of
// UTF-8; returns the end.
char* WriteConverted(std::string_view text, char* out) {
    for (const char c : text) {
        const std::string_view escape = kEscapes[static_cast<unsigned char>(c)];
        out =
            escape.empty() ? WriteCp1252ByteAsUtf8(c, out) : out + escape.copy(out, escape.size());
    }
    return out;
}

// Writes a Windows-1252 text at `out` as a JSON string; returns the end.
char* WriteJsonString(std::string_view text, char* out) {
    *out++ = '"';
    char* end = CopyAsStored(text, out);
    out = end ? end : WriteConverted(text, out);
    *out++ = '"';
    return out;
}

// Writes objects, arrays and strings laid out one item a line, indented by
// two spaces a level; an empty object or array stays on its line ("[]").
class JsonWriter {
  public:
    explicit JsonWriter(ByteSink& sink) : buffer_(sink) {}

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // The key of the object's next member; its value follows on the line.
    // The keys are the field names of the record tables, plain ASCII, and go
    // out as they are.
    void Key(std::string_view name) {
        NextItem();
        char* out = buffer_.Room(name.size() + 4);
        *out++ = '"';
        out += name.copy(out, name.size());
        *out++ = '"';
        *out++ = ':';
        *out++ = ' ';
        buffer_.Advance(out);
        after_key_ = true;
    }
    void String(std::string_view text) {
        NextItem();
        buffer_.Advance(WriteJsonString(text, buffer_.Room(JsonStringRoom(text.size()))));
    }
    void Finish() {
        buffer_.Append("\n");
        buffer_.Flush();
    }

  private:
    // Before an item of the open object or array: the comma after the item
    // before it, a line break and the indent. A member's value follows its
    // key on the same line.
    void NextItem() {
        if (after_key_) {
            after_key_ = false;
            return;
        }
        if (depth_ == 0) return;
        if (!empty_) buffer_.Append(",");
        empty_ = false;
        NewLine();
    }
    void NewLine() {
        const std::size_t indent = 2 * depth_;
        char* out = buffer_.Room(1 + indent);
        *out++ = '\n';
        std::memset(out, ' ', indent);
        buffer_.Advance(out + indent);
    }
    void Open(char bracket) {
        NextItem();
        buffer_.Append(std::string_view(&bracket, 1));
        ++depth_;
        empty_ = true;
    }
    void Close(char bracket) {
        --depth_;
        if (!empty_) NewLine();
        buffer_.Append(std::string_view(&bracket, 1));
        empty_ = false;  // the enclosing one holds this item
        buffer_.RecordDone();
    }

    ChunkBuffer buffer_;
    std::size_t depth_ = 0;
    bool empty_ = true;  // the open object or array has no item yet
    bool after_key_ = false;
};

template <class Record, std::size_t N>
void WriteFields(JsonWriter& json, const Record& record, const TextField<Record> (&fields)[N]) {
    json.BeginObject();
    for (const auto& f : fields) {
        json.Key(f.name);
        json.String(record.*f.member);
    }
    json.EndObject();
}

// Maintenance and repair cards carry the inventory card's area and item,
// under the inventory card's field names, and their rows.
template <class Card, class Row, std::size_t N>
void WriteRowCard(JsonWriter& json, const Card& card, const TextField<Row> (&row_fields)[N]) {
    json.BeginObject();
    json.Key(kInventoryFields[kInvArea].name);
    json.String(card.area);
    json.Key(kInventoryFields[kInvItem].name);
    json.String(card.item);
    json.Key("rows");
    json.BeginArray();
    for (const auto& row : card.rows) WriteFields(json, row, row_fields);
    json.EndArray();
    json.EndObject();
}

template <class Card, class WriteCard>
void WriteList(JsonWriter& json, std::string_view key, const StreamList<Card>& cards,
               WriteCard write_card) {
    json.Key(key);
    json.BeginArray();
    for (const auto& card : cards) write_card(card);
    json.EndArray();
}

}  // namespace

void DumpJson(const LoadedSet& set, ByteSink& sink) {
    const maint::DataSet& data = set.maintenance;
    JsonWriter json(sink);
    json.BeginObject();
    json.Key("date_mask");
    json.String(data.date_mask());
    json.Key("areas");
    json.BeginArray();
    for (const auto& name : data.areas().names.texts) json.String(name);
    json.EndArray();
    WriteList(json, "inventory", data.inventory(),
              [&json](const InventoryCard& c) { WriteFields(json, c, kInventoryFields); });
    WriteList(json, "maintenance", data.maintenance(), [&json](const maint::MaintenanceCard& c) {
        WriteRowCard(json, c, maint::kMaintenanceActionFields);
    });
    WriteList(json, "repairs", data.repairs(), [&json](const maint::RepairCard& c) {
        WriteRowCard(json, c, maint::kRepairRowFields);
    });
    WriteList(
        json, "spare_parts", set.spare_parts.spare_parts(),
        [&json](const spare::SparePartCard& c) { WriteFields(json, c, spare::kSparePartFields); });
    json.EndObject();
    json.Finish();
}

}  // namespace zore::cli
