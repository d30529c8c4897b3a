// The preview window: the stone layouts the tools collected in PreviewList, each stone a filled
// circle in its colour with the outline it was laid for, scaled to fit; the wheel zooms toward the
// pointer, dragging pans. The list beside the picture names every collected run with its count of
// visible stones and a check box that shows or hides it.
#pragma once

#include "ole/OleVariant.h"
#include "tools/design-state/GL2Vars.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"

#include <cstdint>

class TGL2PreviewFm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TGL2PreviewFm(vcl::TComponent* AOwner);
    ~TGL2PreviewFm() override;

    vcl::TPanel* Panel1;
    vcl::TImage* Image1;
    vcl::TPanel* Panel2;
    vcl::TButton* Button0;
    vcl::TLabel* Label1;
    vcl::TButton* Button1;
    vcl::TLabel* Label2;
    vcl::TListView* PList;
    vcl::TImageList* ImageList1;

    void FormCreate(vcl::TObject* Sender);
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    void FormKeyPress(vcl::TObject* Sender, char16_t& Key);
    void FormMouseWheelDown(vcl::TObject* Sender, vcl::TShiftState Shift, vcl::TPoint MousePos,
                            bool& Handled);
    void FormMouseWheelUp(vcl::TObject* Sender, vcl::TShiftState Shift, vcl::TPoint MousePos, bool& Handled);
    void Image1MouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int32_t X,
                         int32_t Y);
    void Image1MouseEnter(vcl::TObject* Sender);
    void Image1MouseLeave(vcl::TObject* Sender);
    void Image1MouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int32_t X, int32_t Y);
    void Image1MouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int32_t X,
                       int32_t Y);
    void PListChange(vcl::TObject* Sender, vcl::TListItem* Item, vcl::TItemChange Change);
    void Button0Click(vcl::TObject* Sender);
    void Button1Click(vcl::TObject* Sender);

    // One row per entry of PreviewList: its caption, its count of visible stones, its check box.
    void RefreshList();
    // DrawPreview on Image1 without fit, then a repaint; what it throws is swallowed.
    void Redraw();
    // The list, the picture fitted anew, a repaint.
    void Refresh();
};

// The one preview window (hidden after closing) and whether it is shown.
extern TGL2PreviewFm* GL2PreviewFm;
extern bool PreviewOpen;
// Set while ShowPreview rebuilds the list: the list's events and the clear button do nothing.
extern bool PreviewRefreshing;

// The view: the box of every stone with its radius (mm), the scale (pixels per mm, within
// [PreviewMinScale, PreviewMaxScale]) and the pan (mm).
constexpr double PreviewMinScale = 0.001;
constexpr double PreviewMaxScale = 1000.0;
struct TPreviewView {
    double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
    bool BoxValid = false;
    double Scale = 1.0;
    double PanX = 0, PanY = 0;
    // A drag: the button is down over the picture; only the box is drawn meanwhile.
    bool Dragging = false, FrameOnly = false, Moved = false;
    int32_t DownX = 0, DownY = 0;
    int32_t DX = 0, DY = 0; // down point minus the current point
    // The pointer over the picture and its last position there.
    bool OverPicture = false;
    int32_t PointerX = 0, PointerY = 0;
    // Flips on every wheel event: only every second one zooms.
    bool WheelToggle = false;
};
extern TPreviewView PreviewView;

// Opens the window, or refreshes it when it is shown; every call fits the view anew.
void ShowPreview();
// Draws PreviewList on the canvas; with fit it first takes the box of every stone (hidden ones and
// unchecked entries too) and the scale that fits it.
void DrawPreview(vcl::TCanvas* canvas, bool fit);
// The stones of Enable set over all stone lists of one entry.
int32_t VisibleStoneCount(const TOnePreviewList& entry);

// Makes one stone object in the document (x, y, r in mm; colour; catalog stone ID; whether colour and
// size are the catalog's; angle in degrees): CreateStoneObject from the module's load on. "Create
// stones and close window" calls it for every stone shown of the runs of the active document.
using TPreviewStoneMaker = ole::OleVariant (*)(double x, double y, double r, int32_t color, int32_t stoneId,
                                               bool catalogColor, bool catalogSize, double angle);
extern TPreviewStoneMaker PreviewStoneMaker;
// What "Create stones and close window" did.
struct TPreviewCreation {
    int32_t Stones = 0;   // stone objects made
    int32_t Runs = 0;     // checked entries made into stones and taken out of PreviewList
    int32_t LeftRuns = 0; // checked entries laid on another document, left in PreviewList
};
// Calls the maker for every enabled stone of every checked entry laid on `document` (or on no known
// document), in list order, and takes each entry out of PreviewList once its stones are made, so
// that no later Create makes them again. Checked entries of other documents stay in the list.
TPreviewCreation CreatePreviewStones(TPreviewStoneMaker maker, const ole::OleVariant& document);

void GL2PreviewFormInitialization();
// Frees the window.
void GL2PreviewFormFinalization();
