// Speed buttons: flat picture buttons that take no focus.
#pragma once

#include "vcl/Controls.h"

class QToolButton;

namespace vcl {

class TSpeedButton : public TGraphicControl {
    Q_OBJECT
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;
    TBitmap* Glyph() { return &FGlyph; }
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    // Buttons of one GroupIndex (not 0) on one parent stay down one at a time.
    int32_t GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int32_t value);
    bool Down() const;
    void SetDown(bool value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value) { FAllowAllUp = value; }
    QToolButton* QtButton() const { return FButton; }

protected:
    UnicodeString RealGetText() const override;
    void RealSetText(const UnicodeString& value) override;
    void Resized() override;
    bool ClicksByMouse() const override { return false; }

private:
    void GlyphChanged();
    QToolButton* FButton;
    TBitmap FGlyph;
    bool FFlat = false;
    int32_t FGroupIndex = 0;
    bool FAllowAllUp = false;
};

} // namespace vcl
