/*
 * Tests the binary stream layer: OutStream writes two-byte little-endian words, length-prefixed
 * texts, list headers and record headers checked against a TypeTable, and InStream reads the same
 * elements back. Once a stream fails it keeps its first error, and every later read or write
 * yields zeros or nothing without moving the position. StreamList holds a limit and a delta, grows
 * by the delta up to kMaxListItems, and is read and written through ReadRecordList and
 * WriteRecordList. The last tests cover SortedTextList ordering and TypeTable registration rules.
 * Every stream here shares the one table that Types() builds.
 */
#include "common/files/stream.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/files/stream_list.h"
#include "common/records/shared_records.h"
#include "support/test_support.h"

namespace zore {
namespace {

using test::Bytes;
using test::Text;
using test::Word;

// A table with one record of another kind (104) beside the inventory types,
// as in the maintenance program.
const TypeTable& Types() {
    // The function-local static is built on first use and shared by every stream in the file.
    // Number 104 is registered, but as a maintenance card, so meeting it where an inventory card
    // is expected fails as an unregistered read, as one of the damaged-list cases shows.
    static const TypeTable table({TypeRegistration{101, RecordKind::kAreaList},
                                  TypeRegistration{102, RecordKind::kInventoryCard},
                                  TypeRegistration{103, RecordKind::kInventoryCardList},
                                  TypeRegistration{104, RecordKind::kMaintenanceCard}});
    return table;
}

// Reads a list whose items are inventory cards, each filled field by field from kInventoryFields.
// Every list test reads through this one helper, so all cases share the same kind and arguments.
StreamList<InventoryCard> ReadInventoryList(InStream& in) {
    return ReadRecordList<InventoryCard>(
        in, RecordKind::kInventoryCard, 50, 10,
        [](InStream& s, InventoryCard& c) { return ReadFields(s, c, kInventoryFields); });
}

// Builds the bytes of one card: type number 102, a zero word, the item text, then seven zero words
// for the remaining fields. The damaged-list cases rely on the next record header starting right
// after these bytes.
std::string CardBytes(const std::string& item) {
    std::string bytes = Word(102) + Word(0) + Text(item);
    for (int i = 0; i < 7; ++i) bytes += Word(0);
    return bytes;
}

// Words are little-endian: the text "Pumps" is the length word 05 00 followed by its bytes, and an
// empty text is only the zero length. An empty list is count 0, limit 0x0A (10) and delta 5. The
// integer -2 is FE FF in two's complement, and a flag takes one byte.
TEST(StreamEncodingTest, GoldenBytesOfTheElements) {
    OutStream text(Types());
    text.WriteText("Pumps");
    EXPECT_EQ(text.bytes(), Bytes({0x05, 0x00}) + "Pumps");

    OutStream absent_text(Types());
    absent_text.WriteText("");
    EXPECT_EQ(absent_text.bytes(), Bytes({0x00, 0x00}));

    OutStream list(Types());
    WriteStreamList(list, StreamList<std::string>(10, 5),
                    [](OutStream& s, const std::string& t) { s.WriteText(t); });
    EXPECT_EQ(list.bytes(), Bytes({0x00, 0x00, 0x0A, 0x00, 0x05, 0x00}));

    OutStream sorted(Types());
    WriteSortedTextList(sorted, SortedTextList{});
    EXPECT_EQ(sorted.bytes(), Bytes({0x00, 0x00, 0x0A, 0x00, 0x05, 0x00, 0x00}));

    OutStream record(Types());
    record.WriteAbsentRecord();
    EXPECT_EQ(record.bytes(), Bytes({0x00, 0x00}));

    OutStream integer(Types());
    integer.WriteInteger(-2);
    integer.WriteFlag(1);
    EXPECT_EQ(integer.bytes(), Bytes({0xFE, 0xFF, 0x01}));
}

// Reads back the same elements in order. A bytes_left of 0 at the end shows that each read
// consumed exactly the width its writer produced, including the two-byte absent record header.
TEST(StreamEncodingTest, ElementsReadBack) {
    InStream in(Bytes({0x05, 0x00}) + "Pumps" + Bytes({0x00, 0x00, 0xFE, 0xFF, 0x01, 0x00, 0x00}),
                Types());
    EXPECT_EQ(in.ReadText(), "Pumps");
    EXPECT_EQ(in.ReadText(), "");
    EXPECT_EQ(in.ReadInteger(), -2);
    EXPECT_EQ(in.ReadFlag(), 1);
    EXPECT_EQ(in.ReadRecordHeader(RecordKind::kInventoryCard), RecordHeader::kAbsent);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.bytes_left(), 0u);

    // The sorted list read back keeps the limit 10 and delta 5 from its header, even though it
    // holds no texts.
    InStream sorted(Bytes({0x00, 0x00, 0x0A, 0x00, 0x05, 0x00, 0x00}), Types());
    SortedTextList list = ReadSortedTextList(sorted);
    EXPECT_TRUE(sorted.ok());
    EXPECT_TRUE(list.texts.empty());
    EXPECT_EQ(list.texts.limit(), 10);
    EXPECT_EQ(list.texts.delta(), 5);
}

// On empty input the top-level check fails with kReadPastEnd. The cast pins that status's number
// at -3, so reordering the enum would break this test.
TEST(StreamEncodingTest, EmptyInputFailsAndTopLevelRecordIsAbsent) {
    InStream in("", Types());
    EXPECT_FALSE(RequireTopLevel(in, RecordKind::kInventoryCardList));
    EXPECT_EQ(in.error().status, StreamStatus::kReadPastEnd);
    EXPECT_EQ(static_cast<int>(in.error().status), -3);
}

TEST(StreamEncodingTest, EveryReadAfterAnErrorDeliversZeros) {
    // A text of 7 bytes with only 2 present, followed by data a reader
    // must no longer look at.
    InStream in(Word(7) + "ab", Types());
    // The length word claims 7 bytes but only 2 follow, so the text comes back empty. The recorded
    // offset is 0, the start of the text, not the place where the bytes ran out.
    EXPECT_EQ(in.ReadText(), "");
    const StreamError first = in.error();
    EXPECT_EQ(first.status, StreamStatus::kReadPastEnd);
    EXPECT_EQ(first.offset, 0u);

    InStream later(Word(1) + Word(0x1234) + Text("ab") + Word(102), Types());
    // The stream is failed before anything is read. Each read after that returns zero, empty text,
    // kFailed, no list header or an empty list, and position() stays 0, so none of the bytes are
    // consumed.
    later.Fail(StreamStatus::kOsError, 5);
    EXPECT_EQ(later.ReadWord(), 0);
    EXPECT_EQ(later.ReadFlag(), 0);
    EXPECT_EQ(later.ReadText(), "");
    EXPECT_EQ(later.ReadRecordHeader(RecordKind::kInventoryCard), RecordHeader::kFailed);
    EXPECT_FALSE(later.ReadListHeader(2).has_value());
    EXPECT_TRUE(ReadInventoryList(later).empty());
    EXPECT_EQ(later.position(), 0u);
    // The first error is the one kept.
    later.Fail(StreamStatus::kDamaged, 9);
    EXPECT_EQ(later.error().status, StreamStatus::kOsError);
    EXPECT_EQ(later.error().detail, 5);
}

// kSparePartCard is not in Types(), so the header write fails. Every later write is dropped, which
// leaves only the one word written before the failure.
TEST(StreamEncodingTest, WritingAnUnregisteredRecordWritesNothingFromThenOn) {
    OutStream out(Types());
    out.WriteWord(1);
    EXPECT_FALSE(out.WriteRecordHeader(RecordKind::kSparePartCard));
    EXPECT_EQ(out.error().status, StreamStatus::kUnregisteredWrite);
    out.WriteText("more");
    out.WriteListHeader(0, 10, 5);
    out.WriteFlag(1);
    EXPECT_EQ(out.bytes(), Word(1));
}

// The counter makes room for a list before it is written: it must count
// exactly the bytes the writer writes, and fail where the writer fails.
TEST(StreamEncodingTest, CounterCountsWhatTheWriterWrites) {
    StreamList<InventoryCard> list(50, 10);
    list.Add({.area = "Hall",
              .item = "Feed pump",
              .inventory_code = "P-100",
              .year_purchased = "1994",
              .comments = "Spare at the gate"});
    // A default card is added as well, so the count also covers records made of empty texts.
    list.Add({});
    auto write = [&](OutStream& out) {
        out.WriteFlag(1);
        WriteRecordList(
            out, list, RecordKind::kInventoryCard,
            [](OutStream& s, const InventoryCard& c) { WriteFields(s, c, kInventoryFields); });
    };
    OutStream out(Types());
    // The counter fails on the same unregistered kind as the writer does, and it keeps only a size
    // and no bytes.
    OutStream counter = out.Counter();
    write(out);
    write(counter);
    // Equal sizes show that the counter counted every byte the writer wrote, flag included.
    EXPECT_EQ(counter.size(), out.bytes().size());
    EXPECT_TRUE(counter.bytes().empty());

    EXPECT_FALSE(counter.WriteRecordHeader(RecordKind::kSparePartCard));
    EXPECT_EQ(counter.error().status, StreamStatus::kUnregisteredWrite);
}

TEST(StreamFileTest, OnlyRegularFilesOpen) {
    test::TempDir dir;
    // Creates a named pipe so that a non-regular file exists at a known path.
    ASSERT_EQ(::mkfifo(dir.File("pipe.zo2").c_str(), 0600), 0);
    const struct {
        std::string path;
        StreamStatus status;
        int detail;
    } cases[] = {
        {dir.File("missing.zo1"), StreamStatus::kOpenFailed, ENOENT},
        // Named for what they are, never taken for a missing file.
        {dir.path().string(), StreamStatus::kNotRegularFile, S_IFDIR},
        {dir.File("pipe.zo2"), StreamStatus::kNotRegularFile, S_IFIFO},  // and no wait
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        InStream in = InStream::FromFile(c.path, Types());
        EXPECT_EQ(in.error().status, c.status);
        EXPECT_EQ(in.error().detail, c.detail);
    }
}

// One damaged input: its bytes, the error expected, and items_kept, the number of records the list
// still holds after the error.
struct DamagedList {
    const char* name;
    std::string bytes;
    StreamStatus status;
    int detail;  // checked for unregistered types only
    std::size_t items_kept;
};

TEST(StreamEncodingTest, DamagedListsAreRefusedWithoutOverrun) {
    // Each list starts with three words: count, limit and delta.
    const DamagedList cases[] = {
        {"count above limit", Word(3) + Word(2) + Word(0) + CardBytes("a") + CardBytes("b"),
         StreamStatus::kDamaged, 0, 0},
        {"limit above 16380", Word(0) + Word(16381) + Word(0), StreamStatus::kDamaged, 0, 0},
        {"negative count", Word(0xFFFF) + Word(10) + Word(0), StreamStatus::kDamaged, 0, 0},
        {"count cannot fit", Word(5) + Word(10) + Word(0) + Word(0) + Word(0),
         StreamStatus::kReadPastEnd, 0, 0},
        {"text past the end", Word(1) + Word(10) + Word(0) + Word(102) + Word(50) + "abc",
         StreamStatus::kReadPastEnd, 0, 0},
        {"unregistered type", Word(2) + Word(10) + Word(0) + CardBytes("a") + Word(999) + Word(0),
         StreamStatus::kUnregisteredRead, 999, 1},
        {"registered type of another kind",
         Word(2) + Word(10) + Word(0) + CardBytes("a") + Word(104) + Word(0),
         StreamStatus::kUnregisteredRead, 104, 1},
        {"list header cut short", Word(1) + Word(10), StreamStatus::kReadPastEnd, 0, 0},
    };
    for (const DamagedList& c : cases) {
        SCOPED_TRACE(c.name);
        InStream in(c.bytes, Types());
        StreamList<InventoryCard> list = ReadInventoryList(in);
        EXPECT_EQ(in.error().status, c.status);
        if (c.status == StreamStatus::kUnregisteredRead) {
            EXPECT_EQ(in.error().detail, c.detail);
        }
        // ASSERT ends the test before list[0] is touched when fewer items came back than expected.
        ASSERT_EQ(list.size(), c.items_kept);
        if (c.items_kept > 0) {
            EXPECT_EQ(list[0].item, "a");
        }
    }
}

TEST(StreamEncodingTest, AbsentRecordInAListKeepsItsPosition) {
    // A zero word in place of the first record is an absent record. It becomes a default card at
    // index 0, so the card "b" keeps its index 1.
    InStream in(Word(2) + Word(10) + Word(0) + Word(0) + CardBytes("b"), Types());
    StreamList<InventoryCard> list = ReadInventoryList(in);
    EXPECT_TRUE(in.ok());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].item, "");
    EXPECT_EQ(list[1].item, "b");
}

TEST(StreamListTest, FullListGrowsByDeltaUpToTheCap) {
    // With delta 0 the list never grows, so a third Add is refused and the limit stays at 2.
    StreamList<int> fixed(2, 0);
    EXPECT_EQ(fixed.Add(1), AddResult::kAdded);
    EXPECT_EQ(fixed.Add(2), AddResult::kAdded);
    EXPECT_FALSE(fixed.CanGrow());
    EXPECT_EQ(fixed.Add(3), AddResult::kFull);
    EXPECT_EQ(fixed.size(), 2u);
    EXPECT_EQ(fixed.limit(), 2);

    // The third Add grows the limit by the delta, from 2 to 5.
    StreamList<int> growing(2, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(growing.Add(i), AddResult::kAdded);
    EXPECT_EQ(growing.limit(), 5);

    StreamList<int> near_cap(16375, 10);
    for (std::size_t i = 0; i < 16375; ++i) near_cap.Add(0);
    EXPECT_EQ(near_cap.limit(), 16375);
    // 16375 plus a delta of 10 would pass the cap, so the limit is clamped to 16380. Four more
    // adds then fill the list to kMaxListItems, and even AddRaisingLimit is refused there.
    EXPECT_EQ(near_cap.Add(1), AddResult::kAdded);
    EXPECT_EQ(near_cap.limit(), 16380);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(near_cap.Add(1), AddResult::kAdded);
    EXPECT_EQ(near_cap.size(), kMaxListItems);
    EXPECT_FALSE(near_cap.CanGrow());
    EXPECT_EQ(near_cap.Add(1), AddResult::kFull);
    EXPECT_EQ(near_cap.AddRaisingLimit(1), AddResult::kFull);
    EXPECT_EQ(near_cap.size(), kMaxListItems);
    EXPECT_EQ(near_cap.limit(), 16380);
}

// On a full list with delta 0, AddRaisingLimit still adds the item and raises the limit by one,
// from 1 to 2.
TEST(StreamListTest, AddRaisingLimitPassesAFullListWithoutDelta) {
    StreamList<int> fixed(1, 0);
    fixed.Add(1);
    EXPECT_EQ(fixed.AddRaisingLimit(2), AddResult::kAdded);
    EXPECT_EQ(fixed.size(), 2u);
    EXPECT_EQ(fixed.limit(), 2);
}

// "Office" and "office" are different texts, so only the exact repeat is refused.
TEST(SortedTextListTest, InsertsInByteOrderAndRefusesDuplicates) {
    SortedTextList list;
    for (const char* name : {"office", "Office", "\xC4rea", "Field"})
        EXPECT_EQ(list.InsertSorted(name), AddResult::kAdded) << name;
    EXPECT_EQ(list.InsertSorted("Office"), AddResult::kDuplicate);
    // Bytes compare unsigned: upper case, then lower case, then 0xC4.
    EXPECT_EQ(list.texts.items(),
              (std::vector<std::string>{"Field", "Office", "office", "\xC4rea"}));
    // Remove needs an exact match, so the prefix "Offic" removes nothing.
    EXPECT_FALSE(list.Remove("Offic"));
    EXPECT_TRUE(list.Remove("Office"));
    EXPECT_FALSE(list.Contains("Office"));
    EXPECT_TRUE(list.Contains("office"));
}

// Register refuses a number already used, a kind already used, and the number 0. Only the first
// entry stays, and KindOf an unknown number is empty.
TEST(TypeTableTest, EachNumberAndKindOnce) {
    TypeTable table;
    EXPECT_TRUE(table.Register(101, RecordKind::kAreaList));
    EXPECT_FALSE(table.Register(101, RecordKind::kInventoryCard));
    EXPECT_FALSE(table.Register(102, RecordKind::kAreaList));
    EXPECT_FALSE(table.Register(0, RecordKind::kInventoryCard));
    EXPECT_EQ(table.entries().size(), 1u);
    EXPECT_EQ(table.KindOf(101), RecordKind::kAreaList);
    EXPECT_FALSE(table.KindOf(102).has_value());
}

}  // namespace
}  // namespace zore
