// Object-stream encoding shared by every data file of both programs.
//
// A data file is one typed record (usually a list of typed records) in a
// little-endian byte encoding. Streams never throw: they keep a status that
// the caller examines once, after the whole top-level record.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/field_text.h"

namespace zore {

enum class StreamStatus : int {
    kOk = 0,
    kOsError = -1,            // the system refused a read, write or positioning
    kOpenFailed = -2,         // the file cannot be opened or created
    kReadPastEnd = -3,        // a read asked for more bytes than the file has left
    kWriteShort = -4,         // a write did not write all bytes (disk full)
    kUnregisteredRead = -5,   // a record of an unregistered (or unexpected) type was read
    kUnregisteredWrite = -6,  // a record whose type is not registered was to be written
    kDamaged = -7,            // an inconsistent structure: Count above Limit, Limit above 16380
    // A save of the whole set stands between the reader and the files:
    kSaveInProgress = -8,   // another live process is saving the set (detail: its process id)
    kSaveOnOtherHost = -9,  // a save begun on another computer has not finished
    kSaveUnfinished = -10,  // an interrupted save cannot be finished or undone (detail: errno)
    // The record of a save names a file outside its own folder or set, or
    // a name that is no temporary or kept name of its owner: never obeyed.
    kSaveRecordForeign = -11,
    kNotRegularFile =
        -12,  // a file kept beside a set is a link, FIFO, directory... (detail: its S_IFMT bits)
    kLinkNotFollowed = -13,  // a link at a file of the set that this save does not write through
    kChangedOnDisk = -14,    // a file to replace is no longer the one read or last written
    // A save record, or a file it names, of another user than the reader:
    // never obeyed (detail: the owner's user id).
    kNotOwnedByReader = -15,
    kSaveRecordTooLarge = -16,  // larger than a save record can be: refused unread
    // An output named by the user that another user put there: a link of
    // theirs, or their file in a shared folder (detail: the owner's user id).
    kForeignOutput = -17,
    kNoReader = -18,  // an output that is a pipe no program reads
};

// Describes a status in words, for messages and the command-line tool.
std::string_view DescribeStatus(StreamStatus status);

// The largest number of items a list can hold.
inline constexpr std::size_t kMaxListItems = 16380;

// Every kind of record either program stores. Type numbers are assigned per
// program through a TypeTable.
enum class RecordKind : std::uint8_t {
    kAreaList,
    kInventoryCard,
    kInventoryCardList,
    kMaintenanceCard,
    kMaintenanceCardList,
    kRepairCard,
    kRepairCardList,
    kSparePartCard,
    kSparePartList,
};

struct TypeRegistration {
    std::uint16_t number;
    RecordKind kind;
};

// A program's table of type numbers. Each number and each kind occurs once.
class TypeTable {
  public:
    TypeTable() = default;
    template <std::size_t N>
    explicit TypeTable(const TypeRegistration (&entries)[N]) {
        for (const auto& e : entries) Register(e.number, e.kind);
    }
    // Returns false (and changes nothing) when the number or kind is taken.
    bool Register(std::uint16_t number, RecordKind kind);
    std::optional<RecordKind> KindOf(std::uint16_t number) const;
    std::optional<std::uint16_t> NumberOf(RecordKind kind) const;
    const std::vector<TypeRegistration>& entries() const { return entries_; }

  private:
    std::vector<TypeRegistration> entries_;
};

// What went wrong in a stream, and where.
struct StreamError {
    StreamStatus status = StreamStatus::kOk;
    int detail = 0;                     // system error code or type number, as the status says
    std::optional<std::size_t> offset;  // byte offset of the failing read, where known
    bool ok() const { return status == StreamStatus::kOk; }
};

// Header of a stored list.
struct ListHeader {
    std::size_t count = 0;
    std::uint16_t limit = 0;
    std::uint16_t delta = 0;
};

// Outcome of reading the type word of a typed record.
enum class RecordHeader { kPresent, kAbsent, kFailed };

// Bytes read from a file, shared by the stream and the lists whose texts
// refer to them.
using SharedBytes = std::shared_ptr<const char[]>;

// A whole file's bytes as read or written, shared.
struct StoredFile {
    SharedBytes bytes;
    std::size_t size = 0;

    // The file of `bytes`, taken over without a copy.
    static StoredFile Taking(std::string bytes);
};

// Reads an encoded stream from memory. Once the status is not kOk every read
// delivers zeros (a word 0, an absent text, an absent record, an empty list)
// without looking at the data again.
class InStream {
  public:
    InStream(std::string data, const TypeTable& types);
    // Reads the whole file (opened read-only). A file that cannot be opened
    // gives kOpenFailed with the system's error code.
    static InStream FromFile(const std::string& path, const TypeTable& types);
    // Reads `file` where it lies, without a copy.
    static InStream Over(const StoredFile& file, const TypeTable& types) {
        return InStream(file.bytes, file.size, types);
    }

    std::uint16_t ReadWord() {
        if (ok() && bytes_left() >= 2) {
            const std::uint16_t word = WordAt(pos_);
            pos_ += 2;
            return word;
        }
        return ReadWordNearEnd();
    }
    std::int16_t ReadInteger();
    std::uint8_t ReadFlag();
    std::string ReadText();
    // Reads a text as a FieldText that refers to the stream's bytes; whoever
    // keeps it keeps stored() too.
    FieldText ReadFieldText() {
        // Inline for the usual case, a whole text within the data: a data
        // set holds close to a million of them.
        if (ok() && bytes_left() >= 2) {
            const std::size_t length = WordAt(pos_);
            if (length <= bytes_left() - 2) {
                const char* stored = bytes_ + pos_;
                pos_ += 2 + length;
                return FieldText::Borrowing(stored);
            }
        }
        return ReadFieldTextNearEnd();
    }

    // Reads N texts in a row, handing each to `put(index, text)` (a text
    // that refers to the stream's bytes), when the data holds all of them
    // whole. Otherwise it stops where a text would run past the end, leaves
    // the position where it was and returns false: the caller then reads the
    // texts one by one, which fails where the data ends. The usual path of a
    // card: a local pointer keeps the position in a register, which the
    // stores into the cards would not allow for a member.
    template <std::size_t N, class Put>
    bool ReadFieldTexts(Put&& put) {
        if (!ok()) return false;
        const char* text = bytes_ + pos_;
        const char* const end = bytes_ + size_;
        for (std::size_t i = 0; i < N; ++i) {
            if (end - text < 2) return false;
            const std::size_t length = WordAt(text, 0);
            if (length > static_cast<std::size_t>(end - text - 2)) return false;
            put(i, FieldText::Borrowing(text));
            text += 2 + length;
        }
        pos_ = static_cast<std::size_t>(text - bytes_);
        return true;
    }

    // Reads a type word and checks that it names `expected` in the table. An
    // unregistered number, or a registered number of another kind, fails
    // with kUnregisteredRead and that number as detail.
    RecordHeader ReadRecordHeader(RecordKind expected) {
        // A list repeats one type word: the one last found is taken at once.
        if (ok() && bytes_left() >= 2 && expected == last_kind_ && WordAt(pos_) == last_number_ &&
            last_number_ != 0) {
            pos_ += 2;
            return RecordHeader::kPresent;
        }
        return LookUpRecordHeader(expected);
    }

    // Reads Count, Limit and Delta and checks them before anything is
    // allocated: Count within Limit, Limit within 16380, and Count items of
    // at least `min_item_bytes` each fitting in what is left of the data.
    std::optional<ListHeader> ReadListHeader(std::size_t min_item_bytes);

    void Fail(StreamStatus status, int detail = 0);
    bool ok() const { return error_.ok(); }
    const StreamError& error() const { return error_; }
    std::size_t position() const { return pos_; }
    std::size_t bytes_left() const { return size_ - pos_; }
    // The bytes read, shared with whatever keeps texts that refer to them.
    StoredFile stored() const { return {data_, size_}; }

  private:
    bool Take(std::size_t n, const char** out);
    // One load, not two bytes put together: the position of each text
    // hangs on the length before it, so this load is the whole of a card's
    // reading time.
    static std::uint16_t WordAt(const char* bytes, std::size_t pos) {
        std::uint16_t word;
        std::memcpy(&word, bytes + pos, sizeof word);
        if constexpr (std::endian::native == std::endian::big)
            word = static_cast<std::uint16_t>(word >> 8 | word << 8);
        return word;
    }
    std::uint16_t WordAt(std::size_t pos) const { return WordAt(bytes_, pos); }
    std::uint16_t ReadWordNearEnd();
    RecordHeader LookUpRecordHeader(RecordKind expected);
    FieldText ReadFieldTextNearEnd();

    InStream(SharedBytes data, std::size_t size, const TypeTable& types);

    SharedBytes data_;
    const char* bytes_;  // data_.get()
    std::size_t size_;
    std::size_t pos_ = 0;
    const TypeTable* types_;
    StreamError error_;
    std::uint16_t last_number_ = 0;  // the type word last found to name last_kind_
    RecordKind last_kind_{};
};

// Encodes a stream into memory; the bytes are written to disk by the caller.
// After an error nothing more is written.
class OutStream {
  public:
    explicit OutStream(const TypeTable& types) : types_(&types) {}

    void WriteWord(std::uint16_t value);
    void WriteInteger(std::int16_t value);
    void WriteFlag(std::uint8_t value);
    void WriteText(std::string_view text);
    // Writes the type word of `kind`; an unregistered kind fails with
    // kUnregisteredWrite and writes nothing.
    bool WriteRecordHeader(RecordKind kind);
    void WriteAbsentRecord() { WriteWord(0); }
    void WriteListHeader(std::size_t count, std::uint16_t limit, std::uint16_t delta);

    // An encoder of the same types that writes nothing and only counts the
    // bytes it would write, so that room for a large list is made once.
    OutStream Counter() const;
    void Reserve(std::size_t more) { bytes_.reserve(bytes_.size() + more); }
    std::size_t size() const { return counting_ ? counted_ : bytes_.size(); }

    bool ok() const { return error_.ok(); }
    const StreamError& error() const { return error_; }
    const std::string& bytes() const { return bytes_; }
    std::string TakeBytes() { return std::move(bytes_); }

  private:
    void Put(std::string_view bytes);

    std::string bytes_;
    bool counting_ = false;
    std::size_t counted_ = 0;
    const TypeTable* types_;
    StreamError error_;
    std::uint16_t last_number_ = 0;  // the type word last found to name last_kind_
    RecordKind last_kind_{};
};

}  // namespace zore
