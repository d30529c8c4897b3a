// Number and text conversions with the user's locale settings, rounding and truncation, dates.
#pragma once

#include "rtl/System.h"

#include <cstdint>
#include <string_view>

namespace rtl {

struct TFormatSettings {
    char16_t DecimalSeparator = u'.';
    // The locale's short-date and long-time patterns in the platform's notation
    // ("dd.MM.yyyy", "HH:mm:ss", ...).
    UnicodeString ShortDateFormat = u"dd.MM.yyyy";
    UnicodeString LongTimeFormat = u"HH:mm:ss";
};

// Read from the user's locale when the runtime loads (LC_ALL / LC_NUMERIC / LC_TIME); tests set it.
extern TFormatSettings FormatSettings;
// Re-reads FormatSettings from the environment's locale.
void GetLocaleFormatSettings();
// A C library time format ("%d.%m.%Y", "%I:%M:%S %p") in the platform's notation ("dd.MM.yyyy",
// "hh:mm:ss AM/PM"); letters of the format's own text are quoted.
UnicodeString FormatFromStrftime(std::u16string_view format);

// Float to text in the general form: at most 15 significant digits, trailing zeros dropped,
// plain decimal, or mantissa "E" exponent for magnitudes below 0.0001 or of 1e15 and above
// ("1E-5", "1.5E15", "-2.5E-7").
UnicodeString FloatToStr(double value);
UnicodeString FloatToStr(double value, const TFormatSettings& settings);
// Fixed form with exactly `digits` decimals and at most 15 significant digits ("2.00", "0.02540").
UnicodeString FloatToStrFixed(double value, int digits);
UnicodeString FloatToStrFixed(double value, int digits, const TFormatSettings& settings);
// Text to float with the decimal separator of the settings, no thousands separator, blanks around
// the number allowed, an optional exponent. Raises EConvertError ("'%s' is not a valid floating point
// value").
double StrToFloat(const UnicodeString& text);
double StrToFloat(const UnicodeString& text, const TFormatSettings& settings);
bool TryStrToFloat(const UnicodeString& text, double& value);
bool TryStrToFloat(const UnicodeString& text, double& value, const TFormatSettings& settings);

UnicodeString IntToStr(int64_t value);
// Upper-case hexadecimal with at least `digits` digits ("00FF"). A negative value shows the bits
// of its own width: IntToHex(int32_t(-1), 4) is "FFFFFFFF".
UnicodeString IntToHex(uint64_t value, int digits);
UnicodeString IntToHex(int64_t value, int digits);
UnicodeString IntToHex(uint32_t value, int digits);
UnicodeString IntToHex(int32_t value, int digits);
// Decimal, or hexadecimal after "$", "0x" or "0X" (blanks and an optional sign first). Out of the
// 32-bit range, or not an integer: StrToInt raises EConvertError ("'%s' is not a valid integer
// value"). Hexadecimal takes the bits of the width, so "$FFFFFFFF" is -1, as the platform reads it.
int32_t StrToInt(const UnicodeString& text);
bool TryStrToInt(const UnicodeString& text, int32_t& value);
int32_t StrToIntDef(const UnicodeString& text, int32_t def);
int64_t StrToInt64(const UnicodeString& text);
bool TryStrToInt64(const UnicodeString& text, int64_t& value);

// Nearest integer, halves to the even neighbour; ERangeError when the result does not fit.
int64_t Round(double value);
// Toward zero; ERangeError (not undefined behaviour) when the value does not fit in 64 bits or is NaN.
int64_t Trunc(double value);
// Toward zero into 32 bits; ERangeError when it does not fit.
int32_t Trunc32(double value);

// Dates as days since 1899-12-30 with the time as the fraction, as the platform keeps them.
using TDateTime = double;
TDateTime Now();
// EConvertError for a date or time that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int milliSecond);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& milliSecond);
UnicodeString DateToStr(TDateTime value); // FormatSettings.ShortDateFormat
UnicodeString TimeToStr(TDateTime value); // FormatSettings.LongTimeFormat
// Codes, letters in either case: d dd (day), ddd dddd (day name), ddddd (short date), m mm (month,
// or minutes right after an hour code), mmm mmmm (month name), yy yyyy, h hh (hour; 12-hour when
// the pattern holds AM/PM, A/P or AMPM), n nn (minutes), s ss, z zzz, t (long time), c (short date
// and, when not midnight, long time); text in quotes is copied.
UnicodeString FormatDateTime(const UnicodeString& pattern, TDateTime value);
TDateTime UnixToDateTime(int64_t secondsSinceEpoch, bool local = true);

// Text helpers the system's code uses on UTF-16 texts.
UnicodeString UpperCase(const UnicodeString& text); // ASCII letters only, as the platform's UpperCase
UnicodeString LowerCase(const UnicodeString& text);
bool SameText(const UnicodeString& a, const UnicodeString& b); // ASCII case-insensitive
UnicodeString Trim(const UnicodeString& text);                 // blanks and control characters
// Replaces every occurrence of `from` (not empty) by `to`.
UnicodeString StringReplaceAll(const UnicodeString& text, const UnicodeString& from, const UnicodeString& to);

} // namespace rtl
