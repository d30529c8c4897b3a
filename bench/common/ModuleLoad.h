// The module's state for a benchmark run: made as the library's load makes it (every unit's
// initialisation, in the order of the unit table) and ended as its unload ends it, in a kesp root of
// the run's own, never the user's. A benchmark that reads a unit's global before its unit's
// initialisation reads storage that holds no value; with this at the top of main no benchmark
// needs to know which units it touches.
#pragma once

#include "tools/ModuleUnits.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kespbench {

class ModuleLoad {
public:
    ModuleLoad() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kesp-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        FRoot = pattern;
        setenv("KESP_ROOT", FRoot.c_str(), 1);
        // The catalog sorts only while a factory catalog library is there; any file will do.
        std::filesystem::create_directories(FRoot / "lib");
        std::ofstream(FRoot / "lib" / "GL64.dll").put('\0');
        ModuleUnits::InitializeModule();
    }
    ~ModuleLoad() {
        ModuleUnits::FinalizeModule();
        std::error_code ec;
        std::filesystem::remove_all(FRoot, ec);
    }
    ModuleLoad(const ModuleLoad&) = delete;
    ModuleLoad& operator=(const ModuleLoad&) = delete;

private:
    std::filesystem::path FRoot;
};

// The main of a benchmark executable whose benchmarks use the module's state.
inline int RunWithModuleLoaded(int argc, char** argv) {
    const ModuleLoad module;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kespbench
