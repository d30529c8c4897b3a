// Shared objects loaded by path whatever their names end in, bound, counted and unloaded; the
// version record read from the file; the exports read from the file.
#include "WinTestSupport.h"

#include "win/ElfImage.h"
#include "win/Paths.h"
#include "win/ResourceLibrary.h"
#include "win/Windows.h"

#include <cstring>
#include <elf.h>

namespace {

using namespace wintest;

// The same file as FixtureNative, once as the library's callers name it and once as the host does;
// the two must be changed together.
const char16_t* const FixturePath = u"c:\\kesp\\lib\\Fixture.dll";
std::string FixtureNative() {
    return Root() + "/lib/Fixture.dll";
}

// Puts a copy below the test's own root, so tests can load it or derive damaged files from it
// without touching the built library.
void InstallFixture() {
    InstallCopy(WIN_TEST_LIBRARY, "lib/Fixture.dll");
}

// What the about box does with a file's version information.
std::string FileVersion(const UnicodeString& path) {
    // Starts at a value other than 0, so the check below proves that the call really writes the
    // handle.
    win::DWORD handle = 7;
    const win::DWORD size = win::GetFileVersionInfoSizeW(path, &handle);
    EXPECT_EQ(handle, 0u);
    // Each failure returns its own word instead of stopping the test, so the table of cases can
    // compare it like a version.
    if (size == 0) return "none";
    std::vector<uint8_t> block(size);
    if (!win::GetFileVersionInfoW(path, handle, size, block.data())) return "unreadable";
    void* buffer = nullptr;
    uint32_t length = 0;
    if (!win::VerQueryValueW(block.data(), u"\\", &buffer, &length)) return "no root block";
    EXPECT_EQ(length, sizeof(win::VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const win::VS_FIXEDFILEINFO*>(buffer);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    return std::to_string(fixed->dwFileVersionMS >> 16) + "." +
           std::to_string(fixed->dwFileVersionMS & 0xFFFF) + "." +
           std::to_string(fixed->dwFileVersionLS >> 16) + "." +
           std::to_string(fixed->dwFileVersionLS & 0xFFFF);
}

TEST(Library, AnElfObjectLoadsUnderAnyNameAndUnloadsWithItsLastReference) {
    InstallFixture();
    win::HMODULE first = win::LoadLibraryW(FixturePath);
    ASSERT_NE(first, nullptr) << U(win::LibraryLoadError());
    EXPECT_TRUE(win::LibraryLoadError().empty());
    win::HMODULE second = win::LoadLibraryA("C:\\KESP\\LIB\\FIXTURE.DLL");
    // Another spelling and the narrow call still reach the same file, so the handle is the same
    // and now has two references.
    EXPECT_EQ(first, second);

    // The cast must match the real signature of the export, since neither the compiler nor the
    // loader checks it.
    auto answer = reinterpret_cast<int32_t (*)()>(win::GetProcAddress(first, "WinTestAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(win::GetProcAddress(first, "NotExported"), nullptr);
    EXPECT_EQ(win::GetProcAddress(first, "Missing"), nullptr);
    EXPECT_EQ(win::GetProcAddress(first, nullptr), nullptr);

    // Two loads need two releases: after the first the library is still mapped and can still be
    // bound.
    EXPECT_TRUE(win::FreeLibrary(first));
    EXPECT_TRUE(StillLoaded(FixtureNative()));
    EXPECT_NE(win::GetProcAddress(second, "WinTestAnswer"), nullptr);
    EXPECT_TRUE(win::FreeLibrary(second));
    EXPECT_FALSE(StillLoaded(FixtureNative()));
    // The handle is now stale. It must be recognised as such, giving null here and false from
    // another FreeLibrary, and not be used.
    EXPECT_EQ(win::GetProcAddress(second, "WinTestAnswer"), nullptr);
    EXPECT_FALSE(win::FreeLibrary(second));
}

TEST(Library, WhatIsNoLibraryIsRefusedWithTheFileNamed) {
    WriteFile(Root() + "/lib/readme.dll", "just text");
    EXPECT_EQ(win::LoadLibraryW(u"c:\\kesp\\lib\\readme.dll"), nullptr);
    // The message holds the path as the caller gave it.
    EXPECT_NE(U(win::LibraryLoadError()).find("c:\\kesp\\lib\\readme.dll"), std::string::npos);
    EXPECT_EQ(win::LoadLibraryW(u"c:\\kesp\\lib\\missing.dll"), nullptr);
    EXPECT_NE(U(win::LibraryLoadError()).find("missing.dll"), std::string::npos);
    EXPECT_EQ(win::LoadLibraryW(u"c:\\kesp\\lib"), nullptr);
    EXPECT_EQ(win::LoadLibraryA(nullptr), nullptr);
    // An ELF file cut short is refused by the loader itself.
    InstallFixture();
    // 200 bytes keep the whole 64-byte ELF header, so a look at the start of the file alone can't
    // refuse it.
    WriteFile(Root() + "/lib/cut.dll", ReadFile(FixtureNative()).substr(0, 200));
    EXPECT_EQ(win::LoadLibraryW(u"c:\\kesp\\lib\\cut.dll"), nullptr);
    EXPECT_NE(U(win::LibraryLoadError()).find("cut.dll"), std::string::npos);
    EXPECT_FALSE(win::FreeLibrary(nullptr));
}

// A file to prepare, the path to ask for and the version text expected from FileVersion. Prepare
// is a plain function pointer, so the lambdas in the table can't capture anything.
struct VersionCase {
    const char* Name;
    void (*Prepare)();
    UnicodeString Path;
    const char* Version;
};

class VersionTest : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionTest, ComesFromTheRecordInTheFile) {
    // The table is built when the tests are registered, so the files are made only here, inside
    // the running test.
    GetParam().Prepare();
    EXPECT_EQ(FileVersion(GetParam().Path), GetParam().Version);
}

// Everything without a readable record gives "none", meaning a size of 0, whether the file is
// text, missing, a folder or damaged. The path may also be a native one or carry the drive z:.
INSTANTIATE_TEST_SUITE_P(
    Files, VersionTest,
    testing::Values(VersionCase{"WithRecord", InstallFixture, FixturePath, "2.5.7.11"},
                    VersionCase{"WithRecordByItsNativePath", [] {}, W(WIN_TEST_LIBRARY), "2.5.7.11"},
                    VersionCase{"WithoutRecord", [] {}, u"z:" + W(WIN_LAYER_LIBRARY), "none"},
                    VersionCase{"TextFile", [] { WriteFile(Root() + "/a.dll", "text"); }, u"c:\\kesp\\a.dll",
                                "none"},
                    VersionCase{"Missing", [] {}, u"c:\\kesp\\missing.dll", "none"},
                    VersionCase{"Folder", [] {}, u"c:\\kesp", "none"},
                    VersionCase{"ResourceLibrary", [] { win::WriteResourceLibrary(Root() + "/r.dll", {}); },
                                u"c:\\kesp\\r.dll", "none"},
                    VersionCase{"CutShort",
                                [] {
                                    InstallFixture();
                                    // 64 bytes are exactly the ELF header. It is complete, but its
                                    // section table lies beyond the end of the file.
                                    WriteFile(Root() + "/cut.dll", ReadFile(FixtureNative()).substr(0, 64));
                                },
                                u"c:\\kesp\\cut.dll", "none"},
                    VersionCase{"SectionTablePastTheEnd",
                                [] {
                                    InstallFixture();
                                    std::string bytes = ReadFile(FixtureNative());
                                    Elf64_Ehdr h;
                                    // The header is copied out and back because the string's bytes
                                    // need not be aligned for the struct.
                                    std::memcpy(&h, bytes.data(), sizeof(h));
                                    // The table starts inside the file, but the 10 bytes left
                                    // can't hold even one 64-byte entry. A check of the start
                                    // offset alone would pass and then read past the end.
                                    h.e_shoff = bytes.size() - 10;
                                    std::memcpy(bytes.data(), &h, sizeof(h));
                                    WriteFile(Root() + "/bad.dll", bytes);
                                },
                                u"c:\\kesp\\bad.dll", "none"}),
    [](const testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.Name); });

TEST(Version, OnlyTheRootBlockIsThere) {
    InstallFixture();
    const win::DWORD size = win::GetFileVersionInfoSizeW(FixturePath, nullptr);
    // The block is larger than the fixed record, so that record can't be taken as the whole block.
    ASSERT_GT(size, sizeof(win::VS_FIXEDFILEINFO));
    std::vector<uint8_t> block(size);
    // One byte too few is refused outright, with no partial copy reported as success.
    EXPECT_FALSE(win::GetFileVersionInfoW(FixturePath, 0, size - 1, block.data()));
    ASSERT_TRUE(win::GetFileVersionInfoW(FixturePath, 0, size, block.data()));
    void* buffer = nullptr;
    uint32_t length = 0;
    EXPECT_FALSE(
        win::VerQueryValueW(block.data(), u"\\StringFileInfo\\040904E4\\FileVersion", &buffer, &length));
    std::vector<uint8_t> junk(size, 0);
    // A block of zeros has the right size but no record, so the query must look at the contents
    // and not just return a pointer.
    EXPECT_FALSE(win::VerQueryValueW(junk.data(), u"\\", &buffer, &length));
    ASSERT_TRUE(win::VerQueryValueW(block.data(), u"\\", &buffer, &length));
    const auto* fixed = static_cast<const win::VS_FIXEDFILEINFO*>(buffer);
    // The product version repeats the file version, packed the same way: 2.5 in the high field,
    // 7.11 in the low one.
    EXPECT_EQ(fixed->dwProductVersionMS, (2u << 16) | 5u);
    EXPECT_EQ(fixed->dwProductVersionLS, (7u << 16) | 11u);
    // 2 is the platform's file type for a DLL.
    EXPECT_EQ(fixed->dwFileType, 2u);
}

TEST(Exports, AreReadFromTheDynamicSymbols) {
    win::ElfImage image(WIN_TEST_LIBRARY);
    ASSERT_TRUE(image.Valid());
    std::vector<std::string> functions;
    // Symbols that are not functions are passed over, so only the exported functions have to match
    // exactly.
    for (const win::ElfImage::Symbol& s : image.ExportedSymbols())
        if (s.Function) functions.push_back(s.Name);
    EXPECT_EQ(functions, std::vector<std::string>{"WinTestAnswer"});
    EXPECT_FALSE(win::ElfImage(Root() + "/missing").Valid());
    // A folder can be named but not read as an image, so it ends up invalid just like a missing
    // file.
    EXPECT_FALSE(win::ElfImage(Root()).Valid());
}

} // namespace
