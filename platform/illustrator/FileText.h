// Numbers and texts as the file formats of the application write and read them: a dot for the
// decimal point whatever the user's locale, at most four decimals, nothing that is not finite.
#pragma once

#include "rtl/System.h"

#include <string>
#include <string_view>

namespace illustrator {

// Appends a number with at most four decimals, trailing zeros dropped ("12.5", "-0.0001", "3").
void AppendNumber(std::string& out, double value);
std::string NumberText(double value);
// A whole token as a finite decimal number (an optional sign, digits, a dot, an exponent).
bool ParseNumber(std::string_view text, double& value);
// The value of a hexadecimal digit; -1 for what is not one.
int HexDigit(char c);

// UTF-8 text, or the ANSI code page when the bytes are not valid UTF-8.
bool IsValidUtf8(std::string_view bytes);
rtl::UnicodeString DecodeUtf8OrAnsi(std::string_view bytes);

// Reads a whole file (a Windows path) through the runtime's streams; files above `limit` bytes are
// refused with EFileFormatError, as no drawing needs them.
std::string ReadFileBytes(const rtl::UnicodeString& path, std::size_t limit = 256u << 20);
// Replaces the file whole: a save that fails leaves the old file as it was.
void WriteFileBytes(const rtl::UnicodeString& path, std::string_view bytes);

} // namespace illustrator
