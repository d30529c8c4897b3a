/*
 * Draws shapes, text and images through Qt, and loads, resizes, converts and saves the bitmaps
 * that can be drawn on. Apart from setting single pixels, each drawing method hands a lambda to
 * Paint, which picks the target, applies pen, brush and font, runs the lambda and then fires
 * OnChange. A bitmap owns its QImage and, once asked for, a canvas pointing at that image. A
 * change travels from canvas to bitmap to picture through OnChange callbacks, so methods that
 * replace a bitmap's image call Changed themselves.
 */
#include "vcl/Graphics.h"

#include "vcl/Jpeg.h"
#include "vcl/PngImage.h"
#include "vcl/QtText.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace vcl {

// Plain colours lose their high byte, so clNone (0x1FFFFFFF) comes out white and clDefault
// (0x20000000) black. Only a high byte of exactly 0xFF marks a system colour, looked up by its low
// byte; an index without a case gets the same light grey as clBtnFace. The values are fixed and do
// not follow the desktop's theme.
TColor ColorToRGB(TColor color) {
    if ((static_cast<uint32_t>(color) & 0xFF000000u) != 0xFF000000u) return color & 0xFFFFFF;
    switch (color & 0xFF) {
    case 0x05:
        return clWhite; // window background
    case 0x08:
        return clBlack; // window text
    case 0x0D:
        return RGBColor(0, 120, 215); // selection
    case 0x0F:
        return RGBColor(240, 240, 240);
    default:
        return RGBColor(240, 240, 240);
    }
}

QColor ToQColor(TColor color) {
    // Without this step the index of a system colour would be read as its red channel, turning
    // clWindow (0xFF000005) almost black.
    TColor c = ColorToRGB(color);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Alpha is dropped. The high byte of the result is 0, so it cannot be taken for a system colour.
TColor FromQColor(const QColor& color) {
    return RGBColor(color.red(), color.green(), color.blue());
}

// --- TFont -----------------------------------------------------------------------------------------

void TFont::Changed() {
    if (OnChange) OnChange();
}
void TFont::SetName(const UnicodeString& value) {
    // The setters return early on an unchanged value, so a handler that writes the same value back
    // does not recurse.
    if (value == FName) return;
    FName = value;
    Changed();
}
void TFont::SetHeight(int32_t value) {
    if (value == FHeight) return;
    FHeight = value;
    Changed();
}
int32_t TFont::Size() const {
    // The default height of -11 gives 11 * 72 / 96 = 8.25, rounded to 8 points. A positive height
    // yields a negative size.
    return static_cast<int32_t>(std::lround(-FHeight * 72.0 / 96.0));
}
void TFont::SetSize(int32_t points) {
    // 8 points give 10.67, stored as -11. Not every height survives the round trip: -10 reads as 8
    // points (7.5 rounded up), and setting 8 points gives -11.
    SetHeight(-static_cast<int32_t>(std::lround(points * 96.0 / 72.0)));
}
void TFont::SetStyle(TFontStyles value) {
    if (value == FStyle) return;
    FStyle = value;
    Changed();
}
void TFont::SetColor(TColor value) {
    if (value == FColor) return;
    FColor = value;
    Changed();
}
// Copies the fields directly instead of using the setters, so OnChange fires once, even when
// nothing differs. The source's own OnChange is not copied.
void TFont::Assign(const TFont& source) {
    FName = source.FName;
    FHeight = source.FHeight;
    FStyle = source.FStyle;
    FColor = source.FColor;
    Changed();
}

// Height 0 takes the positive branch and ends at 1 pixel, as Qt refuses pixel sizes of 0 or less.
// A height of 16 becomes 13 pixels (16 * 0.8 = 12.8, rounded).
QFont TFont::ToQFont() const {
    QFont f(ToQString(FName));
    // A positive height is the cell height, internal leading included.
    int px = FHeight < 0 ? -FHeight : std::max(1, static_cast<int>(std::lround(FHeight * 0.8)));
    f.setPixelSize(std::max(1, px));
    f.setBold(FStyle & fsBold);
    f.setItalic(FStyle & fsItalic);
    f.setUnderline(FStyle & fsUnderline);
    f.setStrikeOut(FStyle & fsStrikeOut);
    return f;
}

// --- TCanvas ---------------------------------------------------------------------------------------

TCanvas::TCanvas(QImage* target) : FTarget(target) {}
TCanvas::~TCanvas() = default;

// The painter is borrowed, so EndPaint must run before it is destroyed; until then Paint prefers
// it to the image target. The width and height serve ClipRect only.
void TCanvas::BeginPaint(QPainter* painter, int32_t width, int32_t height) {
    FPainter = painter;
    FPaintWidth = width;
    FPaintHeight = height;
}
void TCanvas::EndPaint() {
    FPainter = nullptr;
}

// Pen, Brush and Font are read afresh on each call, so changing them needs no notification. With
// neither a painter nor a non-null image, the lambda does not run and OnChange stays silent.
template <class F> void TCanvas::Paint(F&& draw) {
    auto setup = [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        if (Pen.Style == psClear) {
            p.setPen(Qt::NoPen);
        } else {
            QPen pen(ToQColor(Pen.Color));
            // Width 0 is Qt's cosmetic pen, one device pixel wide at any painter scale.
            pen.setWidth(Pen.Width <= 1 ? 0 : Pen.Width);
            switch (Pen.Style) {
            case psDash:
                pen.setStyle(Qt::DashLine);
                break;
            case psDot:
                pen.setStyle(Qt::DotLine);
                break;
            case psDashDot:
                pen.setStyle(Qt::DashDotLine);
                break;
            case psDashDotDot:
                pen.setStyle(Qt::DashDotDotLine);
                break;
            default:
                break;
            }
            p.setPen(pen);
        }
        p.setBrush(Brush.Style == bsClear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(Brush.Color)));
        p.setFont(Font.ToQFont());
    };
    if (FPainter) {
        // The painter is shared with the control that is painting, so its pen, brush, font and
        // hints are put back afterwards.
        FPainter->save();
        setup(*FPainter);
        draw(*FPainter);
        FPainter->restore();
    } else if (FTarget && !FTarget->isNull()) {
        // This painter ends with the block, before OnChange runs, so a handler finds the image
        // free to read, replace or paint on.
        QPainter p(FTarget);
        setup(p);
        draw(p);
    } else {
        return;
    }
    if (OnChange) OnChange();
}

void TCanvas::MoveTo(int32_t x, int32_t y) {
    FPenPos = {x, y};
}

void TCanvas::LineTo(int32_t x, int32_t y) {
    TPoint from = FPenPos;
    // A line of zero length draws nothing and fires no OnChange.
    if (from.X != x || from.Y != y) Paint([&](QPainter& p) { p.drawLine(from.X, from.Y, x, y); });
    FPenPos = {x, y};
}

// Corners may come in either order. For (0, 0, 10, 10) the fill covers pixels 0 to 9. Qt's
// one-pixel outline reaches one pixel past the width it is given, so drawRect gets 9 to end on
// pixel 9 as well.
void TCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 - x1 < 1 || y2 - y1 < 1) return;
    Paint([&](QPainter& p) {
        if (Brush.Style != bsClear) p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), ToQColor(Brush.Color));
        if (Pen.Style != psClear) {
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
        }
    });
}

void TCanvas::FillRect(const TRect& r) {
    if (r.Width() <= 0 || r.Height() <= 0 || Brush.Style == bsClear) return;
    Paint(
        [&](QPainter& p) { p.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(Brush.Color)); });
}

// The colour comes from Brush, not Pen. The frame is one pixel wide whatever Pen.Width says, and a
// clear brush still draws it.
void TCanvas::FrameRect(const TRect& r) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    Paint([&](QPainter& p) {
        p.setPen(QPen(ToQColor(Brush.Color), 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
    });
}

void TCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 - x1 < 1 || y2 - y1 < 1) return;
    Paint([&](QPainter& p) { p.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1)); });
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    if (points.empty()) return;
    QPolygon poly;
    for (const auto& pt : points) poly << QPoint(pt.X, pt.Y);
    Paint([&](QPainter& p) { p.drawPolygon(poly); });
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    if (points.size() < 2) return;
    QPolygon poly;
    for (const auto& pt : points) poly << QPoint(pt.X, pt.Y);
    Paint([&](QPainter& p) { p.drawPolyline(poly); });
    // The pen position ends on the last point, as after a series of LineTo calls; Polygon leaves
    // it alone.
    FPenPos = points.back();
}

void TCanvas::TextOut(int32_t x, int32_t y, const UnicodeString& text) {
    QString s = ToQString(text);
    Paint([&](QPainter& p) {
        QFontMetrics fm(p.font());
        QRect cell(x, y, fm.horizontalAdvance(s), fm.height());
        // An opaque brush fills the text's cell, as the platform's opaque text mode.
        if (Brush.Style != bsClear) p.fillRect(cell, ToQColor(Brush.Color));
        // Paint has set the pen from Pen, which may be psClear and would then hide the text.
        // drawText expects the baseline, so the ascent is added below to make y the top of the
        // cell.
        p.setPen(ToQColor(Font.Color()));
        p.drawText(QPoint(x, y + fm.ascent()), s);
    });
    FPenPos = {x + TextWidth(text), y};
}

int32_t TCanvas::TextWidth(const UnicodeString& text) const {
    return QFontMetrics(Font.ToQFont()).horizontalAdvance(ToQString(text));
}

// The height is that of one line, whatever the text holds.
int32_t TCanvas::TextHeight(const UnicodeString& text) const {
    (void)text;
    return QFontMetrics(Font.ToQFont()).height();
}

void TCanvas::Draw(int32_t x, int32_t y, const TGraphic* graphic) {
    if (!graphic || graphic->Empty()) return;
    QImage img = graphic->ToImage();
    Paint([&](QPainter& p) { p.drawImage(QPoint(x, y), img); });
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic* graphic) {
    if (!graphic || graphic->Empty() || r.Width() == 0 || r.Height() == 0) return;
    QImage img = graphic->ToImage();
    Paint([&](QPainter& p) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), img);
    });
}

// Reads the image target even while drawing goes to a painter. A point outside gives -1, which no
// real pixel can equal because FromQColor leaves the high byte 0.
TColor TCanvas::Pixels(int32_t x, int32_t y) const {
    if (!FTarget || x < 0 || y < 0 || x >= FTarget->width() || y >= FTarget->height()) return -1;
    return FromQColor(FTarget->pixelColor(x, y));
}

// Writes to the image directly, bypassing Paint and any active painter.
void TCanvas::SetPixels(int32_t x, int32_t y, TColor color) {
    if (!FTarget || x < 0 || y < 0 || x >= FTarget->width() || y >= FTarget->height()) return;
    FTarget->setPixelColor(x, y, ToQColor(color));
    if (OnChange) OnChange();
}

TRect TCanvas::ClipRect() const {
    if (FPainter) return TRect{0, 0, FPaintWidth, FPaintHeight};
    if (FTarget) return TRect{0, 0, FTarget->width(), FTarget->height()};
    return TRect{};
}

// --- TGraphic --------------------------------------------------------------------------------------

std::vector<uint8_t> TGraphic::ReadAll(rtl::TStream& stream) {
    // Counts from the stream's current position, not its start. A negative remainder is treated as
    // empty.
    int64_t n = stream.Remaining();
    std::vector<uint8_t> bytes(static_cast<std::size_t>(std::max<int64_t>(0, n)));
    if (!bytes.empty()) stream.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

void TGraphic::LoadFromFile(const UnicodeString& fileName) {
    rtl::TFileStream f(fileName, rtl::fmOpenRead);
    LoadFromStream(f);
}

void TGraphic::SaveToFile(const UnicodeString& fileName) const {
    rtl::TReplacingFileStream f(fileName);
    SaveToStream(f);
    // Reached only if SaveToStream did not throw, so a failed save is not committed.
    f.Commit();
}

// --- TBitmap ---------------------------------------------------------------------------------------

namespace {

// Only pf24bit is stored with three bytes per pixel. Every other format, pf8bit and pf16bit
// included, is held as 32-bit pixels, so code walking a scan line must step four bytes there.
QImage::Format FormatOf(TPixelFormat pf) {
    switch (pf) {
    case pf24bit:
        return QImage::Format_BGR888;
    default:
        return QImage::Format_RGB32;
    }
}

} // namespace

TBitmap::TBitmap() = default;
TBitmap::TBitmap(int32_t width, int32_t height) {
    SetSize(width, height);
}
TBitmap::~TBitmap() = default;

// Negative sizes count as 0. If either side is 0 the image becomes null, and both sides then read
// 0. Growing 10 x 10 to 20 x 10 leaves the right half white; shrinking crops.
void TBitmap::SetSize(int32_t width, int32_t height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == Width() && height == Height() && !FImage.isNull()) return;
    QImage next;
    if (width > 0 && height > 0) {
        next = QImage(width, height, FormatOf(FPixelFormat));
        next.fill(Qt::white);
        if (!FImage.isNull()) {
            QPainter p(&next);
            p.drawImage(QPoint(0, 0), FImage);
        }
    }
    FImage = next;
    if (FCanvas) FCanvas->SetTarget(&FImage);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat value) {
    if (value == FPixelFormat) return;
    FPixelFormat = value;
    if (!FImage.isNull()) FImage = FImage.convertToFormat(FormatOf(value));
    if (FCanvas) FCanvas->SetTarget(&FImage);
    Changed();
}

// The pointer lasts until the image is next replaced or reallocated, for example by resizing or
// converting. QImage pads rows to a multiple of four bytes: a pf24bit row of 3 pixels holds 9
// bytes but spans 12, so fetch each row separately. Writing through the pointer fires no OnChange.
uint8_t* TBitmap::ScanLine(int32_t row) {
    if (row < 0 || row >= Height()) throw EInvalidGraphic(u"Scan line index out of range");
    return FImage.scanLine(row);
}

// Created on first use. The canvas holds the address of the FImage member, not of its pixels, so
// it stays usable when the image is replaced, but must not outlive the bitmap.
TCanvas* TBitmap::Canvas() {
    if (!FCanvas) {
        FCanvas = std::make_unique<TCanvas>(&FImage);
        FCanvas->OnChange = [this] { Changed(); };
    }
    return FCanvas.get();
}

void TBitmap::SetImage(const QImage& image) {
    FImage = image.isNull() ? QImage() : image.convertToFormat(FormatOf(FPixelFormat));
    if (FCanvas) FCanvas->SetTarget(&FImage);
    Changed();
}

// The bottom left pixel decides; an empty bitmap answers white.
TColor TBitmap::TransparentColor() const {
    if (FImage.isNull()) return clWhite;
    return FromQColor(FImage.pixelColor(0, FImage.height() - 1));
}

void TBitmap::LoadFromStream(rtl::TStream& stream) {
    std::vector<uint8_t> bytes = ReadAll(stream);
    QImage img;
    // Decoding goes into a local image, so on failure the bitmap keeps its pixels and format,
    // although the stream has been read.
    if (!img.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP"))
        throw EInvalidGraphic(u"Bitmap image is not valid");
    FPixelFormat = img.depth() == 24 || img.format() == QImage::Format_RGB888 ? pf24bit : pf32bit;
    // Palette images are recorded as pf8bit, but the conversion below expands them to 32-bit
    // pixels.
    if (img.depth() <= 8) FPixelFormat = pf8bit;
    FImage = img.convertToFormat(FormatOf(FPixelFormat));
    if (FCanvas) FCanvas->SetTarget(&FImage);
    Changed();
}

void TBitmap::SaveToStream(rtl::TStream& stream) const {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // An empty bitmap is written as a single white pixel. Encoding goes to memory first, so a
    // failure there leaves the stream untouched.
    QImage img = FImage.isNull() ? QImage(1, 1, QImage::Format_RGB32) : FImage;
    if (FImage.isNull()) img.fill(Qt::white);
    if (FPixelFormat == pf24bit) img = img.convertToFormat(QImage::Format_RGB888);
    if (!img.save(&buffer, "BMP")) throw EInvalidGraphic(u"Bitmap image could not be written");
    stream.WriteBuffer(data.constData(), static_cast<std::size_t>(data.size()));
}

void TBitmap::Assign(const TGraphic& source) {
    if (&source == this) return;
    // Must precede SetImage, which converts to FPixelFormat. A source that is not a bitmap leaves
    // this bitmap's format as it was.
    if (auto* b = dynamic_cast<const TBitmap*>(&source)) FPixelFormat = b->FPixelFormat;
    SetImage(source.ToImage());
    SetTransparent(source.Transparent());
}

// The copy has neither the OnChange handler nor the canvas settings of this bitmap.
std::unique_ptr<TGraphic> TBitmap::Clone() const {
    auto b = std::make_unique<TBitmap>();
    b->Assign(*this);
    return b;
}

// --- TPicture --------------------------------------------------------------------------------------

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed() {
    if (OnChange) OnChange();
}

// The previous graphic is destroyed here, so pointers obtained earlier from Graphic or Bitmap
// become invalid. Any OnChange handler already on the new graphic is overwritten.
void TPicture::Adopt(std::unique_ptr<TGraphic> graphic) {
    FGraphic = std::move(graphic);
    if (FGraphic) FGraphic->OnChange = [this] { Changed(); };
    Changed();
}

void TPicture::SetGraphic(const TGraphic* graphic) {
    // The clone is made before Adopt frees the old graphic, so passing this picture's own graphic
    // works.
    Adopt(graphic ? graphic->Clone() : nullptr);
}

// Not a plain getter: on an empty picture or one of another kind it discards the content and fires
// OnChange.
TBitmap* TPicture::Bitmap() {
    if (auto* b = dynamic_cast<TBitmap*>(FGraphic.get())) return b;
    Adopt(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::LoadFromFile(const UnicodeString& fileName) {
    UnicodeString ext;
    auto dot = fileName.find_last_of(u'.');
    // The extension runs from the last dot and includes it: "photo.old.png" gives ".png". A name
    // without a dot leaves it empty and ends in the exception.
    if (dot != UnicodeString::npos) ext = fileName.substr(dot);
    std::unique_ptr<TGraphic> g;
    if (SameTextAscii(ext, u".jpg") || SameTextAscii(ext, u".jpeg"))
        g = std::make_unique<TJPEGImage>();
    else if (SameTextAscii(ext, u".png"))
        g = std::make_unique<TPngImage>();
    else if (SameTextAscii(ext, u".bmp"))
        g = std::make_unique<TBitmap>();
    else
        throw EInvalidGraphic(u"Unknown picture file extension (" + ext + u")");
    // Loading finishes before Adopt, so if it throws the picture keeps its current graphic.
    g->LoadFromFile(fileName);
    Adopt(std::move(g));
}

} // namespace vcl
