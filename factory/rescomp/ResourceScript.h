// The resource script: the text file "resources.txt" that describes one resource library.
//
// UTF-8 (a byte-order mark is skipped), one entry a line, LF or CR LF:
//
//   # a comment (only at the start of a line, after optional blanks)
//   31001 = Standard            a string entry: decimal id 0..65535, then the text
//   31002 = "  kept blanks  "   a text in double quotes is taken as it stands between them
//   data JpgImage_1 = stone-01.jpg
//                               a named data resource: the bytes of that file, the path relative
//                               to the folder of the script (or to a data folder, see
//                               ResourceCompiler.h)
//
// Otherwise the text is everything after the first "=", without the blanks around it; it may be
// empty. Ids and data names are unique; data names are compared without regard to ASCII case, as
// lookups in the library are.
#pragma once

#include "rtl/System.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rescomp {

constexpr const char* ScriptFileName = "resources.txt";
constexpr uint32_t MaxStringId = 65535;
constexpr std::size_t MaxDataNameLength = 255;
// What a reader sees of a string entry through the platform's 255-character buffer.
constexpr std::size_t ReadableStringLength = 254;

// One message about a line of a script (line 0: about the file as a whole).
struct Diagnostic {
    std::string File;
    int Line = 0;
    std::string Message;
    // "file:line: message", as compilers print it.
    std::string Text() const;
};

struct StringEntry {
    uint32_t Id = 0;
    rtl::UnicodeString Text;
    std::string TextUtf8;
    int Line = 0;
};

struct DataEntry {
    rtl::UnicodeString Name;
    std::string NameUtf8;
    std::string File; // as written in the script
    int Line = 0;
};

struct ResourceScript {
    std::string Path;
    std::vector<StringEntry> Strings; // in the order of the file, duplicates left out
    std::vector<DataEntry> Data;      // likewise
    std::vector<Diagnostic> Errors;
    std::vector<Diagnostic> Warnings;

    const StringEntry* FindString(uint32_t id) const;
    const DataEntry* FindData(std::u16string_view name) const;
    // String entry `id` read as a decimal number, -1 when it is missing or not one, as the
    // library's readers take numbers.
    int64_t Number(uint32_t id) const;
    // String entry `id` as UTF-8, empty when missing.
    std::string TextUtf8(uint32_t id) const;
};

// Parses script text; `path` only names the file in messages.
ResourceScript ParseResourceScript(const std::string& path, std::string_view content);
// Reads and parses a script file; a file that cannot be read is an error of the result.
ResourceScript LoadResourceScript(const std::string& path);

// Strict UTF-8 (no overlong forms, no surrogates) to UTF-16; nullopt when the bytes are not UTF-8.
std::optional<rtl::UnicodeString> DecodeUtf8(std::string_view bytes);
bool SameNameIgnoringCase(std::u16string_view a, std::u16string_view b);

} // namespace rescomp
