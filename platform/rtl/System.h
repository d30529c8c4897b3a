// Core types of the runtime: texts, short strings in the ANSI code page, exceptions, and the
// pseudo-random generator shared by the whole process.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace rtl {

// Texts are UTF-16 in memory, as on the platform the system was written for.
using UnicodeString = std::u16string;

// UTF-8 <-> UTF-16, for logs, native file names and the Qt boundary.
std::string ToUtf8(std::u16string_view text);
UnicodeString FromUtf8(std::string_view text);

// The ANSI code page used for single-byte texts (an iconv name). It starts as the environment's
// (EnvironmentAnsiCodePage), as the platform takes it from the system locale.
// SetAnsiCodePage raises Exception for a name iconv does not know or a code page of more than one
// byte a character, and keeps the old one.
void SetAnsiCodePage(const std::string& iconvName);
const std::string& AnsiCodePage();
// The ANSI code page the platform gives the language of a locale name ("ru_RU.UTF-8" -> "CP1251",
// "pl_PL" -> "CP1250", "sr_RS@latin" -> "CP1250"): CP1250 to CP1258 and CP874 by language, CP1252
// for the other languages, for "C" and "POSIX", and for the languages whose code page takes two
// bytes a character, which the runtime does not hold.
std::string AnsiCodePageOfLocale(std::string_view localeName);
// The locale that the environment names for a category, as the C library picks it; "C" for none.
std::string CategoryLocaleName(const char* category);
// The setting KESP_ANSI_CODEPAGE when it is set ("1251", "CP1251" or another iconv name of a
// single-byte code page), else the code page of the locale that LC_ALL, else LC_CTYPE, else LANG
// names.
std::string EnvironmentAnsiCodePage();
// Characters the code page cannot hold become '?'; bytes it cannot decode become U+FFFD.
std::string UnicodeToAnsi(std::u16string_view text);
UnicodeString AnsiToUnicode(std::string_view bytes);

// A short string: at most 255 single-byte characters in the ANSI code page, its length kept
// beside it. Every way in cuts at 255.
class ShortString {
public:
    static constexpr std::size_t MaxLength = 255;

    ShortString() = default;
    // Raw single-byte characters, taken as they are (already in the ANSI code page).
    explicit ShortString(std::string_view bytes);
    // Converted from UTF-16 to the ANSI code page, then cut at 255.
    static ShortString FromUnicode(std::u16string_view text);

    UnicodeString ToUnicode() const;
    const std::string& Bytes() const { return FBytes; }
    std::size_t Length() const { return FBytes.size(); }
    bool IsEmpty() const { return FBytes.empty(); }

    friend bool operator==(const ShortString&, const ShortString&) = default;
    friend auto operator<=>(const ShortString&, const ShortString&) = default;

private:
    std::string FBytes;
};

// Base of every error the runtime and the system raise; the message is UTF-16 like every text.
class Exception : public std::exception {
public:
    explicit Exception(UnicodeString message);
    explicit Exception(std::string_view utf8Message);
    const UnicodeString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FWhat.c_str(); }

private:
    UnicodeString FMessage;
    std::string FWhat;
};

#define KESP_RTL_EXCEPTION(Name, Base)                                                                       \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using Inherited = Base;                                                                              \
        using Inherited::Inherited;                                                                          \
    }

KESP_RTL_EXCEPTION(EConvertError, Exception);     // text that is not a number
KESP_RTL_EXCEPTION(ERangeError, Exception);       // a value outside what the target type holds
KESP_RTL_EXCEPTION(EInOutError, Exception);       // failing open, read, write or close; names the file
KESP_RTL_EXCEPTION(EListError, Exception);        // list index out of bounds
KESP_RTL_EXCEPTION(EIniFileException, Exception); // "Unable to write to %s"

// The process-wide pseudo-random generator (a 32-bit linear congruential generator, seedable so
// that tests can repeat a run).
extern uint32_t RandSeed;
int32_t Random(int32_t range); // 0 .. range-1; 0 when range <= 0
double Random();               // [0, 1)
void Randomize();              // seed from the clock

} // namespace rtl
