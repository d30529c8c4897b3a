/*
 * Parses section headers and dynamic symbols with plain file reads. The constructor opens and
 * measures the file, then Load picks the 32-bit or 64-bit layout and fills the header list and the
 * section-name table; FValid becomes true only if all of that succeeds. Section contents are not
 * cached: Section and ExportedSymbols fetch them through Contents and ReadAt on each call, which
 * is why the descriptor stays open until the destructor. Both queries give an empty result on an
 * invalid image.
 */
#include "win/ElfImage.h"

#include "win/Native.h"

#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

// Every count and offset comes from the file: each is checked against its size before use.
bool Inside(uint64_t offset, uint64_t count, uint64_t size) {
    // Subtracting instead of adding keeps huge values from wrapping round. For size 100, offset 90
    // and count 20, the test is 20 <= 10 and fails; the first test guarantees that the subtraction
    // cannot go below zero.
    return offset <= size && count <= size - offset;
}

// Copies the value out because the position in the byte buffer need not be aligned for T. The
// caller must make sure that sizeof(T) bytes remain at that position.
template <typename T> T Get(const std::vector<uint8_t>& bytes, std::size_t at) {
    T v;
    std::memcpy(&v, bytes.data() + at, sizeof(T));
    return v;
}

} // namespace

bool ElfImage::IsElfFile(const std::string& nativePath) {
    return native::FileStartsWith(nativePath, ELFMAG, SELFMAG);
}

ElfImage::ElfImage(const std::string& nativePath) {
    FFd = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (FFd < 0) return;
    struct stat st;
    // Only a regular file has a size that the later range checks can rely on. An early return
    // leaves FValid false, and the destructor still closes the descriptor.
    if (fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode)) return;
    FFileSize = static_cast<uint64_t>(st.st_size);
    FValid = Load();
}

ElfImage::~ElfImage() {
    if (FFd >= 0) close(FFd);
}

bool ElfImage::ReadAt(uint64_t offset, void* buffer, std::size_t count) const {
    if (!Inside(offset, count, FFileSize)) return false;
    auto* out = static_cast<char*>(buffer);
    while (count > 0) {
        // One pread may deliver less than asked, so the loop continues where it stopped. A result
        // of 0, as when the file shrank after it was measured, counts as failure; the buffer may
        // then be partly filled.
        const ssize_t n = pread(FFd, out, count, static_cast<off_t>(offset));
        if (n <= 0) return false;
        out += n;
        offset += static_cast<uint64_t>(n);
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ElfImage::Load() {
    unsigned char ident[EI_NIDENT];
    if (!ReadAt(0, ident, EI_NIDENT) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return false;
    // Header fields are used just as they are stored, with no byte swapping, so big-endian files
    // are refused.
    if (ident[EI_DATA] != ELFDATA2LSB) return false;
    if (ident[EI_CLASS] != ELFCLASS32 && ident[EI_CLASS] != ELFCLASS64) return false;
    F64 = ident[EI_CLASS] == ELFCLASS64;

    uint64_t shoff;
    uint32_t shentsize, shnum, shstrndx;
    if (F64) {
        Elf64_Ehdr h;
        if (!ReadAt(0, &h, sizeof(h))) return false;
        shoff = h.e_shoff, shentsize = h.e_shentsize, shnum = h.e_shnum, shstrndx = h.e_shstrndx;
    } else {
        Elf32_Ehdr h;
        if (!ReadAt(0, &h, sizeof(h))) return false;
        shoff = h.e_shoff, shentsize = h.e_shentsize, shnum = h.e_shnum, shstrndx = h.e_shstrndx;
    }
    const uint32_t minEntry = F64 ? sizeof(Elf64_Shdr) : sizeof(Elf32_Shdr);
    // Entries may be larger than the known structure, since the stride is the file's own entry
    // size, but a smaller one would make neighbouring headers overlap.
    if (shoff == 0 || shentsize < minEntry) return false;

    auto readHeader = [&](uint64_t index, SectionHeader& s) {
        const uint64_t at = shoff + index * shentsize;
        if (F64) {
            Elf64_Shdr h;
            if (!ReadAt(at, &h, sizeof(h))) return false;
            s = {h.sh_name, h.sh_type, h.sh_offset, h.sh_size, h.sh_link, h.sh_entsize};
        } else {
            Elf32_Shdr h;
            if (!ReadAt(at, &h, sizeof(h))) return false;
            s = {h.sh_name, h.sh_type, h.sh_offset, h.sh_size, h.sh_link, h.sh_entsize};
        }
        return true;
    };

    // Large section counts and name-table indices are kept in the first section header.
    SectionHeader first;
    if (!readHeader(0, first)) return false;
    uint64_t count = shnum ? shnum : first.Size;
    if (shstrndx == SHN_XINDEX) shstrndx = first.Link;
    // This bounds the allocation below by the real file size. With 1000 bytes, a table at 600 and
    // 64-byte entries, at most 400 / 64 = 6 headers are accepted. The difference cannot wrap,
    // because reading the first header has already proved that the table starts inside the file.
    if (count == 0 || count > (FFileSize - shoff) / shentsize) return false;

    FSections.resize(count);
    for (uint64_t i = 0; i < count; ++i)
        if (!readHeader(i, FSections[i])) return false;
    if (shstrndx >= count) return false;
    // Contents does not look at FValid, which is still false at this point.
    std::optional<std::vector<uint8_t>> names = Contents(FSections[shstrndx]);
    if (!names) return false;
    FSectionNames = std::move(*names);
    return true;
}

// An empty section gives an empty vector, while nullopt means that the bytes are not in the file
// or could not be read.
std::optional<std::vector<uint8_t>> ElfImage::Contents(const SectionHeader& s) const {
    if (s.Type == SHT_NOBITS || !Inside(s.Offset, s.Size, FFileSize)) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(s.Size));
    if (!bytes.empty() && !ReadAt(s.Offset, bytes.data(), bytes.size())) return std::nullopt;
    return bytes;
}

std::optional<std::vector<uint8_t>> ElfImage::Section(const std::string& name) const {
    if (!FValid) return std::nullopt;
    for (const SectionHeader& s : FSections) {
        if (s.Name >= FSectionNames.size()) continue;
        const char* text = reinterpret_cast<const char*>(FSectionNames.data()) + s.Name;
        const std::size_t room = FSectionNames.size() - s.Name;
        // The name must match in full and its terminating zero must lie inside the table: with 4
        // bytes of room, a name can have at most 3 characters.
        if (strnlen(text, room) == name.size() && name.size() < room &&
            std::memcmp(text, name.data(), name.size()) == 0)
            return Contents(s);
    }
    return std::nullopt;
}

std::vector<ElfImage::Symbol> ElfImage::ExportedSymbols() const {
    std::vector<Symbol> out;
    if (!FValid) return out;
    for (const SectionHeader& s : FSections) {
        // The link field of a dynamic symbol section is the index of the string table holding its
        // names.
        if (s.Type != SHT_DYNSYM || s.Link >= FSections.size()) continue;
        const std::size_t entry = F64 ? sizeof(Elf64_Sym) : sizeof(Elf32_Sym);
        std::optional<std::vector<uint8_t>> symbols = Contents(s);
        std::optional<std::vector<uint8_t>> strings = Contents(FSections[s.Link]);
        if (!symbols || !strings) continue;
        // An incomplete entry at the end of the section is ignored.
        for (std::size_t at = 0; at + entry <= symbols->size(); at += entry) {
            uint32_t nameIndex;
            unsigned char info, other;
            uint16_t section;
            if (F64) {
                const auto sym = Get<Elf64_Sym>(*symbols, at);
                nameIndex = sym.st_name, info = sym.st_info, other = sym.st_other, section = sym.st_shndx;
            } else {
                const auto sym = Get<Elf32_Sym>(*symbols, at);
                nameIndex = sym.st_name, info = sym.st_info, other = sym.st_other, section = sym.st_shndx;
            }
            // The info byte packs binding and type: 0x12 is binding 1 (global) and type 2
            // (function). Both ELF classes pack it alike, so the 64-bit macros serve for either.
            const unsigned bind = ELF64_ST_BIND(info), type = ELF64_ST_TYPE(info);
            const unsigned visibility = ELF64_ST_VISIBILITY(other);
            if (section == SHN_UNDEF || nameIndex == 0 || nameIndex >= strings->size()) continue;
            if (bind != STB_GLOBAL && bind != STB_WEAK && bind != STB_GNU_UNIQUE) continue;
            if (visibility != STV_DEFAULT && visibility != STV_PROTECTED) continue;
            const char* text = reinterpret_cast<const char*>(strings->data()) + nameIndex;
            Symbol symbol;
            // A name without a terminating zero is cut at the end of the string table.
            symbol.Name.assign(text, strnlen(text, strings->size() - nameIndex));
            symbol.Function = type == STT_FUNC || type == STT_GNU_IFUNC;
            out.push_back(std::move(symbol));
        }
    }
    return out;
}

} // namespace win
