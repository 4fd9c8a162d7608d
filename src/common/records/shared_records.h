// Records that both programs read: the area list with the date format, and
// the inventory card.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/files/load_report.h"
#include "common/files/stream.h"
#include "common/files/stream_list.h"
#include "common/records/columns.h"
#include "common/text/text_field.h"

namespace zore {

class SetReading;

// The date format every new data set starts with.
inline constexpr std::string_view kDefaultDateMask = "dd/mm/yy";

// The areas a new data set starts with, in the order they are inserted.
inline constexpr std::string_view kDefaultAreas[] = {"Office", "Field", "Mobile", "Process",
                                                     "Warehouse"};

struct AreaList {
    SortedTextList names;
    std::string date_mask;
    bool mask_present = true;  // false when the file stored no date format
};

// Reads the area list that follows its type word. `max_mask` is how many
// characters of the stored date format the program keeps.
AreaList ReadAreaListBody(InStream& in, std::size_t max_mask);
void WriteAreaListBody(OutStream& out, const AreaList& areas);
// Fills an area list with the default areas and date format.
void FillDefaultAreas(AreaList& areas);

// Every field starts empty (the {} lets a card be written naming only the
// fields it fills, without a warning for the others).
struct InventoryCard {
    static constexpr std::size_t kTextCount = 9;
    FieldText area{};
    FieldText item{};
    FieldText inventory_code{};
    FieldText serial_no{};
    FieldText year_purchased{};
    FieldText price{};
    FieldText annual_depreciation{};
    FieldText present_value{};
    FieldText comments{};
};

// The inventory card's fields in stored order; the dialogs align the
// figures and the notes to the right.
inline constexpr TextField<InventoryCard> kInventoryFields[] = {
    {"area", "Area:", 10, &InventoryCard::area},
    {"item", "Item:", 35, &InventoryCard::item},
    {"inventory_code", "Inventory code:", 10, &InventoryCard::inventory_code},
    {"serial_no", "Serial No.:", 15, &InventoryCard::serial_no, FieldAlign::kRight},
    {"year_purchased", "Year Purchased:", 4, &InventoryCard::year_purchased, FieldAlign::kRight},
    {"price", "Price:", 10, &InventoryCard::price, FieldAlign::kRight},
    {"annual_depreciation", "Annual depreciation:", 10, &InventoryCard::annual_depreciation,
     FieldAlign::kRight},
    {"present_value", "Present value:", 10, &InventoryCard::present_value, FieldAlign::kRight},
    {"comments", "Comments:", 30, &InventoryCard::comments, FieldAlign::kRight},
};
inline constexpr std::size_t kInventoryFieldCount = std::size(kInventoryFields);
static_assert(kInventoryFieldCount == InventoryCard::kTextCount);
using InventoryColumns = ColumnGroup<InventoryCard, kInventoryFieldCount>;

// Column indexes of the inventory columns, in field order.
enum InventoryColumn : std::size_t {
    kInvArea,
    kInvItem,
    kInvCode,
    kInvSerialNo,
    kInvYear,
    kInvPrice,
    kInvDepreciation,
    kInvValue,
    kInvComments,
};

// Every inventory field is mirrored, in field order.
inline const FieldText& MirroredField(const InventoryCard& card, std::size_t column) {
    return card.*kInventoryFields[column].member;
}

// Reads the texts of a record described by a field table; false when the
// stream failed on the way.
template <class Record, std::size_t N>
bool ReadFields(InStream& in, Record& record, const TextField<Record> (&fields)[N]) {
    auto put = [&](std::size_t i, FieldText text) { record.*fields[i].member = std::move(text); };
    if (in.ReadFieldTexts<N>(put)) return true;
    for (const auto& f : fields) record.*f.member = in.ReadFieldText();
    return in.ok();
}

template <class Record, std::size_t N>
void WriteFields(OutStream& out, const Record& record, const TextField<Record> (&fields)[N]) {
    for (const auto& f : fields) out.WriteText(record.*f.member);
}

// A record in a list takes its type word at least: an absent record is
// that word alone.
inline constexpr std::size_t kListedRecordMinBytes = 2;

// Reads one record of a list of typed records of `item_kind`; an absent
// record leaves `record` as it is. False when the stream failed.
template <class Record, class ReadBody>
bool ReadListedRecord(InStream& in, RecordKind item_kind, Record& record, ReadBody& read_body) {
    switch (in.ReadRecordHeader(item_kind)) {
        case RecordHeader::kAbsent:
            return true;
        case RecordHeader::kFailed:
            return false;
        case RecordHeader::kPresent:
            return read_body(in, record);
    }
    return false;
}

// Reads a list of typed records of `item_kind`. An absent record in the list
// is kept as an empty record, so that the positions of the others hold. A
// present record holds its type word and at least a length word per text.
template <class Record, class ReadBody>
StreamList<Record> ReadRecordList(InStream& in, RecordKind item_kind, std::uint16_t empty_limit,
                                  std::uint16_t empty_delta, ReadBody read_body) {
    constexpr std::size_t kPresentRecordBytes = 2 + 2 * Record::kTextCount;
    auto read_item = [&](InStream& s, Record& r) {
        return ReadListedRecord(s, item_kind, r, read_body);
    };
    return ReadStreamList<Record>(in, kListedRecordMinBytes, kPresentRecordBytes, empty_limit,
                                  empty_delta, read_item);
}

template <class Record, class WriteBody>
void WriteRecordList(OutStream& out, const StreamList<Record>& list, RecordKind item_kind,
                     WriteBody write_body) {
    WriteStreamList(out, list, [&](OutStream& s, const Record& r) {
        if (s.WriteRecordHeader(item_kind)) write_body(s, r);
    });
}

// Reads the type word of a file's one top-level record and checks that it
// is `kind`. A file that holds an absent record where its list belongs is as
// damaged as one that ends early: it stores no list at all.
bool RequireTopLevel(InStream& in, RecordKind kind);

// Reads a whole area file (.zo1); on failure the areas are empty and the
// date format is the default one. `holds_list`, when given, tells whether
// the file begins with an area list at all.
AreaList ReadAreaFile(InStream& in, std::size_t max_mask, bool* holds_list = nullptr);
// Keeps at most `max_mask` characters of the date format.
void CutDateMask(AreaList& areas, std::size_t max_mask);

// The capacity of an inventory list that no file gave.
inline constexpr std::uint16_t kInventoryListLimit = 50;
inline constexpr std::uint16_t kInventoryListDelta = 10;

// Reads a whole inventory file (.zo2): the cards read before a failure stay.
StreamList<InventoryCard> ReadInventoryFile(InStream& in);

// The two files of a set that both programs read, read once: the areas of
// the .zo1 with the whole stored date format (each program then keeps as
// much of it as it uses) and the inventory cards of the .zo2, each with what
// reading its file found.
struct SharedFiles {
    AreaList areas;
    StreamList<InventoryCard> inventory{kInventoryListLimit, kInventoryListDelta};
    FileReadResult area_file;
    FileReadResult inventory_file;
    bool not_a_data_set = false;  // the .zo1 opened but holds no area list
};
// Reads the .zo1 at `path` and the .zo2 beside it with a program's `types`;
// from the files `reading` names, when given.
SharedFiles ReadSharedFiles(const std::string& path, const TypeTable& types,
                            const SetReading* reading = nullptr);

// The file to read for `path`, a file of the set `reading` holds.
std::string PathToRead(const SetReading* reading, const std::string& path);

// Position of the first card whose field contains `key` as a run of bytes,
// case-sensitive; an empty key finds nothing.
template <class Card>
std::ptrdiff_t FindContaining(const StreamList<Card>& cards, FieldText Card::*field,
                              std::string_view key) {
    if (key.empty()) return -1;
    for (std::size_t i = 0; i < cards.size(); ++i)
        if ((cards[i].*field).find(key) != std::string::npos) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

}  // namespace zore
