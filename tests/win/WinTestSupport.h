// Helpers of the operating-system layer's tests: the case's root, native files, environment
// variables put back after a case.
#pragma once

#include "common/TestRoot.h"
#include "rtl/System.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <utility>
#include <vector>

namespace wintest {

using rtl::UnicodeString;

inline std::string Root() {
    return kesptest::CaseRoot();
}
inline UnicodeString W(const std::string& utf8) {
    return rtl::FromUtf8(utf8);
}
inline std::string U(const UnicodeString& text) {
    return rtl::ToUtf8(text);
}

inline void WriteFile(const std::string& nativePath, const std::string& bytes = "x") {
    kesptest::WriteNativeFile(nativePath, bytes);
}
inline std::string ReadFile(const std::string& nativePath) {
    return kesptest::ReadNativeFile(nativePath);
}

inline bool NativeExists(const std::string& nativePath) {
    struct stat st;
    return lstat(nativePath.c_str(), &st) == 0;
}

// Copies a native file into the case root (relative is "lib/Fixture.dll"); returns its native path.
inline std::string InstallCopy(const std::string& source, const std::string& relative) {
    const std::filesystem::path target = std::filesystem::path(Root()) / relative;
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    return target.string();
}

// Whether the dynamic loader still holds a shared object.
inline bool StillLoaded(const std::string& nativePath) {
    void* h = dlopen(nativePath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

// Whether the case root's file system keeps extended attributes of the user name space.
inline bool XattrsKept() {
    const std::string probe = Root() + "/.xattr-probe";
    WriteFile(probe);
    const bool kept = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    std::remove(probe.c_str());
    return kept;
}

inline std::optional<std::string> DosAttrib(const std::string& nativePath) {
    char buffer[64];
    const ssize_t n = getxattr(nativePath.c_str(), "user.DOSATTRIB", buffer, sizeof(buffer));
    if (n < 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
}

// Sets environment variables for one case and puts the old values back afterwards.
class EnvGuard {
public:
    EnvGuard() = default;
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    ~EnvGuard() {
        for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    void Set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        FSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

} // namespace wintest
