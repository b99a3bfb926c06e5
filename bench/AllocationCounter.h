#pragma once
// Counts calls of the global operator new in this process, so benchmarks can report allocations per frame.
#include <cstdint>

namespace bop42bench {

std::uint64_t allocationCount();

// Allocations made between construction and `count()`.
class AllocationScope {
public:
    AllocationScope() : start_(allocationCount()) {}
    std::uint64_t count() const { return allocationCount() - start_; }

private:
    std::uint64_t start_;
};

}  // namespace bop42bench
