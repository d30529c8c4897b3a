// The picture tool's window: a JPEG picture turned into a grid of stones (GL2FBMPFormFill.h), drawn
// over the picture, and sent to the preview window as one entry "BM3F". Modeless; its panel's
// values live in section "BMPForm" of the settings file.
#pragma once

#include "tools/picture/GL2FBMPFormFill.h"
#include "ui/KespNumericEdit.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Jpeg.h"
#include "vcl/StdCtrls.h"

#include <cstdint>

class TGL2FBMPFm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TGL2FBMPFm(vcl::TComponent* AOwner);
    ~TGL2FBMPFm() override;

    vcl::TToolBar* ToolBar1;
    vcl::TToolButton* ToolButton1;
    vcl::TPanel* Panel1;
    vcl::TLabel* BMF_Label1;
    vcl::TPanel* Panel2;
    vcl::TLabel* Label4;
    vcl::TLabel* Label5;
    TKespNumericEdit* Image_TrueWidth;
    vcl::TLabel* Label6;
    TKespNumericEdit* Image_TrueHeight;
    vcl::TPageControl* BMF_PageControl;
    vcl::TTabSheet* BM2F_Tab;
    vcl::TLabel* BM2F_Label1;
    vcl::TImage* BM2F_dxIcon;
    TKespNumericEdit* BM2F_dx;
    vcl::TImage* BM2F_dyIcon;
    TKespNumericEdit* BM2F_dy;
    vcl::TLabel* BM2F_Label2;
    vcl::TComboBox* BM2F_method;
    vcl::TLabel* BM2F_Label3;
    vcl::TComboBox* BM2F_Stone;
    vcl::TButton* BMF_ApplyButton;
    vcl::TLabel* Label2;
    vcl::TLabel* Label18;
    TKespNumericEdit* CircleMin;
    vcl::TLabel* Label17;
    TKespNumericEdit* CircleMax;
    vcl::TLabel* Label1;
    TKespNumericEdit* CircleStep;
    vcl::TButton* BMF_DOTApply;
    vcl::TTabSheet* BM1F_Tab;
    vcl::TTabSheet* BM3F_Tab;
    vcl::TCheckBox* BM3F_InvertColors;
    vcl::TCheckBox* BM3F_UseTransparentColor;
    vcl::TImage* BM3F_i1;
    vcl::TButton* BM3F_PickTransparentColorButton;
    vcl::TLabel* BM3F_Label2;
    vcl::TTrackBar* BM3F_ColorTolerance;
    TKespNumericEdit* RColor;
    TKespNumericEdit* GColor;
    TKespNumericEdit* BColor;
    vcl::TSpeedButton* SpeedButton2;
    vcl::TPanel* Panel3;
    vcl::TCheckBox* CheckBox1;
    vcl::TCheckBox* CheckBox2;
    vcl::TScrollBox* ScrollBox1;
    vcl::TImage* Image1;
    vcl::TOpenDialog* OpenDialog1;

    void FormCreate(vcl::TObject* Sender);
    void FormActivate(vcl::TObject* Sender);
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    void ToolButton1Click(vcl::TObject* Sender);
    void BMF_ApplyButtonClick(vcl::TObject* Sender);
    void BMF_DOTApplyClick(vcl::TObject* Sender);
    void SpeedButton2Click(vcl::TObject* Sender);
    void BM3F_UseTransparentColorClick(vcl::TObject* Sender);
    void BM3F_PickTransparentColorButtonClick(vcl::TObject* Sender);

    // The run options from the controls.
    void ReadPictureOptions();
    // The picture (or white) and over it every enabled stone of ImageStones.
    void DrawImageStones();
    // Loads a JPEG file into PictureJpeg and shows it; one pixel counts as one millimetre.
    void LoadPicture(const rtl::UnicodeString& fileName);
    // The transparent colour in its swatch, outlined in black.
    void PaintSwatch();
};

// The window, while the library is loaded, and whether it is showing.
extern TGL2FBMPFm* GL2FBMPFm;
extern bool PictureWindowOpen;
// The picture, kept from one opening of the window to the next.
extern vcl::TJPEGImage* PictureJpeg;
// A picture has been loaded since the window was opened.
extern bool ImageLoaded;

// The scratch bitmap of one pixel per node.
inline constexpr char16_t PictureTempFileName[] = u"c:\\kesp\\temp\\temp.bmp";

// Opens the window (or brings the open one forward) with the main window's display unit: 0 mm, 1 m,
// 2 inches.
void OpenImageFill(int32_t unitKind);
// PictureJpeg scaled into cols × rows pixels through the scratch bitmap; false when that file is not
// there afterwards.
bool SamplePictureJpeg(int32_t cols, int32_t rows, TPixelGrid& B);

void GL2FBMPFormInitialization();
// Frees the window, the picture and the stones of the last run.
void GL2FBMPFormFinalization();
