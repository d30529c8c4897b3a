#include "ui/UnitGlobal.h"

#if KESP_UNIT_GLOBAL_CHECKED

#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>

#include <cstdio>
#include <cstdlib>

// The linker's bounds of the records' section in this executable or library.
extern "C" {
extern TUnitGlobalGuard __start_kesp_unit_globals[] __attribute__((weak, visibility("hidden")));
extern TUnitGlobalGuard __stop_kesp_unit_globals[] __attribute__((weak, visibility("hidden")));
}

namespace {

// Runs when the sanitizer stops the program: names the global when the fault was in one.
void NameGuardedGlobal() {
    const auto* at = static_cast<const unsigned char*>(__asan_get_report_address());
    if (!at) return;
    for (const TUnitGlobalGuard* g = __start_kesp_unit_globals; g != __stop_kesp_unit_globals; ++g)
        if (at >= g->Bytes && at < g->Bytes + g->Size)
            std::fprintf(stderr,
                         "KespAICS6_Glintor: %s of unit %s used while it holds no value (before %s's "
                         "initialisation or after its finalisation)\n",
                         g->Name, g->Unit, g->Unit);
}

} // namespace

extern "C" void KespCloseUnitGlobals() {
    __sanitizer_set_death_callback(NameGuardedGlobal);
    for (const TUnitGlobalGuard* g = __start_kesp_unit_globals; g != __stop_kesp_unit_globals; ++g) {
        // A compiler that laid the records out otherwise would make this walk read past them.
        if (g->Magic != UnitGlobalGuardMagic) {
            std::fprintf(stderr, "KespAICS6_Glintor: the records of the unit globals are not an array\n");
            std::abort();
        }
        if (!*g->Live) UnitGlobalClose(g->Bytes, g->Size);
    }
}

void UnitGlobalOpen(void* bytes, std::size_t size) {
    ASAN_UNPOISON_MEMORY_REGION(bytes, size);
}

void UnitGlobalClose(void* bytes, std::size_t size) {
    ASAN_POISON_MEMORY_REGION(bytes, size);
}

#endif
