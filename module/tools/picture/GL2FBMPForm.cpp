/*
 * Runs the window that covers a JPEG picture with stones. LoadPicture decodes a file into the
 * shared PictureJpeg and sets ImageLoaded, without which both apply buttons refuse to work. An
 * apply handler then copies the fields through ReadPictureOptions, passes SamplePictureJpeg to a
 * fill routine as its source of scaled pixels, and has DrawImageStones paint ImageStones over the
 * picture. The send button hands the stones to the preview and closes the window. OpenImageFill
 * creates the form and restores its stored settings, FormClose saves them, and the initialization
 * and finalization pair at the end owns PictureJpeg.
 */
#include "tools/picture/GL2FBMPForm.h"

#include "bridge/ProgressWindow.h"
#include "rtl/SysUtils.h"
#include "tools/preview/GL2PreviewForm.h"
#include "ui/ConvertUnits.h"
#include "ui/FormControls.h"
#include "ui/KespDialogs.h"
#include "ui/ParametersLoader.h"
#include "ui/TranslateForm.h"
#include "vcl/WinApi.h"
#include "win/FileUtils.h"

#include <algorithm>

using rtl::UnicodeString;
using namespace vcl;

// Owned here: a closed form stays allocated until the next OpenImageFill or the finalization
// deletes it, so a non-null pointer does not mean that the window is open.
constinit TGL2FBMPFm* GL2FBMPFm = nullptr;
// True from OpenImageFill until FormClose; together with the pointer it tells an open window from
// a closed form awaiting deletion.
constinit bool PictureWindowOpen = false;
// Lives from initialization to finalization, longer than a single form, so it can still hold the
// picture of an earlier window.
constinit TJPEGImage* PictureJpeg = nullptr;
// Set as the last step of LoadPicture and cleared when a load begins or a new form opens.
constinit bool ImageLoaded = false;

namespace {

// The value goes in last, after its type, limits and unit conversion are set. Lengths pass convert
// as true; counts and colour channels pass false because they have no unit.
TKespNumericEdit* AddNumber(TForm* form, TWinControl* parent, const char16_t* name, int32_t left, int32_t top,
                            TKespValueType type, double minValue, double maxValue, double value,
                            bool convert) {
    auto* e = MakeControl<TKespNumericEdit>(form, parent, name, left, top, 80, 21);
    e->SetValueType(type);
    e->SetMinValue(minValue);
    e->SetMaxValue(maxValue);
    e->SetEnableConvert(convert);
    e->SetValue(value);
    return e;
}

// The order of items matters: ReadPictureOptions takes the chosen index as the setting itself, so
// inserting or reordering entries changes what a stored or selected index means. The first entry
// is the default.
TComboBox* AddChoice(TForm* form, TWinControl* parent, const char16_t* name, int32_t top,
                     std::initializer_list<const char16_t*> items) {
    auto* c = MakeControl<TComboBox>(form, parent, name, 8, top, 250, 21);
    c->SetStyle(csDropDownList);
    for (const char16_t* item : items) c->Items()->Add(item);
    c->SetItemIndex(0);
    return c;
}

// A gap arrow beside the gap fields: across (horizontal) or up (vertical), between two stones.
TImage* AddGapIcon(TForm* form, TWinControl* parent, const char16_t* name, int32_t left, int32_t top,
                   bool horizontal) {
    auto* icon = MakeControl<TImage>(form, parent, name, left, top, 21, 21);
    TCanvas* c = icon->Canvas();
    c->Brush.Color = clWhite;
    c->FillRect(TRect{0, 0, 21, 21});
    c->Brush.Color = RGBColor(90, 160, 255);
    c->Pen.Color = clBlack;
    if (horizontal) {
        // Two circles 8 pixels wide sit at the ends of the 21 pixel icon, at 0 to 8 and 13 to 21;
        // the line from 8 to 13 marks the gap between them. The vertical icon below is the same
        // drawing with x and y exchanged.
        c->Ellipse(0, 6, 8, 14);
        c->Ellipse(13, 6, 21, 14);
        c->MoveTo(8, 10);
        c->LineTo(13, 10);
    } else {
        c->Ellipse(6, 0, 14, 8);
        c->Ellipse(6, 13, 14, 21);
        c->MoveTo(10, 8);
        c->LineTo(10, 13);
    }
    return icon;
}

} // namespace

// Builds the controls in code, with the form as their owner, then connects the handlers and
// finally fires OnCreate. Settings that the user can store must sit somewhere under Panel1, since
// that is the panel given to LoadSaveParameters.
TGL2FBMPFm::TGL2FBMPFm(TComponent* AOwner) : TForm(AOwner) {
    ToolWindowLook(*this, u"Glintor", 797, 611, biSystemMenu | biMinimize | biMaximize);

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetName(u"ToolBar1");
    ToolBar1->SetParent(this);
    ToolBar1->SetAlign(alTop);
    ToolBar1->SetButtonWidth(110);
    ToolBar1->SetShowCaptions(true);
    ToolButton1 = new TToolButton(this);
    ToolButton1->SetName(u"ToolButton1");
    ToolButton1->SetParent(ToolBar1);
    ToolButton1->SetCaption(u"Open Jpeg image");

    Panel1 = new TPanel(this);
    Panel1->SetName(u"Panel1");
    Panel1->SetParent(this);
    Panel1->SetCaption(u"");
    Panel1->SetAlign(alRight);
    Panel1->SetWidth(280);

    BMF_Label1 = new TLabel(this);
    BMF_Label1->SetName(u"BMF_Label1");
    BMF_Label1->SetParent(Panel1);
    BMF_Label1->SetAutoSize(false);
    // Top-aligned controls stack by their Top.
    BMF_Label1->SetBounds(0, 0, 280, 46);
    BMF_Label1->SetAlign(alTop);
    BMF_Label1->SetAlignment(taCenter);
    BMF_Label1->SetLayout(tlCenter);
    BMF_Label1->SetParentFont(false);
    BMF_Label1->Font()->SetName(u"Tahoma");
    BMF_Label1->Font()->SetHeight(-11);
    BMF_Label1->Font()->SetStyle(fsBold);
    BMF_Label1->SetCaption(u"Fill Images");

    Panel2 = new TPanel(this);
    Panel2->SetName(u"Panel2");
    Panel2->SetParent(Panel1);
    Panel2->SetCaption(u"");
    // Top 46 equals the height of the label above, which places this panel directly beneath it in
    // the top-aligned stack.
    Panel2->SetBounds(0, 46, 280, 82);
    Panel2->SetAlign(alTop);
    Panel2->SetBevelOuter(bvLowered);
    Label4 = MakeLabelAt(this, Panel2, u"Label4", u"Image true size", 8, 6);
    Label5 = MakeLabelAt(this, Panel2, u"Label5", u"Width", 8, 30);
    Image_TrueWidth = AddNumber(this, Panel2, u"Image_TrueWidth", 70, 26, vtFloat, 1, 5000, 100, true);
    Label6 = MakeLabelAt(this, Panel2, u"Label6", u"Height", 8, 56);
    Image_TrueHeight = AddNumber(this, Panel2, u"Image_TrueHeight", 70, 52, vtFloat, 1, 5000, 100, true);

    SpeedButton2 = new TSpeedButton(this);
    SpeedButton2->SetName(u"SpeedButton2");
    SpeedButton2->SetParent(Panel1);
    SpeedButton2->SetAlign(alBottom);
    SpeedButton2->SetHeight(36);
    SpeedButton2->SetCaption(u"Send result to Preview Window");

    BMF_PageControl = new TPageControl(this);
    BMF_PageControl->SetName(u"BMF_PageControl");
    BMF_PageControl->SetParent(Panel1);
    BMF_PageControl->SetAlign(alClient);
    BMF_PageControl->SetStyle(tsFlatButtons);
    auto tab = [this](const char16_t* name, const char16_t* caption) {
        auto* t = new TTabSheet(this);
        t->SetName(name);
        t->SetPageControl(BMF_PageControl);
        t->SetCaption(caption);
        return t;
    };
    BM2F_Tab = tab(u"BM2F_Tab", u"Fill");
    BM1F_Tab = tab(u"BM1F_Tab", u"");
    BM1F_Tab->SetTabVisible(false);
    BM3F_Tab = tab(u"BM3F_Tab", u"Colours");

    BM2F_Label1 = MakeLabelAt(this, BM2F_Tab, u"BM2F_Label1", u"Fill Bitmaps", 8, 8);
    BM2F_dxIcon = AddGapIcon(this, BM2F_Tab, u"BM2F_dxIcon", 8, 30, true);
    BM2F_dx = AddNumber(this, BM2F_Tab, u"BM2F_dx", 34, 30, vtFloat, 0, 1000, 2, true);
    BM2F_dyIcon = AddGapIcon(this, BM2F_Tab, u"BM2F_dyIcon", 130, 30, false);
    BM2F_dy = AddNumber(this, BM2F_Tab, u"BM2F_dy", 156, 30, vtFloat, 0, 1000, 2, true);
    BM2F_Label2 = MakeLabelAt(this, BM2F_Tab, u"BM2F_Label2", u"Offset type", 8, 62);
    // The index of the entry becomes GridKind: 0 for the plain grid, 1 for the horizontal shift, 2
    // for the vertical shift.
    BM2F_method = AddChoice(this, BM2F_Tab, u"BM2F_method", 78,
                            {u"Grid", u"Grid w/ horizontal shift", u"Grid w/ vertical shift"});
    BM2F_Label3 = MakeLabelAt(this, BM2F_Tab, u"BM2F_Label3", u"Stone", 8, 106);
    // The index becomes StoneMode: 0 changes the size, 1 the colour.
    BM2F_Stone = AddChoice(this, BM2F_Tab, u"BM2F_Stone", 122, {u"Change size", u"Change colour"});
    BMF_ApplyButton = MakeCaptioned<TButton>(this, BM2F_Tab, u"BMF_ApplyButton", u"Apply", 8, 154, 250, 28);
    Label2 = MakeLabelAt(this, BM2F_Tab, u"Label2", u"DOT Style", 8, 200);
    Label18 = MakeLabelAt(this, BM2F_Tab, u"Label18", u"Minimum diameter", 8, 224);
    CircleMin = AddNumber(this, BM2F_Tab, u"CircleMin", 156, 220, vtFloat, 0.001, 1000, 1, true);
    Label17 = MakeLabelAt(this, BM2F_Tab, u"Label17", u"Maximum diameter", 8, 250);
    CircleMax = AddNumber(this, BM2F_Tab, u"CircleMax", 156, 246, vtFloat, 0.002, 1000, 5, true);
    Label1 = MakeLabelAt(this, BM2F_Tab, u"Label1", u"Stones count", 8, 276);
    CircleStep = AddNumber(this, BM2F_Tab, u"CircleStep", 156, 272, vtInteger, 2, 256, 2, false);
    BMF_DOTApply = MakeCaptioned<TButton>(this, BM2F_Tab, u"BMF_DOTApply", u"Apply DOTs", 8, 304, 250, 28);

    BM3F_InvertColors = new TCheckBox(this);
    BM3F_InvertColors->SetName(u"BM3F_InvertColors");
    BM3F_InvertColors->SetParent(BM3F_Tab);
    BM3F_InvertColors->SetBounds(8, 8, 250, 17);
    BM3F_InvertColors->SetCaption(u"Invert colors (sizes)");
    BM3F_UseTransparentColor = new TCheckBox(this);
    BM3F_UseTransparentColor->SetName(u"BM3F_UseTransparentColor");
    BM3F_UseTransparentColor->SetParent(BM3F_Tab);
    BM3F_UseTransparentColor->SetBounds(8, 34, 250, 17);
    BM3F_UseTransparentColor->SetCaption(u"Use transparent colour");
    BM3F_i1 = new TImage(this);
    BM3F_i1->SetName(u"BM3F_i1");
    BM3F_i1->SetParent(BM3F_Tab);
    BM3F_i1->SetBounds(8, 60, 30, 25);
    BM3F_PickTransparentColorButton = MakeCaptioned<TButton>(
        this, BM3F_Tab, u"BM3F_PickTransparentColorButton", u"Set transparent colour", 46, 60, 212, 25);
    // The picker, its label and the tolerance bar start disabled to match the unticked check box;
    // BM3F_UseTransparentColorClick switches them together.
    BM3F_PickTransparentColorButton->SetEnabled(false);
    BM3F_Label2 = MakeLabelAt(this, BM3F_Tab, u"BM3F_Label2", u"Accuracy", 8, 96);
    BM3F_Label2->SetEnabled(false);
    BM3F_ColorTolerance = new TTrackBar(this);
    BM3F_ColorTolerance->SetName(u"BM3F_ColorTolerance");
    BM3F_ColorTolerance->SetParent(BM3F_Tab);
    BM3F_ColorTolerance->SetBounds(8, 112, 250, 30);
    BM3F_ColorTolerance->SetMin(0);
    BM3F_ColorTolerance->SetMax(255);
    BM3F_ColorTolerance->SetPosition(10);
    BM3F_ColorTolerance->SetEnabled(false);
    // The transparent colour, kept (and stored) as three hidden fields.
    auto channel = [this](const char16_t* name) {
        // Hidden but still placed on a tab inside Panel1, so the channels belong to the controls
        // that are saved and loaded with the other settings.
        TKespNumericEdit* e = AddNumber(this, BM3F_Tab, name, 8, 150, vtInteger, 0, 255, 0, false);
        e->SetVisible(false);
        return e;
    };
    RColor = channel(u"RColor");
    GColor = channel(u"GColor");
    BColor = channel(u"BColor");

    Panel3 = new TPanel(this);
    Panel3->SetName(u"Panel3");
    Panel3->SetParent(this);
    Panel3->SetCaption(u"");
    Panel3->SetAlign(alClient);
    CheckBox1 = new TCheckBox(this);
    CheckBox1->SetName(u"CheckBox1");
    CheckBox1->SetParent(Panel3);
    CheckBox1->SetBounds(8, 6, 160, 17);
    CheckBox1->SetCaption(u"Show original image");
    CheckBox1->SetChecked(true);
    CheckBox2 = new TCheckBox(this);
    CheckBox2->SetName(u"CheckBox2");
    CheckBox2->SetParent(Panel3);
    CheckBox2->SetBounds(180, 6, 160, 17);
    CheckBox2->SetCaption(u"Show stones");
    CheckBox2->SetChecked(true);
    CheckBox2->SetEnabled(false);
    ScrollBox1 = new TScrollBox(this);
    ScrollBox1->SetName(u"ScrollBox1");
    ScrollBox1->SetParent(Panel3);
    ScrollBox1->SetBounds(4, 28, 505, 550);
    ScrollBox1->SetAnchors(akLeft | akTop | akRight | akBottom);
    Image1 = new TImage(this);
    Image1->SetName(u"Image1");
    Image1->SetParent(ScrollBox1);
    Image1->SetBounds(0, 0, 100, 100);
    Image1->SetStretch(true);
    Image1->SetProportional(true);

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName(u"OpenDialog1");

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    ToolButton1->OnClick = [this](TObject* s) { ToolButton1Click(s); };
    BMF_ApplyButton->OnClick = [this](TObject* s) { BMF_ApplyButtonClick(s); };
    BMF_DOTApply->OnClick = [this](TObject* s) { BMF_DOTApplyClick(s); };
    SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
    BM3F_UseTransparentColor->OnClick = [this](TObject* s) { BM3F_UseTransparentColorClick(s); };
    BM3F_PickTransparentColorButton->OnClick = [this](TObject* s) {
        BM3F_PickTransparentColorButtonClick(s);
    };
    // Fires OnCreate, so it has to come after the handler assignments above.
    DoCreate();
}

// Clears the global only when it refers to this very form, so deleting another instance leaves it
// alone.
TGL2FBMPFm::~TGL2FBMPFm() {
    if (GL2FBMPFm == this) GL2FBMPFm = nullptr;
}

void TGL2FBMPFm::FormCreate(TObject*) {
    ProgressWindowCreate(*this);
}

// Fills the swatch from the three channel fields, rounding their floating-point values to bytes.
// Call it after changing those fields, as they do not repaint it themselves.
void TGL2FBMPFm::PaintSwatch() {
    TCanvas* c = BM3F_i1->Canvas();
    c->Brush.Color = RGBColor(static_cast<uint8_t>(rtl::Round(RColor->Value())),
                              static_cast<uint8_t>(rtl::Round(GColor->Value())),
                              static_cast<uint8_t>(rtl::Round(BColor->Value())));
    c->Pen.Color = clBlack;
    c->Rectangle(c->ClipRect());
    BM3F_i1->Repaint();
}

// The stored colour is loaded after the constructor has finished but before the window is shown,
// so activation is the point where the swatch can first show it.
void TGL2FBMPFm::FormActivate(TObject*) {
    PaintSwatch();
}

// Leaves the close action at its default, which hides the form instead of freeing it. The fields
// are therefore still there to be saved, and OpenImageFill deletes the object later.
void TGL2FBMPFm::FormClose(TObject*, TCloseAction&) {
    PictureWindowOpen = false;
    LoadSaveParameters(Panel1, ConfFileName, u"BMPForm", true, ParamsSave);
}

void TGL2FBMPFm::LoadPicture(const UnicodeString& fileName) {
    // Cleared first: if decoding throws, the flag stays false and the apply buttons ask for an
    // image.
    ImageLoaded = false;
    PictureJpeg->LoadFromFile(fileName);
    const int32_t w = PictureJpeg->Width(), h = PictureJpeg->Height();
    // The control and its bitmap both take the pixel size of the picture, so one canvas pixel is
    // one picture pixel. DrawImageStones relies on this when it scales by the width and height of
    // Image1.
    Image1->SetBounds(0, 0, w, h);
    Image1->Picture()->Bitmap()->SetSize(w, h);
    Image1->Canvas()->Draw(0, 0, PictureJpeg);
    Image1->Repaint();
    // The true size starts out as the pixel count: an 800 by 600 picture puts 800 and 600 in the
    // fields, for the user to correct.
    Image_TrueWidth->SetValue(w);
    Image_TrueHeight->SetValue(h);
    ImageLoaded = true;
}

void TGL2FBMPFm::ToolButton1Click(TObject*) {
    // The window shrinks to its tool bar while the file dialog is open.
    const int32_t height = ClientHeight();
    SetClientHeight(20);
    try {
        OpenDialog1->SetFilter(u"JPEG|*.jpg");
        if (OpenDialog1->Execute() && win::FileExists(OpenDialog1->FileName()))
            LoadPicture(OpenDialog1->FileName());
    } catch (...) {
        // The height is restored on this path too; otherwise a picture that fails to decode would
        // leave the window shrunk to its tool bar.
        SetClientHeight(height);
        throw;
    }
    SetClientHeight(height);
}

// Copies the fields into the variables that describe the fill. Both apply handlers call it right
// before the fill, so later edits in the form have no effect until the next apply.
void TGL2FBMPFm::ReadPictureOptions() {
    GridStepX = BM2F_dx->Value();
    GridStepY = BM2F_dy->Value();
    GridKind = BM2F_method->ItemIndex();
    StoneMode = BM2F_Stone->ItemIndex();
    InvertColours = BM3F_InvertColors->Checked();
    UseTransparentColour = BM3F_UseTransparentColor->Checked();
    // Packs the channels with red in the lowest byte, the layout of a Windows colour value. Red
    // 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
    TransparentColour =
        static_cast<int32_t>(rtl::Trunc(RColor->Value() + GColor->Value() * 256 + BColor->Value() * 65536));
    ColourTolerance = BM3F_ColorTolerance->Position();
}

void TGL2FBMPFm::BMF_ApplyButtonClick(TObject*) {
    DotsMode = false;
    if (!ImageLoaded) {
        DialogMessage(u"Load image first!");
        return;
    }
    // Stones are matched to the picture: without a chosen one there is nothing to lay.
    if (StoneFilter.Count <= 0) {
        DialogMessage(ProgressCaptions[32][5]); // "Select stone!"
        return;
    }
    ReadPictureOptions();
    // SamplePictureJpeg is passed as a callback, so the fill chooses the grid size and the picture
    // is scaled to it. When nothing is laid, the node count in the result goes into the message
    // and the drawing stays as it was.
    const TPictureRun run =
        ApplyPictureFill(Image_TrueWidth->Value(), Image_TrueHeight->Value(), SamplePictureJpeg);
    if (!run.Laid) {
        DialogMessage(PictureGridTooLargeText(run.Nodes));
        return;
    }
    DrawImageStones();
}

// Unlike the other apply button this needs no selected stone, because the number of sizes and the
// diameter range come from the form's own fields.
void TGL2FBMPFm::BMF_DOTApplyClick(TObject*) {
    DotsMode = true;
    if (!ImageLoaded) {
        DialogMessage(u"Load image first!");
        return;
    }
    ReadPictureOptions();
    const TPictureRun run = FillDotsFromImage(
        static_cast<int32_t>(rtl::Trunc(CircleStep->Value())), CircleMin->Value(), CircleMax->Value(),
        Image_TrueWidth->Value(), Image_TrueHeight->Value(), SamplePictureJpeg);
    if (!run.Laid) {
        DialogMessage(PictureGridTooLargeText(run.Nodes));
        return;
    }
    DrawImageStones();
}

// Repaints the background first, so stones of the previous run vanish, then draws the enabled
// entries of ImageStones. Needs a loaded picture, since the sizes of Image1 serve as divisors.
void TGL2FBMPFm::DrawImageStones() {
    TCanvas* c = Image1->Canvas();
    if (CheckBox1->Checked()) {
        c->Draw(0, 0, PictureJpeg);
    } else {
        c->Brush.Color = clWhite;
        c->Pen.Color = clBlack;
        c->FillRect(c->ClipRect());
    }
    // Stone positions are shifted by the radius of the last stone in the filter; with an empty
    // filter, as a dots run allows, the shift is 0.
    const double Rmax = StoneFilter.Count > 0 ? StoneFilter.Stone[StoneFilter.Count - 1].R : 0;
    // True size per pixel: a width of 100 shown on 500 pixels gives kx = 0.2.
    const double kx = Image_TrueWidth->Value() / Image1->Width(),
                 ky = Image_TrueHeight->Value() / Image1->Height();
    c->Pen.Color = clBlack;
    for (int32_t k = 0; k < ImageStones.count; ++k) {
        const TOneStoneToDraw& s = ImageStones.Stone[k];
        if (!s.Enable) continue;
        // With kx = 0.2 and Rmax = 1, a stone at x = 10 lands on pixel 11 / 0.2 = 55. The next
        // line subtracts from the height because stone y grows upwards and canvas y downwards.
        const int32_t px = rtl::Trunc32((s.x + Rmax) / kx);
        const int32_t py = Image1->Height() - rtl::Trunc32((s.y + Rmax) / ky);
        // The diameter uses kx for both axes, so stones stay round even when kx and ky differ. At
        // kx = 0.2 a radius of 1 gives 10 pixels; the floor of 2 keeps tiny stones visible.
        const int32_t d = std::max(2, rtl::Trunc32(2 * s.R / kx));
        c->Brush.Color = s.Color;
        c->Ellipse(px - d / 2 - 1, py - d / 2 - 1, px + d / 2 + 1, py + d / 2 + 1);
    }
    Image1->Repaint();
}

// Closing goes through FormClose, so sending the result also saves the settings.
void TGL2FBMPFm::SpeedButton2Click(TObject*) {
    SendImageStonesToPreview();
    ShowPreview();
    Close();
}

void TGL2FBMPFm::BM3F_UseTransparentColorClick(TObject*) {
    const bool on = BM3F_UseTransparentColor->Checked();
    BM3F_PickTransparentColorButton->SetEnabled(on);
    BM3F_Label2->SetEnabled(on);
    BM3F_i1->SetEnabled(on);
    BM3F_ColorTolerance->SetEnabled(on);
}

// The message is meant to be dismissed from the keyboard: the cursor is read right after it
// returns, and clicking a button would move the mouse off the wanted colour.
void TGL2FBMPFm::BM3F_PickTransparentColorButtonClick(TObject*) {
    DialogMessage(u"Point mouse to color and press ESC (or Space) button");
    vcl::TPoint at{0, 0};
    GetCursorPos(&at);
    // A null window gives the device context of the whole screen, so the colour can come from
    // outside this form as well.
    HDC dc = GetDC(0);
    const COLORREF colour = GetPixel(dc, at.X, at.Y);
    ReleaseDC(0, dc);
    // GetPixel reports failure with this value; the previous colour is then kept.
    if (colour != CLR_INVALID) {
        // Unpacks red from the lowest byte: 0x204080 gives red 128, green 64 and blue 32.
        RColor->SetValue(colour & 0xFF);
        GColor->SetValue((colour >> 8) & 0xFF);
        BColor->SetValue((colour >> 16) & 0xFF);
    }
    PaintSwatch();
}

// Scales the picture to cols by rows by drawing it into a bitmap, saving that to a temporary file
// and reading the file back into B. Failures come back as false, not as exceptions; B may already
// be resized by then, so its contents count only after true.
bool SamplePictureJpeg(int32_t cols, int32_t rows, TPixelGrid& B) {
    const UnicodeString temp = PictureTempFileName;
    // A bitmap left by an earlier run is not this picture.
    win::DeleteFile(temp);
    try {
        TBitmap scaled(cols, rows);
        scaled.Canvas()->StretchDraw(TRect{0, 0, cols, rows}, PictureJpeg);
        scaled.SaveToFile(temp);
    } catch (...) {
    }
    // The exception handler above swallows errors, and the old file was deleted beforehand, so a
    // missing file here means that scaling or saving failed.
    if (!win::FileExists(temp)) return false;
    try {
        TBitmap b;
        b.LoadFromFile(temp);
        B.Width = b.Width();
        B.Height = b.Height();
        // Pixels are stored row by row from the top: with a width of 40, the pixel at x = 3, y = 2
        // has index 2 * 40 + 3 = 83. The size is multiplied as size_t so that a large grid does
        // not overflow 32 bits.
        B.Pixel.assign(static_cast<std::size_t>(B.Width) * static_cast<std::size_t>(B.Height), 0);
        TCanvas* c = b.Canvas();
        for (int32_t y = 0; y < B.Height; ++y)
            for (int32_t x = 0; x < B.Width; ++x)
                B.Pixel[static_cast<std::size_t>(y) * B.Width + x] = c->Pixels(x, y);
    } catch (...) {
        return false;
    }
    return true;
}

// Brings an already open window to the front with its picture and fields untouched, ignoring
// unitKind; otherwise it builds a fresh form.
void OpenImageFill(int32_t unitKind) {
    if (PictureWindowOpen && GL2FBMPFm) {
        GL2FBMPFm->Show();
        GL2FBMPFm->SetFocus();
        return;
    }
    PictureWindowOpen = true;
    // Frees the form left over from the last closing; its destructor also sets the global to null
    // before the new form is assigned.
    delete GL2FBMPFm;
    GL2FBMPFm = new TGL2FBMPFm(nullptr);
    // A unitKind outside 0 to 2 leaves the units as the constructor set them.
    if (unitKind >= 0 && unitKind <= 2) SetFormUnits(GL2FBMPFm, static_cast<TKespConvertType>(unitKind), 2);
    LoadSaveParameters(GL2FBMPFm->Panel1, ConfFileName, u"BMPForm", true, ParamsLoad);
    // PictureJpeg may still hold the picture of the previous window, but the new form shows none,
    // so the user has to load one again before applying.
    ImageLoaded = false;
    GL2FBMPFm->Show();
}

// Must run before the window is used, because LoadPicture and the drawing code use PictureJpeg
// without checking it for null.
void GL2FBMPFormInitialization() {
    GL2FBMPFm = nullptr;
    PictureWindowOpen = false;
    ImageLoaded = false;
    GL2FBMPFormFillReset();
    PictureJpeg = new TJPEGImage();
}

// The form goes first, while the picture it draws from still exists. Pointers are reset after
// deletion, so a second call deletes only null pointers here.
void GL2FBMPFormFinalization() {
    delete GL2FBMPFm;
    GL2FBMPFm = nullptr;
    PictureWindowOpen = false;
    delete PictureJpeg;
    PictureJpeg = nullptr;
    GL2FBMPFormFillFinalization();
}
