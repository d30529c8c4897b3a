// Field-by-field reading of the catalog's little-endian binary files (the user catalog files and
// the series exchange file). A field that runs past the end of the file fails the read, so a
// damaged count or length never makes anything larger than the file.
#pragma once

#include "catalog/GL2LibClass.h"
#include "rtl/Classes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

class TCatalogReader {
public:
    // False when the file cannot be read at all.
    bool Open(const rtl::UnicodeString& path) {
        try {
            rtl::TMemoryStream stream;
            stream.LoadFromFile(path);
            FData = std::move(stream.Data());
            FPos = 0;
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    std::size_t Size() const { return FData.size(); }

    bool Byte(uint8_t& value) {
        if (Remaining() < 1) return false;
        value = FData[FPos++];
        return true;
    }
    bool Bool(bool& value) {
        uint8_t b;
        if (!Byte(b)) return false;
        value = b == 1;
        return true;
    }
    bool Int(int32_t& value) {
        if (Remaining() < 4) return false;
        const uint32_t v = static_cast<uint32_t>(FData[FPos]) | static_cast<uint32_t>(FData[FPos + 1]) << 8 |
                           static_cast<uint32_t>(FData[FPos + 2]) << 16 |
                           static_cast<uint32_t>(FData[FPos + 3]) << 24;
        FPos += 4;
        value = static_cast<int32_t>(v);
        return true;
    }
    bool Double(double& value) {
        if (Remaining() < 8) return false;
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = v << 8 | FData[FPos + static_cast<std::size_t>(i)];
        FPos += 8;
        std::memcpy(&value, &v, sizeof value);
        return true;
    }
    // The next n bytes as they stand; they stay valid as long as the reader.
    bool Bytes(std::size_t n, std::string_view& value) {
        if (n > Remaining()) return false;
        value = std::string_view(reinterpret_cast<const char*>(FData.data() + FPos), n);
        FPos += n;
        return true;
    }
    // A length, then that many bytes. A negative length is damage.
    bool Length(std::string_view& value) {
        int32_t n;
        return Int(n) && n >= 0 && Bytes(static_cast<std::size_t>(n), value);
    }
    // A text of the user catalog files: a length, then the ANSI bytes, of which the first 255 are
    // kept.
    bool Text(rtl::ShortString& value) {
        std::string_view bytes;
        if (!Length(bytes)) return false;
        value = rtl::ShortString(bytes.substr(0, std::min(bytes.size(), rtl::ShortString::MaxLength)));
        return true;
    }
    // An ID that is negative (it gets no order entry) or within the range of live IDs.
    bool ID(int32_t& value) { return Int(value) && value <= GL2MaxCatalogID; }
    // The start of Series.cat, Sizes.cat and Colors.cat: the version, which nothing compares, and
    // the stored MaxID. A MaxID that no catalog reaches means the file is not one.
    bool Header(int32_t& maxID) {
        uint8_t version;
        return Byte(version) && Int(maxID) && maxID <= GL2MaxCatalogID;
    }

private:
    std::size_t Remaining() const { return FData.size() - FPos; }

    std::vector<uint8_t> FData;
    std::size_t FPos = 0;
};
