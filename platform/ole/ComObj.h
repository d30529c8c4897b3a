// Class ids and the class registry of the process. A server registers a factory under a class id
// (and optionally a program id); CreateOleObject and CreateComObject make objects through it. The
// registry lives in this shared library, so the host, the plug-in and the module see one registry.
// A class registered again is served by the newest registration until that one is revoked.
#pragma once

#include "ole/OleErrors.h"
#include "ole/OleVariant.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace ole {

struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    std::array<uint8_t, 8> D4{};
    friend constexpr bool operator==(const TGUID&, const TGUID&) = default;
};

namespace detail {
constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
constexpr bool ParseGUID(std::string_view s, TGUID& g) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (s.size() != 38 || s[0] != '{' || s[37] != '}' || s[9] != '-' || s[14] != '-' || s[19] != '-' ||
        s[24] != '-')
        return false;
    auto hex = [&](std::size_t from, std::size_t count, uint64_t& out) {
        out = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            int d = HexDigit(s[i]);
            if (d < 0) return false;
            out = out * 16 + static_cast<uint64_t>(d);
        }
        return true;
    };
    uint64_t v = 0;
    if (!hex(1, 8, v)) return false;
    g.D1 = static_cast<uint32_t>(v);
    if (!hex(10, 4, v)) return false;
    g.D2 = static_cast<uint16_t>(v);
    if (!hex(15, 4, v)) return false;
    g.D3 = static_cast<uint16_t>(v);
    constexpr std::size_t at[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (std::size_t i = 0; i < 8; ++i) {
        if (!hex(at[i], 2, v)) return false;
        g.D4[i] = static_cast<uint8_t>(v);
    }
    return true;
}
} // namespace detail

// "{63755935-C25A-42DF-87A1-51F144A0C216}" as a class id; usable in constant expressions, where a
// malformed text fails to compile. At run time a malformed text raises EOleSysError
// (CO_E_CLASSSTRING).
constexpr TGUID StringToGUID(std::string_view text) {
    TGUID g;
    if (!detail::ParseGUID(text, g)) throw EOleSysError(CO_E_CLASSSTRING, u"");
    return g;
}
TGUID StringToGUID(const UnicodeString& text);
bool TryStringToGUID(const UnicodeString& text, TGUID& guid);
UnicodeString GUIDToString(const TGUID& guid); // upper-case digits, in braces

using TClassFactory = std::function<std::shared_ptr<IDispatchObject>()>;

// Registers a factory; returns a cookie for RevokeClassObject. progId may be empty.
int32_t RegisterClassObject(const TGUID& classId, const UnicodeString& progId, TClassFactory factory);
// Removes a registration; an unknown cookie is ignored.
void RevokeClassObject(int32_t cookie);
bool ClassIsRegistered(const TGUID& classId);

// Makes an object of a registered class. An unregistered class raises EOleSysError
// (REGDB_E_CLASSNOTREG, "Class not registered"); a factory that fails or gives nothing raises an
// EOleError too.
OleVariant CreateComObject(const TGUID& classId);
// The same by a class id in braces or by a registered program id (letter case ignored).
OleVariant CreateOleObject(const UnicodeString& className);

// A registration that ends with its owner.
class TClassRegistration {
public:
    TClassRegistration() = default;
    TClassRegistration(const TGUID& classId, const UnicodeString& progId, TClassFactory factory)
        : FCookie(RegisterClassObject(classId, progId, std::move(factory))) {}
    ~TClassRegistration() { Revoke(); }
    TClassRegistration(TClassRegistration&& other) noexcept : FCookie(other.FCookie) { other.FCookie = 0; }
    TClassRegistration& operator=(TClassRegistration&& other) noexcept {
        if (this != &other) {
            Revoke();
            FCookie = other.FCookie;
            other.FCookie = 0;
        }
        return *this;
    }
    void Revoke() {
        if (FCookie) RevokeClassObject(FCookie);
        FCookie = 0;
    }
    bool Active() const { return FCookie != 0; }

private:
    int32_t FCookie = 0;
};

} // namespace ole
