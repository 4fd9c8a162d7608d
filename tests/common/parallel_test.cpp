// Work split into parts: the parts cover every item once, in order, and
// each runs exactly once, at the same time as the others.
#include "common/parallel.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace zore {
namespace {

TEST(ParallelTest, PartsCoverEveryItemOnceInOrderAndDifferByOneAtMost) {
    const struct {
        std::size_t count, parts;
    } cases[] = {{0, 1}, {1, 1}, {5, 8}, {16, 8}, {16380, 8}, {16381, 7}, {10, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items in " << c.parts << " parts");
        std::size_t next = 0, smallest = c.count, largest = 0;
        for (std::size_t p = 0; p < c.parts; ++p) {
            const PartRange range = PartOf(c.count, c.parts, p);
            EXPECT_EQ(range.begin, next);
            next = range.end;
            smallest = std::min(smallest, range.end - range.begin);
            largest = std::max(largest, range.end - range.begin);
        }
        EXPECT_EQ(next, c.count);
        EXPECT_LE(largest - smallest, 1u);
    }
}

TEST(ParallelTest, SmallWorkIsOnePartAndLargeWorkOnePartPerCoreAtMost) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    EXPECT_EQ(PartCount(0, 1000), 1u);
    EXPECT_EQ(PartCount(1999, 1000), 1u);
    EXPECT_EQ(PartCount(2000, 1000), std::min<std::size_t>(2, cores));
    EXPECT_EQ(PartCount(1'000'000, 1000), cores);
    EXPECT_EQ(PartCount(10, 0), std::min<std::size_t>(10, cores));
    {
        ScopedSmallestPart split(1);
        EXPECT_EQ(PartCount(3, 1000), std::min<std::size_t>(3, cores));
    }
    EXPECT_EQ(PartCount(3, 1000), 1u);
}

bool OneCore() {
    return std::thread::hardware_concurrency() < 2;
}

TEST(ParallelTest, EachPartRunsOnceWithItsRangeAndAllAreDoneOnReturn) {
    if (OneCore()) GTEST_SKIP() << "one core: the parts run one after the other";
    constexpr std::size_t kCount = 1000, kParts = 6;
    std::vector<int> visits(kCount, 0);
    std::mutex seen_lock;
    std::set<std::size_t> parts_seen;
    std::set<std::thread::id> threads;
    std::atomic<int> started{0};
    ForEachPart(kCount, kParts, [&](std::size_t part, PartRange range) {
        // The first two parts wait for each other: they run on two threads.
        if (++started <= 2)
            while (started.load() < 2) std::this_thread::yield();
        EXPECT_EQ(range.begin, PartOf(kCount, kParts, part).begin);
        for (std::size_t i = range.begin; i < range.end; ++i) ++visits[i];
        const std::lock_guard<std::mutex> hold(seen_lock);
        EXPECT_TRUE(parts_seen.insert(part).second) << "part " << part << " ran twice";
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(parts_seen.size(), kParts);
    EXPECT_EQ(visits, std::vector<int>(kCount, 1));
    EXPECT_GT(threads.size(), 1u);
}

// Work split inside a part (as when the lines of the cards are made in
// parts while the order is worked out beside them) finishes too.
TEST(ParallelTest, SplitWorkInsideSplitWorkFinishes) {
    std::atomic<std::size_t> items{0};
    ForEachPart(8, 8, [&](std::size_t, PartRange) {
        RunTogether(
            [&] {
                ForEachPart(100, 4, [&](std::size_t, PartRange r) { items += r.end - r.begin; });
            },
            [&] { ++items; });
    });
    EXPECT_EQ(items.load(), 8u * 101u);
}

TEST(ParallelTest, JoinedPiecesKeepTheirOrderEmptyOnesAndAll) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < 5000; ++i) texts.push_back(std::string(i % 7, char('a' + i % 26)));
    const std::vector<std::string_view> pieces(texts.begin(), texts.end());
    std::string expected;
    for (const std::string& text : texts) expected += text;
    EXPECT_EQ(JoinPieces(pieces).view(), expected);
    EXPECT_EQ(JoinPieces({}).view(), "");
}

TEST(ParallelTest, RunTogetherRunsBothAtTheSameTime) {
    if (OneCore()) GTEST_SKIP() << "one core: the two run one after the other";
    // Each waits for the other to have started: run one after the other,
    // they would wait forever.
    std::atomic<int> started{0};
    const auto meet = [&started] {
        ++started;
        while (started.load() < 2) std::this_thread::yield();
    };
    RunTogether(meet, meet);
    EXPECT_EQ(started.load(), 2);
}

}  // namespace
}  // namespace zore
