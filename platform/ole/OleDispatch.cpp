/*
 * Turns the member names and ids of a late-bound call into entry numbers, and gives servers
 * checked access to the call's arguments. Add tests a new member against the earlier ones, appends
 * it and rebuilds two hash tables, one over ids and one over names; the lookups probe these and
 * return an entry number or -1. DispatchTable keeps its handlers in a vector of its own under the
 * same numbers, so entries must stay in the order they were added.
 */
#include "ole/OleDispatch.h"

#include "rtl/SysUtils.h"

#include <stdexcept>

namespace ole {

namespace {

constexpr char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// A hash of the length and a few letters in lower case: names differ early, late or in length, and
// a call pays for four letters whatever its name's length.
uint32_t NameHash(std::string_view name) {
    const std::size_t n = name.size();
    if (n == 0) return 0;
    auto at = [&](std::size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(Lower(name[i]))); };
    uint32_t h = static_cast<uint32_t>(n) * 0x9E3779B1u;
    // First, second, middle and last character go in: "Red" mixes r, e, e and d, and a one-letter
    // name uses its letter four times.
    h = (h ^ at(0)) * 16777619u;
    h = (h ^ at(n > 1 ? 1 : 0)) * 16777619u;
    h = (h ^ at(n / 2)) * 16777619u;
    h = (h ^ at(n - 1)) * 16777619u;
    // The lookup masks off all but the low bits, so the high bits are folded into them.
    return h ^ (h >> 15);
}

// Must ignore case just as NameHash does, through Lower: names equal here but hashed differently
// would be missed by FindName.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

uint32_t IdHash(DispId id) {
    return static_cast<uint32_t>(id) * 2654435761u;
}

// Ids of the table's own choosing lie below every four-character id of printable characters.
constexpr DispId kFirstOwnId = 0x1000;

UnicodeString Ascii(std::string_view text) {
    return UnicodeString(text.begin(), text.end());
}

} // namespace

// A reference to an empty variant counts as missing too, while Null counts as given.
bool DispArgs::Has(int32_t index) const {
    return index >= 0 && index < Count() && !FArgs[static_cast<std::size_t>(index)].IsEmpty();
}

const OleVariant& DispArgs::operator[](int32_t index) const {
    // Messages count parameters from 1, so index 0 is reported as parameter 1.
    if (index < 0 || index >= Count())
        throw EOleSysError(DISP_E_PARAMNOTFOUND, u"Parameter " + rtl::IntToStr(index + 1) + u" not found");
    return FArgs[static_cast<std::size_t>(index)].Value();
}

OleVariant& DispArgs::Ref(int32_t index) const {
    if (index < 0 || index >= Count())
        throw EOleSysError(DISP_E_PARAMNOTFOUND, u"Parameter " + rtl::IntToStr(index + 1) + u" not found");
    const OleVariant& arg = FArgs[static_cast<std::size_t>(index)];
    if (!arg.IsByRef())
        throw EOleSysError(DISP_E_TYPEMISMATCH,
                           u"Parameter " + rtl::IntToStr(index + 1) + u" must be passed by reference");
    return arg.RefTarget();
}

void DispArgs::Require(int32_t min, int32_t max) const {
    if (Count() < min || Count() > max) throw EOleSysError(DISP_E_BADPARAMCOUNT, u"");
}

int32_t DispatchIndex::Add(const char* code, std::string_view name) {
    DispId id;
    if (code == nullptr)
        id = kFirstOwnId + Size();
    else if (*code == 0)
        id = DISPID_VALUE;
    else {
        std::string_view c(code);
        // FourCharId pads short codes and ignores everything after the fourth character, so
        // without this test "ABCDE" would get the id of "ABCD".
        if (c.size() != 4) throw std::logic_error("a dispatch id has four characters: " + std::string(c));
        id = FourCharId(c);
    }
    // The checks all run before the append, so a throw leaves the index unchanged and in step with
    // DispatchTable's handlers.
    if (FindId(id) >= 0) throw std::logic_error("dispatch id used twice: " + std::string(name));
    if (FindName(name) >= 0) throw std::logic_error("member name used twice: " + std::string(name));
    std::string_view ownCode = code && *code ? std::string_view(code) : std::string_view();
    // Find tries ids before names, so a clash is looked for in both directions. The new member is
    // not in the list yet, which lets its code spell its own name.
    for (const Entry& e : FEntries) {
        if (!ownCode.empty() && SameName(e.Name, ownCode))
            throw std::logic_error("dispatch id spells a member name: " + std::string(ownCode));
        if (!e.Code.empty() && SameName(e.Code, name))
            throw std::logic_error("member name spells a dispatch id: " + std::string(name));
    }
    FEntries.push_back(Entry{id, std::string(name), std::string(ownCode), NameHash(name)});
    Rehash();
    return Size() - 1;
}

void DispatchIndex::Rehash() {
    // A power of two lets the mask stand in for a modulo, and at least half the slots stay free: 5
    // entries need 10 slots and get 16.
    std::size_t capacity = 8;
    while (capacity < FEntries.size() * 2) capacity *= 2;
    FIdSlots.assign(capacity, -1);
    FNameSlots.assign(capacity, -1);
    const std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        std::size_t s = IdHash(FEntries[i].Id) & mask;
        while (FIdSlots[s] >= 0) s = (s + 1) & mask;
        FIdSlots[s] = static_cast<int32_t>(i);
        s = FEntries[i].NameHash & mask;
        while (FNameSlots[s] >= 0) s = (s + 1) & mask;
        FNameSlots[s] = static_cast<int32_t>(i);
    }
}

int32_t DispatchIndex::FindId(DispId id) const {
    if (FIdSlots.empty()) return -1;
    const std::size_t mask = FIdSlots.size() - 1;
    // There is no end test because a free slot is sure to come up. Linear probing must step here
    // exactly as Rehash does.
    for (std::size_t s = IdHash(id) & mask;; s = (s + 1) & mask) {
        int32_t e = FIdSlots[s];
        if (e < 0) return -1;
        if (FEntries[static_cast<std::size_t>(e)].Id == id) return e;
    }
}

int32_t DispatchIndex::FindName(std::string_view name) const {
    if (FNameSlots.empty()) return -1;
    const std::size_t mask = FNameSlots.size() - 1;
    for (std::size_t s = NameHash(name) & mask;; s = (s + 1) & mask) {
        int32_t e = FNameSlots[s];
        if (e < 0) return -1;
        if (SameName(FEntries[static_cast<std::size_t>(e)].Name, name)) return e;
    }
}

int32_t DispatchIndex::Find(std::string_view nameOrCode) const {
    if (nameOrCode.size() == 4) {
        int32_t e = FindId(FourCharId(nameOrCode));
        if (e >= 0) return e;
    }
    return FindName(nameOrCode);
}

// An id of four printable characters appears quoted in the message, any other as a decimal number.
void RaiseMemberNotFound(std::string_view typeName, DispId id) {
    throw EOleSysError(DISP_E_MEMBERNOTFOUND,
                       u"Member " + Member::ById(id).Text() + u" not found in " + Ascii(typeName));
}

void RaiseReadOnly(std::string_view typeName, std::string_view member) {
    throw EOleSysError(DISP_E_MEMBERNOTFOUND, Ascii(typeName) + u"." + Ascii(member) + u" is read-only");
}

} // namespace ole
