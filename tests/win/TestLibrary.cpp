// A library with a version record of its own and one export.
#include "win/VersionRecord.h"

#include <cstdint>

KESP_VERSION_RECORD(2, 5, 7, 11);

namespace {
int32_t Hidden() {
    return 41;
}
} // namespace

int32_t NotExported() {
    return Hidden();
}

extern "C" __attribute__((visibility("default"))) int32_t WinTestAnswer() {
    return NotExported() + 1;
}
