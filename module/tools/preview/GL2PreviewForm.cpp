/*
 * Shows the layouts of PreviewList in a window with zoom and pan, and turns the ticked ones into
 * stone objects. ShowPreview builds or refreshes the window; the mouse handlers change PreviewView
 * and call Redraw, and DrawPreview maps layout units to pixels from that state. The rows of PList
 * stand in the same order as PreviewList.List, which is how a tick finds its layout.
 * CreatePreviewStones removes the layouts it has made and leaves the others.
 */
#include "tools/preview/GL2PreviewForm.h"

#include "bridge/IllustratorTLB.h"
#include "bridge/ProgressWindow.h"
#include "rtl/SysUtils.h"
#include "tools/edit/GL2FEditForm.h"
#include "ui/FormControls.h"
#include "ui/KespDialogs.h"
#include "ui/TranslateForm.h"
#include "vcl/WinApi.h"

#include <algorithm>
#include <limits>

using rtl::UnicodeString;
using namespace vcl;

constinit TGL2PreviewFm* GL2PreviewFm = nullptr;
constinit bool PreviewOpen = false;
constinit bool PreviewRefreshing = false;
constinit TPreviewView PreviewView;
constinit TPreviewStoneMaker PreviewStoneMaker = nullptr;

namespace {

// A layout with no width or height makes the fit divide by zero; the infinite scale that results
// becomes PreviewMaxScale.
double ClampScale(double scale) {
    if (!(scale > PreviewMinScale)) return PreviewMinScale; // NaN too
    return scale > PreviewMaxScale ? PreviewMaxScale : scale;
}

// Pixel coordinates far outside the picture are held at the edge of the integer range.
int32_t Pixel(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The pictures of the two buttons: a red cross (clear) and three stones (create), on white, which
// the list makes transparent.
void DrawButtonImages(TImageList* list) {
    // Added first, so it is image 0 for Button0; the stones become image 1 for Button1.
    TBitmap clear(16, 16);
    TCanvas* c = clear.Canvas();
    c->Brush.Color = clWhite;
    c->FillRect(TRect{0, 0, 16, 16});
    c->Pen.Color = RGBColor(200, 30, 30);
    c->Pen.Width = 2;
    c->MoveTo(3, 3);
    c->LineTo(13, 13);
    c->MoveTo(13, 3);
    c->LineTo(3, 13);
    list->AddMasked(&clear, clWhite);

    TBitmap create(16, 16);
    c = create.Canvas();
    c->Brush.Color = clWhite;
    c->FillRect(TRect{0, 0, 16, 16});
    c->Pen.Color = clBlack;
    const TColor stones[] = {RGBColor(90, 160, 255), RGBColor(255, 120, 190), RGBColor(255, 210, 80)};
    const int32_t at[][2] = {{1, 8}, {5, 2}, {9, 8}};
    for (int i = 0; i < 3; ++i) {
        c->Brush.Color = stones[i];
        c->Ellipse(at[i][0], at[i][1], at[i][0] + 7, at[i][1] + 7);
    }
    list->AddMasked(&create, clWhite);
}

} // namespace

TGL2PreviewFm::TGL2PreviewFm(TComponent* AOwner) : TForm(AOwner) {
    ToolWindowLook(*this, u"Glintor", 829, 417);

    ImageList1 = new TImageList(this);
    ImageList1->SetName(u"ImageList1");
    DrawButtonImages(ImageList1);

    Panel1 = new TPanel(this);
    Panel1->SetName(u"Panel1");
    Panel1->SetParent(this);
    Panel1->SetCaption(u"");
    Panel1->SetAlign(alClient);
    Panel1->SetBevelOuter(bvLowered);
    Panel1->SetBorderWidth(2);

    Image1 = new TImage(this);
    Image1->SetName(u"Image1");
    Image1->SetParent(Panel1);
    Image1->SetAlign(alClient);

    Panel2 = new TPanel(this);
    Panel2->SetName(u"Panel2");
    Panel2->SetParent(this);
    Panel2->SetCaption(u"");
    Panel2->SetAlign(alRight);
    Panel2->SetWidth(250);

    auto button = [this](const char16_t* name, int32_t top, int32_t image) {
        auto* b = MakeCaptioned<TButton>(this, Panel2, name, u"", 10, top, 45, 25);
        b->SetImages(ImageList1);
        b->SetImageIndex(image);
        return b;
    };
    auto label = [this](const char16_t* name, int32_t top, const char16_t* caption) {
        return MakeLabelAt(this, Panel2, name, caption, 63, top);
    };
    Button0 = button(u"Button0", 10, 0);
    Label1 = label(u"Label1", 10, u"Clear list and close window");
    Button1 = button(u"Button1", 40, 1);
    Label2 = label(u"Label2", 40, u"Create stones and close window");
    // Without the stone-object unit there is nothing to create the stones with.
    Button1->SetEnabled(PreviewStoneMaker != nullptr);

    PList = new TListView(this);
    PList->SetName(u"PList");
    PList->SetParent(Panel2);
    PList->SetBounds(6, 72, 240, 340);
    PList->SetAnchors(akLeft | akTop | akRight | akBottom);
    PList->SetViewStyle(vsReport);
    PList->SetCheckboxes(true);
    PList->SetRowSelect(true);
    PList->SetMultiSelect(true);
    TListColumn* method = PList->Columns()->Add();
    method->SetCaption(u"Method");
    method->SetWidth(180);
    TListColumn* count = PList->Columns()->Add();
    count->SetCaption(u"GLc");
    count->SetWidth(35);

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnKeyPress = [this](TObject* s, char16_t& k) { FormKeyPress(s, k); };
    OnMouseWheelDown = [this](TObject* s, TShiftState sh, vcl::TPoint p, bool& h) {
        FormMouseWheelDown(s, sh, p, h);
    };
    OnMouseWheelUp = [this](TObject* s, TShiftState sh, vcl::TPoint p, bool& h) {
        FormMouseWheelUp(s, sh, p, h);
    };
    Image1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int32_t x, int32_t y) {
        Image1MouseDown(s, b, sh, x, y);
    };
    Image1->OnMouseEnter = [this](TObject* s) { Image1MouseEnter(s); };
    Image1->OnMouseLeave = [this](TObject* s) { Image1MouseLeave(s); };
    Image1->OnMouseMove = [this](TObject* s, TShiftState sh, int32_t x, int32_t y) {
        Image1MouseMove(s, sh, x, y);
    };
    Image1->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int32_t x, int32_t y) {
        Image1MouseUp(s, b, sh, x, y);
    };
    PList->OnChange = [this](TObject* s, TListItem* i, TItemChange c) { PListChange(s, i, c); };
    Button0->OnClick = [this](TObject* s) { Button0Click(s); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    // Comes last because the OnCreate handler runs from here and has to be assigned already.
    DoCreate();
}

TGL2PreviewFm::~TGL2PreviewFm() {
    // Clears the global only if it still points here, so deleting one window cannot drop the
    // pointer to another.
    if (GL2PreviewFm == this) GL2PreviewFm = nullptr;
}

void TGL2PreviewFm::FormCreate(TObject*) {
    ProgressWindowCreate(*this);
}

void TGL2PreviewFm::FormClose(TObject*, TCloseAction&) {
    // Only the flag changes. The window object stays allocated until the next ShowPreview replaces
    // it or the finalization deletes it.
    PreviewOpen = false;
}

void TGL2PreviewFm::FormKeyPress(TObject*, char16_t& Key) {
    if (Key == 27) Close();
}

void TGL2PreviewFm::RefreshList() {
    TListItems* items = PList->Items();
    items->BeginUpdate();
    items->Clear();
    for (int32_t i = 0; i < PreviewList.Count; ++i) {
        const TOnePreviewList& entry = PreviewList.List[i];
        TListItem* row = items->Add();
        row->Caption = entry.Caption;
        row->SubItems.Add(rtl::IntToStr(VisibleStoneCount(entry)));
        // Setting the tick can raise OnChange; ShowPreview holds PreviewRefreshing meanwhile, so
        // that PListChange does not write back or redraw halfway through the rebuild.
        row->SetChecked(entry.Enabled);
    }
    items->EndUpdate();
}

void TGL2PreviewFm::Redraw() {
    DrawPreview(Image1->Canvas(), false);
    Image1->Repaint();
}

void TGL2PreviewFm::Refresh() {
    RefreshList();
    // Fits the view anew and so drops zoom and pan, unlike Redraw, because the list may now cover
    // a different area.
    DrawPreview(Image1->Canvas(), true);
    Image1->Repaint();
}

void TGL2PreviewFm::FormMouseWheelUp(TObject*, TShiftState, vcl::TPoint, bool&) {
    TPreviewView& v = PreviewView;
    v.WheelToggle = !v.WheelToggle;
    // Acts only when the toggle falls back to false, so every second wheel event zooms, counting
    // both directions together.
    if (v.WheelToggle || !v.OverPicture) return;
    try {
        v.Scale = std::min(v.Scale * 1.5, PreviewMaxScale);
        const double s = ClampScale(v.Scale);
        const int32_t dx = v.PointerX - Image1->Width() / 2, dy = v.PointerY - Image1->Height() / 2;
        // Keeps the point under the pointer in place, using the new scale. Going from 2 to 3 with
        // the pointer 90 pixels right of the centre, that point was 45 units from the centre and
        // would now be 30, so PanX drops by 90 / 3 / 2 = 15. Y has the opposite sign because
        // layout y points up.
        v.PanX -= dx / s / 2;
        v.PanY += dy / s / 2;
        Redraw();
    } catch (...) {
    }
}

void TGL2PreviewFm::FormMouseWheelDown(TObject*, TShiftState, vcl::TPoint, bool&) {
    TPreviewView& v = PreviewView;
    v.WheelToggle = !v.WheelToggle;
    if (v.WheelToggle || !v.OverPicture) return;
    try {
        v.Scale = std::max(v.Scale / 1.5, PreviewMinScale);
        const double s = ClampScale(v.Scale);
        const int32_t dx = v.PointerX - Image1->Width() / 2, dy = v.PointerY - Image1->Height() / 2;
        // The counterpart for zooming out, with a third instead of a half: from 3 to 2 at 90
        // pixels the distance grows from 30 to 45 units, and 90 / 2 / 3 = 15.
        v.PanX += dx / s / 3;
        v.PanY -= dy / s / 3;
        Redraw();
    } catch (...) {
    }
}

void TGL2PreviewFm::Image1MouseDown(TObject*, TMouseButton, TShiftState, int32_t X, int32_t Y) {
    TPreviewView& v = PreviewView;
    v.Moved = false;
    v.DownX = X;
    v.DownY = Y;
    // Cleared so that a click without movement adds no leftover offset in Image1MouseUp.
    v.DX = 0;
    v.DY = 0;
    v.Dragging = true;
    // While this is set DrawPreview shows one grey box instead of the stones, which keeps dragging
    // quick with large layouts.
    v.FrameOnly = true;
}

void TGL2PreviewFm::Image1MouseEnter(TObject*) {
    PreviewView.OverPicture = true;
}

void TGL2PreviewFm::Image1MouseLeave(TObject*) {
    PreviewView.OverPicture = false;
}

void TGL2PreviewFm::Image1MouseMove(TObject*, TShiftState, int32_t X, int32_t Y) {
    TPreviewView& v = PreviewView;
    // Recorded even without a drag, because the wheel handlers zoom about this point.
    v.PointerX = X;
    v.PointerY = Y;
    if (!v.Dragging) return;
    v.Moved = true;
    v.DX = v.DownX - X;
    v.DY = v.DownY - Y;
    // The grey box follows the pointer only once it has moved both ways.
    if (v.DX != 0 && v.DY != 0) Redraw();
}

void TGL2PreviewFm::Image1MouseUp(TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
    TPreviewView& v = PreviewView;
    // Both flags must fall before Redraw, or DrawPreview would add the drag a second time and draw
    // only the box.
    v.Dragging = false;
    v.FrameOnly = false;
    try {
        const double s = ClampScale(v.Scale);
        // Makes the drag permanent with the formula DrawPreview uses during it, so the layout
        // lands where the box was. A move of 20 pixels to the right gives DX = -20, which at scale
        // 4 raises PanX by 5.
        v.PanX -= v.DX / s;
        v.PanY += v.DY / s;
        if (v.Moved) Redraw();
    } catch (...) {
    }
}

void TGL2PreviewFm::PListChange(TObject*, TListItem* Item, TItemChange) {
    if (PreviewRefreshing || !Item) return;
    const int32_t i = Item->Index();
    if (i < 0 || i >= PreviewList.Count) return;
    // Other kinds of change, such as a selection, can arrive here too and just store the same tick
    // again.
    PreviewList.List[i].Enabled = Item->Checked();
    try {
        Redraw();
    } catch (...) {
    }
}

void TGL2PreviewFm::Button0Click(TObject*) {
    if (PreviewRefreshing) return;
    ClearPreviewList();
    RefreshList();
    DrawPreview(Image1->Canvas(), true);
    Image1->Repaint();
    Close();
}

void TGL2PreviewFm::Button1Click(TObject*) {
    if (!PreviewStoneMaker) return;
    // Without a document the layouts stay here for later.
    if (!IllustratorState().HasDocument) {
        DialogMessage(Errors.empty() ? UnicodeString(u"Create document!") : Errors[0]);
        return;
    }
    // Made layouts leave PreviewList; unticked ones and those of another document are still there
    // when the window opens again.
    const TPreviewCreation made = CreatePreviewStones(PreviewStoneMaker, ActiveDocument());
    if (made.LeftRuns > 0)
        DialogMessage(rtl::IntToStr(made.LeftRuns) +
                      (made.LeftRuns == 1
                           ? UnicodeString(u" layout was laid on another document and stays")
                           : UnicodeString(u" layouts were laid on another document and stay")) +
                      u" in the list.");
    Close();
}

// Ignores whether the entry itself is ticked, so the number in the list is the same either way.
int32_t VisibleStoneCount(const TOnePreviewList& entry) {
    int32_t n = 0;
    for (int32_t l = 0; l < entry.Stones.count; ++l) {
        const TAllStonesToDraw& list = entry.Stones.StonesItem[l];
        for (int32_t s = 0; s < list.count; ++s)
            if (list.Stone[s].Enable) ++n;
    }
    return n;
}

void DrawPreview(TCanvas* canvas, bool fit) {
    TPreviewView& v = PreviewView;
    const TRect clip = canvas->ClipRect();
    const int32_t W = clip.Width(), H = clip.Height();
    canvas->Pen.Color = clBlack;
    canvas->Pen.Width = 1;
    canvas->Pen.Style = psSolid;
    canvas->Brush.Color = clWhite;
    canvas->Brush.Style = bsSolid;
    canvas->FillRect(clip);
    const int32_t rightLimit = clip.Right - 1, bottomLimit = clip.Bottom - 1;
    if (PreviewList.Count == 0) return;

    if (fit) {
        // Reversed extremes, so the first stone sets all four sides. Unticked layouts and disabled
        // stones count as well, so a layout ticked later already lies within the fitted box.
        v.MinX = v.MinY = 2147483647.0;
        v.MaxX = v.MaxY = -2147483647.0;
        v.BoxValid = false;
        for (int32_t e = 0; e < PreviewList.Count; ++e) {
            const TListOfStonesToDraw& lists = PreviewList.List[e].Stones;
            for (int32_t l = 0; l < lists.count; ++l) {
                const TAllStonesToDraw& list = lists.StonesItem[l];
                for (int32_t s = 0; s < list.count; ++s) {
                    const TOneStoneToDraw& st = list.Stone[s];
                    v.MinX = std::min(v.MinX, st.x - st.R);
                    v.MaxX = std::max(v.MaxX, st.x + st.R);
                    v.MinY = std::min(v.MinY, st.y - st.R);
                    v.MaxY = std::max(v.MaxY, st.y + st.R);
                    v.BoxValid = true;
                }
            }
        }
    }
    // Without a stone there is no box to scale by, so path lines alone are not drawn either.
    if (!v.BoxValid) return;
    if (fit) {
        // The 12 leaves 6 pixels on each side, and the tighter direction decides. A layout of 100
        // × 100 in a picture of 412 × 312 gets min(400 / 100, 300 / 100) = 3.
        v.Scale = ClampScale(std::min((W - 12) / (v.MaxX - v.MinX), (H - 12) / (v.MaxY - v.MinY)));
        v.PanX = v.PanY = 0;
    }
    const double s = ClampScale(v.Scale);
    double ox = v.PanX, oy = v.PanY;
    if (v.Dragging) {
        ox = v.PanX - v.DX / s;
        oy = v.PanY + v.DY / s;
    }
    // Centres the layout by half the unused space. At scale 3 a layout 100 wide takes 300 of the
    // 400 pixels, so offX is 50 and the left edge falls at 50 + 6 = 56, with 56 left over on the
    // right too.
    const int64_t offX = -rtl::Trunc(((v.MaxX - v.MinX) * s - (W - 12)) / 2);
    const int64_t offY = -rtl::Trunc(((v.MaxY - v.MinY) * s - (H - 12)) / 2);
    auto px = [&](double x) { return Pixel(rtl::Trunc((ox + x - v.MinX) * s) + offX + 6); };
    // Subtracted from H because layout y grows upward and pixel y downward; this is why MaxY gives
    // the top of the box below.
    auto py = [&](double y) { return Pixel(H - rtl::Trunc((oy + y - v.MinY) * s + offY + 6)); };

    if (v.FrameOnly) {
        canvas->Brush.Color = RGBColor(208, 208, 208);
        canvas->Pen.Color = clBlack;
        canvas->Rectangle(px(v.MinX), py(v.MaxY), px(v.MaxX), py(v.MinY));
        return;
    }

    for (int32_t e = 0; e < PreviewList.Count; ++e) {
        const TOnePreviewList& entry = PreviewList.List[e];
        if (!entry.Enabled) continue;
        for (int32_t l = 0; l < entry.Stones.count; ++l) {
            const TAllStonesToDraw& list = entry.Stones.StonesItem[l];
            // Set again for each list because the stones drawn before it leave the pen black.
            // Paths come first so that the stones lie on top.
            canvas->Pen.Color = RGBColor(192, 192, 192);
            for (int32_t k = 0; k < list.Path.SbpCount; ++k) {
                const TSbpData& sbp = list.Path.Sbp[k];
                for (int32_t i = 0; i + 1 < sbp.NodeCount; ++i) {
                    canvas->MoveTo(px(sbp.Node[i].X), py(sbp.Node[i].Y));
                    canvas->LineTo(px(sbp.Node[i + 1].X), py(sbp.Node[i + 1].Y));
                }
            }
            for (int32_t i = 0; i < list.count; ++i) {
                const TOneStoneToDraw& st = list.Stone[i];
                if (!st.Enable) continue;
                const int32_t cx = px(st.x), cy = py(st.y);
                // At least 2 pixels, so small stones stay visible when zoomed far out. Radius 1.5
                // at scale 3 gives 9.
                const int32_t size = std::max<int32_t>(2, Pixel(rtl::Trunc(2 * st.R * s)));
                // Skips stones wholly outside the picture; the margin of one full size keeps those
                // cut by an edge.
                if (!(-size < cx && cx < rightLimit + size && -size < cy && cy < bottomLimit + size))
                    continue;
                canvas->Pen.Color = clBlack;
                canvas->Brush.Color = st.Color;
                canvas->Ellipse(cx - size / 2, cy - size / 2, cx + size / 2, cy + size / 2);
            }
        }
    }

    // Drawn last, over the stones, and only after a fit, so the hint goes with the first zoom or
    // move.
    if (fit) {
        canvas->Brush.Color = RGBColor(255, 208, 208);
        canvas->Pen.Color = clBlack;
        canvas->Rectangle(0, 0, 200, 34);
        canvas->TextOut(5, 3, u"Use mouse to move or zoom preview.");
        canvas->TextOut(5, 17, u"Press ESCAPE to close window.");
    }
}

void ShowPreview() {
    PreviewRefreshing = true;
    try {
        // Both are tested because the flag is raised before the window exists.
        if (PreviewOpen && GL2PreviewFm) {
            GL2PreviewFm->Refresh();
        } else {
            if (GL2PreviewFm) {
                try {
                    delete GL2PreviewFm;
                } catch (...) {
                }
                GL2PreviewFm = nullptr;
            }
            PreviewOpen = true;
            GL2PreviewFm = new TGL2PreviewFm(nullptr);
            TImage* image = GL2PreviewFm->Image1;
            // Must come before Refresh, since DrawPreview takes its size from the canvas of this
            // bitmap.
            image->Picture()->Bitmap()->SetSize(image->Width(), image->Height());
            GL2PreviewFm->Refresh();
            GL2PreviewFm->Show();
        }
    } catch (...) {
        // Without this a failed refresh would leave PListChange and Button0Click ignoring the user
        // until a later one succeeded.
        PreviewRefreshing = false;
        throw;
    }
    PreviewRefreshing = false;
}

TPreviewCreation CreatePreviewStones(TPreviewStoneMaker maker, const ole::OleVariant& document) {
    TPreviewCreation made;
    if (!maker) return made;
    // There is no increment here because erasing moves the next entry to e. With A ticked, B
    // unticked and C ticked, A goes at 0, B is passed at 0, C goes at 1, and the list holds B with
    // Runs = 2.
    for (int32_t e = 0; e < PreviewList.Count && e < static_cast<int32_t>(PreviewList.List.size());) {
        const TOnePreviewList& entry = PreviewList.List[e];
        if (!entry.Enabled) {
            ++e;
            continue;
        }
        // An entry with an empty Document is not tied to one and is made on whichever document is
        // given.
        if (!entry.Document.IsEmpty() && !(entry.Document == document)) {
            ++made.LeftRuns;
            ++e;
            continue;
        }
        for (int32_t l = 0; l < entry.Stones.count; ++l) {
            const TAllStonesToDraw& list = entry.Stones.StonesItem[l];
            for (int32_t i = 0; i < list.count; ++i) {
                const TOneStoneToDraw& st = list.Stone[i];
                if (!st.Enable) continue;
                maker(st.x, st.y, st.R, st.Color, st.ID, st.UseColor, st.UseSize, st.angle);
                ++made.Stones;
            }
        }
        // Removed only after its last stone, so an exception from maker keeps the entry listed.
        // The reference entry must not be used from here on.
        PreviewList.List.erase(PreviewList.List.begin() + e);
        --PreviewList.Count;
        ++made.Runs;
    }
    return made;
}

void GL2PreviewFormInitialization() {
    // Has to be set before the first ShowPreview, because the window's constructor enables or
    // disables Button1 by it.
    PreviewStoneMaker = CreateStoneObject;
    PreviewOpen = false;
    PreviewRefreshing = false;
    PreviewView = TPreviewView();
}

void GL2PreviewFormFinalization() {
    delete GL2PreviewFm;
    GL2PreviewFm = nullptr;
    PreviewOpen = false;
}
