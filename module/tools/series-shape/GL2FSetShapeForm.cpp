/*
 * Captures the selected path as the outline of a stone series through a modal window.
 * SetSeriesShape collects the selection into ShapeData and normalises it before the window opens,
 * then shows one of two stages: an explanation when the path is unusable, or the list of series
 * when it is usable. Button2Click finds the chosen series in StonesLib again and writes the shape
 * file. The outcome travels back through the global SeriesShapeDone, not the modal result, and
 * decides whether the success message appears once the window is gone.
 */
#include "tools/series-shape/GL2FSetShapeFormWindow.h"

#include "bridge/CollectorForm.h"
#include "bridge/ProgressWindow.h"
#include "catalog/GL2LibClass.h"
#include "catalog/GL2UserCatAddForm.h"
#include "rtl/SysUtils.h"
#include "ui/KespDialogs.h"
#include "ui/ParametersLoader.h"
#include "ui/TranslateForm.h"

#include <algorithm>
#include <exception>
#include <memory>

using rtl::UnicodeString;
using namespace vcl;

constinit TGL2FSetShapeFm* GL2FSetShapeFm = nullptr;
constinit bool SeriesShapeDone = false;

namespace {

// The explanation's picture: a closed outline of curves with its anchors marked, as the user is
// asked to prepare it.
void DrawIllustration(TImage& image) {
    TCanvas* c = image.Canvas();
    c->Brush.Color = clWhite;
    c->FillRect(Rect(0, 0, image.Width(), image.Height()));
    const int32_t cx = image.Width() / 2, cy = image.Height() / 2;
    std::vector<vcl::TPoint> outline;
    const std::vector<vcl::TPoint> anchors = {{cx, cy - 40}, {cx + 45, cy}, {cx, cy + 40}, {cx - 45, cy}};
    // A drop: each quarter a bulging arc between two anchors.
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        // The modulo joins the last anchor to the first, which closes the outline.
        const vcl::TPoint a = anchors[i], b = anchors[(i + 1) % anchors.size()];
        const double mx = (a.X + b.X) / 2.0, my = (a.Y + b.Y) / 2.0;
        // The control point is the chord's midpoint pushed 40 percent further from the centre.
        // Between the top and right anchors the midpoint lies at (22.5, -20) from the centre, so
        // the control point is (31.5, -28) and the curve passes (27, -24) at t = 0.5.
        const double bx = mx + (mx - cx) * 0.4, by = my + (my - cy) * 0.4;
        // t stops at 11/12, because the next quarter starts with the shared anchor. Four quarters
        // give 48 points, and the copy of the first one added below closes the line.
        for (int s = 0; s < 12; ++s) {
            const double t = s / 12.0, u = 1 - t;
            outline.push_back({static_cast<int32_t>(u * u * a.X + 2 * u * t * bx + t * t * b.X),
                               static_cast<int32_t>(u * u * a.Y + 2 * u * t * by + t * t * b.Y)});
        }
    }
    outline.push_back(outline.front());
    c->Pen.Color = clBlack;
    c->Pen.Width = 2;
    c->Polyline(outline);
    c->Pen.Width = 1;
    c->Brush.Color = clBlue;
    // The right and bottom edges are exclusive, so the + 4 gives a 7 pixel square centred on the
    // anchor.
    for (const vcl::TPoint& a : anchors) c->Rectangle(a.X - 3, a.Y - 3, a.X + 4, a.Y + 4);
}

// The text at the top of a stage with margins of 10 below the group box's caption, the content
// below it filling the rest.
void LayOutStage(TGroupBox& box, TLabel& label, TControl& content) {
    const int32_t inner = box.Width() - 20;
    label.SetBounds(10, 24, inner, label.Height());
    label.SetAutoSize(true); // the wrapped text's height at this width
    const int32_t top = label.Top() + label.Height() + 10;
    // The height is held at zero when the wrapped text leaves no room in the box.
    content.SetBounds(10, top, inner, std::max(0, box.Height() - top - 10));
}

// A stage: a group box, hidden at first, with its word-wrapped text at the top.
TGroupBox* MakeStage(TForm& form, const char16_t* name, const char16_t* caption, const char16_t* labelName,
                     const char16_t* text, TLabel*& label) {
    // With its top at 5, the box ends 45 above the bottom of the client area, which leaves a strip
    // for the buttons.
    auto* box = MakeCaptioned<TGroupBox>(&form, &form, name, caption, 5, 5, form.ClientWidth() - 10,
                                         form.ClientHeight() - 50);
    box->SetVisible(false);
    label = MakeCaptioned<TLabel>(&form, box, labelName, text, 10, 24, box->Width() - 20, 13);
    label->SetWordWrap(true);
    return box;
}

// The series of the selected row (its hidden ID cell) and its list index; false with no row or an
// ID the catalog no longer holds.
bool ChosenSeries(TListView& list, TOneSeries& series, int32_t& index) {
    TListItem* row = list.Selected();
    // A row carries the type text in sub-item 0 and the ID in sub-item 1, so a row with fewer than
    // two cannot name a series.
    if (!row || row->SubItems.Count() < 2 || !StonesLib) return false;
    // Text that is no number becomes -1 instead of raising an exception.
    const int32_t id = rtl::StrToIntDef(row->SubItems.Strings(1), -1);
    for (int32_t i = 0; i < StonesLib->SeriesCount(); ++i) {
        if (StonesLib->GetSeries(i).ID != id) continue;
        // The record is taken from the catalog, not from the row's caption, so the file is named
        // after the series as it stands now. Both outputs are left untouched when false is
        // returned.
        series = StonesLib->GetSeries(i);
        index = i;
        return true;
    }
    return false;
}

} // namespace

TGL2FSetShapeFm::TGL2FSetShapeFm(TComponent* AOwner) : TForm(AOwner) {
    SetName(u"GL2FSetShapeFm");
    ToolWindowLook(*this, u"Glintor: Set shape to series", 293, 300);
    const int32_t boxWidth = ClientWidth() - 10;

    GroupBox1 = MakeStage(*this, u"GroupBox1", u"Stage 1: Select correct shape", u"Label1",
                          u"To set object as shape for series you have to create it and select. Shape must "
                          u"have only one path and must be converted to curves (create outlines). ",
                          Label1);
    Image1 = MakeControl<TImage>(this, GroupBox1, u"Image1", 10, 90, boxWidth - 20, 120);
    Image1->SetCenter(true);

    GroupBox2 = MakeStage(*this, u"GroupBox2", u"Stage 1: Select series", u"Label2",
                          u"Select series, that you want to use with selected shape. Note: this series must "
                          u"have type = user. To set type of series you have to open catalog editor and assing "
                          u"new type there.",
                          Label2);
    FSeries = MakeControl<TListView>(this, GroupBox2, u"FSeries", 10, 90, boxWidth - 20, 140);
    FSeries->SetViewStyle(vsReport);
    TListColumn* name = FSeries->Columns()->Add();
    name->SetCaption(u"Name");
    name->SetWidth(100);
    FSeries->Columns()->Add()->SetCaption(u"Type");
    FSeries->SetGridLines(true);
    FSeries->SetRowSelect(true);
    FSeries->SetMultiSelect(false);
    FSeries->SetReadOnly(true);
    FSeries->SetHideSelection(false);

    Button1 = MakeCaptioned<TButton>(this, this, u"Button1", u"Close", 214, 271, 75, 25);
    Button1->SetAnchors(akRight | akBottom);
    // Close gives the same modal result as a finished Set, so the result cannot tell them apart;
    // SeriesShapeDone does.
    Button1->SetModalResult(mrOk);
    Button2 = MakeCaptioned<TButton>(this, this, u"Button2", u"Set", 131, 271, 75, 25);
    Button2->SetAnchors(akRight | akBottom);
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };

    LayOutStage(*GroupBox1, *Label1, *Image1);
    LayOutStage(*GroupBox2, *Label2, *FSeries);
    DrawIllustration(*Image1);

    OnKeyPress = [this](TObject* s, char16_t& k) { FormKeyPress(s, k); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    // Called last, when the controls exist and OnCreate has its handler.
    DoCreate();
}

TGL2FSetShapeFm::~TGL2FSetShapeFm() {
    // Clears the global only if it still points to this window, so that it does not dangle after
    // SetSeriesShape destroys the form.
    if (GL2FSetShapeFm == this) GL2FSetShapeFm = nullptr;
}

void TGL2FSetShapeFm::FormCreate(TObject*) {
    ProgressWindowCreate(*this);
}

void TGL2FSetShapeFm::FormActivate(TObject*) {
    // Both stages are fitted to the client area as it is on activation, and the text heights are
    // then measured again at the new width.
    for (TGroupBox* box : {GroupBox1, GroupBox2}) box->SetBounds(5, 5, ClientWidth() - 10, ClientHeight() - 50);
    LayOutStage(*GroupBox1, *Label1, *Image1);
    LayOutStage(*GroupBox2, *Label2, *FSeries);
}

void TGL2FSetShapeFm::FormKeyPress(TObject*, char16_t& Key) {
    // 27 is Escape; leaving this way writes nothing, so SeriesShapeDone stays false.
    if (Key == 27) Close();
}

void TGL2FSetShapeFm::Button2Click(TObject*) {
    SeriesShapeDone = false;
    TOneSeries series;
    int32_t index = -1;
    if (!ChosenSeries(*FSeries, series, index)) {
        DialogMessage(ProgressCaptions[32][15]); // "Select one series!"
        // Returning before the modal result is set keeps the window open for another choice, here
        // and for the main series below.
        return;
    }
    // The main series is recognised by its position, the first in the catalog, not by its ID.
    if (index == 0) {
        DialogMessage(ProgressCaptions[32][16]); // "You can not add/delete/edit main series!"
        return;
    }
    try {
        // The folder must exist before the write. SeriesShapeDone is set only after the write
        // returns, so an exception from either call leaves it false.
        ForceDirectoryChain(GL2SeriesShapeFolder);
        WriteSeriesShapeFile(ShapeData, series.Name);
        SeriesShapeDone = true;
    } catch (const std::exception&) {
        DialogMessage(u"Can not assing shape to this series! Try to rename series.");
    }
    // Reached after a failed write as well: the window closes either way, and only the success
    // message is withheld.
    SetModalResult(mrOk);
}

void SetSeriesShape() {
    SeriesShapeDone = false;
    SetCollectorOptions(true, false, true, false, false);
    RunCollector(1);
    const bool usable = SeriesShapeUsable(ShapeData);
    // Done once per capture, before the window opens, so Button2Click can write ShapeData as it
    // stands.
    if (usable) NormaliseSeriesShape(ShapeData);

    std::unique_ptr<TGL2FSetShapeFm> form(new TGL2FSetShapeFm(nullptr));
    if (!usable) {
        form->GroupBox1->SetVisible(true);
        // Without a usable path there is nothing to write, so only Close remains.
        form->Button2->SetVisible(false);
    } else {
        form->GroupBox2->SetVisible(true);
        // Without a catalog the list stays empty, and ChosenSeries then refuses every attempt to
        // set.
        for (int32_t i = 0; StonesLib && i < StonesLib->SeriesCount(); ++i) {
            const TOneSeries series = StonesLib->GetSeries(i);
            TListItem* row = form->FSeries->Items()->Add();
            row->Caption = series.Name.ToUnicode();
            row->SubItems.Add(SeriesTypeText(series.Type_));
            // The list has columns only for name and type, so this second sub-item has none to
            // appear in; ChosenSeries reads it back to identify the series.
            row->SubItems.Add(rtl::IntToStr(series.ID));
            row->Update();
        }
    }
    GL2FSetShapeFm = form.get();
    form->ShowModal();
    // The window is destroyed before the message, and its destructor resets GL2FSetShapeFm.
    form.reset();
    if (SeriesShapeDone) DialogMessage(u"Shape is assigned to series");
}

void GL2FSetShapeFormInitialization() {
    GL2FSetShapeFm = nullptr;
    SeriesShapeDone = false;
}

void GL2FSetShapeFormFinalization() {
    GL2FSetShapeFm = nullptr;
    SeriesShapeDone = false;
}
