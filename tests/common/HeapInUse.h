// The bytes the process holds from the heap now, for the tests that bound what a small file may
// make the readers allocate, or check that nothing stays allocated after a failure.
#pragma once

#include <cstddef>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// Kept by the sanitizer's allocator, which takes the place of the C library's.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace kesptest {

inline std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd; // small blocks in the arenas, and mapped large blocks
#endif
}

} // namespace kesptest
