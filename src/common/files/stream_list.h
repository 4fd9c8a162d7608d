// A list as the files store it: its items plus the capacity (Limit) and the
// growth step (Delta) it had, both of which reach the file. A list read from
// a file keeps that file's bytes, to which the texts of its items may refer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/files/stream.h"

namespace zore {

enum class AddResult {
    kAdded,
    kFull,       // the list holds 16380 items, or it is full and its Delta is 0
    kDuplicate,  // a sorted list already holds an equal text
};

template <class T>
class StreamList {
  public:
    StreamList(std::uint16_t limit, std::uint16_t delta) : limit_(limit), delta_(delta) {}

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    std::uint16_t limit() const { return limit_; }
    std::uint16_t delta() const { return delta_; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    T& operator[](std::size_t i) { return items_[i]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const std::vector<T>& items() const { return items_; }
    // The file the list was read from; empty for a list made in memory.
    const StoredFile& stored() const { return stored_; }

    // Whether one more item fits, growing by Delta when full.
    bool CanGrow() const {
        if (items_.size() < limit_) return true;
        return delta_ != 0 && limit_ < kMaxListItems;
    }

    // How many more items the list can take, growing by Delta.
    std::size_t Room() const {
        const std::size_t most = std::max<std::size_t>(limit_, delta_ == 0 ? 0 : kMaxListItems);
        return most > items_.size() ? most - items_.size() : 0;
    }

    AddResult Insert(std::size_t pos, T item) {
        if (!MakeRoom()) return AddResult::kFull;
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(item));
        return AddResult::kAdded;
    }
    AddResult Add(T item) { return Insert(items_.size(), std::move(item)); }
    // Adds even to a list that cannot grow by its Delta, raising its Limit
    // by one; used to bring damaged lists back to equal length. No list
    // ever holds more than 16380 items.
    AddResult AddRaisingLimit(T item) {
        if (!MakeRoom()) {
            if (items_.size() >= kMaxListItems) return AddResult::kFull;
            limit_ = static_cast<std::uint16_t>(items_.size() + 1);
        }
        items_.push_back(std::move(item));
        return AddResult::kAdded;
    }
    void RemoveAt(std::size_t pos) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(pos));
    }

    // Restores a list as read from a file; the header was checked by the
    // reader, and `file` holds the bytes that the items refer to.
    static StreamList FromStored(const ListHeader& header, std::vector<T> items, StoredFile file) {
        StreamList list(header.limit, header.delta);
        list.items_ = std::move(items);
        list.stored_ = std::move(file);
        return list;
    }

  private:
    bool MakeRoom() {
        if (items_.size() < limit_) return true;
        if (delta_ == 0 || limit_ >= kMaxListItems) return false;
        limit_ = static_cast<std::uint16_t>(std::min<std::size_t>(limit_ + delta_, kMaxListItems));
        return items_.size() < limit_;
    }

    std::vector<T> items_;
    StoredFile stored_;
    std::uint16_t limit_;
    std::uint16_t delta_;
};

// The items of a stored list, read one at a time after its header, whose
// items take at least `min_item_bytes` each: as many as its Count says, up
// to the first that fails.
class StoredListItems {
  public:
    StoredListItems(InStream& in, std::size_t min_item_bytes)
        : in_(in),
          header_(in.ReadListHeader(min_item_bytes)),
          left_(header_ ? header_->count : 0) {}

    const std::optional<ListHeader>& header() const { return header_; }
    bool more() const { return left_ != 0 && in_.ok(); }
    // Reads the next item with read_item(in, item), which returns false when
    // the stream failed inside the item; after a failure there are no more.
    template <class T, class ReadItem>
    bool Read(T& item, ReadItem& read_item) {
        --left_;
        if (read_item(in_, item) && in_.ok()) return true;
        left_ = 0;
        return false;
    }

  private:
    InStream& in_;
    std::optional<ListHeader> header_;
    std::size_t left_;
};

// Reads a list whose items take at least `min_item_bytes` each, and usually
// at least `usual_item_bytes`. Items read completely before a failure are
// kept; `read_item` returns false when the stream failed inside the item.
template <class T, class ReadItem>
StreamList<T> ReadStreamList(InStream& in, std::size_t min_item_bytes, std::size_t usual_item_bytes,
                             std::uint16_t empty_limit, std::uint16_t empty_delta,
                             ReadItem read_item) {
    StoredListItems stored(in, min_item_bytes);
    if (!stored.header()) return StreamList<T>(empty_limit, empty_delta);
    // Room for as many items as the rest of the file can hold at their usual
    // size, so that a Count the file does not back costs little memory; the
    // list grows beyond that when the items are smaller.
    std::vector<T> items;
    items.reserve(std::min(stored.header()->count, in.bytes_left() / usual_item_bytes));
    while (stored.more())
        if (!stored.Read(items.emplace_back(), read_item)) items.pop_back();
    return StreamList<T>::FromStored(*stored.header(), std::move(items), in.stored());
}

template <class T, class WriteItem>
void WriteStreamList(OutStream& out, const StreamList<T>& list, WriteItem write_item) {
    auto write = [&](OutStream& to) {
        to.WriteListHeader(list.size(), list.limit(), list.delta());
        for (const T& item : list) write_item(to, item);
    };
    // The lists of a large data set take megabytes: counting them first
    // spares the copies of a buffer that grows step by step.
    OutStream counter = out.Counter();
    write(counter);
    if (counter.ok()) out.Reserve(counter.size());
    write(out);
}

// A list of texts kept in ascending byte order (unsigned bytes), with the
// Duplicates flag that follows it in a file.
struct SortedTextList {
    StreamList<std::string> texts{10, 5};
    std::uint8_t duplicates = 0;

    // Inserts at its place in byte order; an equal text is refused.
    AddResult InsertSorted(std::string text);
    // Removes the text equal to `text`; false when there is none.
    bool Remove(std::string_view text);
    bool Contains(std::string_view text) const;
};

SortedTextList ReadSortedTextList(InStream& in);
void WriteSortedTextList(OutStream& out, const SortedTextList& list);

}  // namespace zore
