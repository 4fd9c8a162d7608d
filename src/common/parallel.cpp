#include "common/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zore {

namespace {

std::atomic<std::size_t> g_smallest_for_tests{0};

std::size_t Cores() {
    return std::max(1u, std::thread::hardware_concurrency());
}

// Threads that wait for jobs, started the first time work is split and kept
// until the program ends: starting a thread takes tens of microseconds,
// as long as a part of a small listing.
class Helpers {
  public:
    static Helpers& Shared() {
        static Helpers helpers(Cores() - 1);
        return helpers;
    }

    // Hands the job to the first helper free; false when there is none to
    // hand it to, and the caller does the work itself.
    bool Offer(std::function<void()> job) {
        if (threads_.empty()) return false;
        {
            const std::lock_guard<std::mutex> hold(lock_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
        return true;
    }

    ~Helpers() {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

  private:
    explicit Helpers(std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
            try {
                threads_.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                break;  // fewer helpers: the callers do more themselves
            }
        }
    }

    void Serve() {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [this] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, nothing left
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            hold.unlock();
            job();
            hold.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// A set of tasks that whoever comes first takes, one at a time: the caller
// takes them too, so the work gets done even when no helper is free, and
// nobody ever waits for a task that nobody has taken.
class Batch {
  public:
    explicit Batch(std::size_t tasks) : tasks_(tasks) {}

    // Takes and does tasks until none is left. A helper may come when the
    // caller has done them all and gone: it then finds none and does not
    // touch `task`, which is gone too.
    template <class Do>
    void TakeTasks(const Do* task) {
        for (std::size_t t = next_++; t < tasks_; t = next_++) {
            (*task)(t);
            if (++done_ == tasks_) {
                const std::lock_guard<std::mutex> hold(lock_);
                all_done_.notify_all();
            }
        }
    }

    void WaitUntilDone() {
        std::unique_lock<std::mutex> hold(lock_);
        all_done_.wait(hold, [this] { return done_.load() == tasks_; });
    }

  private:
    const std::size_t tasks_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> done_{0};
    std::mutex lock_;
    std::condition_variable all_done_;
};

// Does task(t) for t in [0, tasks), the helpers joining in; returns when all
// are done.
template <class Do>
void RunTasks(std::size_t tasks, const Do& task) {
    if (tasks == 0) return;
    auto batch = std::make_shared<Batch>(tasks);
    for (std::size_t k = 1; k < tasks; ++k)
        if (!Helpers::Shared().Offer([batch, to_do = &task] { batch->TakeTasks(to_do); })) break;
    batch->TakeTasks(&task);
    batch->WaitUntilDone();
}

}  // namespace

std::size_t PartCount(std::size_t count, std::size_t smallest) {
    if (const std::size_t forced = g_smallest_for_tests.load()) smallest = forced;
    smallest = std::max<std::size_t>(smallest, 1);
    return std::clamp<std::size_t>(count / smallest, 1, Cores());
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
    if (parts == 1) return work(0, PartOf(count, 1, 0));
    RunTasks(parts, [&](std::size_t part) { work(part, PartOf(count, parts, part)); });
}

void RunTogether(const std::function<void()>& first, const std::function<void()>& second) {
    RunTasks(2, [&](std::size_t task) { task == 0 ? first() : second(); });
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
