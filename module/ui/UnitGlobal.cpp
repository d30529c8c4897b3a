#include "ui/UnitGlobal.h"

#if KESP_UNIT_GLOBAL_CHECKED

#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>

#include <cstdint>
#include <cstdio>

namespace {

struct TGuardedGlobal {
    const unsigned char* Bytes;
    std::size_t Size;
    const char* Name;
    const char* Unit;
};

// Filled while the files' globals are set up at load, so it needs no constructor itself.
constinit TGuardedGlobal Guarded[256]{};
constinit int GuardedCount = 0;

// Runs when the sanitizer stops the program: names the global when the fault was in one.
void NameGuardedGlobal() {
    const auto* at = static_cast<const unsigned char*>(__asan_get_report_address());
    if (!at) return;
    for (int i = 0; i < GuardedCount; ++i) {
        const TGuardedGlobal& g = Guarded[i];
        if (at >= g.Bytes && at < g.Bytes + g.Size)
            std::fprintf(stderr,
                         "KespAICS6_Glintor: %s of unit %s used while it holds no value (before %s's "
                         "initialisation or after its finalisation)\n",
                         g.Name, g.Unit, g.Unit);
    }
}

} // namespace

bool UnitGlobalGuard(void* bytes, std::size_t size, bool live, const char* name, const char* unit) {
    if (GuardedCount == 0) __sanitizer_set_death_callback(NameGuardedGlobal);
    if (GuardedCount < int(sizeof(Guarded) / sizeof(Guarded[0])))
        Guarded[GuardedCount++] = {static_cast<const unsigned char*>(bytes), size, name, unit};
    if (!live) UnitGlobalClose(bytes, size);
    return true;
}

void UnitGlobalOpen(void* bytes, std::size_t size) {
    ASAN_UNPOISON_MEMORY_REGION(bytes, size);
}

void UnitGlobalClose(void* bytes, std::size_t size) {
    ASAN_POISON_MEMORY_REGION(bytes, size);
}

#endif
