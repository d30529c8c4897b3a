// The fixed-file-version record a library carries, laid out as the platform's VS_FIXEDFILEINFO,
// in a section of its own (".kesp_version") where GetFileVersionInfoW finds it.
//
//   KESP_VERSION_RECORD(1, 0, 0, 0);   // once, in the library's main file
#pragma once

#include "win/Windows.h"

// Each version pair shares one 32-bit value: 2, 3, 4, 5 gives 0x00020003 and 0x00040005, stored
// once as file version and again as product version. Each part must fit 16 bits, or it spills into
// its neighbour. "used" keeps the record although no code refers to it, and the hidden visibility
// lets several libraries in one process each carry their own. A second use in the same library
// would define the symbol twice. FindVersionRecord in Windows.cpp looks the section up by this
// name and checks the first value.
#define KESP_VERSION_RECORD(major, minor, release, build)                                                    \
    extern "C" __attribute__((used, section(".kesp_version"), visibility("hidden")))                         \
    const ::win::VS_FIXEDFILEINFO KespVersionRecord = {0xFEEF04BDu,                                          \
                                                       0x00010000u,                                          \
                                                       ((major) << 16) | (minor),                            \
                                                       ((release) << 16) | (build),                          \
                                                       ((major) << 16) | (minor),                            \
                                                       ((release) << 16) | (build),                          \
                                                       0x3Fu,                                                \
                                                       0u,                                                   \
                                                       0x00040004u,                                          \
                                                       2u,                                                   \
                                                       0u,                                                   \
                                                       0u,                                                   \
                                                       0u}
