// Automation objects: the interface a late-bound call reaches, and the pieces a server builds its
// objects from (a member table per class, argument readers).
//
// A server class derives from TDispatchObject<T> and gives a static member table:
//
//     static const ole::DispatchTable<TColor>& Table() {
//         static const auto table = ole::DispatchTable<TColor>()
//             .Property("RED ", "Red", [](TColor& c, const ole::DispArgs&) -> ole::OleVariant { return c.R;
//             },
//                       [](TColor& c, const ole::DispArgs&, const ole::OleVariant& v) { c.R = v.AsDouble();
//                       });
//         return table;
//     }
//
// Names are found without regard to case; a name of four characters is first tried as a dispatch id
// of the table, letter case and blanks kept. Both lookups are hash lookups that build no strings.
#pragma once

#include "ole/OleErrors.h"
#include "ole/OleVariant.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ole {

class IDispatchObject {
public:
    virtual ~IDispatchObject() = default;
    // The dispatch id of a member name or four-character id; false when the object has none.
    virtual bool GetIDOfName(std::string_view name, DispId& id) = 0;
    // Runs a member. Arguments in their natural order; for a put the value is the last one.
    // Raises EOleError for what the object refuses (OleVariant::Invoke turns any other exception
    // into one).
    virtual OleVariant Invoke(DispId id, uint16_t flags, std::span<const OleVariant> args) = 0;
    // What the object is, for messages ("Document").
    virtual const char* TypeName() const { return "Object"; }
};

// The arguments of one call as a server reads them: by-reference arguments are looked through,
// conversions as OleVariant's, and a missing or unconvertible argument raises the matching error.
class DispArgs {
public:
    explicit DispArgs(std::span<const OleVariant> args) : FArgs(args) {}
    int32_t Count() const { return static_cast<int32_t>(FArgs.size()); }
    // Given, and not an empty variant.
    bool Has(int32_t index) const;
    const OleVariant& operator[](int32_t index) const;
    double Double(int32_t index) const { return (*this)[index].AsDouble(); }
    int32_t Integer(int32_t index) const { return (*this)[index].AsInteger(); }
    bool Boolean(int32_t index) const { return (*this)[index].AsBoolean(); }
    UnicodeString Text(int32_t index) const { return (*this)[index].AsText(); }
    double Double(int32_t index, double missing) const { return Has(index) ? Double(index) : missing; }
    int32_t Integer(int32_t index, int32_t missing) const { return Has(index) ? Integer(index) : missing; }
    bool Boolean(int32_t index, bool missing) const { return Has(index) ? Boolean(index) : missing; }
    // The variable behind a by-reference argument (DISP_E_TYPEMISMATCH when passed by value).
    OleVariant& Ref(int32_t index) const;
    // DISP_E_BADPARAMCOUNT unless min <= Count() <= max.
    void Require(int32_t min, int32_t max) const;
    std::span<const OleVariant> All() const { return FArgs; }

private:
    std::span<const OleVariant> FArgs;
};

// Member names and ids of one class, mapped to entry numbers.
class DispatchIndex {
public:
    // Adds a member. `code` is its four-character id, "" for the default member (DISPID_VALUE), or
    // nullptr for an id of the table's own choosing. Names and ids must be unique, and no id may
    // spell another member's name (std::logic_error otherwise: a fault of the table, not of a call).
    int32_t Add(const char* code, std::string_view name);
    int32_t Find(std::string_view nameOrCode) const; // -1 when unknown
    int32_t FindId(DispId id) const;                 // -1 when unknown
    DispId IdAt(int32_t entry) const { return FEntries[static_cast<std::size_t>(entry)].Id; }
    std::string_view NameAt(int32_t entry) const { return FEntries[static_cast<std::size_t>(entry)].Name; }
    int32_t Size() const { return static_cast<int32_t>(FEntries.size()); }

private:
    struct Entry {
        DispId Id;
        std::string Name;
        std::string Code; // the four-character id, when it has one
        uint32_t NameHash;
    };
    void Rehash();
    int32_t FindName(std::string_view name) const;

    std::vector<Entry> FEntries;
    std::vector<int32_t> FIdSlots;   // open addressing, -1 free
    std::vector<int32_t> FNameSlots; // open addressing, -1 free
};

[[noreturn]] void RaiseMemberNotFound(std::string_view typeName, DispId id);
[[noreturn]] void RaiseReadOnly(std::string_view typeName, std::string_view member);

// The member table of a server class T.
template <class T> class DispatchTable {
public:
    using GetFn = OleVariant (*)(T&, const DispArgs&);
    using PutFn = void (*)(T&, const DispArgs&, const OleVariant&);
    using CallFn = OleVariant (*)(T&, const DispArgs&);

    explicit DispatchTable(const char* typeName = "Object") : FTypeName(typeName) {}

    DispatchTable&& Property(const char* code, std::string_view name, GetFn get, PutFn put = nullptr) && {
        Add(code, name, Entry{get, put, nullptr});
        return std::move(*this);
    }
    DispatchTable&& Method(const char* code, std::string_view name, CallFn call) && {
        Add(code, name, Entry{nullptr, nullptr, call});
        return std::move(*this);
    }

    bool GetIDOfName(std::string_view name, DispId& id) const {
        int32_t entry = FIndex.Find(name);
        if (entry < 0) return false;
        id = FIndex.IdAt(entry);
        return true;
    }

    OleVariant Invoke(T& self, DispId id, uint16_t flags, std::span<const OleVariant> args) const {
        int32_t entry = FIndex.FindId(id);
        if (entry < 0) RaiseMemberNotFound(FTypeName, id);
        const Entry& e = FEntries[static_cast<std::size_t>(entry)];
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            if (!e.Put) RaiseReadOnly(FTypeName, FIndex.NameAt(entry));
            if (args.empty()) throw EOleSysError(DISP_E_BADPARAMCOUNT, u"");
            e.Put(self, DispArgs(args.first(args.size() - 1)), args.back().Value());
            return OleVariant();
        }
        if ((flags & DISPATCH_PROPERTYGET) && e.Get) return e.Get(self, DispArgs(args));
        if ((flags & DISPATCH_METHOD) && e.Call) return e.Call(self, DispArgs(args));
        if ((flags & DISPATCH_METHOD) && e.Get) return e.Get(self, DispArgs(args));
        RaiseMemberNotFound(FTypeName, id);
    }

    const char* TypeName() const { return FTypeName; }

private:
    struct Entry {
        GetFn Get;
        PutFn Put;
        CallFn Call;
    };
    void Add(const char* code, std::string_view name, Entry entry) {
        FIndex.Add(code, name);
        FEntries.push_back(entry);
    }

    const char* FTypeName;
    DispatchIndex FIndex;
    std::vector<Entry> FEntries;
};

// Base of a server class T with a static `Table()`. When T has a `CheckAlive()`, it runs before every
// member, so an object whose model has gone away refuses every call.
template <class T> class TDispatchObject : public IDispatchObject {
public:
    bool GetIDOfName(std::string_view name, DispId& id) override { return T::Table().GetIDOfName(name, id); }
    OleVariant Invoke(DispId id, uint16_t flags, std::span<const OleVariant> args) override {
        T& self = static_cast<T&>(*this);
        if constexpr (requires { self.CheckAlive(); }) self.CheckAlive();
        return T::Table().Invoke(self, id, flags, args);
    }
    const char* TypeName() const override { return T::Table().TypeName(); }
};

} // namespace ole
