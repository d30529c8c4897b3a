// Variants of the automation layer: empty, null, 32-bit integer, double, Boolean, text (UTF-16),
// arrays of variants, shared references to automation objects, and references to another variant
// (arguments passed by reference). Copies are cheap: texts, arrays and objects are shared; an array
// is copied when a shared one is changed.
//
// Late-bound calls read like the calls they stand for:
//     app.Get("aiAD").Get("aiCL").Get("caPA").Call("scOV", {top, left, w, h, false, true});
//     item.Put("Name", u"GL-001A03");
//     points.Item(1).Get("Anchor")[0].AsDouble();
// A member is named by its name (any letter case) or by its four-character dispatch id, blanks kept
// ("RED "); the object resolves which. Every failure of a call raises an EOleError (OleErrors.h).
#pragma once

#include "ole/OleErrors.h"
#include "rtl/System.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace ole {

using rtl::UnicodeString;

class IDispatchObject; // an automation object (OleDispatch.h)

using DispId = int32_t;
constexpr DispId DISPID_VALUE = 0; // the default member
constexpr DispId DISPID_UNKNOWN = -1;

// Invoke kinds, as flags.
enum : uint16_t {
    DISPATCH_METHOD = 1,
    DISPATCH_PROPERTYGET = 2,
    DISPATCH_PROPERTYPUT = 4,
    DISPATCH_PROPERTYPUTREF = 8,
};

// A four-character dispatch id, the first character in the high byte ('aiAD').
constexpr DispId FourCharId(std::string_view code) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<uint8_t>(i < code.size() ? code[i] : ' ');
    return static_cast<DispId>(value);
}

// How a call names its member: a name or four-character id (resolved by the object), or a dispatch
// id given directly.
class Member {
public:
    constexpr Member(const char* name) : FName(name) {}
    constexpr Member(std::string_view name) : FName(name) {}
    static constexpr Member ById(DispId id) {
        Member m{std::string_view{}};
        m.FId = id;
        m.FHasId = true;
        return m;
    }
    constexpr bool HasId() const { return FHasId; }
    constexpr DispId Id() const { return FId; }
    constexpr std::string_view Name() const { return FName; }
    // For messages: the name, or the id as its four characters.
    UnicodeString Text() const;

private:
    std::string_view FName;
    DispId FId = DISPID_UNKNOWN;
    bool FHasId = false;
};

enum class VarType : uint8_t { Empty, Null, Integer, Double, Boolean, Text, Array, Dispatch, ByRef };

// The platform's names of the types, as conversion errors name them.
const char* VarTypeName(VarType type);

template <class T>
concept VariantInteger =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
    !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;

class OleVariant {
public:
    constexpr OleVariant() noexcept {}
    OleVariant(bool value) noexcept : FType(VarType::Boolean) { FValue.Boolean = value; }
    // Integers that fit in 32 bits are integers; larger ones become doubles.
    template <VariantInteger T> OleVariant(T value) noexcept {
        if (std::in_range<int32_t>(value)) {
            FType = VarType::Integer;
            FValue.Integer = static_cast<int32_t>(value);
        } else {
            FType = VarType::Double;
            FValue.Double = static_cast<double>(value);
        }
    }
    // Enumerations as their numbers.
    template <class T>
    requires std::is_enum_v<T> OleVariant(T value)
    noexcept : OleVariant(static_cast<std::underlying_type_t<T>>(value)) {}
    OleVariant(double value) noexcept : FType(VarType::Double) { FValue.Double = value; }
    OleVariant(float value) noexcept : OleVariant(static_cast<double>(value)) {}
    OleVariant(const UnicodeString& text);
    OleVariant(UnicodeString&& text);
    OleVariant(const char16_t* text);
    OleVariant(std::u16string_view text);
    OleVariant(const char* utf8Text); // keeps a literal from turning into a Boolean
    OleVariant(std::shared_ptr<IDispatchObject> object) noexcept;
    template <class T>
    requires(!std::same_as<T, IDispatchObject> && std::is_convertible_v<T*, IDispatchObject*>)
        OleVariant(std::shared_ptr<T> object)
    noexcept : OleVariant(std::shared_ptr<IDispatchObject>(std::move(object))) {}

    static OleVariant Null();
    static OleVariant Array(std::vector<OleVariant> items);
    static OleVariant Array(std::initializer_list<OleVariant> items);
    // An argument passed by reference: the callee reads and may assign `target`, which must outlive
    // the call.
    static OleVariant Ref(OleVariant& target);

    // The type of this variant itself (ByRef for a reference); the others look through references.
    VarType Type() const { return FType; }
    VarType ValueType() const { return Value().FType; }
    const OleVariant& Value() const { return FType == VarType::ByRef ? *FValue.Ref : *this; }
    OleVariant& RefTarget() const; // the referenced variant; EVariantInvalidOpError when not a reference
    bool IsByRef() const { return FType == VarType::ByRef; }

    bool IsEmpty() const { return ValueType() == VarType::Empty; }
    bool IsNull() const { return ValueType() == VarType::Null; }
    bool IsObject() const { return ValueType() == VarType::Dispatch; }
    bool IsArray() const { return ValueType() == VarType::Array; }
    bool IsText() const { return ValueType() == VarType::Text; }
    bool IsNumber() const { return ValueType() == VarType::Integer || ValueType() == VarType::Double; }
    void Clear() { *this = OleVariant(); }

    // Conversions as the platform's variants make them; EVariantTypeCastError when impossible and
    // EVariantOverflowError when the number does not fit. A double becomes an integer rounded half
    // to even; true is -1 as a number; texts are read with the user's decimal separator.
    int32_t AsInteger() const;
    double AsDouble() const;
    bool AsBoolean() const;
    UnicodeString AsText() const;
    // The object (nullptr unless the variant holds one); ObjectPtr does not share ownership.
    std::shared_ptr<IDispatchObject> Object() const;
    IDispatchObject* ObjectPtr() const;

    // Arrays are 0-based. EVariantNotAnArrayError / EVariantBadIndexError as the platform raises them.
    int32_t ArrayLength() const;
    std::span<const OleVariant> Elements() const;
    const OleVariant& operator[](int32_t index) const;
    void SetElement(int32_t index, OleVariant value);

    // Late-bound calls on the object the variant holds.
    OleVariant Get(Member member) const { return Invoke(member, DISPATCH_PROPERTYGET, {}); }
    OleVariant Get(Member member, std::initializer_list<OleVariant> args) const {
        return Invoke(member, DISPATCH_PROPERTYGET, std::span<const OleVariant>(args.begin(), args.size()));
    }
    void Put(Member member, const OleVariant& value) const;
    void Put(Member member, std::initializer_list<OleVariant> index, const OleVariant& value) const;
    // A method (a property read the same way, as late binding cannot tell them apart).
    OleVariant Call(Member member) const {
        return Invoke(member, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {});
    }
    OleVariant Call(Member member, std::initializer_list<OleVariant> args) const {
        return Invoke(member, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                      std::span<const OleVariant>(args.begin(), args.size()));
    }
    // The default member with one index: an element of a 1-based collection.
    OleVariant Item(const OleVariant& index) const {
        return Invoke(Member::ById(DISPID_VALUE), DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                      std::span<const OleVariant>(&index, 1));
    }
    // Arguments in their natural order; for a put the value is the last one.
    OleVariant Invoke(Member member, uint16_t flags, std::span<const OleVariant> args) const;

    // Same type and value; integers and doubles compare as numbers, objects by identity.
    friend bool operator==(const OleVariant& a, const OleVariant& b);

private:
    [[noreturn]] void CastError(VarType target) const;
    // The value as a number for a conversion to `target` (CastError when it is none).
    double NumberFor(VarType target) const;
    const UnicodeString& TextRef() const;
    std::shared_ptr<OleVariant[]> MutableArray();

    VarType FType = VarType::Empty;
    int32_t FCount = 0; // array length
    union {
        int64_t Raw = 0;
        int32_t Integer;
        double Double;
        bool Boolean;
        OleVariant* Ref;
    } FValue;
    // Text (UnicodeString), array (OleVariant[]) or object (IDispatchObject).
    std::shared_ptr<void> FHeap;
};

// Shorthand for building an array variant.
inline OleVariant VarArrayOf(std::vector<OleVariant> items) {
    return OleVariant::Array(std::move(items));
}

} // namespace ole
