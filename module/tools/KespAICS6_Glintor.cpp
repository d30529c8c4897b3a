// The library's main file: its one export and its load and unload.
#include "tools/ModuleUnits.h"
#include "win/VersionRecord.h"

#include <cstdint>

KESP_VERSION_RECORD(1, 0, 0, 0);

namespace {

// Run by the loader inside LoadLibrary and FreeLibrary, as the platform runs the library's
// initialisation and finalisation.
__attribute__((constructor)) void ModuleAttach() { ModuleUnits::InitializeModule(); }
__attribute__((destructor)) void ModuleDetach() { ModuleUnits::FinalizeModule(); }

} // namespace

extern "C" __attribute__((visibility("default"))) void Kesp_Glintor(int32_t command, int32_t reserved) {
    (void)command;
    (void)reserved;
}
