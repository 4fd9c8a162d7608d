// The spare-parts program's records: the spare-part card and the type
// numbers of its own table (104 and 105 mean other records than in the
// maintenance program).
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "common/files/stream.h"
#include "common/records/shared_records.h"
#include "common/text/text_field.h"

namespace zore::spare {

// Every field starts empty (the {} lets a card be written naming only the
// fields it fills, without a warning for the others).
struct SparePartCard {
    static constexpr std::size_t kTextCount = 8;
    FieldText inventory_code{};
    FieldText part_code{};
    FieldText price{};
    FieldText item{};
    FieldText use{};
    FieldText in_stock{};
    FieldText order_at{};
    FieldText quantity{};
};

inline constexpr TextField<SparePartCard> kSparePartFields[] = {
    {"inventory_code", "Inventory code:", 10, &SparePartCard::inventory_code},
    {"part_code", "Spare part code:", 10, &SparePartCard::part_code},
    {"price", "Price:", 10, &SparePartCard::price},
    {"item", "Item:", 45, &SparePartCard::item},
    {"use", "Use:", 45, &SparePartCard::use},
    {"in_stock", "In stock:", 6, &SparePartCard::in_stock},
    {"order_at", "Order at:", 6, &SparePartCard::order_at},
    {"quantity", "Quantity:", 6, &SparePartCard::quantity},
};
inline constexpr std::size_t kSparePartFieldCount = std::size(kSparePartFields);
static_assert(kSparePartFieldCount == SparePartCard::kTextCount);
inline const FieldText& MirroredField(const SparePartCard& card, std::size_t column) {
    return card.*kSparePartFields[column].member;
}
using SpareColumns = ColumnGroup<SparePartCard, kSparePartFieldCount>;

enum SpareColumn : std::size_t {
    kSpareCode,
    kSparePartCode,
    kSparePrice,
    kSpareItem,
    kSpareUse,
    kSpareInStock,
    kSpareOrderAt,
    kSpareQuantity,
};

// Registered in this order when the program starts.
inline constexpr TypeRegistration kSparePartTypeNumbers[] = {
    {101, RecordKind::kAreaList},      {103, RecordKind::kInventoryCardList},
    {102, RecordKind::kInventoryCard}, {105, RecordKind::kSparePartList},
    {104, RecordKind::kSparePartCard},
};
const TypeTable& SparePartTypes();

// The spare-parts program keeps the whole stored date format, up to this.
inline constexpr std::size_t kSpareMaskWidth = 255;

inline constexpr std::uint16_t kSpareListLimit = 100;
inline constexpr std::uint16_t kSpareListDelta = 10;

}  // namespace zore::spare
