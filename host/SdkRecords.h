// What the host's handles of memory blocks, action parameters and the like point to.
#pragma once

#include "SdkHost.h"

#include <vector>

struct _AIMdMemory {
    std::vector<unsigned char> Bytes;
    int32_t Locks = 0;
};

struct _AIActionParamType {
    std::vector<kesphost::TActionKey> Keys;
};

struct _AIActionParamValue : kesphost::TActionValue {};

struct _AIResourceManager {
    SPPluginRef Owner = nullptr;
};

struct _AIAppContext {
    SPPluginRef Plugin = nullptr;
};

struct _SPAccess {
    kesphost::TPluginRecord* Plugin = nullptr;
};
