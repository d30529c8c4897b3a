// The module library as the plug-in meets it: loaded from the kesp folder under its system name,
// bound to its one export, and really unloaded by its last FreeLibrary.
#include "WinTestSupport.h"

#include "win/ElfImage.h"
#include "win/Windows.h"

#include <cxxabi.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace {

using namespace wintest;

const char16_t* const ModulePath = u"c:\\kesp\\KespAICS6_Glintor.dll";
std::string ModuleNative() {
    return Root() + "/KespAICS6_Glintor.dll";
}

void InstallModule() {
    InstallCopy(kesptest::StageRoot() + "/KespAICS6_Glintor.dll", "KespAICS6_Glintor.dll");
}

bool Mapped(const std::string& nativePath) {
    return ReadFile("/proc/self/maps").find(nativePath) != std::string::npos;
}

TEST(Module, LoadsBindsAndUnloads) {
    InstallModule();
    win::HMODULE module = win::LoadLibraryW(ModulePath);
    ASSERT_NE(module, nullptr) << U(win::LibraryLoadError());
    EXPECT_TRUE(Mapped(ModuleNative()));
    auto entry = reinterpret_cast<void (*)(int32_t, int32_t)>(win::GetProcAddress(module, "Kesp_Glintor"));
    ASSERT_NE(entry, nullptr);
    entry(0, -1); // a command the module does not know does nothing
    EXPECT_TRUE(win::FreeLibrary(module));
    EXPECT_FALSE(StillLoaded(ModuleNative()));
    EXPECT_FALSE(Mapped(ModuleNative()));
}

TEST(Module, CarriesVersionOneZeroZeroZero) {
    InstallModule();
    const win::DWORD size = win::GetFileVersionInfoSizeW(ModulePath, nullptr);
    ASSERT_NE(size, 0u);
    std::vector<uint8_t> block(size);
    ASSERT_TRUE(win::GetFileVersionInfoW(ModulePath, 0, size, block.data()));
    void* buffer = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(win::VerQueryValueW(block.data(), u"\\", &buffer, &length));
    const auto* fixed = static_cast<const win::VS_FIXEDFILEINFO*>(buffer);
    EXPECT_EQ(fixed->dwFileVersionMS, 1u << 16);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
}

TEST(Module, ExportsExactlyItsEntry) {
    win::ElfImage image(kesptest::StageRoot() + "/KespAICS6_Glintor.dll");
    ASSERT_TRUE(image.Valid());
    std::vector<std::string> exported;
    for (const win::ElfImage::Symbol& s : image.ExportedSymbols()) exported.push_back(s.Name);
    EXPECT_EQ(exported, std::vector<std::string>{"Kesp_Glintor"});
}

// The file's own symbol table (not the dynamic one): every function by address, and every name.
struct TSymbolTable {
    std::map<ElfW(Addr), std::string> Functions;
    std::vector<std::string> Names;
};
TSymbolTable ReadSymbolTable(const win::ElfImage& image) {
    TSymbolTable table;
    const auto symtab = image.Section(".symtab");
    const auto strtab = image.Section(".strtab");
    if (!symtab || !strtab) return table;
    for (std::size_t at = 0; at + sizeof(ElfW(Sym)) <= symtab->size(); at += sizeof(ElfW(Sym))) {
        ElfW(Sym) sym;
        std::memcpy(&sym, symtab->data() + at, sizeof sym);
        if (sym.st_name >= strtab->size()) continue;
        const char* text = reinterpret_cast<const char*>(strtab->data()) + sym.st_name;
        const std::string name(text, strnlen(text, strtab->size() - sym.st_name));
        table.Names.push_back(name);
        if (ELF64_ST_TYPE(sym.st_info) == STT_FUNC && sym.st_value != 0) table.Functions[sym.st_value] = name;
    }
    return table;
}

// AddressSanitizer adds initialisers of its own to every file, at priority 99 ahead of any of the
// program's: they register the file's globals with the sanitizer.
bool IsSanitizerInitialiser(const std::string& name) {
#if defined(__SANITIZE_ADDRESS__)
    return name.rfind("_sub_I_00099_", 0) == 0;
#else
    (void)name;
    return false;
#endif
}

// The functions the loader runs when it maps the file, from its .init_array, by their plain names;
// the C runtime's frame_dummy, which every library has, and the sanitizer's own are left out.
std::vector<std::string> LoadTimeFunctions(const win::ElfImage& image, const TSymbolTable& symbols) {
    std::vector<std::string> result;
    const auto initArray = image.Section(".init_array");
    if (!initArray) return result;
    for (std::size_t at = 0; at + sizeof(ElfW(Addr)) <= initArray->size(); at += sizeof(ElfW(Addr))) {
        ElfW(Addr) address = 0;
        std::memcpy(&address, initArray->data() + at, sizeof address);
        const auto found = symbols.Functions.find(address);
        std::string name = found == symbols.Functions.end() ? "?" : found->second;
        if (name == "frame_dummy" || IsSanitizerInitialiser(name)) continue;
        int status = 0;
        if (char* plain = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status)) {
            name = plain;
            std::free(plain);
        }
        result.push_back(name);
    }
    return result;
}

// The module's globals are all constant-initialised: the only code the loader runs at load is the
// main file's, which runs every unit's initialisation in its fixed order. Any C++ constructor or
// exit-time destructor of a global would add an initialiser of its file here.
TEST(Module, RunsOnlyItsMainFileAtLoad) {
    win::ElfImage image(kesptest::StageRoot() + "/KespAICS6_Glintor.dll");
    ASSERT_TRUE(image.Valid());
    const TSymbolTable symbols = ReadSymbolTable(image);
    ASSERT_FALSE(symbols.Functions.empty()) << "the library has no symbol table";
    EXPECT_EQ(LoadTimeFunctions(image, symbols),
              std::vector<std::string>{"(anonymous namespace)::ModuleAttach()"});
    // The compiler names the initialiser of a file's globals after the file.
    std::vector<std::string> fileInitialisers;
    for (const std::string& name : symbols.Names)
        if (name.rfind("_GLOBAL__sub_I", 0) == 0) fileInitialisers.push_back(name);
    EXPECT_EQ(fileInitialisers, std::vector<std::string>{});
}

} // namespace
