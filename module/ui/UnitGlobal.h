// Module globals whose type has a real constructor and destructor (containers, variants, records
// that hold them). The name is a reference to raw storage; the linker binds it, so the library runs
// no constructor or destructor of its own at load and unload. The unit's ...Initialization() makes
// the value (UnitGlobalCreate) and its ...Finalization() ends it (UnitGlobalDestroy), in the order
// of module/tools/ModuleUnits.cpp. Plain C++, no windows: the core's files use it too.
//
//     KESP_UNIT_GLOBAL(std::vector<int32_t>, SelSeriesIDs, GL2UserCatForm);   // in the unit's .cpp
//     extern std::vector<int32_t>& SelSeriesIDs;                              // in its header
//
// The third name is the unit's, as the unit table names it.
//
// Built with AddressSanitizer, the storage of a global is poisoned while it holds no value (from
// the load, or a test's start, to its unit's initialisation, and again after its finalisation), so
// the first use out of that time stops the program with the sanitizer's report and a line naming
// the global and its unit. Otherwise none of it is compiled: the storage, the reference and every
// access are the same.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KESP_UNIT_GLOBAL_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESP_UNIT_GLOBAL_CHECKED 1
#endif
#endif
#ifndef KESP_UNIT_GLOBAL_CHECKED
#define KESP_UNIT_GLOBAL_CHECKED 0
#endif

template <class T> struct TUnitGlobal {
    alignas(T) unsigned char Bytes[sizeof(T)];
    bool Live;
};

#if KESP_UNIT_GLOBAL_CHECKED
// What the sanitizer build knows of each global: one record per global in a section of their own,
// constant data that needs no code at load. The section is read as an array, so a record's size is
// a multiple of the sanitizer's granule of 32 bytes: it then gets no red zone between records.
struct alignas(32) TUnitGlobalGuard {
    unsigned long long Magic;
    unsigned char* Bytes;
    std::size_t Size;
    const bool* Live;
    const char* Name;
    const char* Unit;
};
static_assert(sizeof(TUnitGlobalGuard) % 32 == 0);
constexpr unsigned long long UnitGlobalGuardMagic = 0x4b45535055474c42ull;
// Closes the storage of every global of this executable or library that holds no value, and has the
// sanitizer's report name the global a use of closed storage was in. The library's load calls it
// before the units' initialisation, a test's main before its first case.
extern "C" void KespCloseUnitGlobals();
void UnitGlobalOpen(void* bytes, std::size_t size);
void UnitGlobalClose(void* bytes, std::size_t size);
#endif

// Ends the value if there is one and clears the storage back to the zero bytes it had before the
// load, so nothing it pointed to can be reached through the name any more. Safe to call any number
// of times.
template <class T> void UnitGlobalDestroy(TUnitGlobal<T>& slot) {
    if (!slot.Live) return;
    slot.Live = false;
    std::launder(reinterpret_cast<T*>(slot.Bytes))->~T();
    std::memset(slot.Bytes, 0, sizeof(slot.Bytes));
#if KESP_UNIT_GLOBAL_CHECKED
    UnitGlobalClose(slot.Bytes, sizeof(slot.Bytes));
#endif
}

// A fresh value; one made before is ended first.
template <class T> void UnitGlobalCreate(TUnitGlobal<T>& slot) {
    UnitGlobalDestroy(slot);
#if KESP_UNIT_GLOBAL_CHECKED
    UnitGlobalOpen(slot.Bytes, sizeof(slot.Bytes));
#endif
    ::new (static_cast<void*>(slot.Bytes)) T();
    slot.Live = true;
}

// The storage is zero-filled (constinit) and the reference is an address constant, so neither needs
// code at load; a test of the built library checks that it has no other load-time initialiser.
#if KESP_UNIT_GLOBAL_CHECKED
#define KESP_UNIT_GLOBAL_GUARD(Name, Unit)                                                                   \
    [[gnu::used, gnu::section("kesp_unit_globals")]] constinit static TUnitGlobalGuard Name##Guard {         \
        UnitGlobalGuardMagic, Name##Slot.Bytes, sizeof(Name##Slot.Bytes), &Name##Slot.Live, #Name, #Unit     \
    }
#else
#define KESP_UNIT_GLOBAL_GUARD(Name, Unit) static_assert(true)
#endif
#define KESP_UNIT_GLOBAL(Type, Name, Unit)                                                                   \
    constinit TUnitGlobal<Type> Name##Slot{};                                                                \
    KESP_UNIT_GLOBAL_GUARD(Name, Unit);                                                                      \
    Type& Name = *reinterpret_cast<Type*>(Name##Slot.Bytes)
