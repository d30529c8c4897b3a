// Looks at a module global from the outside, without using it: whether it holds no value after its
// unit's finalisation. Such a global is not to be read through its name (under AddressSanitizer that
// stops the program), so its storage is examined byte by byte, past the sanitizer.
#pragma once

#include "ui/UnitGlobal.h"

#include <cstddef>

#if KESP_UNIT_GLOBAL_CHECKED
#include <sanitizer/asan_interface.h>
#endif

namespace kesptest {

[[gnu::no_sanitize_address, gnu::noinline]] inline bool AllZeroBytes(const void* at, std::size_t size) {
    const volatile unsigned char* p = static_cast<const volatile unsigned char*>(at);
    for (std::size_t i = 0; i < size; ++i)
        if (p[i] != 0) return false;
    return true;
}

// The storage is back to the zero bytes it had before the load (so nothing the value owned can be
// reached any more) and, under the sanitizer, closed to every use.
template <class T> bool HoldsNoValue(const T& global) {
    if (!AllZeroBytes(&global, sizeof(T))) return false;
#if KESP_UNIT_GLOBAL_CHECKED
    if (__asan_region_is_poisoned(const_cast<T*>(&global), sizeof(T)) != static_cast<const void*>(&global))
        return false;
#endif
    return true;
}

} // namespace kesptest
