// Module globals whose type has a real constructor and destructor (containers, variants, records
// that hold them). The name is a reference to raw storage; the linker binds it, so the library runs
// no constructor or destructor of its own at load and unload. The unit's ...Initialization() makes
// the value (UnitGlobalCreate) and its ...Finalization() ends it (UnitGlobalDestroy), in the order
// of module/tools/ModuleUnits.cpp. Plain C++, no windows: the core's files use it too.
//
//     KESP_UNIT_GLOBAL(std::vector<int32_t>, SelSeriesIDs);   // in the unit's .cpp
//     extern std::vector<int32_t>& SelSeriesIDs;              // in its header
#pragma once

#include <cstring>
#include <new>

template <class T> struct TUnitGlobal {
    alignas(T) unsigned char Bytes[sizeof(T)];
    bool Live;
};

// Ends the value if there is one and clears the storage back to the zero bytes it had before the
// load, so nothing it pointed to can be reached through the name any more. Safe to call any number
// of times.
template <class T> void UnitGlobalDestroy(TUnitGlobal<T>& slot) {
    if (!slot.Live) return;
    slot.Live = false;
    std::launder(reinterpret_cast<T*>(slot.Bytes))->~T();
    std::memset(slot.Bytes, 0, sizeof(slot.Bytes));
}

// A fresh value; one made before is ended first.
template <class T> void UnitGlobalCreate(TUnitGlobal<T>& slot) {
    UnitGlobalDestroy(slot);
    ::new (static_cast<void*>(slot.Bytes)) T();
    slot.Live = true;
}

// The storage is zero-filled (constinit) and the reference is an address constant, so neither needs
// code at load; a test of the built library checks that it has no other load-time initialiser.
#define KESP_UNIT_GLOBAL(Type, Name)                                                                         \
    constinit TUnitGlobal<Type> Name##Slot{};                                                                \
    Type& Name = *reinterpret_cast<Type*>(Name##Slot.Bytes)
