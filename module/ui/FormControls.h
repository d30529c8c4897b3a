// Building a window's controls in code: each made with its owner, name and parent, in the order
// the window's tests read them back.
#pragma once

#include "vcl/Controls.h"
#include "vcl/StdCtrls.h"

#include <cstdint>

template <class T>
T* MakeControl(vcl::TComponent* owner, vcl::TWinControl* parent, const char16_t* name, int32_t left,
               int32_t top, int32_t width, int32_t height) {
    auto* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

template <class T>
T* MakeCaptioned(vcl::TComponent* owner, vcl::TWinControl* parent, const char16_t* name,
                 const char16_t* caption, int32_t left, int32_t top, int32_t width, int32_t height) {
    T* c = MakeControl<T>(owner, parent, name, left, top, width, height);
    c->SetCaption(caption);
    return c;
}

// A label at (left, top) that takes the size of its caption.
inline vcl::TLabel* MakeLabelAt(vcl::TComponent* owner, vcl::TWinControl* parent, const char16_t* name,
                                const char16_t* caption, int32_t left, int32_t top) {
    auto* label = new vcl::TLabel(owner);
    label->SetName(name);
    label->SetParent(parent);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetCaption(caption);
    return label;
}
