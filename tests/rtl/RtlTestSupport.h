// A fixture for the runtime's tests: paths of the form "c:\kesp\..." map into the case's own root
// (a small stand-in for the drive mapping of the operating-system layer), the ANSI code page is
// the default one and the format settings are the built-in ones (a full stop, "dd.MM.yyyy",
// "HH:mm:ss").
#pragma once

#include "common/TestRoot.h"
#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "rtl/System.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace rtltest {

using rtl::UnicodeString;

inline std::string MapCaseRoot(const UnicodeString& path) {
    std::string native = rtl::ToUtf8(path);
    for (char& c : native)
        if (c == '\\') c = '/';
    const std::string drive = "c:/kesp";
    std::string head = native.substr(0, drive.size());
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (head == drive) native = kesptest::CaseRoot() + native.substr(drive.size());
    return native;
}

class RtlTest : public testing::Test {
protected:
    void SetUp() override {
        rtl::SetNativePathResolver(MapCaseRoot);
        rtl::SetAnsiCodePage("CP1252");
        rtl::FormatSettings = rtl::TFormatSettings{};
    }
    void TearDown() override {
        rtl::SetAnsiCodePage("CP1252");
        rtl::FormatSettings = rtl::TFormatSettings{};
    }

    // "c:\kesp\<name>" and its native form.
    static UnicodeString Path(const UnicodeString& name) { return u"c:\\kesp\\" + name; }
    static std::string Native(const UnicodeString& name) { return MapCaseRoot(Path(name)); }
};

} // namespace rtltest
