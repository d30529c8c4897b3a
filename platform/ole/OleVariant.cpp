/*
 * Implements the variant's storage, conversions, comparison and late-bound calls. Numbers and
 * Booleans sit in the variant itself, while texts, arrays and objects sit behind one untyped
 * shared pointer, so FType decides how that pointer may be cast. Most readers first step through a
 * by-reference variant with Value() and then switch on the type found there. Invoke resolves the
 * member on the held object, runs it and turns exceptions thrown by the member into automation
 * errors.
 */
#include "ole/OleVariant.h"

#include "ole/OleDispatch.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace ole {

namespace {

// Lives as long as the program, so TextRef can return a reference even when there is no heap text.
const UnicodeString kEmptyText;

UnicodeString Ascii(std::string_view text) {
    return UnicodeString(text.begin(), text.end());
}

} // namespace

UnicodeString Member::Text() const {
    if (!FHasId) return Ascii(FName);
    uint32_t v = static_cast<uint32_t>(FId);
    UnicodeString text;
    bool printable = true;
    // Takes the bytes from the highest down, the order FourCharId packs them in: 0x52454420 gives
    // 'RED ' with its blank. One unprintable byte makes the whole id print as a number, so
    // DISPID_VALUE shows as 0.
    for (int shift = 24; shift >= 0; shift -= 8) {
        char16_t c = static_cast<char16_t>((v >> shift) & 0xFF);
        printable = printable && c >= 0x20 && c < 0x7F;
        text += c;
    }
    return printable ? u"'" + text + u"'" : rtl::IntToStr(FId);
}

const char* VarTypeName(VarType type) {
    // The order must follow VarType, whose value is the index.
    static const char* const names[] = {"Empty",         "Null",          "Integer",  "Double", "Boolean",
                                        "UnicodeString", "Array Variant", "Dispatch", "ByRef"};
    const auto i = static_cast<std::size_t>(type);
    return i < std::size(names) ? names[i] : "Unknown";
}

OleVariant::OleVariant(const UnicodeString& text)
    : FType(VarType::Text), FHeap(std::make_shared<UnicodeString>(text)) {}
OleVariant::OleVariant(UnicodeString&& text)
    : FType(VarType::Text), FHeap(std::make_shared<UnicodeString>(std::move(text))) {}
// A null pointer gives an empty text, which is still of type Text and not Empty.
OleVariant::OleVariant(const char16_t* text) : OleVariant(UnicodeString(text ? text : u"")) {}
OleVariant::OleVariant(std::u16string_view text) : OleVariant(UnicodeString(text)) {}
OleVariant::OleVariant(const char* utf8Text) : OleVariant(rtl::FromUtf8(utf8Text ? utf8Text : "")) {}

// A null object leaves the variant Empty, so a Dispatch variant made here has an object behind it,
// and Invoke relies on that. The untyped pointer is made from an IDispatchObject pointer and must
// be cast back to exactly that type.
OleVariant::OleVariant(std::shared_ptr<IDispatchObject> object) noexcept {
    if (object) {
        FType = VarType::Dispatch;
        FHeap = std::move(object);
    }
}

OleVariant OleVariant::Null() {
    OleVariant v;
    v.FType = VarType::Null;
    return v;
}

OleVariant OleVariant::Array(std::vector<OleVariant> items) {
    OleVariant v;
    v.FType = VarType::Array;
    // The untyped heap pointer carries no length, so the count is kept beside it.
    v.FCount = static_cast<int32_t>(items.size());
    auto data = std::make_shared<OleVariant[]>(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) data[i] = std::move(items[i]);
    v.FHeap = std::move(data);
    return v;
}

OleVariant OleVariant::Array(std::initializer_list<OleVariant> items) {
    OleVariant v;
    v.FType = VarType::Array;
    v.FCount = static_cast<int32_t>(items.size());
    auto data = std::make_shared<OleVariant[]>(items.size());
    // The elements of an initializer list are const, so they are copied here and not moved as in
    // the vector overload.
    std::copy(items.begin(), items.end(), data.get());
    v.FHeap = std::move(data);
    return v;
}

OleVariant OleVariant::Ref(OleVariant& target) {
    OleVariant v;
    v.FType = VarType::ByRef;
    // A reference to a reference is made to point at the final target, because Value() follows a
    // single step.
    v.FValue.Ref = target.FType == VarType::ByRef ? target.FValue.Ref : &target;
    return v;
}

OleVariant& OleVariant::RefTarget() const {
    if (FType != VarType::ByRef) throw EVariantInvalidOpError("Invalid variant operation: not a reference");
    return *FValue.Ref;
}

// Names the type behind a reference, not ByRef, as the source of the failed conversion.
void OleVariant::CastError(VarType target) const {
    throw EVariantTypeCastError(std::string("Could not convert variant of type (") +
                                VarTypeName(ValueType()) + ") into type (" + VarTypeName(target) + ")");
}

const UnicodeString& OleVariant::TextRef() const {
    return FHeap ? *static_cast<const UnicodeString*>(FHeap.get()) : kEmptyText;
}

// Null, arrays and objects have no number and end in CastError, which does not return. The target
// serves only to word that error.
double OleVariant::NumberFor(VarType target) const {
    const OleVariant& v = Value();
    switch (v.FType) {
    case VarType::Empty:
        return 0;
    case VarType::Integer:
        return v.FValue.Integer;
    case VarType::Double:
        return v.FValue.Double;
    case VarType::Boolean:
        return v.FValue.Boolean ? -1 : 0;
    case VarType::Text: {
        double d = 0;
        // The decimal reading comes first; the integer reading is a second chance for texts it
        // refuses.
        if (rtl::TryStrToFloat(v.TextRef(), d)) return d;
        int32_t i = 0; // "$FF" and the like
        if (rtl::TryStrToInt(v.TextRef(), i)) return i;
        break;
    }
    default:
        break;
    }
    CastError(target);
}

int32_t OleVariant::AsInteger() const {
    const OleVariant& v = Value();
    if (v.FType == VarType::Integer) return v.FValue.Integer;
    // Rounding comes before the range test, so 2147483647.4 still fits; 2.5 gives 2 and 3.5 gives
    // 4.
    const double r = std::nearbyint(v.NumberFor(VarType::Integer)); // to nearest, halves to even
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw EVariantOverflowError(std::string("Arithmetic overflow converting variant of type (") +
                                    VarTypeName(v.FType) + ") into type (Integer)");
    return static_cast<int32_t>(r);
}

double OleVariant::AsDouble() const {
    return NumberFor(VarType::Double);
}

bool OleVariant::AsBoolean() const {
    const OleVariant& v = Value();
    if (v.FType == VarType::Boolean) return v.FValue.Boolean;
    // The words are tried before numbers: "True" matches here, "2" goes on to NumberFor and is
    // true, "0" is false, and a text that is neither raises a cast error.
    if (v.FType == VarType::Text) {
        const UnicodeString t = rtl::Trim(v.TextRef());
        if (rtl::SameText(t, u"true")) return true;
        if (rtl::SameText(t, u"false")) return false;
    }
    return v.NumberFor(VarType::Boolean) != 0;
}

// Empty gives an empty text, but Null, arrays and objects raise a cast error.
UnicodeString OleVariant::AsText() const {
    const OleVariant& v = Value();
    switch (v.FType) {
    case VarType::Empty:
        return UnicodeString();
    case VarType::Integer:
        return rtl::IntToStr(v.FValue.Integer);
    case VarType::Double:
        return rtl::FloatToStr(v.FValue.Double);
    case VarType::Boolean:
        return v.FValue.Boolean ? u"True" : u"False";
    case VarType::Text:
        return v.TextRef();
    default:
        CastError(VarType::Text);
    }
}

std::shared_ptr<IDispatchObject> OleVariant::Object() const {
    const OleVariant& v = Value();
    if (v.FType != VarType::Dispatch) return nullptr;
    return std::static_pointer_cast<IDispatchObject>(v.FHeap);
}

// The pointer is good only while some owner, such as this variant, still holds the object.
IDispatchObject* OleVariant::ObjectPtr() const {
    const OleVariant& v = Value();
    return v.FType == VarType::Dispatch ? static_cast<IDispatchObject*>(v.FHeap.get()) : nullptr;
}

int32_t OleVariant::ArrayLength() const {
    const OleVariant& v = Value();
    if (v.FType != VarType::Array) throw EVariantNotAnArrayError("Variant is not an array");
    return v.FCount;
}

// The span points into the shared storage without copying it or keeping it alive, so a variant
// holding the array must outlast its use.
std::span<const OleVariant> OleVariant::Elements() const {
    const OleVariant& v = Value();
    if (v.FType != VarType::Array) throw EVariantNotAnArrayError("Variant is not an array");
    return {static_cast<const OleVariant*>(v.FHeap.get()), static_cast<std::size_t>(v.FCount)};
}

const OleVariant& OleVariant::operator[](int32_t index) const {
    std::span<const OleVariant> items = Elements();
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        throw EVariantBadIndexError("Variant or safe array index out of bounds");
    return items[static_cast<std::size_t>(index)];
}

std::shared_ptr<OleVariant[]> OleVariant::MutableArray() {
    auto data = std::static_pointer_cast<OleVariant[]>(FHeap);
    if (FHeap.use_count() > 1) {
        auto copy = std::make_shared<OleVariant[]>(static_cast<std::size_t>(FCount));
        for (int32_t i = 0; i < FCount; ++i) copy[i] = data[i];
        FHeap = copy;
        return copy;
    }
    return data;
}

// Writes through a reference into the caller's array. The value is taken by copy, so it may come
// from an element of the same array.
void OleVariant::SetElement(int32_t index, OleVariant value) {
    OleVariant& v = FType == VarType::ByRef ? *FValue.Ref : *this;
    if (v.FType != VarType::Array) throw EVariantNotAnArrayError("Variant is not an array");
    if (index < 0 || index >= v.FCount)
        throw EVariantBadIndexError("Variant or safe array index out of bounds");
    v.MutableArray()[index] = std::move(value);
}

void OleVariant::Put(Member member, const OleVariant& value) const {
    Invoke(member, DISPATCH_PROPERTYPUT, std::span<const OleVariant>(&value, 1));
}

// The value goes after the indexes: indexes {2, 3} and value v are passed as {2, 3, v}, and
// DispatchTable::Invoke splits the last one off again.
void OleVariant::Put(Member member, std::initializer_list<OleVariant> index, const OleVariant& value) const {
    std::vector<OleVariant> args(index);
    args.push_back(value);
    Invoke(member, DISPATCH_PROPERTYPUT, args);
}

OleVariant OleVariant::Invoke(Member member, uint16_t flags, std::span<const OleVariant> args) const {
    const OleVariant& self = Value();
    if (self.FType != VarType::Dispatch)
        throw EVariantInvalidOpError(std::string("Invalid variant operation: a variant of type (") +
                                     VarTypeName(self.FType) + ") holds no automation object");
    // A by-reference argument could reach the variant that holds the object; keep the object alive.
    std::shared_ptr<void> keep;
    // One reference is enough to decide, since keep holds the object of self whichever argument
    // could reach it. The handlers below also use the object for its type name.
    for (const OleVariant& a : args)
        if (a.FType == VarType::ByRef) {
            keep = self.FHeap;
            break;
        }
    IDispatchObject* object = static_cast<IDispatchObject*>(self.FHeap.get());
    DispId id = member.Id();
    // An id given directly, as Item does with DISPID_VALUE, skips the lookup; a name starts as
    // DISPID_UNKNOWN and must be resolved first.
    if (!member.HasId() && !object->GetIDOfName(member.Name(), id))
        throw EOleSysError(DISP_E_UNKNOWNNAME,
                           u"Method '" + member.Text() + u"' not supported by automation object");
    // The order of the handlers matters: EOleError and EVariantError both derive from
    // rtl::Exception and would be swallowed by its handler if that came first.
    try {
        return object->Invoke(id, flags, args);
    } catch (const EOleError&) {
        // Rethrown as it is, so an error from a nested late-bound call keeps its class, code and
        // source.
        throw;
    } catch (const EVariantError& e) {
        // Covers conversions inside the member, such as a server reading a text argument as a
        // number.
        throw EOleSysError(DISP_E_TYPEMISMATCH, u"Type mismatch: " + e.Message());
    } catch (const rtl::Exception& e) {
        // If the message is empty, the constructor puts in the text for DISP_E_EXCEPTION.
        throw EOleException(DISP_E_EXCEPTION, e.Message(), Ascii(object->TypeName()));
    } catch (const std::exception& e) {
        throw EOleException(DISP_E_EXCEPTION, rtl::FromUtf8(e.what()), Ascii(object->TypeName()));
    }
}

bool operator==(const OleVariant& left, const OleVariant& right) {
    const OleVariant& a = left.Value();
    const OleVariant& b = right.Value();
    // Comes before the type test so that integer 1 equals double 1.0. Booleans are not numbers
    // here, so true does not equal -1, although it converts to it.
    if (a.IsNumber() && b.IsNumber()) return a.AsDouble() == b.AsDouble();
    // Empty and Null differ in type and are therefore unequal.
    if (a.FType != b.FType) return false;
    switch (a.FType) {
    case VarType::Empty:
    case VarType::Null:
        return true;
    case VarType::Boolean:
        return a.FValue.Boolean == b.FValue.Boolean;
    case VarType::Text:
        return a.TextRef() == b.TextRef();
    case VarType::Dispatch:
        // Two variants are equal when they share the same object; its contents are not compared.
        return a.FHeap == b.FHeap;
    case VarType::Array: {
        if (a.FCount != b.FCount) return false;
        auto x = a.Elements();
        auto y = b.Elements();
        // Each pair goes through this same operator, so nested arrays work and an array of 1
        // equals an array of 1.0.
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!(x[i] == y[i])) return false;
        return true;
    }
    default:
        return false;
    }
}

} // namespace ole
