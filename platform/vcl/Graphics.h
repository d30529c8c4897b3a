// Colours, fonts, pens, brushes, the canvas and the pictures (bitmaps and the picture holder).
// Pictures are image data, usable before any window exists; a canvas draws on a picture or, while
// a control paints, on the control.
#pragma once

#include "rtl/Classes.h"
#include "vcl/Classes.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>

class QPainter;
class QPaintDevice;
class QFont;
class QColor;

namespace vcl {

// R + G*256 + B*65536. System colours have the high byte 0xFF and the colour index below.
using TColor = int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);
constexpr TColor clWindow = static_cast<TColor>(0xFF000005);
constexpr TColor clWindowText = static_cast<TColor>(0xFF000008);
constexpr TColor clHighlight = static_cast<TColor>(0xFF00000D);

constexpr TColor RGBColor(int r, int g, int b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
inline int GetRValue(TColor c) {
    return c & 0xFF;
}
inline int GetGValue(TColor c) {
    return (c >> 8) & 0xFF;
}
inline int GetBValue(TColor c) {
    return (c >> 16) & 0xFF;
}
// System colours resolved to their RGB value.
TColor ColorToRGB(TColor color);
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

KESP_RTL_EXCEPTION(EInvalidGraphic, rtl::Exception);

// The most pixels a JPEG or PNG picture may have, far above any real picture: the size its header
// states is checked against it before anything that large is made, so a small damaged file cannot
// take gigabytes.
inline constexpr uint64_t MaxPicturePixels = 100'000'000;

using TFontStyles = uint8_t;
enum : TFontStyles { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TFont {
public:
    std::function<void()> OnChange;

    const UnicodeString& Name() const { return FName; }
    void SetName(const UnicodeString& value);
    // Negative: the character height in pixels (-11 is 8 point at 96 pixels per inch).
    int32_t Height() const { return FHeight; }
    void SetHeight(int32_t value);
    int32_t Size() const;
    void SetSize(int32_t points);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    void Assign(const TFont& source);
    QFont ToQFont() const;

private:
    void Changed();
    UnicodeString FName = u"Tahoma";
    int32_t FHeight = -11;
    TFontStyles FStyle = 0;
    TColor FColor = clWindowText;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TBrushStyle { bsSolid, bsClear };

struct TPen {
    TColor Color = clBlack;
    int32_t Width = 1;
    TPenStyle Style = psSolid;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

class TGraphic;

// Drawing in pixels, y down. Rectangles exclude their right and bottom edge, as the platform's.
class TCanvas {
public:
    // Draws on an image; `changed` runs after each drawing operation.
    explicit TCanvas(QImage* target = nullptr);
    virtual ~TCanvas();

    TPen Pen;
    TBrush Brush;
    TFont Font;
    std::function<void()> OnChange;

    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    TPoint PenPos() const { return FPenPos; }
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void FillRect(const TRect& r);
    void FrameRect(const TRect& r);
    void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Polygon(const std::vector<TPoint>& points);
    void Polyline(const std::vector<TPoint>& points);
    void TextOut(int32_t x, int32_t y, const UnicodeString& text);
    int32_t TextWidth(const UnicodeString& text) const;
    int32_t TextHeight(const UnicodeString& text) const;
    void Draw(int32_t x, int32_t y, const TGraphic* graphic);
    void StretchDraw(const TRect& r, const TGraphic* graphic);
    TColor Pixels(int32_t x, int32_t y) const;
    void SetPixels(int32_t x, int32_t y, TColor color);
    // The area that drawing reaches: the whole target.
    TRect ClipRect() const;

    // While a control paints, the canvas draws through the control's painter.
    void BeginPaint(QPainter* painter, int32_t width, int32_t height);
    void EndPaint();
    void SetTarget(QImage* target) { FTarget = target; }

private:
    template <class F> void Paint(F&& draw);
    QImage* FTarget = nullptr;
    QPainter* FPainter = nullptr;
    int32_t FPaintWidth = 0, FPaintHeight = 0;
    TPoint FPenPos;
};

// A picture: bitmaps, JPEG and PNG images. Every graphic can give its pixels as an image.
class TGraphic : public TObject {
public:
    std::function<void()> OnChange;

    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual bool Empty() const { return Width() == 0 || Height() == 0; }
    // The pixels, for drawing and for copying into other graphics.
    virtual QImage ToImage() const = 0;
    virtual void LoadFromStream(rtl::TStream& stream) = 0;
    virtual void SaveToStream(rtl::TStream& stream) const = 0;
    void LoadFromFile(const UnicodeString& fileName);
    void SaveToFile(const UnicodeString& fileName) const;
    virtual void Assign(const TGraphic& source) = 0;
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value) { FTransparent = value; }

protected:
    void Changed() {
        if (OnChange) OnChange();
    }
    static std::vector<uint8_t> ReadAll(rtl::TStream& stream);

private:
    bool FTransparent = false;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int32_t width, int32_t height);
    ~TBitmap() override;

    int32_t Width() const override { return FImage.width(); }
    int32_t Height() const override { return FImage.height(); }
    // New areas are white, as the platform's new bitmaps; what was there is kept at the top left.
    void SetWidth(int32_t value) { SetSize(value, Height()); }
    void SetHeight(int32_t value) { SetSize(Width(), value); }
    void SetSize(int32_t width, int32_t height);
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    // pf24bit rows are blue, green, red bytes; pf32bit rows blue, green, red, unused.
    void SetPixelFormat(TPixelFormat value);
    uint8_t* ScanLine(int32_t row);
    TCanvas* Canvas();
    QImage ToImage() const override { return FImage; }
    const QImage& Image() const { return FImage; }
    void SetImage(const QImage& image);
    TColor TransparentColor() const;

    // BMP files and streams.
    void LoadFromStream(rtl::TStream& stream) override;
    void SaveToStream(rtl::TStream& stream) const override;
    void Assign(const TGraphic& source) override;
    std::unique_ptr<TGraphic> Clone() const override;

private:
    QImage FImage;
    TPixelFormat FPixelFormat = pfDevice;
    std::unique_ptr<TCanvas> FCanvas;
};

// Holds one graphic of any kind, as a form stores a picture.
class TPicture : public TObject {
public:
    TPicture();
    ~TPicture() override;
    std::function<void()> OnChange;

    TGraphic* Graphic() const { return FGraphic.get(); }
    // A copy of the graphic (nullptr empties the picture).
    void SetGraphic(const TGraphic* graphic);
    // The picture as a bitmap; a picture of another kind is replaced by an empty bitmap.
    TBitmap* Bitmap();
    int32_t Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int32_t Height() const { return FGraphic ? FGraphic->Height() : 0; }
    // By extension: .bmp, .jpg / .jpeg, .png.
    void LoadFromFile(const UnicodeString& fileName);
    void Assign(const TPicture& source) { SetGraphic(source.Graphic()); }
    void Clear() { SetGraphic(nullptr); }

private:
    void Changed();
    void Adopt(std::unique_ptr<TGraphic> graphic);
    std::unique_ptr<TGraphic> FGraphic;
};

} // namespace vcl
