// The library's main file: its one export and its load and unload.
#include "tools/ModuleUnits.h"
#include "tools/main-window/GL2MainForm.h"
#include "ui/KespConfig.h"
#include "ui/UnitGlobal.h"
#include "win/VersionRecord.h"

#include <cstdint>

KESP_VERSION_RECORD(1, 0, 0, 0);

namespace {

// Run by the loader inside LoadLibrary and FreeLibrary, as the platform runs the library's
// initialisation and finalisation.
__attribute__((constructor)) void ModuleAttach() {
#if KESP_UNIT_GLOBAL_CHECKED
    KespCloseUnitGlobals();
#endif
    ModuleUnits::InitializeModule();
}
__attribute__((destructor)) void ModuleDetach() {
    ModuleUnits::FinalizeModule();
}

} // namespace

// The host's menu items: 19 opens the main window, 50 to 54 the about box; anything else does
// nothing. The second value is not read. Nothing is thrown back into the host.
extern "C" __attribute__((visibility("default"))) void Kesp_Glintor(int32_t command, int32_t reserved) {
    (void)reserved;
    try {
        if (command == 19)
            ShowMainWindow();
        else if (command >= 50 && command <= 54)
            ShowAbout();
    } catch (...) {
    }
}
