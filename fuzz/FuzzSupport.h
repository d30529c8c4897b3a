// What the fuzz targets share: a kesp root of the process's own, inputs that hold several files,
// and the check that turns a broken property into a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kespfuzz {

// Points KESP_ROOT at a fresh folder of the process's own, removed when the process ends normally:
// below $KESP_FUZZ_TMPDIR when set (scripts/fuzz.sh removes that folder, with what crashed processes
// left), else below /dev/shm when it can, so that the files each input writes stay in memory.
// Called from LLVMFuzzerInitialize, before anything maps a path; returns the native root.
std::string MakeRoot();
// The native path of a file below the root ("ini/Glintor/Series.cat").
std::string Native(const std::string& relative);
void RemoveAll(const std::string& nativePath);

// An input that stands for several files: each part is a 32-bit little-endian length and that many
// bytes (the rest of the input when fewer follow); the length 0xFFFFFFFF and every part the input
// no longer reaches stand for a missing file.
std::vector<std::optional<std::string>> SplitParts(const uint8_t* data, std::size_t size, std::size_t count);
std::string JoinParts(const std::vector<std::optional<std::string>>& parts);

// Reports the broken property on stderr and aborts, which libFuzzer records as a crash.
[[noreturn]] void Fail(const char* file, int line, const std::string& what);

} // namespace kespfuzz

#define KESP_FUZZ_CHECK(condition, what)                                                                     \
    do {                                                                                                     \
        if (!(condition)) ::kespfuzz::Fail(__FILE__, __LINE__, std::string(#condition) + ": " + (what));     \
    } while (0)
