// The offset viewer: an item in green and its offset contours in black at the distance of the
// Offset field, redrawn on every change with the time the computation took. The track bar sets the
// distance in tenths of a millimetre, "+" and "-" zoom, dragging the picture pans it.
#pragma once

#include "bridge/CollectorForm.h"
#include "ui/KespNumericEdit.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

#include <cstdint>

class TOffsetCurveFm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TOffsetCurveFm(vcl::TComponent* AOwner);
    ~TOffsetCurveFm() override;

    vcl::TPanel* Panel1;
    vcl::TTrackBar* TrackBar1;
    TKespNumericEdit* Offset;
    vcl::TButton* Button2; // "+"
    vcl::TButton* Button3; // "-"
    vcl::TButton* Button1; // "<>"
    vcl::TImage* Image1;

    void FormCreate(vcl::TObject* Sender);
    void FormKeyPress(vcl::TObject* Sender, char16_t& Key);
    void Button1Click(vcl::TObject* Sender);
    void Button2Click(vcl::TObject* Sender);
    void Button3Click(vcl::TObject* Sender);
    void TrackBar1Change(vcl::TObject* Sender);
    void OffsetChange(vcl::TObject* Sender);
    void Image1MouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int32_t X,
                         int32_t Y);
    void Image1MouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int32_t X, int32_t Y);
    void Image1MouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int32_t X,
                       int32_t Y);

    // The item, then its offset at the field's distance, on a white picture.
    void Redraw();
    // A document point (mm, y up) on the picture.
    vcl::TPoint MapPoint(double x, double y);
    void DrawShape(const TOneShapeData& shape, vcl::TColor color, int32_t width);
};

// Free space around the drawing, in pixels.
constexpr int32_t ViewerMargin = 80;

// The window of the last viewer call; earlier ones stay hidden until the module unloads.
extern TOffsetCurveFm* OffsetCurveFm;
extern TOneShapeData& ViewerShape;
extern TOneShapeData& ViewerResult;
// Document to picture: pixels per millimetre, the shift in pixels and the drawing's lower left.
extern double ViewScale;
extern int32_t ViewOffsetX, ViewOffsetY;
extern double ViewMinX, ViewMinY;
// Where the next line of text goes into the picture.
extern int32_t TextLine;
extern int32_t DownX, DownY, DragDX, DragDY;
extern bool Dragging;

// Copies the shape's subpaths, fits them into a new viewer window and shows it modeless.
void ShowOffsetViewer(const TOneShapeData& shape);

void OffsetCurveFormInitialization();
// Frees every viewer window and the shapes.
void OffsetCurveFormFinalization();
