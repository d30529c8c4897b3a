// The module's load and unload: every source file's initialisation and finalisation, run in one
// fixed order from one place, so nothing depends on the order of C++ static initialisation.
#pragma once

namespace ModuleUnits {

// Runs each unit's initialisation in order. A unit that throws is reported on stderr and the rest
// still run: no exception leaves the load.
void InitializeModule();
// Runs the finalisations in reverse order; frees every window and automation reference the module
// holds. Safe to call when InitializeModule did not run or ran only in part.
void FinalizeModule();
bool ModuleInitialized();

} // namespace ModuleUnits
