// INI files. Every key a section lists reads back and exists; a value written reads back as the
// file's encoding holds it, and writing, deleting or erasing one section's key changes no other
// value the file gives.
#include "FuzzSupport.h"

#include "common/TestRoot.h"
#include "rtl/Classes.h"
#include "rtl/IniFiles.h"
#include "rtl/SysUtils.h"

#include <map>
#include <utility>

namespace {

using namespace kespfuzz;
using rtl::UnicodeString;

const UnicodeString IniFile = u"c:\\kesp\\fuzz.ini";
const UnicodeString Section = u"Fuzz";
const UnicodeString Key = u"Key";

// Sections and keys are found without regard to case.
using TValues = std::map<std::pair<UnicodeString, UnicodeString>, UnicodeString>;

// With `everything`, also what a section or key reports of itself and the values read as numbers.
TValues Values(const rtl::TIniFile& ini, bool everything = false) {
    TValues values;
    for (const UnicodeString& section : ini.ReadSections()) {
        const auto keys = ini.ReadSection(section);
        if (everything)
            KESP_FUZZ_CHECK(ini.SectionExists(section) == !keys.empty(), "a section exists when it has keys");
        for (const UnicodeString& key : keys) {
            const UnicodeString value = ini.ReadString(section, key, u"\uFFFF-missing");
            KESP_FUZZ_CHECK(value != u"\uFFFF-missing", "a listed key reads");
            if (everything) {
                KESP_FUZZ_CHECK(ini.ValueExists(section, key), "a listed key exists");
                // Numbers read from any text without failing.
                ini.ReadInteger(section, key, 0);
                ini.ReadFloat(section, key, 0);
                ini.ReadBool(section, key, false);
            }
            values.emplace(std::pair(rtl::UpperCase(section), rtl::UpperCase(key)), value);
        }
    }
    return values;
}

// What a read gives for a value written into a file of that encoding: one line, trimmed of blanks.
UnicodeString AsRead(UnicodeString value, rtl::TTextEncoding encoding) {
    for (char16_t& c : value)
        if (c == u'\r' || c == u'\n') c = u' ';
    value = rtl::DecodeText(rtl::EncodeText(value, encoding, false), encoding);
    std::size_t begin = 0, end = value.size();
    while (begin < end && (value[begin] == u' ' || value[begin] == u'\t')) ++begin;
    while (end > begin && (value[end - 1] == u' ' || value[end - 1] == u'\t')) --end;
    return value.substr(begin, end - begin);
}

TValues Without(TValues values, const UnicodeString& section, const UnicodeString& key = {}) {
    for (auto it = values.begin(); it != values.end();)
        if (it->first.first == rtl::UpperCase(section) &&
            (key.empty() || it->first.second == rtl::UpperCase(key)))
            it = values.erase(it);
        else
            ++it;
    return values;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    kesptest::WriteNativeFile(Native("fuzz.ini"), bytes);
    std::size_t bom = 0;
    const rtl::TTextEncoding encoding = rtl::DetectTextEncoding(bytes, bom);

    rtl::TIniFile ini(IniFile);
    const TValues original = Values(ini, true);
    std::vector<UnicodeString> written = {u" spaced\t= ;[x]\r\n next ", u""};
    if (!original.empty()) written.push_back(original.begin()->second);
    for (const UnicodeString& value : written) {
        ini.WriteString(Section, Key, value);
        TValues expected = Without(original, Section, Key);
        expected[{rtl::UpperCase(Section), rtl::UpperCase(Key)}] = AsRead(value, encoding);
        KESP_FUZZ_CHECK(Values(ini) == expected, "the values after a write");
    }
    ini.DeleteKey(Section, Key);
    KESP_FUZZ_CHECK(Values(ini) == Without(original, Section, Key), "the values after deleting the key");
    ini.EraseSection(Section);
    KESP_FUZZ_CHECK(Values(ini) == Without(original, Section), "the values after erasing the section");
    return 0;
}
