// Resource libraries: the stand-in for a resource-only library of the platform. A file holds a
// string table (id -> UTF-16 text) and named raw data (name -> bytes). LoadLibraryW opens such a
// file; LoadStringW and TResourceStream read it. The file format is described in ResourceLibrary.cpp.
#pragma once

#include "rtl/System.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace win {

struct ResourceLibraryData {
    std::map<uint32_t, rtl::UnicodeString> Strings;
    // Names are kept as given; lookups ignore case.
    std::map<rtl::UnicodeString, std::vector<uint8_t>> Data;
};

// Writes a resource library file (native path); raises rtl::EInOutError on failure.
void WriteResourceLibrary(const std::string& nativePath, const ResourceLibraryData& data);
// Reads and checks one; a truncated or corrupt file raises rtl::EInOutError naming the file.
ResourceLibraryData ReadResourceLibrary(const std::string& nativePath);
// Whether a native file starts with the resource library signature.
bool IsResourceLibraryFile(const std::string& nativePath);

} // namespace win
