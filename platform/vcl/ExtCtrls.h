// Panels, pictures, bevels, timers and the colour box.
#pragma once

#include "vcl/StdCtrls.h"

class QTimer;

namespace vcl {

class TPanel : public TCustomControl {
    Q_OBJECT
public:
    explicit TPanel(TComponent* AOwner);
    ~TPanel() override;

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    int32_t BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int32_t value);
    int32_t BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int32_t value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);

protected:
    void Paint() override;
    void TextChanged() override { update(); }
    TRect AlignRect() override;

private:
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int32_t FBevelWidth = 1;
    int32_t FBorderWidth = 0;
    TAlignment FAlignment = taCenter;
};

// Shows a picture. Its canvas draws on the picture's bitmap, made at the control's size when the
// picture is empty.
class TImage : public TGraphicControl {
    Q_OBJECT
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    TPicture* Picture() { return &FPicture; }
    TCanvas* Canvas();
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);

protected:
    void Paint() override;

private:
    void PictureChanged();
    TPicture FPicture;
    bool FStretch = false;
    bool FProportional = false;
    bool FCenter = false;
    bool FAutoSize = false;
    bool FTransparent = false;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
    Q_OBJECT
public:
    explicit TBevel(TComponent* AOwner);
    ~TBevel() override;
    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape value);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle value);

protected:
    void Paint() override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

// A timer of the event loop; OnTimer runs every Interval milliseconds while Enabled. A tick that
// comes while the handler still runs is dropped.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    int32_t Interval() const { return FInterval; }
    void SetInterval(int32_t value);
    TNotifyEvent OnTimer;

private:
    void Update();
    QTimer* FTimer;
    bool FEnabled = true;
    int32_t FInterval = 1000;
    bool FInHandler = false;
};

// A combo box whose items carry a colour, shown beside each name.
class TColorBox : public TCustomComboBox {
    Q_OBJECT
public:
    explicit TColorBox(TComponent* AOwner);
    ~TColorBox() override;

    int32_t AddColor(const UnicodeString& name, TColor color);
    TColor Colors(int32_t index) const;
    void SetColors(int32_t index, TColor color);
    // The colour of the selected item (clBlack when none is selected).
    TColor Selected() const;
};

} // namespace vcl
