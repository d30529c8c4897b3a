// Resource libraries. The first byte of the input chooses what is mended in the file behind it
// before it is read (bit 0 the size in the header, bit 1 the checksum), so that the reader gets
// past its checks. A library that reads is written and read again to the same strings and data,
// and the library loader gives each string (cut to 254 characters) and each named data resource,
// its name in any letter case.
#include "FuzzSupport.h"

#include "common/TestRoot.h"
#include "rtl/SysUtils.h"
#include "win/ResourceLibrary.h"
#include "win/Windows.h"

#include <zlib.h>

namespace {

using namespace kespfuzz;

const rtl::UnicodeString LibraryFile = u"c:\\kesp\\fuzz.dll";

void PutU32(std::string& bytes, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The name with the case of every ASCII letter swapped.
rtl::UnicodeString OtherCase(rtl::UnicodeString name) {
    for (char16_t& c : name)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) c ^= 0x20;
    return name;
}

void CheckLoaded(const win::ResourceLibraryData& data) {
    const win::HMODULE module = win::LoadLibraryW(LibraryFile);
    KESP_FUZZ_CHECK(module != nullptr, "the library loads");
    for (const auto& [id, text] : data.Strings)
        KESP_FUZZ_CHECK(win::LoadStringText(module, id) == text.substr(0, 254),
                        "string " + std::to_string(id));
    for (const auto& [name, bytes] : data.Data) {
        KESP_FUZZ_CHECK(win::TResourceStream(module, name).Data() == bytes, "data " + rtl::ToUtf8(name));
        KESP_FUZZ_CHECK(win::TResourceStream(module, OtherCase(name)).Data() == bytes,
                        "data " + rtl::ToUtf8(name) + " in the other case");
    }
    win::FreeLibrary(module);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    if (file.size() >= 32) {
        if (data[0] & 1) PutU32(file, 20, static_cast<uint32_t>(file.size()));
        if (data[0] & 2)
            PutU32(file, 24,
                   static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(file.data() + 32),
                                               static_cast<uInt>(file.size() - 32))));
    }
    const std::string path = Native("fuzz.dll");
    kesptest::WriteNativeFile(path, file);

    win::ResourceLibraryData read;
    try {
        read = win::ReadResourceLibrary(path);
    } catch (const rtl::EInOutError&) {
        return 0;
    }
    CheckLoaded(read);

    const std::string again = Native("again.dll");
    win::WriteResourceLibrary(again, read);
    const win::ResourceLibraryData back = win::ReadResourceLibrary(again);
    KESP_FUZZ_CHECK(back.Strings == read.Strings && back.Data == read.Data, "written and read again");
    return 0;
}
