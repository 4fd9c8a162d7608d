// Work on a large data set split into parts done at the same time, one on
// each core: the listings of many thousands of cards read every card, and
// a part of them per core finishes in a fraction of the time.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace zore {

// Items [begin, end) of a part.
struct PartRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// How many parts `count` items make: one per core at most, none with fewer
// than `smallest` items (starting a thread costs more than a few hundred
// cards take), and at least one.
std::size_t PartCount(std::size_t count, std::size_t smallest);

// Part `part` of `parts` near-equal parts of `count` items, in order.
PartRange PartOf(std::size_t count, std::size_t parts, std::size_t part);

// Calls work(part, range) for each of `parts` parts of `count` items, the
// parts at the same time; returns when all are done. The parts are taken
// by the calling thread and by helper threads, one per core beyond the
// first, started the first time and kept; with no helper free the calling
// thread does them all. `work` must not throw, and parts must not write to
// anything they share. Work split inside a part is fine.
void ForEachPart(std::size_t count, std::size_t parts,
                 const std::function<void(std::size_t part, PartRange range)>& work);

// Runs `first` and `second` at the same time, as two parts of one piece of
// work (see ForEachPart); returns when both are done. Neither may throw.
void RunTogether(const std::function<void()>& first, const std::function<void()>& second);

// Bytes made to be written at once, not set to anything beforehand.
struct JoinedText {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::string_view view() const { return {bytes.get(), size}; }
};
// The pieces one after the other in one text, copied in parts at the same
// time.
JoinedText JoinPieces(std::span<const std::string_view> pieces);

// Makes every part as small as `items` allows, whatever the callers ask, so
// that tests of small data sets go through the split; 0 undoes it.
void SetSmallestPartForTests(std::size_t items);
std::size_t SmallestPartForTests();

// Sets the smallest part for as long as it lives.
class ScopedSmallestPart {
  public:
    explicit ScopedSmallestPart(std::size_t items) : previous_(SmallestPartForTests()) {
        SetSmallestPartForTests(items);
    }
    ~ScopedSmallestPart() { SetSmallestPartForTests(previous_); }
    ScopedSmallestPart(const ScopedSmallestPart&) = delete;
    ScopedSmallestPart& operator=(const ScopedSmallestPart&) = delete;

  private:
    std::size_t previous_;
};

}  // namespace zore
