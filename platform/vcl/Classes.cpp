/*
 * Implements class names, component ownership and string lists for the window classes. Names are
 * worked out from run-time type information when asked for. A component records its owner and its
 * owned components on both sides, and InsertComponent and RemoveComponent change the two together;
 * destruction first marks the whole owned tree, then frees it from the back. TStrings builds its
 * bulk operations from a handful of virtual calls, while TStringsList stores the texts and reports
 * changes through OnChange.
 */
#include "vcl/Classes.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace vcl {

namespace {

// Class names come from the run-time type information of the Itanium C++ ABI, which also records
// each class's bases; so a form class reports its own name and its base's without registering.
UnicodeString ShortTypeName(const std::type_info& type) {
    // The demangler allocates its result with malloc, hence std::free as the deleter. On failure
    // the mangled name is used instead.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Strip namespaces, but not the "::" inside template arguments.
    int depth = 0;
    // For "vcl::Box<std::string>" start becomes 5 at the first "::"; the second lies at depth 1
    // and is ignored, which leaves "Box<std::string>".
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':')
            start = i + 2;
    }
    name = name.substr(start);
    return UnicodeString(name.begin(), name.end());
}

// Searches depth first through the recorded bases, and a type reaches itself. A class without
// bases matches neither cast and ends the search with false.
bool Reaches(const std::type_info* type, const std::type_info& target) {
    if (*type == target) return true;
    if (auto* si = dynamic_cast<const abi::__si_class_type_info*>(type))
        return Reaches(si->__base_type, target);
    if (auto* vmi = dynamic_cast<const abi::__vmi_class_type_info*>(type)) {
        for (unsigned i = 0; i < vmi->__base_count; ++i)
            if (Reaches(vmi->__base_info[i].__base_type, target)) return true;
    }
    return false;
}

// The base on the TObject side: controls also derive from a Qt widget, which is not their VCL parent.
const std::type_info* ParentType(const std::type_info& type) {
    // A sole base is taken as it is; among several, the first one that leads to TObject wins. Null
    // means there are no bases, as for TObject itself, and ClassParentName turns that into an
    // empty text.
    if (auto* si = dynamic_cast<const abi::__si_class_type_info*>(&type)) return si->__base_type;
    if (auto* vmi = dynamic_cast<const abi::__vmi_class_type_info*>(&type)) {
        for (unsigned i = 0; i < vmi->__base_count; ++i)
            if (Reaches(vmi->__base_info[i].__base_type, typeid(TObject)))
                return vmi->__base_info[i].__base_type;
    }
    return nullptr;
}

} // namespace

// Only a to z are folded, by subtracting 32 (97 becomes 65); accented letters must match exactly.
bool SameTextAscii(const UnicodeString& a, const UnicodeString& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
        if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// While a constructor or destructor runs, typeid gives the class whose body is running, not the
// most derived one.
UnicodeString TObject::ClassName() const {
    return ShortTypeName(typeid(*this));
}

UnicodeString TObject::ClassParentName() const {
    const std::type_info* parent = ParentType(typeid(*this));
    return parent ? ShortTypeName(*parent) : UnicodeString();
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) AOwner->InsertComponent(this);
}

// Marking comes first so that owned components see Destroying() while they are freed. When the
// owner is the one deleting, it has already cleared FOwner and the last step is skipped.
TComponent::~TComponent() {
    BeginDestroy();
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int32_t index) const {
    if (index < 0 || index >= ComponentCount()) throw rtl::EListError(u"List index out of bounds");
    return FComponents[static_cast<std::size_t>(index)];
}

int32_t TComponent::ComponentIndex() const {
    if (!FOwner) return -1;
    auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

// Looks at directly owned components and not at theirs. An empty name finds nothing, since unnamed
// components would otherwise match it.
TComponent* TComponent::FindComponent(const UnicodeString& name) const {
    if (name.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameTextAscii(c->Name(), name)) return c;
    return nullptr;
}

// A component has one owner at a time, so inserting it here takes it out of its former owner's
// list first.
void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->FOwner == this) return;
    if (component->FOwner) component->FOwner->RemoveComponent(component);
    component->FOwner = this;
    FComponents.push_back(component);
}

void TComponent::RemoveComponent(TComponent* component) {
    auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it == FComponents.end()) return;
    FComponents.erase(it);
    component->FOwner = nullptr;
}

// The component leaves the list and loses its owner before the delete, so its destructor does not
// come back to RemoveComponent. The loop rereads the list each time, because a destructor may
// remove other components from it.
void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        FComponents.pop_back();
        c->FOwner = nullptr;
        delete c;
    }
}

// The flag check ends the recursion early for a part of the tree that is already marked.
void TComponent::BeginDestroy() {
    if (FComponentState & csDestroying) return;
    FComponentState |= csDestroying;
    for (TComponent* c : FComponents) c->BeginDestroy();
}

int32_t TStrings::Add(const UnicodeString& value) {
    int32_t index = Count();
    Insert(index, value);
    return index;
}

void TStrings::AddStrings(const std::vector<UnicodeString>& values) {
    BeginUpdate();
    for (const auto& v : values) Add(v);
    EndUpdate();
}

int32_t TStrings::IndexOf(const UnicodeString& value) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (SameTextAscii(Strings(i), value)) return i;
    return -1;
}

// Every line gets a terminator, the last included: "a" and "b" give "a\r\nb\r\n", which SetText
// reads back as the same two lines.
UnicodeString TStrings::Text() const {
    UnicodeString s;
    for (int32_t i = 0; i < Count(); ++i) s += Strings(i) + u"\r\n";
    return s;
}

void TStrings::SetText(const UnicodeString& value) {
    BeginUpdate();
    Clear();
    UnicodeString line;
    // "a\r\n\nb" gives "a", an empty line and "b": the CR consumes the LF after it, and the second
    // LF ends an empty line. A terminator at the very end adds no further line.
    for (std::size_t i = 0; i < value.size(); ++i) {
        char16_t c = value[i];
        if (c == u'\r' || c == u'\n') {
            Add(line);
            line.clear();
            if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) Add(line);
    EndUpdate();
}

void TStrings::Assign(const TStrings& source) {
    // Without this check, Clear would empty the source before it is read.
    if (&source == this) return;
    BeginUpdate();
    Clear();
    for (int32_t i = 0; i < source.Count(); ++i) Add(source.Strings(i));
    EndUpdate();
}

UnicodeString TStringsList::Strings(int32_t index) const {
    if (index < 0 || index >= Count()) throw rtl::EListError(u"List index out of bounds");
    return FItems[static_cast<std::size_t>(index)];
}

void TStringsList::SetStrings(int32_t index, const UnicodeString& value) {
    if (index < 0 || index >= Count()) throw rtl::EListError(u"List index out of bounds");
    FItems[static_cast<std::size_t>(index)] = value;
    Changed();
}

void TStringsList::Insert(int32_t index, const UnicodeString& value) {
    // An index equal to Count() is allowed and appends; TStrings::Add relies on it.
    if (index < 0 || index > Count()) throw rtl::EListError(u"List index out of bounds");
    FItems.insert(FItems.begin() + index, value);
    Changed();
}

void TStringsList::Delete(int32_t index) {
    if (index < 0 || index >= Count()) throw rtl::EListError(u"List index out of bounds");
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TStringsList::Clear() {
    if (FItems.empty()) return;
    FItems.clear();
    Changed();
}

void TStringsList::Changed() {
    if (OnChange) OnChange();
}

} // namespace vcl
