// A module library of the family for the plug-in's tests: every entry of the module table, each
// writing a line to "modules.log" in the kesp root, as do its load and unload. Copied under the
// modules' names, each copy names itself by its file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace {

std::string Self() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&Self), &info) || !info.dli_fname) return "?";
    const std::string path = info.dli_fname;
    return path.substr(path.find_last_of('/') + 1);
}

void Log(const std::string& line) {
    const char* root = std::getenv("KESP_ROOT");
    if (!root) return;
    if (FILE* f = std::fopen((std::string(root) + "/modules.log").c_str(), "a")) {
        std::fprintf(f, "%s %s\n", Self().c_str(), line.c_str());
        std::fclose(f);
    }
}

void Called(const char* entry, int32_t command, int32_t reserved) {
    Log(std::string(entry) + " " + std::to_string(command) + " " + std::to_string(reserved));
}

__attribute__((constructor)) void Attach() {
    Log("load");
}
__attribute__((destructor)) void Detach() {
    Log("unload");
}

} // namespace

#define KESP_TEST_ENTRY(name)                                                                                \
    extern "C" __attribute__((visibility("default"))) void name(int32_t command, int32_t reserved) {         \
        Called(#name, command, reserved);                                                                    \
    }
KESP_TEST_ENTRY(Kesp_Ilvand)
KESP_TEST_ENTRY(Kesp_Quopra)
KESP_TEST_ENTRY(Kesp_Tarsk)
KESP_TEST_ENTRY(Kesp_Veltro)
KESP_TEST_ENTRY(Kesp_Glintor)
