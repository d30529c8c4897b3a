// The module library as the plug-in meets it: loaded from the kesp folder under its system name,
// bound to its one export, and really unloaded by its last FreeLibrary.
#include "WinTestSupport.h"

#include "win/ElfImage.h"
#include "win/Windows.h"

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

} // namespace
