#pragma once
// Live heap bytes of this test binary: operator new and delete are replaced here (and only here) with
// versions that add and subtract malloc_usable_size of every block.
#include <cstddef>

namespace soak {

// Bytes in blocks handed out by operator new and not yet given back.
std::size_t liveHeapBytes();
// Bytes the C allocator has handed out and not yet taken back (every library, not only C++ code).
std::size_t mallocInUseBytes();

}  // namespace soak
