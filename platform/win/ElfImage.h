// Reads an ELF file's section table and dynamic symbols from the file itself, without loading it:
// the version reader finds the version record this way, and tests check a library's exports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace win {

class ElfImage {
public:
    // Whether a native file starts with the ELF signature.
    static bool IsElfFile(const std::string& nativePath);

    // Opens and checks the file; Valid() is false for anything that is not a well-formed
    // little-endian ELF file whose section table lies inside it.
    explicit ElfImage(const std::string& nativePath);
    ~ElfImage();
    ElfImage(const ElfImage&) = delete;
    ElfImage& operator=(const ElfImage&) = delete;

    bool Valid() const { return FValid; }
    // The contents of the first section of that name; nothing when it is missing, has no
    // contents in the file, or does not lie inside it.
    std::optional<std::vector<uint8_t>> Section(const std::string& name) const;

    struct Symbol {
        std::string Name;
        bool Function = false;
    };
    // The symbols the file exports: defined global or weak dynamic symbols of default or
    // protected visibility.
    std::vector<Symbol> ExportedSymbols() const;

private:
    struct SectionHeader {
        uint32_t Name = 0;
        uint32_t Type = 0;
        uint64_t Offset = 0;
        uint64_t Size = 0;
        uint32_t Link = 0;
        uint64_t EntrySize = 0;
    };
    bool ReadAt(uint64_t offset, void* buffer, std::size_t count) const;
    std::optional<std::vector<uint8_t>> Contents(const SectionHeader& s) const;
    bool Load();

    int FFd = -1;
    uint64_t FFileSize = 0;
    bool FValid = false;
    bool F64 = false;
    std::vector<SectionHeader> FSections;
    std::vector<uint8_t> FSectionNames;
};

} // namespace win
