#include "cli/json_dump.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/cp1252.h"
#include "common/shared_records.h"
#include "maintenance/records.h"
#include "spare_parts/records.h"

namespace zore::cli {

namespace {

// How a byte below 0x20 is written inside a JSON string: the short escape
// where JSON has one, \u00xx in lower-case hex otherwise.
constexpr std::array<std::string_view, 0x20> kControlEscapes = {
    "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
    "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",     "\\u000e", "\\u000f",
    "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
    "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f",
};

// The escape of a byte, or nothing when it stands for itself.
std::string_view EscapeOf(unsigned char byte) {
    if (byte < kControlEscapes.size()) return kControlEscapes[byte];
    if (byte == '"') return "\\\"";
    if (byte == '\\') return "\\\\";
    return {};
}

// Appends a Windows-1252 text as a JSON string of UTF-8. Every byte that
// needs an escape is ASCII, so runs between them convert as they are.
void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view escape = EscapeOf(static_cast<unsigned char>(text[i]));
        if (escape.empty()) continue;
        AppendCp1252AsUtf8(out, text.substr(start, i - start));
        out += escape;
        start = i + 1;
    }
    AppendCp1252AsUtf8(out, text.substr(start));
    out += '"';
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
    void Key(std::string_view name) {
        NextItem();
        AppendJsonString(out(), name);
        out() += ": ";
        after_key_ = true;
    }
    void String(std::string_view text) {
        NextItem();
        AppendJsonString(out(), text);
    }
    void Finish() {
        out() += '\n';
        buffer_.Flush();
    }

  private:
    std::string& out() { return buffer_.text(); }

    // Before an item of the open object or array: the comma after the item
    // before it, a line break and the indent. A member's value follows its
    // key on the same line.
    void NextItem() {
        if (after_key_) {
            after_key_ = false;
            return;
        }
        if (depth_ == 0) return;
        if (!empty_) out() += ',';
        empty_ = false;
        NewLine();
    }
    void NewLine() {
        out() += '\n';
        out().append(2 * depth_, ' ');
    }
    void Open(char bracket) {
        NextItem();
        out() += bracket;
        ++depth_;
        empty_ = true;
    }
    void Close(char bracket) {
        --depth_;
        if (!empty_) NewLine();
        out() += bracket;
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
