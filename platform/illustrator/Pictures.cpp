/*
 * Recognises pictures by their first bytes, reads their pixel size from the header, and converts
 * their bytes to and from data URIs. PictureSize relies on the length checks inside the IsBmp and
 * IsPng tests before it reads at fixed offsets, and walks a JPEG segment by segment. Reading a URI
 * undoes percent escapes first and base64 second. SetPictureSource uses that to decide whether an
 * item embeds its picture or links a file.
 */
#include "illustrator/Pictures.h"

#include "illustrator/FileText.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace illustrator {

namespace {

// The caller must make sure that four bytes exist from `at` on. The cast to uint8_t keeps bytes
// above 0x7F from being sign-extended into the higher bits.
uint32_t BigEndian32(std::string_view b, std::size_t at) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}

// The 26 bytes reach to the end of the height field at offset 22, which PictureSize reads without
// another check.
bool IsBmp(std::string_view b) {
    return b.size() >= 26 && b.substr(0, 2) == "BM";
}
// The 24 bytes cover the signature and the first chunk up to its width at 16 and height at 20.
bool IsPng(std::string_view b) {
    return b.size() >= 24 && b.substr(0, 8) == "\x89PNG\r\n\x1A\n";
}
bool IsJpeg(std::string_view b) {
    return b.size() >= 4 && b.substr(0, 2) == "\xFF\xD8";
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool PercentDecode(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // Two digits must follow the percent sign, so a text ending in "%4" is malformed.
        if (i + 2 >= in.size()) return false;
        const int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Base64 with the blanks a drawing file may put between its lines; padding optional.
bool Base64Decode(std::string_view in, std::string& out) {
    // Built once: the 6-bit value of each base64 character, and -1 for the other bytes.
    static const std::array<int8_t, 256> values = [] {
        std::array<int8_t, 256> v{};
        v.fill(-1);
        for (int i = 0; i < 64; ++i) v[static_cast<uint8_t>(kBase64[i])] = static_cast<int8_t>(i);
        return v;
    }();
    out.clear();
    out.reserve(in.size() / 4 * 3);
    uint32_t bits = 0;
    int count = 0, padding = 0;
    for (char c : in) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int v = values[static_cast<uint8_t>(c)];
        // Data after a padding sign is refused, as is a character outside the alphabet.
        if (v < 0 || padding > 0) return false;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        // Four characters hold 24 bits, which is three bytes: "TWFu" gives "Man".
        if (++count == 4) {
            out += static_cast<char>(bits >> 16);
            out += static_cast<char>(bits >> 8);
            out += static_cast<char>(bits);
            bits = 0;
            count = 0;
        }
    }
    // One character left over holds 6 bits, too few for a byte. Two hold 12 bits with 4 spare,
    // three hold 18 with 2 spare; the shifts below drop the spare ones, so "TWE=" gives "Ma".
    if (count == 1 || padding > 2) return false;
    if (count == 2) out += static_cast<char>(bits >> 4);
    if (count == 3) {
        out += static_cast<char>(bits >> 10);
        out += static_cast<char>(bits >> 2);
    }
    return true;
}

// The prefix must be given in lower case, since just the text's characters are folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

} // namespace

std::string PictureMediaType(std::string_view bytes) {
    if (IsBmp(bytes)) return "image/bmp";
    if (IsPng(bytes)) return "image/png";
    if (IsJpeg(bytes)) return "image/jpeg";
    return {};
}

bool PictureSize(std::string_view b, uint32_t& width, uint32_t& height) {
    if (IsBmp(b)) {
        auto le = [&](std::size_t at) {
            uint32_t v = 0;
            for (std::size_t i = 0; i < 4; ++i)
                v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])) << (8 * i);
            return v;
        };
        width = le(18);
        // A BMP stored top-down has a negative height. INT32_MIN has no positive counterpart, so
        // it becomes 0 and the size is refused.
        int32_t h = static_cast<int32_t>(le(22));
        height = h == INT32_MIN ? 0u : static_cast<uint32_t>(h < 0 ? -h : h);
        return width > 0 && height > 0;
    }
    if (IsPng(b)) {
        width = BigEndian32(b, 16);
        height = BigEndian32(b, 20);
        return width > 0 && height > 0;
    }
    if (IsJpeg(b)) {
        // Starts behind the two-byte start marker. Each segment is 0xFF, a marker and a length
        // that counts its own two bytes; the loop bound keeps the reads up to i + 8 inside the
        // data.
        std::size_t i = 2;
        while (i + 9 < b.size()) {
            if (static_cast<uint8_t>(b[i]) != 0xFF) return false;
            uint8_t marker = static_cast<uint8_t>(b[i + 1]);
            std::size_t length = (static_cast<uint8_t>(b[i + 2]) << 8) | static_cast<uint8_t>(b[i + 3]);
            // The markers 0xC0 to 0xCF open a frame, except 0xC4, 0xC8 and 0xCC, which mean other
            // things. The frame gives the height before the width.
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                height = (static_cast<uint8_t>(b[i + 5]) << 8) | static_cast<uint8_t>(b[i + 6]);
                width = (static_cast<uint8_t>(b[i + 7]) << 8) | static_cast<uint8_t>(b[i + 8]);
                return width > 0 && height > 0;
            }
            if (length < 2) return false;
            i += 2 + length;
        }
    }
    return false;
}

std::string PictureDataUri(const TEmbeddedPicture& picture) {
    const std::string_view in = picture.Bytes;
    // Only a plain type goes into the text: it is written into attributes as it stands.
    const bool plain = !picture.MediaType.empty() &&
                       std::all_of(picture.MediaType.begin(), picture.MediaType.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) ||
                                  std::string_view("!#$&^_.+-/").find(c) != std::string_view::npos;
                       });
    std::string out =
        "data:" + (plain ? picture.MediaType : std::string("application/octet-stream")) + ";base64,";
    out.reserve(out.size() + (in.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= in.size(); i += 3) {
        const uint32_t v = static_cast<uint32_t>(static_cast<uint8_t>(in[i])) << 16 |
                           static_cast<uint32_t>(static_cast<uint8_t>(in[i + 1])) << 8 |
                           static_cast<uint8_t>(in[i + 2]);
        for (int shift : {18, 12, 6, 0}) out += kBase64[(v >> shift) & 63];
    }
    // One byte left gives two characters and "==", two give three and "=": "M" becomes "TQ==".
    if (const std::size_t rest = in.size() - i; rest > 0) {
        uint32_t v = static_cast<uint32_t>(static_cast<uint8_t>(in[i])) << 16;
        if (rest == 2) v |= static_cast<uint32_t>(static_cast<uint8_t>(in[i + 1])) << 8;
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += rest == 2 ? kBase64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool ReadPictureDataUri(std::string_view uri, TEmbeddedPicture& picture) {
    while (!uri.empty() && std::isspace(static_cast<unsigned char>(uri.front()))) uri.remove_prefix(1);
    if (!StartsWithNoCase(uri, "data:")) return false;
    uri.remove_prefix(5);
    const std::size_t comma = uri.find(',');
    if (comma == std::string_view::npos) return false;
    std::string_view header = uri.substr(0, comma);
    bool base64 = false;
    if (header.size() >= 7 && StartsWithNoCase(header.substr(header.size() - 7), ";base64")) {
        base64 = true;
        header.remove_suffix(7);
    }
    std::string media(header.substr(0, header.find(';')));
    while (!media.empty() && std::isspace(static_cast<unsigned char>(media.back()))) media.pop_back();
    for (char& c : media) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string data, bytes;
    // Escapes are undone for base64 data as well, because its "+", "/" and "=" may be written as
    // "%2B" and the like.
    if (!PercentDecode(uri.substr(comma + 1), data)) return false;
    if (base64) {
        if (!Base64Decode(data, bytes)) return false;
    } else {
        bytes = std::move(data);
    }
    // The picture is written here, after the last check that can fail. Without a media type the
    // data URI default, text/plain, applies.
    picture.MediaType = media.empty() ? std::string("text/plain") : std::move(media);
    picture.Bytes = std::move(bytes);
    return true;
}

void SetPictureSource(TPageItem& item, std::string_view href) {
    TEmbeddedPicture picture;
    if (ReadPictureDataUri(href, picture)) {
        item.Picture = std::make_shared<const TEmbeddedPicture>(std::move(picture));
        item.File.clear();
    } else {
        item.File = DecodeUtf8OrAnsi(href);
    }
}

} // namespace illustrator
