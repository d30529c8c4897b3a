/*
 * Converts floats and integers to and from text and formats date values, with rounding, calendar
 * arithmetic and ASCII-only text helpers beside them. The user's locale is read into the global
 * FormatSettings, its strftime formats translated into the pattern letters FormatParts
 * understands, and overloads without a settings argument use that global. Floats are reduced to 15
 * significant digits for output and rebuilt as plain ASCII for parsing. Date values count days
 * from 1899-12-30 with the time of day as a fraction: EncodeDate and EncodeTime build them, Split
 * takes them apart.
 */
#include "rtl/SysUtils.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <string>

namespace rtl {

// ---------------------------------------------------------------------------------------------
// Locale settings

namespace {

// Widens byte by byte without decoding, so the text must be 7-bit, as digits and the English names
// below are.
UnicodeString Ascii(std::string_view text) {
    return UnicodeString(text.begin(), text.end());
}

// Text from the locale's own code set.
UnicodeString LocaleText(const char* text, locale_t locale) {
    const std::string_view codeset = nl_langinfo_l(CODESET, locale);
    // In other code sets only ASCII survives: each byte above it becomes '?', so a character of
    // two bytes gives two question marks.
    if (codeset == "UTF-8" || codeset == "utf8") return FromUtf8(text);
    UnicodeString out;
    for (const char* p = text; *p; ++p)
        out += static_cast<unsigned char>(*p) < 0x80 ? static_cast<char16_t>(*p) : u'?';
    return out;
}

// One category of the user's locale with its own code set (its LC_CTYPE from the same name), so
// that its texts can be decoded; "C" where the environment names a locale that is not installed.
locale_t OpenCategory(int mask, const char* category) {
    const std::string name = CategoryLocaleName(category);
    // No base locale is given, so categories outside the mask are those of "C". The caller owns
    // the result and must free it.
    if (locale_t locale = newlocale(mask | LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(nullptr)))
        return locale;
    return newlocale(mask | LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
}

// Begins with the defaults of TFormatSettings and overwrites only what the locale supplies, so a
// category that cannot be opened or a format that is empty leaves its default in place.
TFormatSettings LocaleFormatSettings() {
    TFormatSettings settings;
    if (locale_t numeric = OpenCategory(LC_NUMERIC_MASK, "LC_NUMERIC")) {
        const UnicodeString radix = LocaleText(nl_langinfo_l(RADIXCHAR, numeric), numeric);
        // The setting holds a single UTF-16 unit, so a separator of any other length is passed
        // over and the default stays.
        if (radix.size() == 1) settings.DecimalSeparator = radix[0];
        // The text returned by nl_langinfo_l belongs to the locale, so the locale is freed only
        // after the text has been converted.
        freelocale(numeric);
    }
    locale_t time = OpenCategory(LC_TIME_MASK, "LC_TIME");
    if (!time) return settings;
    // Copied at once, because a later nl_langinfo_l call may overwrite the string returned by this
    // one.
    const std::string timeAmPm = nl_langinfo_l(T_FMT_AMPM, time);
    auto toPattern = [&](const std::string& format) {
        // A locale's %r is its 12-hour time; expanded here, since the pattern has no such code.
        std::string expanded;
        for (std::size_t i = 0; i < format.size(); ++i) {
            if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'r') {
                expanded += timeAmPm.empty() ? "%I:%M:%S %p" : timeAmPm;
                ++i;
            } else {
                expanded += format[i];
            }
        }
        return FormatFromStrftime(LocaleText(expanded.c_str(), time));
    };
    const std::string date = nl_langinfo_l(D_FMT, time);
    const std::string longTime = nl_langinfo_l(T_FMT, time);
    if (!date.empty()) settings.ShortDateFormat = toPattern(date);
    if (!longTime.empty()) settings.LongTimeFormat = toPattern(longTime);
    freelocale(time);
    return settings;
}

} // namespace

// Filled during static initialisation, before main runs. FormatDateTime also uses it for the
// patterns that one pattern letter can pull in.
TFormatSettings FormatSettings = LocaleFormatSettings();

void GetLocaleFormatSettings() {
    // Replaces the whole object, so separators or patterns set by hand are lost.
    FormatSettings = LocaleFormatSettings();
}

// Text between codes gathers in literal and is written just before the next code, so neighbouring
// pieces share one pair of quotes. "%d. %B %Y" gives dd. MMMM yyyy, while in "%d de %B" the
// letters of " de " would be read as codes, so that piece is put in quotes.
UnicodeString FormatFromStrftime(std::u16string_view format) {
    UnicodeString out;
    UnicodeString literal;
    auto flushLiteral = [&] {
        bool quote = false;
        for (char16_t c : literal)
            if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'"' || c == u'\'') quote = true;
        if (!quote) {
            out += literal;
        } else if (literal.find(u'"') == UnicodeString::npos) {
            // Quoted so that letters are not read as codes.
            out += u'"' + literal + u'"';
        } else {
            // A pattern has no escape for a quote inside quotes, so each character is quoted by
            // itself, a double quote in apostrophes and the others in double quotes.
            for (char16_t c : literal) {
                const char16_t q = c == u'"' ? u'\'' : u'"';
                out += q;
                out += c;
                out += q;
            }
        }
        literal.clear();
    };
    auto code = [&](const char16_t* pattern) {
        flushLiteral();
        out += pattern;
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char16_t c = format[i];
        if (c != u'%' || i + 1 >= format.size()) {
            // A percent sign at the very end has no code after it and stays as text.
            literal += c;
            continue;
        }
        char16_t k = format[++i];
        bool unpadded = false;
        // Skips flags and the E and O modifiers. Only '-' and '_' have an effect, and both choose
        // the form without a leading zero: "%-d" becomes "d". The bound keeps the scan inside the
        // format when it ends in a flag.
        while ((k == u'-' || k == u'_' || k == u'0' || k == u'^' || k == u'#' || k == u'E' || k == u'O') &&
               i + 1 < format.size()) {
            if (k == u'-' || k == u'_') unpadded = true;
            k = format[++i];
        }
        switch (k) {
        case u'd':
            code(unpadded ? u"d" : u"dd");
            break;
        case u'e':
            code(u"d");
            break;
        case u'm':
            code(unpadded ? u"M" : u"MM");
            break;
        case u'Y':
            code(u"yyyy");
            break;
        case u'y':
            code(u"yy");
            break;
        case u'H':
            code(unpadded ? u"H" : u"HH");
            break;
        case u'k':
            code(u"H");
            break;
        case u'I':
            code(unpadded ? u"h" : u"hh");
            break;
        case u'l':
            code(u"h");
            break;
        case u'M':
            // FormatParts ignores the case of pattern letters: it takes m as minutes when an hour
            // came before it and as the month otherwise.
            code(unpadded ? u"m" : u"mm");
            break;
        case u'S':
            code(unpadded ? u"s" : u"ss");
            break;
        case u'p':
            code(u"AM/PM");
            break;
        case u'P':
            code(u"am/pm");
            break;
        case u'a':
            code(u"ddd");
            break;
        case u'A':
            code(u"dddd");
            break;
        case u'b':
        case u'h':
            code(u"MMM");
            break;
        case u'B':
            code(u"MMMM");
            break;
        case u'T':
            code(u"HH:mm:ss");
            break;
        case u'R':
            code(u"HH:mm");
            break;
        case u'D':
            code(u"MM/dd/yy");
            break;
        case u'F':
            code(u"yyyy-MM-dd");
            break;
        case u'n':
        case u't':
            literal += u' ';
            break;
        case u'%':
            literal += u'%';
            break;
        default:
            break; // codes with no counterpart (week numbers, time zones) are left out
        }
    }
    // Text after the last code has no later code to write it out.
    flushLiteral();
    return out;
}

// ---------------------------------------------------------------------------------------------
// Floats

namespace {

struct Decimal {
    bool Negative = false;
    std::string Digits; // significant digits, no trailing zeros, at least one
    int Exponent = 0;   // value = D.DDD * 10^Exponent
};

// The value rounded to 15 significant digits. std::to_chars, unlike the C library's printf, does
// not follow the process's C locale (which Qt sets from the environment): the digits never come
// with the locale's decimal comma.
Decimal ToDecimal15(double value) {
    // Fourteen places after the point make 15 digits: 1234.5 is written as "1.23450000000000e+03"
    // and becomes the digits "12345" with exponent 3. The value must be finite; callers deal with
    // the others first.
    char buffer[40];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::scientific, 14);
    *written.ptr = 0;
    Decimal d;
    const char* p = buffer;
    if (*p == '-') {
        d.Negative = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') d.Digits += *p;
    if (*p == 'e') d.Exponent = std::atoi(p + 1);
    while (d.Digits.size() > 1 && d.Digits.back() == '0') d.Digits.pop_back();
    return d;
}

UnicodeString NonFinite(double value) {
    if (std::isnan(value)) return u"NAN";
    return value < 0 ? u"-INF" : u"INF";
}

} // namespace

UnicodeString FloatToStr(double value) {
    return FloatToStr(value, FormatSettings);
}

UnicodeString FloatToStr(double value, const TFormatSettings& settings) {
    if (!std::isfinite(value)) return NonFinite(value);
    // Negative zero compares equal to zero, so it is written without a sign too.
    if (value == 0) return u"0";
    const Decimal d = ToDecimal15(value);
    std::string text = d.Negative ? "-" : "";
    const int count = static_cast<int>(d.Digits.size());
    UnicodeString sep(1, settings.DecimalSeparator);
    UnicodeString out;
    // Scientific form, with no plus sign or padding in the exponent: 0.00001234 gives "1.234E-5"
    // and 1e15 gives "1E15". Since the exponent is taken after rounding, 999999999999999.9 also
    // comes out as "1E15".
    if (d.Exponent < -4 || d.Exponent >= 15) {
        // Below 0.0001 or from 1e15 on, after rounding to the digits shown.
        text += d.Digits[0];
        out = Ascii(text);
        if (count > 1) out += sep + Ascii(d.Digits.substr(1));
        return out + u"E" + Ascii(std::to_string(d.Exponent));
    }
    if (d.Exponent >= 0) {
        const int integerDigits = d.Exponent + 1;
        // No digits are left for a fraction: 1500 has the digits "15" and four integer places, so
        // two zeros are added. With 12.5 the digits "125" are split after the second instead.
        if (count <= integerDigits) {
            text += d.Digits + std::string(static_cast<std::size_t>(integerDigits - count), '0');
            return Ascii(text);
        }
        text += d.Digits.substr(0, static_cast<std::size_t>(integerDigits));
        return Ascii(text) + sep + Ascii(d.Digits.substr(static_cast<std::size_t>(integerDigits)));
    }
    // 0.00123 has exponent -3, so two zeros stand between the separator and "123".
    text += "0";
    return Ascii(text) + sep + Ascii(std::string(static_cast<std::size_t>(-d.Exponent - 1), '0') + d.Digits);
}

UnicodeString FloatToStrFixed(double value, int digits) {
    return FloatToStrFixed(value, digits, FormatSettings);
}

UnicodeString FloatToStrFixed(double value, int digits, const TFormatSettings& settings) {
    if (!std::isfinite(value)) return NonFinite(value);
    if (digits < 0) digits = 0;
    const auto decimals = static_cast<std::size_t>(digits);
    std::string text;
    const Decimal d = ToDecimal15(value);
    // Compares the significant digits asked for with the 15 available. 123456.789 with 12 places
    // needs 6 + 12 = 18 and is built from the rounded digits as "123456.789000000000"; with 2
    // places it needs 8 and is left to to_chars.
    if (value != 0 && d.Exponent + 1 + digits > 15) {
        // More places than 15 significant digits fill: the places past the 15th are zeros.
        text = d.Negative ? "-" : "";
        std::string integer;
        std::string fraction;
        if (d.Exponent >= 0) {
            const auto integerDigits = static_cast<std::size_t>(d.Exponent + 1);
            integer = d.Digits.substr(0, std::min(integerDigits, d.Digits.size()));
            integer.resize(integerDigits, '0');
            if (d.Digits.size() > integerDigits) fraction = d.Digits.substr(integerDigits);
        } else {
            integer = "0";
            fraction = std::string(static_cast<std::size_t>(-d.Exponent - 1), '0') + d.Digits;
        }
        // This only pads and cuts nothing: the condition above means that more places are asked
        // for than there are digits left to fill them.
        fraction.resize(decimals, '0');
        text += integer;
        if (decimals) text += "." + fraction;
    } else {
        // At most 15 digits before the point here, so the buffer holds the digits asked for.
        text.resize(24 + decimals);
        // Converts the double itself, not the 15 digits from above, so the value is rounded only
        // once.
        const auto written =
            std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, digits);
        text.resize(static_cast<std::size_t>(written.ptr - text.data()));
        // A negative value that rounds to zero loses its sign: -0.001 with two places gives
        // "0.00".
        if (text.find_first_of("123456789") == std::string::npos && text[0] == '-') text.erase(0, 1);
    }
    UnicodeString out = Ascii(text);
    for (char16_t& c : out)
        if (c == u'.') c = settings.DecimalSeparator;
    return out;
}

double StrToFloat(const UnicodeString& text) {
    return StrToFloat(text, FormatSettings);
}

double StrToFloat(const UnicodeString& text, const TFormatSettings& settings) {
    double value = 0;
    if (!TryStrToFloat(text, value, settings))
        throw EConvertError(u"'" + text + u"' is not a valid floating point value");
    return value;
}

bool TryStrToFloat(const UnicodeString& text, double& value) {
    return TryStrToFloat(text, value, FormatSettings);
}

// Checks the form by hand and rebuilds the number with a plain point, so strtod_l never meets the
// words or hexadecimal forms it would accept. Group separators are refused, and under a decimal
// comma "1,5" parses while "1.5" does not. Blanks around the number are allowed. On failure value
// is left as it was, which callers that preset a default can rely on.
bool TryStrToFloat(const UnicodeString& text, double& value, const TFormatSettings& settings) {
    const UnicodeString s = Trim(text);
    std::string ascii;
    std::size_t i = 0;
    auto isDigit = [&](std::size_t k) { return k < s.size() && s[k] >= u'0' && s[k] <= u'9'; };
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ascii += static_cast<char>(s[i++]);
    int mantissaDigits = 0;
    for (; isDigit(i); ++i, ++mantissaDigits) ascii += static_cast<char>(s[i]);
    if (i < s.size() && s[i] == settings.DecimalSeparator) {
        ascii += '.';
        for (++i; isDigit(i); ++i, ++mantissaDigits) ascii += static_cast<char>(s[i]);
    }
    // Digits on one side of the separator are enough, so "5." and ".5" pass under a decimal point,
    // but a lone separator or sign does not.
    if (mantissaDigits == 0) return false;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ascii += static_cast<char>(s[i++]);
        // strtod would read "1e" as 1 and stop before the letter, so an exponent without digits
        // has to be refused here.
        if (!isDigit(i)) return false;
        for (; isDigit(i); ++i) ascii += static_cast<char>(s[i]);
    }
    if (i != s.size()) return false;
    // Created once and kept for the life of the process. The rebuilt text has a point, which
    // strtod_l must accept whatever locale the process has set.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    errno = 0;
    const double parsed = strtod_l(ascii.c_str(), nullptr, cLocale);
    // Overflow fails, but a number too small for a double also sets ERANGE and is accepted as the
    // tiny value or zero returned. strtod does not clear errno, hence the reset before the call.
    if (errno == ERANGE && std::isinf(parsed)) return false;
    value = parsed;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Integers

UnicodeString IntToStr(int64_t value) {
    return Ascii(std::to_string(value));
}

// The digits argument is a minimum width: 255 with 4 gives "00FF", and a longer number is not cut.
// The loop body runs at least once, so zero gives "0".
UnicodeString IntToHex(uint64_t value, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), hex[value & 0xF]);
        value >>= 4;
    } while (value);
    if (digits > static_cast<int>(text.size()))
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return Ascii(text);
}

UnicodeString IntToHex(int64_t value, int digits) {
    return IntToHex(static_cast<uint64_t>(value), digits);
}
UnicodeString IntToHex(uint32_t value, int digits) {
    return IntToHex(static_cast<uint64_t>(value), digits);
}
UnicodeString IntToHex(int32_t value, int digits) {
    // Goes through uint32_t so that -1 gives "FFFFFFFF"; widened directly, it would be
    // sign-extended to sixteen digits.
    return IntToHex(static_cast<uint64_t>(static_cast<uint32_t>(value)), digits);
}

namespace {

// Decimal within [minimum, maximum]; hexadecimal up to hexMaximum, taken as the bit pattern
// of the signed type (so "$FFFFFFFF" is -1 in 32 bits, as the platform's conversion reads it).
bool ParseInteger(const UnicodeString& text, int64_t minimum, int64_t maximum, uint64_t hexMaximum,
                  int64_t& value) {
    // Blanks before the number are skipped, but a blank after it makes the text invalid. The
    // result is stored only on success.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    bool hex = false;
    if (i < text.size() && text[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Refuses empty text, a lone sign and a prefix with no digits after it.
    if (i >= text.size()) return false;
    // The largest magnitude allowed. Negative decimals reach one further than positive ones:
    // 2147483648 against 2147483647 in 32 bits. The detour through minimum + 1 is needed because
    // negating INT64_MIN overflows.
    const uint64_t limit =
        hex ? hexMaximum
            : (negative ? static_cast<uint64_t>(-(minimum + 1)) + 1 : static_cast<uint64_t>(maximum));
    const unsigned base = hex ? 16 : 10;
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        unsigned digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        // Tests before multiplying, so magnitude cannot wrap. With the limit 2147483647 and
        // magnitude 214748364, a next digit 7 passes, since 2147483640 / 10 = 214748364, while 8
        // gives 214748363 and is refused.
        if (magnitude > (limit - digit) / base) return false;
        magnitude = magnitude * base + digit;
    }
    if (hex) {
        // The bit pattern in the width of the target, negated as the platform does.
        const uint64_t width = hexMaximum;
        // The mask cuts the negated value to the target's width: "-$1" in 32 bits becomes
        // 0xFFFFFFFF, which is then read as -1.
        uint64_t bits = negative ? (0 - magnitude) & width : magnitude;
        if (width == 0xFFFFFFFFu)
            value = static_cast<int32_t>(static_cast<uint32_t>(bits));
        else
            value = static_cast<int64_t>(bits);
        return true;
    }
    // Negated while still unsigned, because the magnitude of the most negative value has no
    // positive signed counterpart.
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

} // namespace

bool TryStrToInt(const UnicodeString& text, int32_t& value) {
    int64_t v = 0;
    if (!ParseInteger(text, INT32_MIN, INT32_MAX, 0xFFFFFFFFu, v)) return false;
    value = static_cast<int32_t>(v);
    return true;
}

int32_t StrToInt(const UnicodeString& text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value)) throw EConvertError(u"'" + text + u"' is not a valid integer value");
    return value;
}

int32_t StrToIntDef(const UnicodeString& text, int32_t def) {
    int32_t value = 0;
    return TryStrToInt(text, value) ? value : def;
}

bool TryStrToInt64(const UnicodeString& text, int64_t& value) {
    return ParseInteger(text, INT64_MIN, INT64_MAX, UINT64_MAX, value);
}

int64_t StrToInt64(const UnicodeString& text) {
    int64_t value = 0;
    if (!TryStrToInt64(text, value)) throw EConvertError(u"'" + text + u"' is not a valid integer value");
    return value;
}

// ---------------------------------------------------------------------------------------------
// Rounding

namespace {

[[noreturn]] void RangeError(double value) {
    throw ERangeError(u"Range check error: " + FloatToStr(value) + u" does not fit in the integer type");
}

// The first argument is the number already rounded and is what gets tested; the second is the
// caller's original and serves only the message.
int64_t CheckedInt64(double whole, double value) {
    // Compared as doubles: 2^63 is exact, and NaN fails both tests.
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) RangeError(value);
    return static_cast<int64_t>(whole);
}

} // namespace

int64_t Round(double value) {
    // Follows the current rounding mode, by default to the nearest integer with ties going to the
    // even one: 2.5 gives 2 and 3.5 gives 4.
    return CheckedInt64(std::nearbyint(value), value);
}

int64_t Trunc(double value) {
    return CheckedInt64(std::trunc(value), value);
}

int32_t Trunc32(double value) {
    const double whole = std::trunc(value);
    // The fraction is cut before the test, so 2147483647.9 still fits. Both limits are exact as
    // doubles, and the negated form also refuses NaN.
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) RangeError(value);
    return static_cast<int32_t>(whole);
}

// ---------------------------------------------------------------------------------------------
// Dates

namespace {

constexpr int64_t MsPerDay = 86400000;
constexpr int64_t UnixDateDelta = 25569; // days from 1899-12-30 to 1970-01-01

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years run from March here, so January and February count to the year before and the leap day
    // falls at the end. 1970-01-01 becomes year 1969 with era 4, yoe 369, doy 306 and doe 135080;
    // 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Integer division truncates toward zero, so negative years are shifted first to round down.
    // That keeps yoe between 0 and 399, as its unsigned type requires.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // The month term gives the days before each month counted from March: 0 for March, 31 for
    // April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    // Runs the steps of DaysFromCivil backwards. Day 0 becomes 719468, which gives era 4, doe
    // 135080, yoe 369 and doy 306, then mp 10, and so 1970-01-01.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The leap days are taken out before dividing by 365, so that the last day of a leap year is
    // not counted into the next: doe 1460 gives (1460 - 1) / 365 = 3, not 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Needs m from the line above: January and February belong to the calendar year after the
    // March-based one.
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

bool IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be from 1 to 12, as it indexes the table; EncodeDate tests it before calling.
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

// The parts of a date and time value. The fraction is the time of day whatever the sign of
// the value, as the platform keeps dates before 1899-12-30.
struct TDateTimeParts {
    int Year, Month, Day, Hour, Minute, Second, MilliSecond, DayOfWeek; // DayOfWeek: 0 is Sunday
};

TDateTimeParts Split(TDateTime value) {
    // NaN, infinities and far-off values are refused before the casts below, which are undefined
    // for a double that does not fit in the integer type.
    if (!std::isfinite(value) || std::fabs(value) > 2958466.0)
        throw EConvertError(u"Invalid date and time value " + FloatToStr(value));
    int64_t day;
    int64_t ms;
    if (value >= 0) {
        // Rounds to milliseconds before separating day and time, so that a carry reaches the day:
        // 1.9999999999 gives day 2 at midnight and not an hour of 24 on day 1.
        const auto total = static_cast<int64_t>(std::llround(value * MsPerDay));
        day = total / MsPerDay;
        ms = total % MsPerDay;
    } else {
        // Truncating toward zero leaves the size of the fraction as the time: -1.25 is day -1 at
        // 06:00, that is 1899-12-29. Hence -0.25 and 0.25 name the same moment.
        day = static_cast<int64_t>(std::trunc(value));
        // Rounding up to a full day would give an hour of 24, so the time stops at the last
        // millisecond of the day.
        ms = std::min<int64_t>(std::llround((day - value) * MsPerDay), MsPerDay - 1);
    }
    TDateTimeParts p{};
    CivilFromDays(day - UnixDateDelta, p.Year, p.Month, p.Day);
    p.Hour = static_cast<int>(ms / 3600000);
    p.Minute = static_cast<int>(ms / 60000 % 60);
    p.Second = static_cast<int>(ms / 1000 % 60);
    p.MilliSecond = static_cast<int>(ms % 1000);
    // The remainder is negative for early days, so 7 is added and the remainder taken again. Day 0
    // gives (-1 + 7) % 7 = 6, a Saturday.
    p.DayOfWeek = static_cast<int>(((day - 1) % 7 + 7) % 7);
    return p;
}

// Day and month names are fixed English and do not follow the locale. Days are indexed with Sunday
// as 0, months with Month - 1.
const char* const ShortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const LongDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};
const char* const ShortMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const LongMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};

// The width is a minimum: a value with more digits is written in full.
UnicodeString Number(int value, int width) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return Ascii(text);
}

char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// Only the text is folded to lower case, so the word must be given in lower case or it never
// matches.
bool StartsWithText(const UnicodeString& text, std::size_t at, std::u16string_view word) {
    if (at + word.size() > text.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (Lower(text[at + k]) != word[k]) return false;
    return true;
}

// Whether the pattern (outside quotes) holds a 12-hour marker.
bool HasAmPm(const UnicodeString& pattern) {
    // Holds the quote character that is open, or 0. The other kind of quote is plain text inside
    // it, and an unclosed quote hides the rest of the pattern, just as in FormatParts.
    char16_t quote = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (StartsWithText(pattern, i, u"am/pm") || StartsWithText(pattern, i, u"a/p") ||
                   StartsWithText(pattern, i, u"ampm")) {
            return true;
        }
    }
    return false;
}

// Walks the pattern once and appends to out: quoted text first, then the 12-hour markers and c,
// then runs of one repeated letter whose length picks the form. Letters are compared without
// regard to case. The depth counts how many patterns are nested in one another.
void FormatParts(UnicodeString& out, const UnicodeString& pattern, const TDateTimeParts& p, int depth) {
    // Determined for the whole pattern beforehand, because the marker usually follows the hour it
    // affects. A nested pattern looks for its own marker.
    const bool twelveHour = HasAmPm(pattern);
    // Makes the next m or mm mean minutes. Separators, quoted text and the 12-hour marker leave it
    // set, while the other date and time fields clear it: "hh:mm" shows minutes, but "mm:ss" shows
    // the month, so n is the letter for minutes without an hour.
    bool afterHour = false;
    std::size_t i = 0;
    auto run = [&](char16_t letter) {
        std::size_t n = 0;
        while (i + n < pattern.size() && Lower(pattern[i + n]) == letter) ++n;
        return n;
    };
    while (i < pattern.size()) {
        const char16_t c = pattern[i];
        const char16_t l = Lower(c);
        if (c == u'"' || c == u'\'') {
            const std::size_t end = pattern.find(c, i + 1);
            // A quote that is never closed takes the rest of the pattern as text.
            const std::size_t stop = end == UnicodeString::npos ? pattern.size() : end;
            out += pattern.substr(i + 1, stop - i - 1);
            i = end == UnicodeString::npos ? stop : stop + 1;
            continue;
        }
        if (l == u'a') {
            if (StartsWithText(pattern, i, u"am/pm")) {
                const bool upper = pattern[i] == u'A';
                out += p.Hour < 12 ? (upper ? u"AM" : u"am") : (upper ? u"PM" : u"pm");
                i += 5;
            } else if (StartsWithText(pattern, i, u"a/p")) {
                const bool upper = pattern[i] == u'A';
                out += p.Hour < 12 ? (upper ? u"A" : u"a") : (upper ? u"P" : u"p");
                i += 3;
            } else if (StartsWithText(pattern, i, u"ampm")) {
                out += p.Hour < 12 ? u"AM" : u"PM";
                i += 4;
            } else {
                out += c;
                ++i;
            }
            continue;
        }
        // The formats in FormatSettings may themselves contain c, t or ddddd. Expanding them only
        // below depth 2 ends a recursion that would otherwise never stop; deeper down, c is
        // written as a plain letter.
        if (l == u'c' && depth < 2) {
            FormatParts(out, FormatSettings.ShortDateFormat, p, depth + 1);
            // A value at exactly midnight shows the date alone.
            if (p.Hour || p.Minute || p.Second || p.MilliSecond) {
                out += u' ';
                FormatParts(out, FormatSettings.LongTimeFormat, p, depth + 1);
            }
            ++i;
            continue;
        }
        const std::size_t n = run(l);
        switch (l) {
        case u'd':
            // Five or more letters stand for the whole short date, four for the full day name,
            // three for the short one, and one or two for the number padded to that width.
            if (n >= 5 && depth < 2)
                FormatParts(out, FormatSettings.ShortDateFormat, p, depth + 1);
            else if (n == 4)
                out += Ascii(LongDayNames[p.DayOfWeek]);
            else if (n == 3)
                out += Ascii(ShortDayNames[p.DayOfWeek]);
            else
                out += Number(p.Day, static_cast<int>(n));
            afterHour = false;
            break;
        case u'm':
            if (afterHour && n <= 2) {
                out += Number(p.Minute, static_cast<int>(n));
            } else if (n >= 4) {
                out += Ascii(LongMonthNames[p.Month - 1]);
            } else if (n == 3) {
                out += Ascii(ShortMonthNames[p.Month - 1]);
            } else {
                out += Number(p.Month, static_cast<int>(n));
            }
            afterHour = false;
            break;
        case u'y':
            // One or two letters give the last two digits of the year, three or more give at least
            // four digits.
            out += n <= 2 ? Number(p.Year % 100, 2) : Number(p.Year, 4);
            afterHour = false;
            break;
        case u'h': {
            int hour = p.Hour;
            if (twelveHour) {
                // On a 12-hour clock, hour 0 is shown as 12 and hour 13 as 1.
                hour %= 12;
                if (hour == 0) hour = 12;
            }
            out += Number(hour, n >= 2 ? 2 : 1);
            afterHour = true;
            break;
        }
        case u'n':
            out += Number(p.Minute, n >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case u's':
            out += Number(p.Second, n >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case u'z':
            out += Number(p.MilliSecond, n >= 3 ? 3 : 1);
            afterHour = false;
            break;
        case u't':
            if (depth < 2) FormatParts(out, FormatSettings.LongTimeFormat, p, depth + 1);
            afterHour = false;
            break;
        default:
            // Anything else is copied as it stands, such as the separators between the fields.
            out.append(n ? n : 1, c);
            break;
        }
        i += n ? n : 1;
    }
}

} // namespace

TDateTime EncodeDate(int year, int month, int day) {
    // The day is tested last, since DaysInMonth may be called only with a valid month.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        throw EConvertError(u"Invalid argument to date encode");
    return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                               UnixDateDelta);
}

TDateTime EncodeTime(int hour, int minute, int second, int milliSecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || milliSecond < 0 ||
        milliSecond > 999)
        throw EConvertError(u"Invalid argument to time encode");
    // The largest input gives 86399999 ms, so the result stays below 1; 06:00 gives 0.25. It may
    // be added to a date from 1899-12-30 on, but must be subtracted from an earlier one, whose
    // fraction counts away from zero: -1 + 0.25 would read as 18:00 on the day after.
    return static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + milliSecond) / MsPerDay;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    const TDateTimeParts p = Split(value);
    year = p.Year;
    month = p.Month;
    day = p.Day;
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& milliSecond) {
    const TDateTimeParts p = Split(value);
    hour = p.Hour;
    minute = p.Minute;
    second = p.Second;
    milliSecond = p.MilliSecond;
}

TDateTime Now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    const time_t seconds = ts.tv_sec;
    localtime_r(&seconds, &local);
    // The clock may report second 60 during a leap second, which EncodeTime refuses, so it is held
    // at 59. Nanoseconds are cut to whole milliseconds, which keeps them at 999 or below.
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                      static_cast<int>(ts.tv_nsec / 1000000));
}

UnicodeString DateToStr(TDateTime value) {
    return FormatDateTime(FormatSettings.ShortDateFormat, value);
}

UnicodeString TimeToStr(TDateTime value) {
    return FormatDateTime(FormatSettings.LongTimeFormat, value);
}

UnicodeString FormatDateTime(const UnicodeString& pattern, TDateTime value) {
    UnicodeString out;
    // Split rejects values that are not finite or out of range with EConvertError, so nothing is
    // formatted for them.
    FormatParts(out, pattern, Split(value), 0);
    return out;
}

TDateTime UnixToDateTime(int64_t secondsSinceEpoch, bool local) {
    // One day after the epoch, 86400 seconds, gives 1 + 25569 = 25570, which is 1970-01-02.
    if (!local) return static_cast<double>(secondsSinceEpoch) / 86400.0 + UnixDateDelta;
    std::tm parts{};
    const auto seconds = static_cast<time_t>(secondsSinceEpoch);
    // If the time cannot be broken down into local parts, the result falls back to UTC and no
    // error is raised.
    if (!localtime_r(&seconds, &parts))
        return static_cast<double>(secondsSinceEpoch) / 86400.0 + UnixDateDelta;
    const double day =
        static_cast<double>(DaysFromCivil(parts.tm_year + 1900LL, static_cast<unsigned>(parts.tm_mon + 1),
                                          static_cast<unsigned>(parts.tm_mday)) +
                            UnixDateDelta);
    // Built from the local calendar parts, so the offset and daylight saving time of that moment
    // are already included.
    return day + static_cast<double>((parts.tm_hour * 60 + parts.tm_min) * 60 + std::min(parts.tm_sec, 59)) /
                     86400.0;
}

// ---------------------------------------------------------------------------------------------
// Texts

UnicodeString UpperCase(const UnicodeString& text) {
    // Changes ASCII letters only; accented and other letters stay as they are, whatever the
    // locale.
    UnicodeString out = text;
    for (char16_t& c : out)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    return out;
}

UnicodeString LowerCase(const UnicodeString& text) {
    UnicodeString out = text;
    for (char16_t& c : out) c = Lower(c);
    return out;
}

bool SameText(const UnicodeString& a, const UnicodeString& b) {
    // Folding replaces one unit with one unit, so texts of different length can never match.
    // Letters outside ASCII must be identical.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

UnicodeString Trim(const UnicodeString& text) {
    // Everything up to and including the space character counts as blank, so tabs, line breaks and
    // other control characters go as well.
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] <= u' ') ++begin;
    while (end > begin && text[end - 1] <= u' ') --end;
    return text.substr(begin, end - begin);
}

UnicodeString StringReplaceAll(const UnicodeString& text, const UnicodeString& from,
                               const UnicodeString& to) {
    // An empty search text matches everywhere without moving start forward, so the loop below
    // would never end.
    if (from.empty()) return text;
    UnicodeString out;
    std::size_t start = 0;
    // Matches are taken from left to right without overlap, and inserted text is not searched
    // again: replacing "aa" with "b" in "aaa" gives "ba".
    for (std::size_t at; (at = text.find(from, start)) != UnicodeString::npos; start = at + from.size()) {
        out.append(text, start, at - start);
        out += to;
    }
    out.append(text, start);
    return out;
}

} // namespace rtl
