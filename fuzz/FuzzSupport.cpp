/*
 * Gives a process its private root folder, packs several files into one input, and ends the
 * process on a broken property. MakeRoot has to run first: it fills gBase, from which Native
 * builds its paths and which RemoveBase deletes at exit. SplitParts undoes JoinParts when given
 * the same number of parts.
 */
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kespfuzz {

namespace {

std::string gBase;

void RemoveBase() {
    std::error_code ec;
    if (!gBase.empty()) fs::remove_all(gBase, ec);
}

} // namespace

std::string MakeRoot() {
    std::string parent = "/dev/shm";
    if (const char* run = std::getenv("KESP_FUZZ_TMPDIR"); run && *run) {
        parent = run;
    } else if (access(parent.c_str(), W_OK) != 0) {
        const char* tmp = std::getenv("TMPDIR");
        parent = tmp && *tmp ? tmp : "/tmp";
    }
    // mkdtemp replaces the six X in place, so the pattern has to be a writable string.
    std::string pattern = parent + "/kesp-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("kesp fuzz: cannot make the kesp root");
        std::abort();
    }
    gBase = pattern;
    // Exit handlers run on a normal exit but not after abort, so a process ended by Fail leaves
    // its folder behind.
    std::atexit(RemoveBase);
    const std::string root = gBase + "/kesp";
    fs::create_directories(root);
    setenv("KESP_ROOT", root.c_str(), 1);
    return root;
}

std::string Native(const std::string& relative) {
    return (fs::path(gBase) / "kesp" / relative).string();
}

void RemoveAll(const std::string& nativePath) {
    std::error_code ec;
    fs::remove_all(nativePath, ec);
}

std::vector<std::optional<std::string>> SplitParts(const uint8_t* data, std::size_t size, std::size_t count) {
    std::vector<std::optional<std::string>> parts(count);
    std::size_t at = 0;
    // The subtraction cannot wrap, since at never passes size: 4 is added only when 4 bytes
    // remain, and take is capped. With count 2, the bytes 2 0 0 0 a b c give "ab", and the single
    // byte left over makes the second part missing.
    for (std::size_t i = 0; i < count && size - at >= 4; ++i) {
        const uint32_t n = static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
                           static_cast<uint32_t>(data[at + 2]) << 16 |
                           static_cast<uint32_t>(data[at + 3]) << 24;
        at += 4;
        if (n == 0xFFFFFFFFu) continue;
        const std::size_t take = std::min<std::size_t>(n, size - at);
        parts[i] = std::string(reinterpret_cast<const char*>(data + at), take);
        at += take;
    }
    return parts;
}

std::string JoinParts(const std::vector<std::optional<std::string>>& parts) {
    std::string out;
    for (const auto& part : parts) {
        // An empty part is written as length 0, which keeps it apart from a missing one.
        const uint32_t n = part ? static_cast<uint32_t>(part->size()) : 0xFFFFFFFFu;
        for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((n >> shift) & 0xFF);
        if (part) out += *part;
    }
    return out;
}

void Fail(const char* file, int line, const std::string& what) {
    std::fprintf(stderr, "\n%s:%d: property broken: %s\n", file, line, what.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace kespfuzz
