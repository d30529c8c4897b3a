/*
 * Walks a window's controls depth first and gives each numeric field it reaches that allows
 * conversion a new display unit with a matching number of decimals.
 */
#include "ui/ConvertUnits.h"

void ForEachWalkedChild(vcl::TControl* control, const std::function<void(vcl::TControl*)>& visit) {
    auto* container = dynamic_cast<vcl::TWinControl*>(control);
    if (!container) return;
    auto children = [&] {
        for (int32_t i = 0; i < container->ControlCount(); ++i) visit(container->Controls(i));
    };
    if (control->ClassParentName() == u"TForm") children();
    const rtl::UnicodeString name = control->ClassName();
    if (name == u"TPanel" || name == u"TGroupBox" || name == u"TPageControl" || name == u"TTabSheet")
        children();
}

void SetFormUnits(vcl::TControl* control, TKespConvertType unit, int32_t base) {
    ForEachWalkedChild(control, [&](vcl::TControl* child) { SetFormUnits(child, unit, base); });
    // The exact class name makes the cast below valid; a subclass is skipped.
    if (control->ClassName() != u"TKespNumericEdit") return;
    auto* edit = static_cast<TKespNumericEdit*>(control);
    if (!edit->EnableConvert()) return;
    // ctMM and ctMM2 keep the base decimals, ctM adds three and the rest two: base 1 becomes 4 for
    // ctM.
    int32_t extra = (unit == ctMM || unit == ctMM2) ? 0 : (unit == ctM ? 3 : 2);
    edit->SetDecmail(static_cast<uint8_t>(base + extra));
    edit->SetConvertType(unit);
    edit->Repaint();
}
