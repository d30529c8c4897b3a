/*
 * Shows a shape together with its computed offset curve in a window with zoom, panning and an
 * adjustable distance. ShowOffsetViewer copies the shape, creates a window, fits the view to the
 * shape's box and draws; after that the controls change the distance or the view state and end in
 * Redraw, which computes the offset anew and maps shape coordinates to pixels through MapPoint.
 * The shape, the result and the view state are globals of the unit, not members of a window. Other
 * code reaches the viewer through OffsetViewerProc, which is set between initialization and
 * finalization.
 */
#include "tools/offset/OffsetCurveForm.h"

#include "bridge/ProgressWindow.h"
#include "rtl/SysUtils.h"
#include "tools/offset/OffsetCurveFormViewer.h"
#include "tools/offset/OffsetCurveMaker.h"
#include "ui/FormControls.h"
#include "ui/UnitGlobal.h"
#include "vcl/WinApi.h"
#include "win/Windows.h"

#include <algorithm>
#include <cfloat>
#include <limits>
#include <vector>

using rtl::UnicodeString;
using namespace vcl;

constinit TOffsetCurveFm* OffsetCurveFm = nullptr;
// Shared by the viewer windows, like the view state below: each call of ShowOffsetViewer replaces
// it.
KESP_UNIT_GLOBAL(TOneShapeData, ViewerShape, OffsetCurveForm);
KESP_UNIT_GLOBAL(TOneShapeData, ViewerResult, OffsetCurveForm);
// Pixels per shape unit.
constinit double ViewScale = 1.0;
// Shift of the picture in pixels, from centring and dragging; a positive Y moves it down.
constinit int32_t ViewOffsetX = 0, ViewOffsetY = 0;
// Lower left corner of the shape's box, which a zero shift puts at the margin.
constinit double ViewMinX = 0, ViewMinY = 0;
// Top of the next text line; Redraw starts near the lower edge and moves up by 15 pixels a line.
constinit int32_t TextLine = 0;
// Where the button went down, and the way from the pointer back to that point, so a drag to the
// right gives a negative DragDX.
constinit int32_t DownX = 0, DownY = 0, DragDX = 0, DragDY = 0;
constinit bool Dragging = false;

namespace {

// Every viewer window made since the load: calls never reuse one, the unload frees them all.
KESP_UNIT_GLOBAL(std::vector<TOffsetCurveFm*>, ViewerWindows, OffsetCurveForm);

// Pixel coordinates far outside the picture are held at the edge of the integer range.
int32_t Pixel(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

TOffsetCurveFm::TOffsetCurveFm(TComponent* AOwner) : TForm(AOwner) {
    ToolWindowLook(*this, u"Kesp", 719, 423, biSystemMenu | biMinimize | biMaximize);

    Panel1 = new TPanel(this);
    Panel1->SetName(u"Panel1");
    Panel1->SetParent(this);
    Panel1->SetAlign(alTop);
    Panel1->SetHeight(33);
    Panel1->SetCaption(u"");

    TrackBar1 = new TTrackBar(this);
    TrackBar1->SetName(u"TrackBar1");
    TrackBar1->SetParent(Panel1);
    TrackBar1->SetAlign(alRight);
    TrackBar1->SetWidth(464);
    // The bar counts tenths, so it covers distances from -10.0 to 10.0.
    TrackBar1->SetMin(-100);
    TrackBar1->SetMax(100);
    TrackBar1->SetPosition(10);

    Offset = new TKespNumericEdit(this);
    Offset->SetName(u"Offset");
    Offset->SetParent(Panel1);
    Offset->SetBounds(8, 6, 80, 21);
    Offset->SetValueType(vtFloat);
    Offset->SetEnableConvert(false);
    Offset->SetValue(4.0);

    Button2 = MakeCaptioned<TButton>(this, Panel1, u"Button2", u"+", 96, 4, 27, 25);
    Button3 = MakeCaptioned<TButton>(this, Panel1, u"Button3", u"-", 125, 4, 27, 25);
    Button1 = MakeCaptioned<TButton>(this, Panel1, u"Button1", u"<>", 154, 4, 60, 25);

    Image1 = new TImage(this);
    Image1->SetName(u"Image1");
    Image1->SetParent(this);
    Image1->SetAlign(alClient);

    // The handlers are connected after the controls have their starting values, so setting those
    // does not reach Redraw while the window is still being built.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnKeyPress = [this](TObject* s, char16_t& k) { FormKeyPress(s, k); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };
    TrackBar1->OnChange = [this](TObject* s) { TrackBar1Change(s); };
    Offset->OnChange = [this](TObject* s) { OffsetChange(s); };
    Image1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int32_t x, int32_t y) {
        Image1MouseDown(s, b, sh, x, y);
    };
    Image1->OnMouseMove = [this](TObject* s, TShiftState sh, int32_t x, int32_t y) {
        Image1MouseMove(s, sh, x, y);
    };
    Image1->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int32_t x, int32_t y) {
        Image1MouseUp(s, b, sh, x, y);
    };
    DoCreate();
}

TOffsetCurveFm::~TOffsetCurveFm() {
    if (OffsetCurveFm == this) OffsetCurveFm = nullptr;
}

void TOffsetCurveFm::FormCreate(TObject*) {
    ProgressWindowCreate(*this);
}

void TOffsetCurveFm::FormKeyPress(TObject*, char16_t& Key) {
    if (Key == 27) Close();
}

// Shape y grows upward and pixel y downward, so y is subtracted from the bottom edge. With
// ViewScale 2, ViewMinX 10 and no shift, x = 15 lands 10 pixels right of the margin.
vcl::TPoint TOffsetCurveFm::MapPoint(double x, double y) {
    const int64_t bottom = Image1->Canvas()->ClipRect().Bottom;
    return vcl::TPoint{Pixel(ViewOffsetX + ViewerMargin + rtl::Trunc((x - ViewMinX) * ViewScale)),
                       Pixel(ViewOffsetY - ViewerMargin - rtl::Trunc((y - ViewMinY) * ViewScale) + bottom)};
}

void TOffsetCurveFm::DrawShape(const TOneShapeData& shape, TColor color, int32_t width) {
    TCanvas* c = Image1->Canvas();
    c->Pen.Color = color;
    c->Pen.Width = width;
    for (int32_t s = 0; s < shape.SbpCount; ++s) {
        const TSbpData& sbp = shape.Sbp[s];
        // Joins neighbouring nodes by straight lines. A sub-path of fewer than two nodes draws
        // nothing, and no closing line is added, so an outline looks closed when its last node
        // repeats the first.
        for (int32_t i = 0; i + 1 < sbp.NodeCount; ++i) {
            vcl::TPoint a = MapPoint(sbp.Node[i].X, sbp.Node[i].Y);
            vcl::TPoint b = MapPoint(sbp.Node[i + 1].X, sbp.Node[i + 1].Y);
            c->MoveTo(a.X, a.Y);
            c->LineTo(b.X, b.Y);
        }
    }
}

void TOffsetCurveFm::Redraw() {
    TCanvas* c = Image1->Canvas();
    const TRect clip = c->ClipRect();
    c->Pen.Width = 1;
    c->Pen.Color = clBlack;
    c->Brush.Style = bsSolid;
    c->Brush.Color = clWhite;
    // Wipes the previous picture; without it the curves of earlier distances and views would stay
    // visible.
    c->FillRect(clip);
    c->Rectangle(clip);
    TextLine = Image1->Height() - 20;

    DrawShape(ViewerShape, clGreen, 1);

    const win::DWORD start = win::GetTickCount();
    // Runs on every redraw, zooming and panning included, so a slow offset also slows those.
    MakeOffset(ViewerShape, Offset->Value(), ViewerResult);
    // Unsigned subtraction stays right when the tick counter wraps. The counter advances in steps
    // of several milliseconds, so a quick run may show 0 ms.
    const win::DWORD elapsed = win::GetTickCount() - start;
    c->Brush.Color = clWhite;
    c->Pen.Color = clBlack;
    c->TextOut(5, TextLine, u"Timer: " + rtl::IntToStr(elapsed) + u" ms");
    TextLine -= 15;

    // Drawn last, so the black result lies over the green original where they meet.
    DrawShape(ViewerResult, clBlack, 1);
}

void TOffsetCurveFm::Button1Click(TObject*) {
    Redraw();
}

void TOffsetCurveFm::Button2Click(TObject*) {
    ViewScale *= 1.5;
    // The shift is in pixels and has to grow with the scale, or the picture would slide while
    // zooming. Truncation can lose a pixel: 31 becomes 46, and zooming out again gives 30.
    ViewOffsetX = static_cast<int32_t>(rtl::Trunc(ViewOffsetX * 1.5));
    ViewOffsetY = static_cast<int32_t>(rtl::Trunc(ViewOffsetY * 1.5));
    Redraw();
}

void TOffsetCurveFm::Button3Click(TObject*) {
    ViewScale /= 1.5;
    ViewOffsetX = static_cast<int32_t>(rtl::Trunc(ViewOffsetX / 1.5));
    ViewOffsetY = static_cast<int32_t>(rtl::Trunc(ViewOffsetY / 1.5));
    Redraw();
}

void TOffsetCurveFm::TrackBar1Change(TObject*) {
    // Position 25 gives 2.5. Drawing is left to the change handler of Offset.
    Offset->SetValue(TrackBar1->Position() / 10.0);
}

void TOffsetCurveFm::OffsetChange(TObject*) {
    Redraw();
}

void TOffsetCurveFm::Image1MouseDown(TObject*, TMouseButton, TShiftState, int32_t X, int32_t Y) {
    DownX = X;
    DownY = Y;
    // Cleared so that a click without movement does not repeat the previous drag.
    DragDX = 0;
    DragDY = 0;
    Dragging = true;
}

void TOffsetCurveFm::Image1MouseMove(TObject*, TShiftState, int32_t X, int32_t Y) {
    // Just records the distance; the picture moves when the button is released.
    DragDX = DownX - X;
    DragDY = DownY - Y;
}

void TOffsetCurveFm::Image1MouseUp(TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
    Dragging = false;
    // Dragging from X 100 to 130 leaves DragDX at -30, so the shift grows by 30 and the picture
    // follows the pointer.
    ViewOffsetX -= DragDX;
    ViewOffsetY -= DragDY;
    Redraw();
}

void ShowOffsetViewer(const TOneShapeData& shape) {
    // A copy, because the window stays open after this call and redraws from it.
    ViewerShape = CopySubpaths(shape);
    // Reversed extremes, so the first node replaces all four; if minX still exceeds maxX
    // afterwards, there was no node.
    double minX = DBL_MAX, maxX = -DBL_MAX, minY = DBL_MAX, maxY = -DBL_MAX;
    for (int32_t s = 0; s < ViewerShape.SbpCount; ++s) {
        const TSbpData& sbp = ViewerShape.Sbp[s];
        for (int32_t i = 0; i < sbp.NodeCount; ++i) {
            minX = std::min(minX, sbp.Node[i].X);
            maxX = std::max(maxX, sbp.Node[i].X);
            minY = std::min(minY, sbp.Node[i].Y);
            maxY = std::max(maxY, sbp.Node[i].Y);
        }
    }
    if (minX > maxX) minX = maxX = minY = maxY = 0; // no node at all
    ViewMinX = minX;
    ViewMinY = minY;

    // Created before the scale is worked out, because the fit needs the size of its canvas.
    OffsetCurveFm = new TOffsetCurveFm(nullptr);
    ViewerWindows.push_back(OffsetCurveFm);
    const TRect clip = OffsetCurveFm->Image1->Canvas()->ClipRect();
    const int32_t w = clip.Width() - 2 * ViewerMargin, h = clip.Height() - 2 * ViewerMargin;
    // An item without extent along one axis is fitted along the other; a single point at scale 1.
    const double spanX = maxX - minX, spanY = maxY - minY;
    // The smaller scale lets both directions fit: 600 x 300 pixels for a shape of 100 x 25 give
    // min(6, 12) = 6.
    if (spanX > 0 && spanY > 0)
        ViewScale = std::min(w / spanX, h / spanY);
    else if (spanX > 0)
        ViewScale = w / spanX;
    else if (spanY > 0)
        ViewScale = h / spanY;
    else
        ViewScale = 1.0;
    // Centres the shape in the space left over. In that example it is drawn 600 x 150, so the X
    // shift is 0 and the Y shift (150 - 300) / 2 = -75, which lifts it from the bottom margin to
    // the middle.
    ViewOffsetX = (w - static_cast<int32_t>(rtl::Trunc(spanX * ViewScale))) / 2;
    ViewOffsetY = (static_cast<int32_t>(rtl::Trunc(spanY * ViewScale)) - h) / 2;

    OffsetCurveFm->Redraw();
    // Not modal: the call returns while the window stays open.
    OffsetCurveFm->Show();
}

void OffsetCurveFormInitialization() {
    UnitGlobalCreate(ViewerShapeSlot);
    UnitGlobalCreate(ViewerResultSlot);
    UnitGlobalCreate(ViewerWindowsSlot);
    Dragging = false;
    // Published last, when the globals that ShowOffsetViewer writes to exist.
    OffsetViewerProc = ShowOffsetViewer;
}

void OffsetCurveFormFinalization() {
    // Withdrawn first, so that no new viewer is requested through it while the globals are taken
    // down.
    OffsetViewerProc = nullptr;
    // Twice in a row, or after an initialisation that did not get as far, the list holds nothing.
    std::vector<TOffsetCurveFm*> windows;
    if (ViewerWindowsSlot.Live) windows.swap(ViewerWindows);
    // The windows go before the shapes, which their handlers draw from.
    for (TOffsetCurveFm* form : windows) delete form;
    UnitGlobalDestroy(ViewerWindowsSlot);
    OffsetCurveFm = nullptr;
    UnitGlobalDestroy(ViewerShapeSlot);
    UnitGlobalDestroy(ViewerResultSlot);
}
