/*
 * Implements panels, pictures, bevel lines, a timer and a colour list on top of TCanvas and Qt.
 * The setters of the painted controls store a value and ask for a repaint with update(); the
 * drawing happens later in Paint, from the stored fields. Panel setters that change the border
 * also realign the children, because AlignRect derives the children's area from the same fields
 * that Paint draws from.
 */
#include "vcl/ExtCtrls.h"

#include "vcl/QtText.h"

#include <QComboBox>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace vcl {

namespace {

// Draws width nested rings of one pixel and shrinks r by one pixel a side for each, so the caller
// gets the interior back. A 100 by 40 rectangle at the origin with width 2 comes back as 2, 2, 98,
// 38. With bvNone r stays untouched.
void DrawBevel(TCanvas* c, TRect& r, TBevelCut cut, int32_t width) {
    if (cut == bvNone) return;
    TColor top = cut == bvRaised ? clWhite : clGray;
    TColor bottom = cut == bvRaised ? clGray : clWhite;
    for (int32_t i = 0; i < width; ++i) {
        c->Pen.Color = top;
        // The stroke runs from the bottom left corner up and right in the top colour, then goes on
        // from the pen's position down and back left in the bottom colour, so the order of these
        // calls matters. Right and Bottom lie just outside the rectangle, hence the - 1.
        c->MoveTo(r.Left, r.Bottom - 1);
        c->LineTo(r.Left, r.Top);
        c->LineTo(r.Right - 1, r.Top);
        c->Pen.Color = bottom;
        c->LineTo(r.Right - 1, r.Bottom - 1);
        c->LineTo(r.Left, r.Bottom - 1);
        r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
}

} // namespace

// --- TPanel ----------------------------------------------------------------------------------------

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    setAutoFillBackground(true);
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

TPanel::~TPanel() = default;

void TPanel::SetBevelOuter(TBevelCut value) {
    FBevelOuter = value;
    update();
    RealignControls();
}
void TPanel::SetBevelInner(TBevelCut value) {
    FBevelInner = value;
    update();
    RealignControls();
}
void TPanel::SetBevelWidth(int32_t value) {
    FBevelWidth = value;
    update();
    RealignControls();
}
void TPanel::SetBorderWidth(int32_t value) {
    FBorderWidth = value;
    update();
    RealignControls();
}
void TPanel::SetAlignment(TAlignment value) {
    // Only the caption moves, so the children need no realignment.
    FAlignment = value;
    update();
}

TRect TPanel::AlignRect() {
    // Must agree with what Paint draws, or aligned children would cover the bevels. A border of 3
    // with a raised outer bevel of width 1 and no inner one gives an inset of 4.
    int32_t inset =
        FBorderWidth + (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
    return TRect{inset, inset, ClientWidth() - inset, ClientHeight() - inset};
}

void TPanel::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    // From outside to inside: outer bevel, border gap, inner bevel. Each step works on the
    // rectangle the previous one left in r.
    DrawBevel(c, r, FBevelOuter, FBevelWidth);
    r = TRect{r.Left + FBorderWidth, r.Top + FBorderWidth, r.Right - FBorderWidth, r.Bottom - FBorderWidth};
    DrawBevel(c, r, FBevelInner, FBevelWidth);
    UnicodeString text = Caption();
    if (text.empty()) return;
    c->Brush.Style = bsClear;
    c->Font.Assign(*Font());
    int32_t tw = c->TextWidth(text), th = c->TextHeight(text);
    // Centred text is placed in the whole control, while left and right text keeps 2 pixels from
    // the inside of the bevels.
    int32_t x = FAlignment == taCenter        ? (FWidth - tw) / 2
                : FAlignment == taLeftJustify ? r.Left + 2
                                              : r.Right - tw - 2;
    c->TextOut(x, (FHeight - th) / 2, text);
}

// --- TImage ----------------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
    FPicture.OnChange = [this] { PictureChanged(); };
    SetBounds(0, 0, 105, 105);
}

TImage::~TImage() {
    // FPicture is destroyed after this body has run, so the callback that captures this is dropped
    // first; a late change would otherwise reach a half-destroyed control.
    FPicture.OnChange = nullptr;
}

void TImage::PictureChanged() {
    if (Destroying()) return;
    // A picture without an extent leaves the size alone, so clearing an auto-sized image does not
    // collapse the control.
    if (FAutoSize && FPicture.Width() > 0 && FPicture.Height() > 0)
        SetBounds(FLeft, FTop, FPicture.Width(), FPicture.Height());
    update();
}

TCanvas* TImage::Canvas() {
    // Without a graphic, a bitmap of the control's current size is made to draw on. A graphic of
    // another kind is refused with an exception rather than replaced.
    if (!FPicture.Graphic()) {
        TBitmap* b = FPicture.Bitmap();
        b->SetSize(FWidth, FHeight);
    } else if (!dynamic_cast<TBitmap*>(FPicture.Graphic())) {
        throw EInvalidOperation(u"Can only modify an image if it contains a bitmap");
    }
    return FPicture.Bitmap()->Canvas();
}

void TImage::SetStretch(bool value) {
    FStretch = value;
    update();
}
void TImage::SetProportional(bool value) {
    FProportional = value;
    update();
}
void TImage::SetCenter(bool value) {
    FCenter = value;
    update();
}
void TImage::SetAutoSize(bool value) {
    FAutoSize = value;
    // Going through PictureChanged resizes the control at once when the flag is turned on; turning
    // it off keeps the present size.
    PictureChanged();
}
void TImage::SetTransparent(bool value) {
    FTransparent = value;
    update();
}

void TImage::Paint() {
    TGraphic* g = FPicture.Graphic();
    if (!g || g->Empty()) return;
    int32_t w = g->Width(), h = g->Height();
    TRect r{0, 0, w, h};
    // Proportional alone only shrinks a picture that is too large; together with Stretch it also
    // enlarges a small one. With neither, the picture is drawn at its own size.
    if (FStretch || (FProportional && (w > FWidth || h > FHeight))) {
        if (FProportional && w > 0 && h > 0) {
            // The smaller ratio makes both sides fit. A 200 by 100 picture in a 105 by 105 control
            // gives min(0.525, 1.05) = 0.525, so it is drawn at 105 by 52.
            double k = std::min(static_cast<double>(FWidth) / w, static_cast<double>(FHeight) / h);
            r = TRect{0, 0, static_cast<int32_t>(w * k), static_cast<int32_t>(h * k)};
        } else {
            r = TRect{0, 0, FWidth, FHeight};
        }
    }
    if (FCenter) {
        // For a picture larger than the control the offsets are negative, which crops opposite
        // edges alike.
        int32_t dx = (FWidth - r.Width()) / 2, dy = (FHeight - r.Height()) / 2;
        r = TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
    }
    // The call is qualified because TImage::Canvas would return the picture's own bitmap canvas
    // instead of the control's surface.
    TGraphicControl::Canvas()->StretchDraw(r, g);
}

// --- TBevel ----------------------------------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 50, 50);
}
TBevel::~TBevel() = default;

void TBevel::SetShape(TBevelShape value) {
    FShape = value;
    update();
}
void TBevel::SetStyle(TBevelStyle value) {
    FStyle = value;
    update();
}

void TBevel::Paint() {
    TCanvas* c = TGraphicControl::Canvas();
    TColor dark = clGray, light = clWhite;
    // Each line shape is two adjacent strokes, and swapping their colours turns a groove into a
    // ridge.
    TColor first = FStyle == bsLowered ? dark : light, second = FStyle == bsLowered ? light : dark;
    auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor color) {
        c->Pen.Color = color;
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    };
    int32_t w = FWidth, h = FHeight;
    switch (FShape) {
    case bsTopLine:
        line(0, 0, w, 0, first);
        line(0, 1, w, 1, second);
        break;
    case bsBottomLine:
        line(0, h - 2, w, h - 2, first);
        line(0, h - 1, w, h - 1, second);
        break;
    case bsLeftLine:
        line(0, 0, 0, h, first);
        line(1, 0, 1, h, second);
        break;
    case bsRightLine:
        line(w - 2, 0, w - 2, h, first);
        line(w - 1, 0, w - 1, h, second);
        break;
    case bsBox:
    case bsFrame: {
        TRect r = ClientRect();
        DrawBevel(c, r, FStyle == bsLowered ? bvLowered : bvRaised, 1);
        break;
    }
    // bsSpacer ends here: it takes up room but draws nothing.
    default:
        break;
    }
}

// --- TTimer ----------------------------------------------------------------------------------------

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FTimer(new QTimer) {
    QObject::connect(FTimer, &QTimer::timeout, [this] {
        // A handler may run an event loop of its own, for instance by showing a modal form, and
        // the timer goes on ticking there; the flag keeps such ticks from entering the handler
        // again.
        if (FInHandler || Destroying()) return;
        FInHandler = true;
        Fire(OnTimer, this);
        FInHandler = false;
    });
    Update();
}

TTimer::~TTimer() {
    BeginDestroy();
    // The timer was created without a Qt parent, so it is owned and deleted here.
    delete FTimer;
}

void TTimer::SetEnabled(bool value) {
    FEnabled = value;
    Update();
}

void TTimer::SetInterval(int32_t value) {
    FInterval = value;
    Update();
}

void TTimer::Update() {
    // Any change restarts the full interval. An interval of zero or less keeps the timer stopped
    // even while FEnabled is true.
    FTimer->stop();
    if (FEnabled && FInterval > 0) FTimer->start(FInterval);
}

// --- TColorBox -------------------------------------------------------------------------------------

TColorBox::TColorBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
    SetStyle(csDropDownList);
}
TColorBox::~TColorBox() = default;

int32_t TColorBox::AddColor(const UnicodeString& name, TColor color) {
    int32_t i = Items()->Add(name);
    SetColors(i, color);
    return i;
}

TColor TColorBox::Colors(int32_t index) const {
    if (index < 0 || index >= FCombo->count()) throw rtl::EListError(u"List index out of bounds");
    QVariant v = FCombo->itemData(index);
    // An item added without a colour has no data and reads as clBlack.
    return v.isValid() ? static_cast<TColor>(v.toInt()) : clBlack;
}

void TColorBox::SetColors(int32_t index, TColor color) {
    if (index < 0 || index >= FCombo->count()) throw rtl::EListError(u"List index out of bounds");
    // The colour is kept as the item's data, where Colors reads it back; the icon is only its
    // picture. Both must be set together to stay in step.
    FCombo->setItemData(index, static_cast<int>(color));
    QPixmap swatch(12, 12);
    swatch.fill(ToQColor(color));
    QPainter p(&swatch);
    p.setPen(Qt::black);
    // Qt's outline reaches one pixel beyond the given size, so 11 frames the full 12 by 12 swatch.
    p.drawRect(0, 0, 11, 11);
    FCombo->setItemIcon(index, QIcon(swatch));
}

TColor TColorBox::Selected() const {
    int i = FCombo->currentIndex();
    return i < 0 ? clBlack : Colors(i);
}

} // namespace vcl
