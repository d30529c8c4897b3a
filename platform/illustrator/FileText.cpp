/*
 * Turns doubles into short decimal text and back, recognises UTF-8 and hexadecimal digits, and
 * moves whole files between disk and memory. NumberText wraps AppendNumber, and DecodeUtf8OrAnsi
 * picks its decoder by what IsValidUtf8 finds. The functions share no state; ParseNumber reports
 * failure by its result, while ReadFileBytes throws on a file over its limit.
 */
#include "illustrator/FileText.h"

#include "illustrator/Document.h"
#include "rtl/Classes.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace illustrator {

void AppendNumber(std::string& out, double value) {
    // Less than half of the last decimal place becomes a plain 0, and so do infinities and NaN.
    if (!std::isfinite(value) || std::fabs(value) < 0.00005) {
        out += '0';
        return;
    }
    // Fixed notation spells out every integer digit: the largest double has 309 of them.
    char buffer[320];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    if (result.ec != std::errc()) {
        out += '0';
        return;
    }
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // Four decimals are printed first, so 12.5 arrives as "12.5000" and 3 as "3.0000"; the zeros
    // go, then a bare dot. The dot stops the loop, so 100 keeps its zeros.
    if (text.find('.') != std::string_view::npos) {
        while (text.back() == '0') text.remove_suffix(1);
        if (text.back() == '.') text.remove_suffix(1);
    }
    if (text == "-0") text = "0";
    out += text;
}

std::string NumberText(double value) {
    std::string s;
    AppendNumber(s, value);
    return s;
}

bool ParseNumber(std::string_view text, double& value) {
    if (text.empty()) return false;
    std::size_t start = text[0] == '+' ? 1 : 0; // from_chars takes no plus sign
    if (start == text.size()) return false;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    // from_chars would accept "inf" and "nan"; "-inf" gets past this test and is stopped by the
    // isfinite check below.
    if (*first == '+' || *first == 'i' || *first == 'I' || *first == 'n' || *first == 'N') return false;
    double v = 0;
    auto result = std::from_chars(first, last, v, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(v)) return false;
    value = v;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const uint8_t c = static_cast<uint8_t>(s[i]);
        const std::size_t extra = c < 0x80             ? 0
                                  : (c & 0xE0) == 0xC0 ? 1
                                  : (c & 0xF0) == 0xE0 ? 2
                                  : (c & 0xF8) == 0xF0 ? 3
                                                       : 4;
        // A stray continuation byte was given 4 above. A sequence cut off by the end of the text
        // fails here, before its missing bytes are read.
        if (extra == 4 || s.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

rtl::UnicodeString DecodeUtf8OrAnsi(std::string_view bytes) {
    return IsValidUtf8(bytes) ? rtl::FromUtf8(bytes) : rtl::AnsiToUnicode(bytes);
}

std::string ReadFileBytes(const rtl::UnicodeString& path, std::size_t limit) {
    rtl::TFileStream file(path, rtl::fmOpenRead);
    int64_t size = file.Size();
    if (size < 0 || static_cast<uint64_t>(size) > limit)
        throw EFileFormatError(u"The file is too large: " + path);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t n = file.Read(bytes.data() + done, bytes.size() - done);
        // A read may bring fewer bytes than asked for; a zero ends the loop, and the resize below
        // drops the part never filled.
        if (n == 0) break;
        done += n;
    }
    bytes.resize(done);
    return bytes;
}

void WriteFileBytes(const rtl::UnicodeString& path, std::string_view bytes) {
    rtl::SaveBytesToFile(path, bytes.data(), bytes.size());
}

} // namespace illustrator
