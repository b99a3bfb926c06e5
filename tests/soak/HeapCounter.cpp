/*
 * Counts the bytes held through operator new by replacing the global new and delete operators.
 * Every form of new ends in one of two allocating helpers that add the block's usable size to a
 * shared atomic counter, and every form of delete ends in release, which subtracts it again.
 * Reading the same usable size both times makes a block cancel out exactly.
 */
#include "soak/HeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so it is ready before static constructors in other files allocate.
std::atomic<long long> gLive{0};

void* allocate(std::size_t size) {
    // malloc(0) may return null, which would look like a failure, so zero bytes becomes one.
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    gLive.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    void* p = nullptr;
    // posix_memalign refuses alignments below a pointer's size, so with 8-byte pointers an
    // alignment of 4 is raised to 8.
    const std::size_t a = static_cast<std::size_t>(align) < sizeof(void*) ? sizeof(void*) : static_cast<std::size_t>(align);
    if (posix_memalign(&p, a, size ? size : 1) != 0) throw std::bad_alloc();
    gLive.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}

void release(void* p) noexcept {
    if (!p) return;
    // The size must be read before free, after which the block may not be touched.
    gLive.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

namespace soak {

std::size_t liveHeapBytes() { return static_cast<std::size_t>(gLive.load(std::memory_order_relaxed)); }

std::size_t mallocInUseBytes() { return mallinfo2().uordblks; }

}  // namespace soak

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // The exception has to be caught here, since leaving a noexcept function would end the
    // program.
    try { return allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try { return allocate(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
// Size and alignment can be ignored, because free takes blocks from malloc and posix_memalign
// alike.
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
