/*
 * Converts text between UTF-16, UTF-8 and one process-wide ANSI code page, and builds short
 * strings, exception messages and pseudo-random numbers for the runtime. The UTF conversions are
 * computed directly and keep no state. The ANSI ones look characters up in a shared pair of
 * tables, built through iconv on first use from the environment's setting and replaced as a whole
 * when another code page is chosen. Bad input to a conversion yields a substitute character, while
 * an unusable code page raises an exception. The random functions advance one global seed, so a
 * given seed repeats the same sequence.
 */
#include "rtl/System.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iconv.h>
#include <initializer_list>
#include <mutex>
#include <unordered_map>

namespace rtl {

// ---------------------------------------------------------------------------------------------
// UTF-8 <-> UTF-16

namespace {

// Stands for malformed text in the UTF conversions and also marks undefined bytes in the ANSI
// decode table.
constexpr char32_t Replacement = 0xFFFD;

// Expects a code point up to 0x10FFFF that is not a surrogate; callers check this first. U+20AC
// takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// U+1F600 becomes 0xF600 after the subtraction, which splits into D83D and DE00.
void AppendUtf16(UnicodeString& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Next code point of a UTF-16 text; a lone surrogate is returned as it is.
char32_t NextCodePoint(std::u16string_view text, std::size_t& i) {
    char32_t c = text[i++];
    // The index has already moved past the first unit, so the size check must come before the look
    // at the second. The index moves again just when a full pair is found.
    if (IsHighSurrogate(c) && i < text.size() && IsLowSurrogate(text[i]))
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    return c;
}

} // namespace

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = NextCodePoint(text, i);
        // UTF-8 has no form for a surrogate, so an unpaired one is written as the replacement
        // character.
        AppendUtf8(out, IsHighSurrogate(c) || IsLowSurrogate(c) ? Replacement : c);
    }
    return out;
}

UnicodeString FromUtf8(std::string_view text) {
    UnicodeString out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        int length;
        char32_t c;
        char32_t minimum;
        // C0 and C1 are left out because they could only start overlong forms, and leads above F4
        // because they would exceed 0x10FFFF. They fall to the last branch, as does a stray
        // continuation byte.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2, c = b & 0x1F, minimum = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3, c = b & 0x0F, minimum = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4, c = b & 0x07, minimum = 0x10000;
        } else {
            out += static_cast<char16_t>(Replacement);
            ++i;
            continue;
        }
        int k = 1;
        // Stops before a byte that is not a continuation, so that byte is decoded afresh: E2 82 41
        // gives one replacement character and then "A".
        for (; k < length && i + k < n; ++k) {
            const auto t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80) break;
            c = (c << 6) | (t & 0x3F);
        }
        // The minimum rejects overlong forms: E0 80 80 has the right shape but decodes to 0, below
        // 0x800, and becomes a single replacement character for its three bytes.
        if (k < length || c < minimum || c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) {
            // A malformed sequence stands for one replacement character; decoding goes on after
            // the bytes that were consumed.
            out += static_cast<char16_t>(Replacement);
            i += k;
            continue;
        }
        AppendUtf16(out, c);
        i += length;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The ANSI code page: a single-byte code page, so both directions are tables built once from
// iconv when the code page is chosen.

namespace {

struct AnsiTables {
    std::string Name;
    std::array<char16_t, 256> Decode{};
    std::unordered_map<char16_t, unsigned char> Encode;
};

AnsiTables BuildAnsiTables(const std::string& name) {
    iconv_t cd = iconv_open("UTF-16LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) throw Exception("Unknown ANSI code page \"" + name + "\"");
    int undecoded = 0;
    AnsiTables tables;
    tables.Name = name;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[8];
        char* inPtr = &in;
        std::size_t inLeft = 1;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t outLeft = sizeof out;
        // Returns the converter to its initial state, so nothing left from the previous byte
        // affects this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // A converter may hold a letter back for a combining mark that could follow (CP1258): the
        // flush gives it.
        if (rc != static_cast<std::size_t>(-1)) rc = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        const std::size_t produced = sizeof out - outLeft;
        char16_t c = static_cast<char16_t>(Replacement);
        // Exactly two bytes mean one UTF-16 unit. They are joined low byte first, as UTF-16LE
        // orders them, whatever the host's byte order.
        if (rc != static_cast<std::size_t>(-1) && inLeft == 0 && produced == 2)
            c = static_cast<char16_t>(out[0] | (out[1] << 8));
        tables.Decode[b] = c;
        // Undefined bytes stay out of the encode map. If two bytes decode to the same character,
        // emplace keeps the lower one.
        if (c != Replacement)
            tables.Encode.emplace(c, static_cast<unsigned char>(b));
        else
            ++undecoded;
    }
    iconv_close(cd);
    // A single-byte code page leaves a few bytes undefined at most; one of several bytes a character
    // (UTF-8, the East Asian ones) decodes no byte above 0x7F alone.
    if (undecoded > 64) throw Exception("Not a single-byte ANSI code page \"" + name + "\"");
    return tables;
}

// The environment's code page, or CP1252 when the setting names one the runtime cannot use.
AnsiTables StartingTables() {
    const std::string name = EnvironmentAnsiCodePage();
    try {
        return BuildAnsiTables(name);
    } catch (const Exception&) {
        std::fprintf(stderr, "kesp: the ANSI code page \"%s\" cannot be used; CP1252 is used instead\n",
                     name.c_str());
        return BuildAnsiTables("CP1252");
    }
}

std::mutex& AnsiMutex() {
    static std::mutex m;
    return m;
}

AnsiTables& Ansi() {
    // Built by the first caller; if the fallback code page fails too, the exception reaches that
    // caller and the next call tries again.
    static AnsiTables tables = StartingTables();
    return tables;
}

} // namespace

std::string AnsiCodePageOfLocale(std::string_view localeName) {
    // language[_territory][.codeset][@modifier]
    const std::size_t end = localeName.find_first_of("_.@");
    // Without a separator the position is npos and the whole name is taken. "sr_RS@latin" gives
    // "sr" here and the modifier "latin" below.
    std::string language(localeName.substr(0, end));
    for (char& c : language)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::size_t at = localeName.find('@');
    const std::string_view modifier =
        at == std::string_view::npos ? std::string_view() : localeName.substr(at + 1);
    // Languages written in either script follow the modifier; their plain name is the usual script.
    if (language == "sr") return modifier == "latin" ? "CP1250" : "CP1251";
    // The default is the reverse of Serbian: without a modifier these count as Latin script.
    if (language == "uz" || language == "az") return modifier == "cyrillic" ? "CP1251" : "CP1254";
    static const struct {
        const char* CodePage;
        std::initializer_list<std::string_view> Languages;
    } table[] = {
        {"CP1250", {"cs", "hu", "pl", "ro", "sk", "sl", "hr", "sq", "bs"}},
        {"CP1251", {"ru", "uk", "be", "bg", "mk", "kk", "ky", "tt", "mn", "ba", "tg", "sah"}},
        {"CP1253", {"el"}},
        {"CP1254", {"tr"}},
        {"CP1255", {"he", "iw"}},
        {"CP1256", {"ar", "fa", "ur"}},
        {"CP1257", {"et", "lv", "lt"}},
        {"CP1258", {"vi"}},
        {"CP874", {"th"}},
    };
    for (const auto& entry : table)
        for (std::string_view l : entry.Languages)
            if (l == language) return entry.CodePage;
    // Languages not listed end here, as does the "C" locale.
    return "CP1252";
}

// LC_ALL overrides the category, which overrides LANG; a variable set to an empty text counts as
// unset.
std::string CategoryLocaleName(const char* category) {
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "C";
}

// An explicit setting wins over the locale. "1251" becomes "CP1251", while a name with other
// characters goes to iconv unchanged.
std::string EnvironmentAnsiCodePage() {
    auto value = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v && *v ? v : "";
    };
    const std::string setting = value("KESP_ANSI_CODEPAGE");
    if (!setting.empty()) {
        // A number is the platform's code page number.
        if (setting.find_first_not_of("0123456789") == std::string::npos) return "CP" + setting;
        return setting;
    }
    return AnsiCodePageOfLocale(CategoryLocaleName("LC_CTYPE"));
}

void SetAnsiCodePage(const std::string& iconvName) {
    // Built before the lock is taken: an unknown name throws here and leaves the current tables in
    // use, and conversions need not wait for iconv.
    AnsiTables tables = BuildAnsiTables(iconvName);
    std::lock_guard lock(AnsiMutex());
    Ansi() = std::move(tables);
}

const std::string& AnsiCodePage() {
    return Ansi().Name;
}

std::string UnicodeToAnsi(std::u16string_view text) {
    std::lock_guard lock(AnsiMutex());
    const AnsiTables& tables = Ansi();
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, i);
        // The map's keys are single units, so a character above 0xFFFF cannot be found; its pair
        // was read as one code point and gives one "?".
        auto it = c < 0x10000 ? tables.Encode.find(static_cast<char16_t>(c)) : tables.Encode.end();
        out += it == tables.Encode.end() ? '?' : static_cast<char>(it->second);
    }
    return out;
}

UnicodeString AnsiToUnicode(std::string_view bytes) {
    std::lock_guard lock(AnsiMutex());
    const AnsiTables& tables = Ansi();
    UnicodeString out;
    out.reserve(bytes.size());
    // char may be signed, so without the cast bytes above 0x7F could index before the array.
    for (char b : bytes) out += tables.Decode[static_cast<unsigned char>(b)];
    return out;
}

// ---------------------------------------------------------------------------------------------

ShortString::ShortString(std::string_view bytes) : FBytes(bytes.substr(0, MaxLength)) {}

// Encodes first and cuts to MaxLength afterwards, so the limit counts ANSI bytes; with one byte a
// character, the cut splits none.
ShortString ShortString::FromUnicode(std::u16string_view text) {
    return ShortString(UnicodeToAnsi(text));
}

UnicodeString ShortString::ToUnicode() const {
    return AnsiToUnicode(FBytes);
}

// FWhat is made from the member, not the moved-from parameter, which requires FMessage to be
// declared before FWhat.
Exception::Exception(UnicodeString message) : FMessage(std::move(message)), FWhat(ToUtf8(FMessage)) {}

// FWhat keeps the given bytes as they are, even where FMessage receives replacement characters.
Exception::Exception(std::string_view utf8Message) : FMessage(FromUtf8(utf8Message)), FWhat(utf8Message) {}

// ---------------------------------------------------------------------------------------------
// The pseudo-random generator

uint32_t RandSeed = 0;

namespace {
uint32_t NextRandSeed() {
    // Relies on unsigned arithmetic wrapping at 32 bits; from seed 0 the next values are 1 and
    // 134775814.
    RandSeed = RandSeed * 134775813u + 1u;
    return RandSeed;
}
} // namespace

int32_t Random(int32_t range) {
    // The seed advances even when the range is not positive, so such a call still uses up one step
    // of the sequence.
    const uint64_t seed = NextRandSeed();
    if (range <= 0) return 0;
    // Scales the seed to 0..range-1 by taking the high half of a 64-bit product: seed 0x80000000
    // with range 10 gives 5.
    return static_cast<int32_t>((seed * static_cast<uint64_t>(range)) >> 32);
}

double Random() {
    // The largest seed is one less than the divisor, so the result is at least 0 and below 1.
    return static_cast<double>(NextRandSeed()) / 4294967296.0;
}

void Randomize() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    // Folds the high half of the clock count into the low half before cutting to 32 bits.
    RandSeed = static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

} // namespace rtl
