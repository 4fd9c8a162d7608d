// The global allocation functions of the programs that link this file,
// replaced to count the bytes in use and their peak.
#include "support/allocation_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Bytes are counted by malloc_usable_size, which can exceed the size asked for. Allocation and
// release count the same amount for one pointer, so the total balances.
std::atomic<std::size_t> g_in_use{0};
// The highest g_in_use seen since the last StartPeak.
std::atomic<std::size_t> g_peak{0};

void* Allocate(std::size_t size, std::size_t alignment) {
    // Size 0 becomes 1, so a zero-byte new does not depend on what malloc(0) returns.
    if (size == 0) size = 1;
    // Only alignments above max_align_t use aligned_alloc, with the size rounded up to a multiple
    // of the alignment: size 10 at 64 gives 64. Plain new passes 0 and takes malloc.
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size);
    if (p) {
        // fetch_add returns the total before the add, so adding the size again gives the new
        // total.
        const std::size_t now =
            g_in_use.fetch_add(::malloc_usable_size(p), std::memory_order_relaxed) +
            ::malloc_usable_size(p);
        std::size_t peak = g_peak.load(std::memory_order_relaxed);
        // The peak is raised only while now exceeds it; a failed exchange reloads peak and tries
        // again.
        while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
        }
    }
    return p;
}

void Release(void* p) {
    if (!p) return;
    g_in_use.fetch_sub(::malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    void* p = Allocate(size, alignment);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t size) {
    return AllocateOrThrow(size, 0);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size, 0);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return AllocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocateOrThrow(size, static_cast<std::size_t>(a));
}
// The nothrow forms return null on failure instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0);
}
// Every delete form ignores the size and alignment it is given, since Release reads the size back
// from the pointer.
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}

namespace zore::test {

std::size_t BytesInUse() {
    return g_in_use.load(std::memory_order_relaxed);
}

// Resets the peak to what is in use now, so PeakBytes() minus this value is the growth since the
// call.
std::size_t StartPeak() {
    const std::size_t now = BytesInUse();
    g_peak.store(now, std::memory_order_relaxed);
    return now;
}

std::size_t PeakBytes() {
    return g_peak.load(std::memory_order_relaxed);
}

}  // namespace zore::test
