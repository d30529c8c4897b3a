/*
 * Keeps the class registry of the process and creates objects through it. Registration appends an
 * entry under a cookie, revocation erases by that cookie, and lookups walk from the back to find
 * the newest match. Both creating functions copy the factory while holding the lock and run it
 * through Create after releasing it. The GUID conversions let CreateOleObject accept a class id in
 * braces as well as a program id.
 */
#include "ole/ComObj.h"

#include "ole/OleDispatch.h"
#include "rtl/SysUtils.h"

#include <exception>
#include <mutex>
#include <vector>

namespace ole {

namespace {

struct TRegistration {
    int32_t Cookie;
    TGUID ClassId;
    UnicodeString ProgId;
    TClassFactory Factory;
};

struct TRegistry {
    std::mutex Lock;
    std::vector<TRegistration> Entries; // oldest first; lookups take the newest
    int32_t NextCookie = 1;
};

TRegistry& Registry() {
    static TRegistry* registry = new TRegistry; // never destroyed: servers may revoke during exit
    return *registry;
}

} // namespace

// On failure guid may already be partly overwritten, because ParseGUID stores each field as soon
// as it is read.
bool TryStringToGUID(const UnicodeString& text, TGUID& guid) {
    std::string ascii;
    for (char16_t c : rtl::Trim(text)) {
        // Must come before the narrowing cast: U+0130 would otherwise become 0x30 and pass as the
        // digit "0".
        if (c > 0x7F) return false;
        ascii += static_cast<char>(c);
    }
    return detail::ParseGUID(ascii, guid);
}

TGUID StringToGUID(const UnicodeString& text) {
    TGUID g;
    if (!TryStringToGUID(text, g)) throw EOleSysError(CO_E_CLASSSTRING, u"Invalid class string: " + text);
    return g;
}

UnicodeString GUIDToString(const TGUID& g) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    UnicodeString s = u"{";
    // Writes exactly count digits, highest first, keeping leading zeros: 0xAB with count 4 gives
    // "00AB". ParseGUID relies on these fixed widths.
    auto put = [&](uint64_t v, int count) {
        for (int i = count - 1; i >= 0; --i) s += digits[(v >> (i * 4)) & 0xF];
    };
    put(g.D1, 8);
    s += u'-';
    put(g.D2, 4);
    s += u'-';
    put(g.D3, 4);
    s += u'-';
    put(g.D4[0], 2);
    put(g.D4[1], 2);
    s += u'-';
    for (int i = 2; i < 8; ++i) put(g.D4[i], 2);
    s += u'}';
    return s;
}

int32_t RegisterClassObject(const TGUID& classId, const UnicodeString& progId, TClassFactory factory) {
    TRegistry& r = Registry();
    std::lock_guard<std::mutex> guard(r.Lock);
    // Cookies start at 1, which leaves 0 free for TClassRegistration to mean that nothing is
    // registered.
    int32_t cookie = r.NextCookie++;
    r.Entries.push_back(TRegistration{cookie, classId, progId, std::move(factory)});
    return cookie;
}

void RevokeClassObject(int32_t cookie) {
    TRegistry& r = Registry();
    TClassFactory dropped; // destroyed outside the lock: it may own server objects
    {
        std::lock_guard<std::mutex> guard(r.Lock);
        for (auto it = r.Entries.begin(); it != r.Entries.end(); ++it)
            if (it->Cookie == cookie) {
                dropped = std::move(it->Factory);
                r.Entries.erase(it);
                break;
            }
    }
}

bool ClassIsRegistered(const TGUID& classId) {
    TRegistry& r = Registry();
    std::lock_guard<std::mutex> guard(r.Lock);
    for (const TRegistration& e : r.Entries)
        if (e.ClassId == classId) return true;
    return false;
}

namespace {

OleVariant Create(const TClassFactory& factory, const UnicodeString& name) {
    std::shared_ptr<IDispatchObject> object;
    // An OLE error from the factory passes unchanged with its own code; the other two kinds are
    // wrapped as E_FAIL with their message and the class name.
    try {
        object = factory();
    } catch (const EOleError&) {
        throw;
    } catch (const rtl::Exception& e) {
        throw EOleException(E_FAIL, e.Message(), name);
    } catch (const std::exception& e) {
        throw EOleException(E_FAIL, rtl::FromUtf8(e.what()), name);
    }
    if (!object) throw EOleSysError(E_FAIL, u"The class " + name + u" made no object");
    return OleVariant(std::move(object));
}

} // namespace

OleVariant CreateComObject(const TGUID& classId) {
    TClassFactory factory;
    {
        TRegistry& r = Registry();
        std::lock_guard<std::mutex> guard(r.Lock);
        for (auto it = r.Entries.rbegin(); it != r.Entries.rend(); ++it)
            if (it->ClassId == classId) {
                // The copy lets the factory run without the lock, so it may use the registry
                // itself, and a revocation meanwhile can't destroy it while it runs.
                factory = it->Factory;
                break;
            }
    }
    if (!factory) throw EOleSysError(REGDB_E_CLASSNOTREG, u"Class not registered");
    return Create(factory, GUIDToString(classId));
}

OleVariant CreateOleObject(const UnicodeString& className) {
    TGUID classId;
    // Text that does not parse as a class id, even a malformed one in braces, is looked up as a
    // program id.
    if (TryStringToGUID(className, classId)) return CreateComObject(classId);
    TClassFactory factory;
    {
        TRegistry& r = Registry();
        std::lock_guard<std::mutex> guard(r.Lock);
        // Entries without a program id are passed over, or an empty className would match them.
        for (auto it = r.Entries.rbegin(); it != r.Entries.rend(); ++it)
            if (!it->ProgId.empty() && rtl::SameText(it->ProgId, className)) {
                factory = it->Factory;
                break;
            }
    }
    if (!factory) throw EOleSysError(CO_E_CLASSSTRING, u"Invalid class string");
    return Create(factory, className);
}

} // namespace ole
