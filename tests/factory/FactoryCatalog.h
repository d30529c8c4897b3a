// The staged factory catalog, installed into the case's root and opened as the module opens it.
#pragma once

#include "common/TestRoot.h"
#include "win/Windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace factorytest {

class FactoryCatalogTest : public testing::Test {
protected:
    void SetUp() override {
        kesptest::InstallFactoryCatalog();
        Lib = win::LoadLibraryW(u"c:\\kesp\\lib\\GL64.dll");
        ASSERT_NE(Lib, nullptr);
    }
    void TearDown() override {
        if (Lib) win::FreeLibrary(Lib);
    }

    rtl::UnicodeString Text(uint32_t id) const { return win::LoadStringText(Lib, id); }
    std::string Ascii(uint32_t id) const {
        std::string s;
        for (char16_t c : Text(id)) s += c < 0x80 ? char(c) : '?';
        return s;
    }
    // As the catalog's readers take a number: decimal, -1 when missing or not a number.
    int64_t Number(uint32_t id) const {
        const std::string s = Ascii(id);
        if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos) return -1;
        return std::stoll(s);
    }
    std::vector<uint8_t> Data(const rtl::UnicodeString& name) const {
        win::TResourceStream stream(Lib, name);
        return stream.Data();
    }

    win::HMODULE Lib = nullptr;
};

} // namespace factorytest
