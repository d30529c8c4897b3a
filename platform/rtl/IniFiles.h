// INI files with the semantics of the platform's profile functions: sections and keys found without
// regard to case (ASCII letters), the first match wins (only the first section of a name is
// searched), blanks around names and values trimmed, values read as text without further decoding
// (quotes stay), lines starting with ';' ignored, files in the ANSI code page or in UTF-16 with a
// byte-order mark (UTF-8 with one is read too), written back in the encoding they have (new files
// ANSI), a missing file or key giving the default, and every write going to the file at once
// (creating it, not its folder) by replacing it whole, so that a write that fails leaves the file
// as it was. A failing write raises EIniFileException "Unable to write to %s" with the file path as
// given. Every call reads the file, so writes through another object are seen.
#pragma once

#include "rtl/System.h"

#include <cstdint>
#include <vector>

namespace rtl {

class TIniFile {
public:
    explicit TIniFile(const UnicodeString& fileName);
    const UnicodeString& FileName() const { return FFileName; }

    UnicodeString ReadString(const UnicodeString& section, const UnicodeString& key,
                             const UnicodeString& def) const;
    void WriteString(const UnicodeString& section, const UnicodeString& key, const UnicodeString& value);

    // ReadInteger takes decimal and "0x" hexadecimal; anything else gives the default.
    int32_t ReadInteger(const UnicodeString& section, const UnicodeString& key, int32_t def) const;
    void WriteInteger(const UnicodeString& section, const UnicodeString& key, int32_t value);
    // "0" is false, any other integer true, anything else the default.
    bool ReadBool(const UnicodeString& section, const UnicodeString& key, bool def) const;
    void WriteBool(const UnicodeString& section, const UnicodeString& key, bool value);
    // FloatToStr / StrToFloat with FormatSettings; an unparsable value gives the default.
    double ReadFloat(const UnicodeString& section, const UnicodeString& key, double def) const;
    void WriteFloat(const UnicodeString& section, const UnicodeString& key, double value);

    // As the platform's: a section exists when it holds at least one key.
    bool SectionExists(const UnicodeString& section) const;
    bool ValueExists(const UnicodeString& section, const UnicodeString& key) const;
    std::vector<UnicodeString> ReadSection(const UnicodeString& section) const; // keys in file order
    std::vector<UnicodeString> ReadSections() const;
    // Every section of the name; nothing is written when there is none.
    void EraseSection(const UnicodeString& section);
    // The key (and any duplicate of it) in the section that reads see.
    void DeleteKey(const UnicodeString& section, const UnicodeString& key);

private:
    UnicodeString FFileName;
};

} // namespace rtl
