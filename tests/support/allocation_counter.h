// Counts the bytes in use on the heap of a program that links
// allocation_counter.cpp, which replaces the global allocation functions:
// for the tests and benchmarks that bound the memory a piece of work takes.
#pragma once

#include <cstddef>

namespace zore::test {

// The bytes in use now, as malloc counts them.
std::size_t BytesInUse();

// The most bytes in use beyond those in use at the call while `work` runs.
template <class Work>
std::size_t ExtraPeakBytes(Work&& work);

// Starts a new peak at what is in use now; returns that.
std::size_t StartPeak();
std::size_t PeakBytes();

template <class Work>
std::size_t ExtraPeakBytes(Work&& work) {
    const std::size_t base = StartPeak();
    work();
    return PeakBytes() - base;
}

}  // namespace zore::test
