#include "common/parallel.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace zore {

namespace {

std::atomic<std::size_t> g_smallest_for_tests{0};

}  // namespace

std::size_t PartCount(std::size_t count, std::size_t smallest) {
    if (const std::size_t forced = g_smallest_for_tests.load()) smallest = forced;
    smallest = std::max<std::size_t>(smallest, 1);
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(count / smallest, 1, cores);
}

PartRange PartOf(std::size_t count, std::size_t parts, std::size_t part) {
    const std::size_t size = count / parts, larger = count % parts;
    // The first `larger` parts take one item more.
    const std::size_t begin = part * size + std::min(part, larger);
    return {begin, begin + size + (part < larger ? 1 : 0)};
}

void ForEachPart(std::size_t count, std::size_t parts,
                 const std::function<void(std::size_t part, PartRange range)>& work) {
    parts = std::max<std::size_t>(parts, 1);
    std::vector<std::thread> threads;
    threads.reserve(parts - 1);
    for (std::size_t p = 1; p < parts; ++p) {
        try {
            threads.emplace_back(work, p, PartOf(count, parts, p));
        } catch (const std::system_error&) {
            work(p, PartOf(count, parts, p));  // no thread to be had: do it here
        }
    }
    work(0, PartOf(count, parts, 0));
    for (std::thread& thread : threads) thread.join();
}

void RunTogether(const std::function<void()>& first, const std::function<void()>& second) {
    std::thread other;
    try {
        other = std::thread(second);
    } catch (const std::system_error&) {
        first();
        second();
        return;
    }
    first();
    other.join();
}

JoinedText JoinPieces(std::span<const std::string_view> pieces) {
    std::vector<std::size_t> at(pieces.size() + 1, 0);
    for (std::size_t k = 0; k < pieces.size(); ++k) at[k + 1] = at[k] + pieces[k].size();
    // Not cleared first: every byte is copied over, and the parts touch
    // their own pages first.
    JoinedText joined{std::make_unique_for_overwrite<char[]>(at.back()), at.back()};
    constexpr std::size_t kSmallestPart = 1024;
    ForEachPart(pieces.size(), PartCount(pieces.size(), kSmallestPart),
                [&](std::size_t, PartRange range) {
                    for (std::size_t k = range.begin; k < range.end; ++k)
                        pieces[k].copy(joined.bytes.get() + at[k], pieces[k].size());
                });
    return joined;
}

void SetSmallestPartForTests(std::size_t items) {
    g_smallest_for_tests.store(items);
}

std::size_t SmallestPartForTests() {
    return g_smallest_for_tests.load();
}

}  // namespace zore
