// Resource library file, format version 1. Little-endian, fields packed one after the other.
//
//   header, 32 bytes
//     0  8 bytes   signature "KESPRLIB"
//     8  uint32    format version, 1
//    12  uint32    number of string table entries S
//    16  uint32    number of named data entries D
//    20  uint32    size of the whole file in bytes
//    24  uint32    CRC-32 (the IEEE polynomial, as zlib computes it) of every byte after the header
//    28  uint32    0, reserved
//   string table: S entries, ids strictly ascending
//          uint32 id; uint32 n; n UTF-16 code units
//   named data: D entries, names unique without regard to case
//          uint16 n (1 to 255); n UTF-16 code units of the name; uint32 size; size bytes
//   nothing after the last entry
//
// The reader takes the whole file into memory and checks the signature, the version, the size,
// the checksum and every length against what is left before it reads anything, so a truncated or
// damaged file is refused with a message naming it and is never read past its end.
#include "win/ResourceLibrary.h"

#include "rtl/Classes.h"
#include "win/Native.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

// An array of eight characters with no closing zero, so sizeof gives exactly the 8 bytes that are
// written and compared.
constexpr char Signature[8] = {'K', 'E', 'S', 'P', 'R', 'L', 'I', 'B'};
constexpr uint32_t FormatVersion = 1;
// Eight signature bytes and six 32-bit fields: 8 + 6 * 4 = 32. Both the checksum and the first
// table entry start here.
constexpr std::size_t HeaderSize = 32;
constexpr std::size_t MaxNameLength = 255;

// Takes one byte per step: the low byte of the running value, mixed with the data byte, picks a
// table entry that replaces the bits shifted out. With size 0 the loop does not run and the two
// inversions cancel, so a library without entries is 32 bytes long and carries the checksum 0.
uint32_t Crc32(const uint8_t* data, std::size_t size) {
    // Built on the first call and kept for later ones; the language makes the initialisation of a
    // local static run once even when threads race for it.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // One round per bit of the index, lowest bit first, which is why the polynomial
            // constant is in its bit-reversed form.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Collects the whole file in memory, so that the size and the checksum, known only at the end, can
// be put into the header before a byte reaches the disk.
class Writer {
public:
    std::vector<uint8_t> Bytes;
    void U16(uint16_t v) { Put(&v, 2); }
    void U32(uint32_t v) { Put(&v, 4); }
    void Units(const UnicodeString& s) {
        for (char16_t c : s) U16(static_cast<uint16_t>(c));
    }
    // Copies the value as it lies in memory, so the little-endian layout of the file comes from a
    // little-endian host.
    void Put(const void* p, std::size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        Bytes.insert(Bytes.end(), b, b + n);
    }
    // Overwrites four bytes that are already there; the caller has to have written them first,
    // since the vector is not grown.
    void PatchU32(std::size_t at, uint32_t v) { std::memcpy(Bytes.data() + at, &v, 4); }
};

// Reads from the file's bytes; every read that would pass the end fails with the reason.
class Reader {
public:
    // Keeps a reference to the bytes, so the vector must outlive the reader. The start must not be
    // past the end, or Left() would wrap round to a huge number.
    Reader(const std::vector<uint8_t>& bytes, std::size_t at) : FBytes(bytes), FAt(at) {}
    std::size_t Left() const { return FBytes.size() - FAt; }
    bool AtEnd() const { return FAt == FBytes.size(); }
    uint16_t U16(const char* what) {
        uint16_t v;
        Take(&v, 2, what);
        return v;
    }
    uint32_t U32(const char* what) {
        uint32_t v;
        Take(&v, 4, what);
        return v;
    }
    UnicodeString Units(std::size_t n, const char* what) {
        // Compares with half of what is left instead of doubling n, which cannot overflow: with 7
        // bytes left, 3 units pass and 4 are refused. The check comes before the string is
        // allocated, so a damaged count cannot ask for gigabytes.
        if (n > Left() / 2) throw Damage(std::string(what) + " runs past the end of the file");
        UnicodeString s(n, u'\0');
        for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char16_t>(U16(what));
        return s;
    }
    std::vector<uint8_t> Bytes(std::size_t n, const char* what) {
        // Checked before the copy is made, for the same reason as in Units.
        if (n > Left()) throw Damage(std::string(what) + " runs past the end of the file");
        std::vector<uint8_t> out(FBytes.begin() + static_cast<std::ptrdiff_t>(FAt),
                                 FBytes.begin() + static_cast<std::ptrdiff_t>(FAt + n));
        FAt += n;
        return out;
    }
    // Carries only the reason. ReadResourceLibrary catches it and adds the file name, which the
    // reader does not know.
    struct Damage {
        std::string Reason;
        explicit Damage(std::string r) : Reason(std::move(r)) {}
    };

private:
    // The one place where fixed-size values leave the buffer. The position moves only after a
    // successful check, so FAt stays at or below the size; memcpy is used because the packed
    // fields need not be aligned.
    void Take(void* p, std::size_t n, const char* what) {
        if (n > Left()) throw Damage(std::string(what) + " runs past the end of the file");
        std::memcpy(p, FBytes.data() + FAt, n);
        FAt += n;
    }
    const std::vector<uint8_t>& FBytes;
    std::size_t FAt;
};

[[noreturn]] void RaiseWrite(const std::string& path, const std::string& reason) {
    throw rtl::EInOutError("Cannot write resource library " + path + ": " + reason);
}

[[noreturn]] void RaiseDamaged(const std::string& path, const std::string& reason) {
    throw rtl::EInOutError("Resource library " + path + " is damaged: " + reason);
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    // Throws in each case; the return type is there only so that callers can write "return
    // fail(...)". The error number is passed in as an argument, before building the message could
    // change errno.
    auto fail = [&path](int error) -> std::vector<uint8_t> {
        throw rtl::EInOutError("Cannot read resource library " + path + ": " + std::strerror(error));
    };
    native::Fd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const int fd = file.Get();
    if (fd < 0) return fail(errno);
    struct stat st;
    if (fstat(fd, &st) != 0) return fail(errno);
    // Folders, pipes and devices are turned away here, because their st_size does not tell how
    // much can be read.
    if (!S_ISREG(st.st_mode)) return fail(EISDIR);
    if (static_cast<uint64_t>(st.st_size) > std::numeric_limits<uint32_t>::max())
        RaiseDamaged(path, "larger than the format allows");
    std::vector<uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        // The file became shorter after fstat. What was read is kept, and the size check in
        // ReadResourceLibrary then reports the truncation.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

} // namespace

void WriteResourceLibrary(const std::string& nativePath, const ResourceLibraryData& data) {
    std::set<UnicodeString> names;
    for (const auto& [name, bytes] : data.Data) {
        if (name.empty() || name.size() > MaxNameLength)
            RaiseWrite(nativePath,
                       "a data name must have 1 to 255 characters: \"" + rtl::ToUtf8(name) + "\"");
        if (!names.insert(native::FoldName(name)).second)
            RaiseWrite(nativePath, "two data names differ only in case: \"" + rtl::ToUtf8(name) + "\"");
    }

    Writer w;
    w.Put(Signature, sizeof(Signature));
    w.U32(FormatVersion);
    w.U32(static_cast<uint32_t>(data.Strings.size()));
    w.U32(static_cast<uint32_t>(data.Data.size()));
    w.U32(0); // size
    w.U32(0); // checksum
    w.U32(0);
    const uint64_t limit = std::numeric_limits<uint32_t>::max();
    for (const auto& [id, text] : data.Strings) {
        if (text.size() > limit) RaiseWrite(nativePath, "a string is too long");
        w.U32(id);
        w.U32(static_cast<uint32_t>(text.size()));
        w.Units(text);
    }
    for (const auto& [name, bytes] : data.Data) {
        if (bytes.size() > limit) RaiseWrite(nativePath, "\"" + rtl::ToUtf8(name) + "\" is too large");
        w.U16(static_cast<uint16_t>(name.size()));
        w.Units(name);
        w.U32(static_cast<uint32_t>(bytes.size()));
        w.Put(bytes.data(), bytes.size());
        if (w.Bytes.size() > limit) RaiseWrite(nativePath, "the library would pass 4 GiB");
    }
    w.PatchU32(20, static_cast<uint32_t>(w.Bytes.size()));
    w.PatchU32(24, Crc32(w.Bytes.data() + HeaderSize, w.Bytes.size() - HeaderSize));

    // A library that cannot be written whole leaves the old one in place.
    try {
        rtl::SaveBytesToFile(nativePath, rtl::FromUtf8(nativePath), w.Bytes.data(), w.Bytes.size());
    } catch (const rtl::EInOutError& e) {
        RaiseWrite(nativePath, rtl::ToUtf8(e.Message()));
    }
}

ResourceLibraryData ReadResourceLibrary(const std::string& nativePath) {
    const std::vector<uint8_t> bytes = ReadWholeFile(nativePath);
    // The length is tested first, so memcmp does not read past a shorter file. A wrong signature
    // gets a message of its own: such a file is foreign, not damaged.
    if (bytes.size() < sizeof(Signature) || std::memcmp(bytes.data(), Signature, sizeof(Signature)) != 0)
        throw rtl::EInOutError(nativePath + " is not a resource library");
    if (bytes.size() < HeaderSize) RaiseDamaged(nativePath, "the file ends inside its header");
    try {
        Reader header(bytes, sizeof(Signature));
        const uint32_t version = header.U32("the header");
        const uint32_t stringCount = header.U32("the header");
        const uint32_t dataCount = header.U32("the header");
        const uint32_t size = header.U32("the header");
        const uint32_t checksum = header.U32("the header");
        // Judged before the size and the checksum, since the meaning of those fields depends on
        // the version. RaiseDamaged throws EInOutError, which the handler for Reader::Damage below
        // lets through.
        if (version != FormatVersion)
            RaiseDamaged(nativePath, "format version " + std::to_string(version) + " is not known");
        if (size > bytes.size())
            RaiseDamaged(nativePath, "the file is truncated (" + std::to_string(bytes.size()) + " of " +
                                         std::to_string(size) + " bytes)");
        if (size < bytes.size()) RaiseDamaged(nativePath, "the file is longer than its header says");
        if (Crc32(bytes.data() + HeaderSize, bytes.size() - HeaderSize) != checksum)
            RaiseDamaged(nativePath, "the checksum does not match");

        ResourceLibraryData data;
        Reader r(bytes, HeaderSize);
        // Lets the first id be 0; compared with the initial lastId of 0 it would otherwise be
        // refused.
        bool first = true;
        uint32_t lastId = 0;
        for (uint32_t i = 0; i < stringCount; ++i) {
            const uint32_t id = r.U32("the string table");
            const uint32_t n = r.U32("the string table");
            if (!first && id <= lastId) throw Reader::Damage("the string ids are not in ascending order");
            first = false;
            lastId = id;
            data.Strings.emplace(id, r.Units(n, "a string"));
        }
        std::set<UnicodeString> names;
        for (uint32_t i = 0; i < dataCount; ++i) {
            const uint16_t n = r.U16("the data table");
            if (n == 0 || n > MaxNameLength)
                throw Reader::Damage("a data name has a length of " + std::to_string(n));
            UnicodeString name = r.Units(n, "a data name");
            // Uniqueness is tested on the folded name, while the map keeps the name as the file
            // spells it.
            if (!names.insert(native::FoldName(name)).second)
                throw Reader::Damage("the data name \"" + rtl::ToUtf8(name) + "\" appears twice");
            const uint32_t length = r.U32("the data table");
            data.Data.emplace(std::move(name), r.Bytes(length, "a data entry"));
        }
        if (!r.AtEnd()) throw Reader::Damage("there are bytes after the last entry");
        return data;
    } catch (const Reader::Damage& d) {
        // Turns the reader's bare reason into the exception that callers expect, with the file
        // name added.
        RaiseDamaged(nativePath, d.Reason);
    }
}

bool IsResourceLibraryFile(const std::string& nativePath) {
    return native::FileStartsWith(nativePath, Signature, sizeof(Signature));
}

} // namespace win
