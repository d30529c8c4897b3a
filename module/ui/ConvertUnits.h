// Switches every unit-aware numeric field of a window to one display unit.
#pragma once

#include "ui/KespNumericEdit.h"

#include <functional>

// Runs `visit` on the child controls of a form whose class derives directly from TForm, and of
// containers of exactly the classes TPanel, TGroupBox, TPageControl and TTabSheet (a scroll box or
// a subclass is not entered). The display unit switch and the INI value walk share this rule.
void ForEachWalkedChild(vcl::TControl* control, const std::function<void(vcl::TControl*)>& visit);

void SetFormUnits(vcl::TControl* control, TKespConvertType unit, int32_t base);
