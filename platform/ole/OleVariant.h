// Variants of the automation layer. For now only what the shape records need: empty, or a shared
// reference to an automation object; the automation layer grows it.
#pragma once

#include <memory>

namespace ole {

class IDispatchObject; // an automation object

class OleVariant {
public:
    OleVariant() = default;
    explicit OleVariant(std::shared_ptr<IDispatchObject> object) : FObject(std::move(object)) {}
    bool IsEmpty() const { return !FObject; }
    void Clear() { FObject.reset(); }
    const std::shared_ptr<IDispatchObject>& Object() const { return FObject; }

private:
    std::shared_ptr<IDispatchObject> FObject;
};

} // namespace ole
