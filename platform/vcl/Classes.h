// The component model of the window class library: components with a name, a tag, an owner that
// frees what it owns, class names as the system reads them, and the shared small types (points,
// rectangles, shift states, string lists that notify their control).
#pragma once

#include "rtl/System.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vcl {

using rtl::UnicodeString;
using NativeInt = intptr_t;

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
};

struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
};
inline TRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) {
    return TRect{l, t, r, b};
}

// Shift state as a set of flags; `Shift == ssShift` tests "exactly Shift".
using TShiftState = uint16_t;
enum : TShiftState {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40,
};

enum TComponentStateFlag : uint32_t {
    csLoading = 0x01,
    csDestroying = 0x08,
};

class TComponent;
class TObject {
public:
    virtual ~TObject() = default;
    // The class's own name, without namespace ("TKespNumericEdit"), and that of its base class
    // ("TEdit"). Read from the run-time type, so every derived class reports itself.
    UnicodeString ClassName() const;
    UnicodeString ClassParentName() const;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A component: Name, Tag, Owner and the owned components in creation order. Destroying a
// component destroys what it owns, last created first.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const UnicodeString& Name() const { return FName; }
    virtual void SetName(const UnicodeString& value) { FName = value; }
    NativeInt Tag() const { return FTag; }
    void SetTag(NativeInt value) { FTag = value; }
    TComponent* Owner() const { return FOwner; }
    int32_t ComponentCount() const { return static_cast<int32_t>(FComponents.size()); }
    TComponent* Components(int32_t index) const;
    int32_t ComponentIndex() const;
    TComponent* FindComponent(const UnicodeString& name) const;
    uint32_t ComponentState() const { return FComponentState; }
    bool Destroying() const { return (FComponentState & csDestroying) != 0; }

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // Frees every owned component, last created first.
    void DestroyComponents();
    // VCL's Free: deletes the object (null-safe through FreeAndNil-style callers).
    void Free() { delete this; }

protected:
    // Marks the component (and what it owns) as going away, so that no more events are raised.
    void BeginDestroy();

private:
    UnicodeString FName;
    NativeInt FTag = 0;
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    uint32_t FComponentState = 0;
};

// Compares without regard to the case of ASCII letters, as the platform's SameText.
bool SameTextAscii(const UnicodeString& a, const UnicodeString& b);

template <class T> void FreeAndNil(T*& object) {
    T* o = object;
    object = nullptr;
    delete o;
}

// A list of texts owned by a control (combo box items, memo lines, sub-items): every change goes
// to the control at once.
class TStrings {
public:
    virtual ~TStrings() = default;
    virtual int32_t Count() const = 0;
    virtual UnicodeString Strings(int32_t index) const = 0;
    virtual void SetStrings(int32_t index, const UnicodeString& value) = 0;
    virtual void Insert(int32_t index, const UnicodeString& value) = 0;
    virtual void Delete(int32_t index) = 0;
    virtual void Clear() = 0;
    // Changes between BeginUpdate and EndUpdate may be shown only at the end.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}

    UnicodeString operator[](int32_t index) const { return Strings(index); }
    int32_t Add(const UnicodeString& value);
    void AddStrings(const std::vector<UnicodeString>& values);
    int32_t IndexOf(const UnicodeString& value) const; // without regard to ASCII case, as the platform
    // Lines joined by CR LF; setting splits at CR LF, LF or CR.
    UnicodeString Text() const;
    void SetText(const UnicodeString& value);
    void Assign(const TStrings& source);
};

// A TStrings holding its texts itself; the owner is told of every change.
class TStringsList : public TStrings {
public:
    std::function<void()> OnChange;

    int32_t Count() const override { return static_cast<int32_t>(FItems.size()); }
    UnicodeString Strings(int32_t index) const override;
    void SetStrings(int32_t index, const UnicodeString& value) override;
    void Insert(int32_t index, const UnicodeString& value) override;
    void Delete(int32_t index) override;
    void Clear() override;
    const std::vector<UnicodeString>& Items() const { return FItems; }

private:
    void Changed();
    std::vector<UnicodeString> FItems;
};

} // namespace vcl
