/*
 * Names stream statuses in words, keeps the two-way table of record type numbers and kinds, and
 * reads and writes the binary form of data files: two-byte words, one-byte flags, texts behind a
 * length word, record headers and list headers. An InStream reads from shared bytes at a position
 * and keeps only its first failure; once failed, every read returns zero or empty. An OutStream
 * either appends bytes or, as a Counter, only adds up how many it would write. A sorted text list
 * is stored as a stream list of texts followed by its duplicates flag.
 */
#include "common/files/stream.h"

#include <sys/stat.h>

#include <algorithm>

#include "common/files/files.h"
#include "common/files/stream_list.h"

namespace zore {

namespace {

// The statuses of a stream, in words.
struct StatusWords {
    StreamStatus status;
    std::string_view words;
};
// DescribeStatus searches this table from the top, so a status missing from it reads as "unknown
// status".
constexpr StatusWords kStatusWords[] = {
    {StreamStatus::kOk, "read cleanly"},
    {StreamStatus::kOsError, "the system refused a read or write"},
    {StreamStatus::kOpenFailed, "the file cannot be opened or created"},
    {StreamStatus::kReadPastEnd, "the file ends before its content does"},
    {StreamStatus::kWriteShort, "not all bytes could be written (disk full)"},
    {StreamStatus::kUnregisteredRead, "a record of an unknown or unexpected type"},
    {StreamStatus::kUnregisteredWrite, "a record of an unregistered type was to be written"},
    {StreamStatus::kDamaged, "the list structure is damaged"},
    {StreamStatus::kSaveInProgress, "another program is still saving the data set"},
    {StreamStatus::kSaveOnOtherHost,
     "a save of the data set begun on another computer has not finished"},
    {StreamStatus::kSaveUnfinished, "an interrupted save of the data set cannot be finished"},
    {StreamStatus::kSaveRecordForeign,
     "the record of an interrupted save names files that are not of its own data set; "
     "nothing was done"},
    {StreamStatus::kNotRegularFile, "not a regular file"},
    {StreamStatus::kLinkNotFollowed,
     "a symbolic link, which a save follows only for the user who owns it and never as root; "
     "nothing was written"},
    {StreamStatus::kChangedOnDisk,
     "changed by another program after it was read; nothing was written"},
    {StreamStatus::kNotOwnedByReader, "belongs to another user; nothing was done"},
    {StreamStatus::kSaveRecordTooLarge,
     "larger than the record of a save can be; not read, nothing was done"},
    {StreamStatus::kForeignOutput, "belongs to another user; nothing was written"},
    {StreamStatus::kNoReader, "no program is reading it"},
};

}  // namespace

std::string_view DescribeStatus(StreamStatus status) {
    for (const auto& s : kStatusWords)
        if (s.status == status) return s.words;
    return "unknown status";
}

bool TypeTable::Register(std::uint16_t number, RecordKind kind) {
    // Number 0 is refused because LookUpRecordHeader reads a 0 as "no record here". Each number
    // and each kind may appear only once, so the lookup works both ways; a clash returns false and
    // leaves the table as it was.
    if (number == 0 || KindOf(number) || NumberOf(kind)) return false;
    entries_.push_back({number, kind});
    return true;
}

std::optional<RecordKind> TypeTable::KindOf(std::uint16_t number) const {
    for (const auto& e : entries_)
        if (e.number == number) return e.kind;
    return std::nullopt;
}

std::optional<std::uint16_t> TypeTable::NumberOf(RecordKind kind) const {
    for (const auto& e : entries_)
        if (e.kind == kind) return e.number;
    return std::nullopt;
}

namespace {

SharedBytes CopyOf(std::string_view bytes) {
    // The bytes are left uninitialised because the copy below fills every one of them.
    auto copy = std::make_shared_for_overwrite<char[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return copy;
}

}  // namespace

StoredFile StoredFile::Taking(std::string bytes) {
    // The string moves into a shared owner, and the aliasing pointer aims at its characters while
    // keeping the whole string alive.
    auto owner = std::make_shared<const std::string>(std::move(bytes));
    return {SharedBytes(owner, owner->data()), owner->size()};
}

InStream::InStream(std::string data, const TypeTable& types)
    : InStream(CopyOf(data), data.size(), types) {}

InStream::InStream(SharedBytes data, std::size_t size, const TypeTable& types)
    : data_(std::move(data)), bytes_(data_.get()), size_(size), types_(&types) {}

InStream InStream::FromFile(const std::string& path, const TypeTable& types) {
    // Builds an empty stream that has already failed, so any read from it yields nothing, with the
    // system error value kept as the detail.
    auto failed = [&](StreamStatus status, const std::error_code& error) {
        InStream in(std::string(), types);
        in.Fail(status, error.value());
        return in;
    };
    // Read-only access, so that a write-protected data set still opens; a
    // pipe or device under a data file's name is refused at once.
    FileDescriptor file;
    std::size_t size = 0;
    if (std::error_code error = OpenForReading(path, file, size)) {
        // A directory, FIFO or socket there is named for what it is.
        struct stat st;
        // Only when opening fails is the name looked at again; its file type bits become the
        // detail, so a directory is told apart from a FIFO or a socket.
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            const int type = static_cast<int>(st.st_mode & S_IFMT);
            return failed(StreamStatus::kNotRegularFile, {type, std::generic_category()});
        }
        return failed(StreamStatus::kOpenFailed, error);
    }
    // Read straight into the buffer the texts will share.
    FileBytes bytes;
    if (std::error_code error = ReadToEnd(file, size, bytes))
        return failed(StreamStatus::kOsError, error);
    return InStream(std::move(bytes.data), bytes.size, types);
}

void InStream::Fail(StreamStatus status, int detail) {
    // The first failure wins, so the report names where reading first went wrong rather than a
    // later consequence of it.
    if (!error_.ok()) return;
    error_ = {status, detail, pos_};
}

bool InStream::Take(std::size_t n, const char** out) {
    if (!ok()) return false;
    // A short read leaves the position unmoved and records kReadPastEnd at that position.
    if (n > bytes_left()) {
        Fail(StreamStatus::kReadPastEnd);
        return false;
    }
    *out = bytes_ + pos_;
    pos_ += n;
    return true;
}

std::uint16_t InStream::ReadWordNearEnd() {
    const char* p;
    if (!Take(2, &p)) return 0;
    // The word is decoded from its own offset, taken before Take moved past it.
    return WordAt(static_cast<std::size_t>(p - bytes_));
}

std::int16_t InStream::ReadInteger() {
    // The two bytes are reinterpreted as signed: 0xFFFF reads as -1.
    return static_cast<std::int16_t>(ReadWord());
}

std::uint8_t InStream::ReadFlag() {
    const char* p;
    if (!Take(1, &p)) return 0;
    return static_cast<std::uint8_t>(p[0]);
}

std::string InStream::ReadText() {
    return ReadFieldText().str();
}

FieldText InStream::ReadFieldTextNearEnd() {
    std::size_t start = pos_;
    std::uint16_t length = ReadWord();
    const char* p;
    if (!Take(length, &p)) {
        // The error points back at the length word, not at the text: a length of 5 at offset 10
        // with only 4 bytes after the word fails at offset 12 but is reported at 10.
        if (error_.status == StreamStatus::kReadPastEnd) error_.offset = start;
        return {};
    }
    // The result points at the length word inside the stream's bytes, without copying the text.
    return FieldText::Borrowing(bytes_ + start);
}

RecordHeader InStream::LookUpRecordHeader(RecordKind expected) {
    std::size_t start = pos_;
    std::uint16_t number = ReadWord();
    if (!ok()) return RecordHeader::kFailed;
    // A zero number means no record follows; no kind is checked and the last number and kind stay
    // as they were.
    if (number == 0) return RecordHeader::kAbsent;
    auto kind = types_->KindOf(number);
    // A known number of another kind is refused just like an unknown one, with the number as
    // detail and the header's start as offset.
    if (!kind || *kind != expected) {
        error_ = {StreamStatus::kUnregisteredRead, number, start};
        return RecordHeader::kFailed;
    }
    last_number_ = number;
    last_kind_ = expected;
    return RecordHeader::kPresent;
}

std::optional<ListHeader> InStream::ReadListHeader(std::size_t min_item_bytes) {
    std::size_t start = pos_;
    std::int16_t count = ReadInteger();
    std::uint16_t limit = ReadWord();
    std::uint16_t delta = ReadWord();
    if (!ok()) return std::nullopt;
    // A negative count, a count above its limit, or a limit above kMaxListItems marks the list as
    // damaged: count 3 with limit 2 is refused.
    if (count < 0 || static_cast<std::size_t>(count) > limit || limit > kMaxListItems) {
        error_ = {StreamStatus::kDamaged, count, start};
        return std::nullopt;
    }
    // Each item takes at least min_item_bytes, so a count that cannot fit in the bytes left is
    // refused before any room is made: 100 items of at least 2 bytes need 200.
    if (static_cast<std::size_t>(count) * min_item_bytes > bytes_left()) {
        error_ = {StreamStatus::kReadPastEnd, 0, start};
        return std::nullopt;
    }
    return ListHeader{static_cast<std::size_t>(count), limit, delta};
}

OutStream OutStream::Counter() const {
    OutStream counter(*types_);
    // A counter shares the type table but stores nothing, so a write can be measured before it is
    // made.
    counter.counting_ = true;
    return counter;
}

void OutStream::Put(std::string_view bytes) {
    if (counting_)
        counted_ += bytes.size();
    else
        bytes_.append(bytes);
}

void OutStream::WriteWord(std::uint16_t value) {
    if (!ok()) return;
    // Low byte first: 0x1234 is written as 0x34, then 0x12.
    const char word[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    Put({word, 2});
}

void OutStream::WriteInteger(std::int16_t value) {
    WriteWord(static_cast<std::uint16_t>(value));
}

void OutStream::WriteFlag(std::uint8_t value) {
    if (!ok()) return;
    const char flag = static_cast<char>(value);
    Put({&flag, 1});
}

void OutStream::WriteText(std::string_view text) {
    if (!ok()) return;
    // The length travels in one word, so 65535 bytes is the longest text; the error offset is
    // where the text would have begun.
    if (text.size() > 0xFFFF) {
        // No field can be this long; refuse rather than store a cut text.
        error_ = {StreamStatus::kDamaged, 0, size()};
        return;
    }
    WriteWord(static_cast<std::uint16_t>(text.size()));
    Put(text);
}

bool OutStream::WriteRecordHeader(RecordKind kind) {
    if (!ok()) return false;
    auto number = types_->NumberOf(kind);
    if (!number) {
        // The detail is the kind's numeric value, the offset where the header would have gone.
        error_ = {StreamStatus::kUnregisteredWrite, static_cast<int>(kind), size()};
        return false;
    }
    WriteWord(*number);
    return true;
}

void OutStream::WriteListHeader(std::size_t count, std::uint16_t limit, std::uint16_t delta) {
    WriteInteger(static_cast<std::int16_t>(count));
    WriteWord(limit);
    WriteWord(delta);
}

AddResult SortedTextList::InsertSorted(std::string text) {
    // A list read from a file keeps its stored order, which need not be
    // sorted: search all of it for an equal text, and insert before the
    // first greater one (its place in byte order when the list is sorted).
    if (Contains(text)) return AddResult::kDuplicate;
    // The new text goes before the first greater one: inserting "c" into "b", "d" puts it at index
    // 1.
    const auto& items = texts.items();
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const std::string& item) { return text < item; });
    return texts.Insert(static_cast<std::size_t>(it - items.begin()), std::move(text));
}

bool SortedTextList::Remove(std::string_view text) {
    const auto& items = texts.items();
    auto it = std::find(items.begin(), items.end(), text);
    // Only the first equal text is removed; false when none is found.
    if (it == items.end()) return false;
    texts.RemoveAt(static_cast<std::size_t>(it - items.begin()));
    return true;
}

bool SortedTextList::Contains(std::string_view text) const {
    const auto& items = texts.items();
    return std::find(items.begin(), items.end(), text) != items.end();
}

SortedTextList ReadSortedTextList(InStream& in) {
    SortedTextList list;
    auto read_text = [](InStream& s, std::string& text) {
        text = s.ReadText();
        return s.ok();
    };
    // Texts are copied out of the file, so the room reserved for them stays
    // below the size of the rest of the file.
    list.texts = ReadStreamList<std::string>(in, 2, sizeof(std::string), 10, 5, read_text);
    // The flag follows the list; after a failed list this read yields 0.
    list.duplicates = in.ReadFlag();
    return list;
}

void WriteSortedTextList(OutStream& out, const SortedTextList& list) {
    WriteStreamList(out, list.texts,
                    [](OutStream& s, const std::string& text) { s.WriteText(text); });
    // Written in the same order ReadSortedTextList reads: the list, then the flag.
    out.WriteFlag(list.duplicates);
}

}  // namespace zore
