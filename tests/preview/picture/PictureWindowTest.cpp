// The picture tool's window: opening with its stored settings, loading a JPEG picture, Apply and
// Apply DOTs on the loaded picture, the transparent colour controls and the hand-over to the preview.
#include "PreviewFixtures.h"

#include "ToolFixtures.h"

#include "common/ModalHelper.h"
#include "common/TestRoot.h"
#include "rtl/IniFiles.h"
#include "tools/picture/GL2FBMPForm.h"
#include "ui/TranslateForm.h"
#include "vcl/WinApi.h"
#include "win/FileUtils.h"

#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>

using namespace previewtest;
using vcl::TColor;

namespace {

constexpr TColor Red = 0x0000FF, Blue = 0xFF0000;

class PictureWindowTest : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        TranslateFormInitialization();
        GL2FBMPFormInitialization();
        // The main window makes the scratch folder before any tool runs.
        std::filesystem::create_directories(kesptest::CaseRoot() + "/temp");
    }
    void TearDown() override {
        GL2FBMPFormFinalization();
        TranslateFormFinalization();
        PreviewTest::TearDown();
    }

    // A JPEG file of 48 × 16 pixels: the left half `left`, the right half `right`.
    static rtl::UnicodeString WritePicture(TColor left, TColor right) {
        vcl::TBitmap b(48, 16);
        b.Canvas()->Brush.Color = left;
        b.Canvas()->FillRect(vcl::TRect{0, 0, 24, 16});
        b.Canvas()->Brush.Color = right;
        b.Canvas()->FillRect(vcl::TRect{24, 0, 48, 16});
        vcl::TJPEGImage jpeg;
        jpeg.Assign(b);
        jpeg.SetCompressionQuality(100);
        const rtl::UnicodeString name = u"c:\\kesp\\picture.jpg";
        jpeg.SaveToFile(name);
        return name;
    }

    static std::vector<int32_t> IDs() {
        std::vector<int32_t> out;
        for (int32_t k = 0; k < ImageStones.count; ++k) out.push_back(ImageStones.Stone[k].ID);
        return out;
    }

    // Opens the window on the picture with gaps of 2 mm, its true size 48 × 16 mm.
    TGL2FBMPFm* OpenWithPicture(TColor left, TColor right) {
        OpenImageFill(0);
        TGL2FBMPFm* form = GL2FBMPFm;
        form->LoadPicture(WritePicture(left, right));
        Settle();
        return form;
    }
};

// Within a few steps of the colour in every channel (the picture went through JPEG).
bool Near(TColor a, TColor b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)) > 8) return false;
    return true;
}

// The text of the module's message window on top, and OK pressed.
kesptest::ModalHelper::Action ReadMessageAndOk(std::u16string& text) {
    return [&text](QWidget* w) {
        vcl::TForm* f = kesptest::AsForm(w);
        ASSERT_NE(f, nullptr);
        for (int i = 0; i < f->ControlCount(); ++i)
            if (auto* l = dynamic_cast<vcl::TLabel*>(f->Controls(i))) text = l->Caption();
        kesptest::PressButton(w, "OK");
    };
}

TEST_F(PictureWindowTest, OpensWithItsDefaultsAndOnceOnly) {
    OpenImageFill(2);
    ASSERT_NE(GL2FBMPFm, nullptr);
    TGL2FBMPFm* form = GL2FBMPFm;
    EXPECT_TRUE(PictureWindowOpen);
    EXPECT_FALSE(ImageLoaded);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Caption(), u"Glintor");
    EXPECT_EQ(form->ClientWidth(), 797);
    EXPECT_EQ(form->ClientHeight(), 612);
    EXPECT_NE(vcl::GetWindowLongPtrW(form->Handle(), vcl::GWL_EXSTYLE) & vcl::WS_EX_TOOLWINDOW, 0);
    EXPECT_EQ(form->Panel1->Width(), 280);
    EXPECT_EQ(form->ToolButton1->Caption(), u"Open Jpeg image");
    EXPECT_EQ(form->BM2F_dx->Value(), 2);
    EXPECT_EQ(form->Image_TrueWidth->Value(), 100);
    // Inches, as the main window shows them: the values stay in millimetres.
    EXPECT_EQ(form->BM2F_dx->ConvertTo(), ctInch);
    EXPECT_NE(form->CircleStep->ConvertTo(), ctInch);
    EXPECT_EQ(form->BM2F_method->Items()->Count(), 3);
    EXPECT_EQ(form->BM2F_method->ItemIndex(), 0);
    EXPECT_EQ(form->BM2F_Stone->Items()->Strings(1), u"Change colour");
    EXPECT_EQ(form->CircleStep->Value(), 2);
    EXPECT_EQ(form->BM3F_ColorTolerance->Position(), 10);
    EXPECT_FALSE(form->BM3F_PickTransparentColorButton->Enabled());
    EXPECT_FALSE(form->BM3F_ColorTolerance->Enabled());
    EXPECT_FALSE(form->BM1F_Tab->TabVisible());
    EXPECT_TRUE(form->CheckBox1->Checked());
    EXPECT_FALSE(form->CheckBox2->Enabled());

    OpenImageFill(0);
    EXPECT_EQ(GL2FBMPFm, form);
    EXPECT_EQ(form->BM2F_dx->ConvertTo(), ctInch);
}

TEST_F(PictureWindowTest, ClosingStoresThePanelAndTheNextOpeningRestoresIt) {
    OpenImageFill(0);
    TGL2FBMPFm* form = GL2FBMPFm;
    form->BM2F_dx->SetValue(3.5);
    form->BM2F_method->SetItemIndex(2);
    form->BM2F_Stone->SetItemIndex(1);
    form->CircleStep->SetValue(7);
    form->BM3F_UseTransparentColor->SetChecked(true);
    form->RColor->SetValue(200);
    form->Image_TrueHeight->SetValue(321);
    form->BM3F_ColorTolerance->SetPosition(99);
    form->Close();
    Settle();
    EXPECT_FALSE(PictureWindowOpen);
    EXPECT_FALSE(form->isVisible());

    rtl::TIniFile ini(ConfFileName);
    EXPECT_EQ(ini.ReadString(u"BMPForm", u"BM2F_dx", u""), u"3.5");
    EXPECT_EQ(ini.ReadString(u"BMPForm", u"RColor", u""), u"200");
    EXPECT_FALSE(ini.ValueExists(u"BMPForm", u"BM3F_ColorTolerance"));

    OpenImageFill(0);
    form = GL2FBMPFm;
    EXPECT_EQ(form->BM2F_dx->Value(), 3.5);
    EXPECT_EQ(form->BM2F_method->ItemIndex(), 2);
    EXPECT_EQ(form->BM2F_Stone->ItemIndex(), 1);
    EXPECT_EQ(form->CircleStep->Value(), 7);
    EXPECT_TRUE(form->BM3F_UseTransparentColor->Checked());
    EXPECT_TRUE(form->BM3F_PickTransparentColorButton->Enabled()); // through the box's click
    EXPECT_EQ(form->RColor->Value(), 200);
    EXPECT_EQ(form->Image_TrueHeight->Value(), 321);
    EXPECT_EQ(form->BM3F_ColorTolerance->Position(), 10);
}

TEST_F(PictureWindowTest, ApplyAndApplyDotsAskForAPictureFirst) {
    tools::ChooseFilter({{1, 2, Red}});
    OpenImageFill(0);
    std::u16string first, second;
    kesptest::ModalHelper modal;
    modal.Then(ReadMessageAndOk(first)).Then(ReadMessageAndOk(second));
    GL2FBMPFm->BMF_ApplyButton->Click();
    GL2FBMPFm->BMF_DOTApply->Click();
    EXPECT_TRUE(modal.Finished());
    EXPECT_EQ(first, u"Load image first!");
    EXPECT_EQ(second, u"Load image first!");
    EXPECT_EQ(ImageStones.count, 0);
}

// The message comes from the message table, as the language file may have translated it.
TEST_F(PictureWindowTest, ApplyWithoutAChosenStoneSaysSo) {
    OpenWithPicture(Red, Blue);
    for (const char16_t* message : {u"Select stone!", u"Choose a stone first"}) {
        ProgressCaptions[32][5] = message;
        std::u16string text;
        kesptest::ModalHelper modal;
        modal.Then(ReadMessageAndOk(text));
        GL2FBMPFm->BMF_ApplyButton->Click();
        EXPECT_TRUE(modal.Finished());
        EXPECT_EQ(text, message);
        EXPECT_EQ(ImageStones.count, 0);
    }
}

// A true size of metres with stones of half a millimetre asks for 10^8 nodes: both runs refuse it
// with the count and the limit, and the last result stays to be sent.
TEST_F(PictureWindowTest, AGridTooLargeToHoldIsRefusedWithItsCount) {
    tools::ChooseFilter({{11, 0.5, Red}});
    TGL2FBMPFm* form = OpenWithPicture(Red, Blue);
    form->BMF_ApplyButton->Click();
    const int32_t laid = ImageStones.count;
    ASSERT_GT(laid, 0);
    form->BM2F_dx->SetValue(0);
    form->BM2F_dy->SetValue(0);
    form->CircleMin->SetValue(0.5);
    form->CircleMax->SetValue(0.5);
    form->Image_TrueWidth->SetValue(5000);
    form->Image_TrueHeight->SetValue(5000);
    for (vcl::TButton* button : {form->BMF_ApplyButton, form->BMF_DOTApply}) {
        std::u16string text;
        kesptest::ModalHelper modal;
        modal.Then(ReadMessageAndOk(text));
        button->Click();
        EXPECT_TRUE(modal.Finished());
        EXPECT_EQ(text,
                  u"The grid has 100000000 stones; at most 4000000 can be laid. Choose larger gaps or a "
                  u"smaller true size.");
        EXPECT_EQ(ImageStones.count, laid);
        EXPECT_EQ(StoneFilter.Count, 1);
    }
    form->SpeedButton2->Click();
    ASSERT_EQ(PreviewList.Count, 1);
    EXPECT_EQ(PreviewList.List[0].Stones.StonesItem[0].count, laid);
}

TEST_F(PictureWindowTest, TheOpenButtonLoadsTheChosenPicture) {
    WritePicture(Red, Blue);
    OpenImageFill(0);
    TGL2FBMPFm* form = GL2FBMPFm;
    int32_t heightDuringDialog = 0;
    kesptest::ModalHelper modal;
    modal.Then([&](QWidget* w) {
        heightDuringDialog = form->ClientHeight();
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->nameFilters(), QStringList({"JPEG (*.jpg)"}));
        d->setDirectory(QString::fromStdString(kesptest::CaseRoot()));
        d->findChild<QLineEdit*>("fileNameEdit")->setText("picture.jpg");
        static_cast<QDialog*>(d)->accept();
    });
    form->ToolButton1->Click();
    EXPECT_TRUE(modal.Finished());
    EXPECT_EQ(heightDuringDialog, 20);
    EXPECT_EQ(form->ClientHeight(), 612);
    EXPECT_TRUE(ImageLoaded);
    EXPECT_EQ(form->Image1->Width(), 48);
    EXPECT_EQ(form->Image1->Height(), 16);
    EXPECT_EQ(form->Image_TrueWidth->Value(), 48);
    EXPECT_EQ(form->Image_TrueHeight->Value(), 16);
    // The picture at (0, 0) of the drawing surface.
    const QImage shown = form->Image1->Picture()->Bitmap()->Image();
    EXPECT_TRUE(Near(PixelAt(shown, 4, 8), Red)) << PixelAt(shown, 4, 8);
    EXPECT_TRUE(Near(PixelAt(shown, 44, 8), Blue)) << PixelAt(shown, 44, 8);
}

// A true size of 24 × 4 mm on the 48 × 16 pixels: half a millimetre a pixel across, a quarter
// down. Gaps 2 mm and the largest stone 2 mm across: steps of 4 mm, one row of 6.
TEST_F(PictureWindowTest, ApplyByColourTakesTheNearestStoneAndDrawsItOverThePicture) {
    tools::ChooseFilter({{11, 0.5, Red}, {12, 2, Blue}});
    TGL2FBMPFm* form = OpenWithPicture(Red, Blue);
    form->Image_TrueWidth->SetValue(24);
    form->Image_TrueHeight->SetValue(4);
    form->BM2F_Stone->SetItemIndex(1);
    form->BMF_ApplyButton->Click();
    EXPECT_TRUE(win::FileExists(PictureTempFileName));
    EXPECT_TRUE(PreviewCollect);
    ASSERT_EQ(ImageStones.count, 6);
    for (int32_t k = 0; k < ImageStones.count; ++k) {
        const TOneStoneToDraw& s = ImageStones.Stone[k];
        EXPECT_EQ(s.ID, s.x < 12 ? 11 : 12) << s.x;
    }
    EXPECT_EQ(StonesList.count, 0); // only the send hands the result on
    // Drawn over the picture: its corners lie between the stones.
    const QImage shown = form->Image1->Picture()->Bitmap()->Image();
    EXPECT_TRUE(Near(PixelAt(shown, 3, 0), Red));
    EXPECT_TRUE(Near(PixelAt(shown, 47, 0), Blue));

    form->CheckBox1->SetChecked(false);
    form->BMF_ApplyButton->Click();
    // Without the picture: each stone in black outline round its colour, centred at
    // ((x + Rmax) / kx, height - (y + Rmax) / ky) and 2R / kx pixels across (at least 2), in the box
    // of that size and one pixel more on each side.
    const QImage stones = form->Image1->Picture()->Bitmap()->Image();
    const struct {
        double X, Y; // mm
        TColor Colour;
        int Left, Top, Right, Bottom;           // the stone's pixels
    } drawn[] = {{0, 0, Red, 0, 10, 3, 13},     // centre (2, 12), 2 pixels across by the minimum
                 {8, 0, Red, 16, 10, 19, 13},   // centre (18, 12)
                 {12, 0, Blue, 23, 9, 28, 14},  // centre (26, 12), 4 pixels across
                 {20, 0, Blue, 39, 9, 44, 14}}; // centre (42, 12)
    for (const auto& d : drawn) {
        SCOPED_TRACE(testing::Message() << d.X << ", " << d.Y);
        const int cx = (d.Left + d.Right + 1) / 2, cy = (d.Top + d.Bottom + 1) / 2;
        int left = stones.width(), top = stones.height(), right = -1, bottom = -1;
        for (int y = std::max(0, cy - 4); y < std::min(stones.height(), cy + 4); ++y)
            for (int x = std::max(0, cx - 4); x < std::min(stones.width(), cx + 4); ++x)
                if (PixelAt(stones, x, y) != vcl::clWhite) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_EQ(left, d.Left);
        EXPECT_EQ(top, d.Top);
        EXPECT_EQ(right, d.Right);
        EXPECT_EQ(bottom, d.Bottom);
        EXPECT_EQ(PixelAt(stones, d.Left, cy), vcl::clBlack);
        EXPECT_EQ(PixelAt(stones, cx, cy), d.Colour);
    }
}

TEST_F(PictureWindowTest, ApplyBySizeGivesTheDarkHalfTheLargestStone) {
    tools::ChooseFilter({{21, 1, Red}, {22, 2, Red}});
    TGL2FBMPFm* form = OpenWithPicture(vcl::clBlack, vcl::clWhite);
    form->BMF_ApplyButton->Click();
    ASSERT_EQ(ImageStones.count, 48);
    for (const TOneStoneToDraw& s : ImageStones.Stone) EXPECT_EQ(s.ID, s.x < 24 ? 22 : 21) << s.x;
    // Ticked, the bright half does.
    form->BM3F_InvertColors->SetChecked(true);
    form->BMF_ApplyButton->Click();
    for (const TOneStoneToDraw& s : ImageStones.Stone) EXPECT_EQ(s.ID, s.x < 24 ? 21 : 22) << s.x;
    // Without the original the picture is white under the stones.
    form->CheckBox1->SetChecked(false);
    form->BMF_ApplyButton->Click();
    EXPECT_EQ(PixelAt(form->Image1->Picture()->Bitmap()->Image(), 47, 0), vcl::clWhite);
}

TEST_F(PictureWindowTest, WithoutTheScratchFolderTheStonesKeepTheirFirstValues) {
    std::filesystem::remove_all(kesptest::CaseRoot() + "/temp");
    tools::ChooseFilter({{11, 1, Red}, {12, 2, Blue}});
    TGL2FBMPFm* form = OpenWithPicture(Red, Blue);
    form->BMF_ApplyButton->Click();
    ASSERT_EQ(ImageStones.count, 48);
    EXPECT_EQ(IDs(), std::vector<int32_t>(48, 1));
    EXPECT_EQ(ImageStones.Stone[0].Color, 0);
}

TEST_F(PictureWindowTest, DotsAreWhiteAndTheChosenStonesStay) {
    tools::ChooseFilter({{11, 1, Red}, {12, 2, Blue}});
    TGL2FBMPFm* form = OpenWithPicture(vcl::clBlack, vcl::clWhite);
    form->CircleMin->SetValue(3);
    form->CircleMax->SetValue(1);
    form->CircleStep->SetValue(2);
    form->BMF_DOTApply->Click();
    EXPECT_TRUE(DotsMode);
    // Dots 1 and 3 mm: steps of 2 + 3 = 5 mm, 10 × 4 nodes.
    ASSERT_EQ(ImageStones.count, 40);
    for (const TOneStoneToDraw& s : ImageStones.Stone) {
        EXPECT_EQ(s.R, s.x < 24 ? 1.5 : 0.5) << s.x;
        EXPECT_EQ(s.Color, vcl::clWhite);
        EXPECT_FALSE(s.UseColor);
    }
    ASSERT_EQ(StoneFilter.Count, 2);
    EXPECT_EQ(StoneFilter.Stone[1].ID, 12);
}

TEST_F(PictureWindowTest, TheTransparentColourBoxEnablesItsControlsAndThePickerReadsTheScreen) {
    TGL2FBMPFm* form = OpenWithPicture(Red, Blue);
    form->BM3F_UseTransparentColor->SetChecked(true);
    EXPECT_TRUE(form->BM3F_PickTransparentColorButton->Enabled());
    EXPECT_TRUE(form->BM3F_Label2->Enabled());
    EXPECT_TRUE(form->BM3F_i1->Enabled());
    EXPECT_TRUE(form->BM3F_ColorTolerance->Enabled());

    std::u16string text;
    kesptest::ModalHelper modal;
    modal.Then(ReadMessageAndOk(text));
    form->BM3F_PickTransparentColorButton->Click();
    EXPECT_TRUE(modal.Finished());
    EXPECT_EQ(text, u"Point mouse to color and press ESC (or Space) button");
    // The offscreen platform's screen holds no fixed picture: the swatch shows what was read.
    const TColor picked = vcl::RGBColor(static_cast<uint8_t>(form->RColor->Value()),
                                        static_cast<uint8_t>(form->GColor->Value()),
                                        static_cast<uint8_t>(form->BColor->Value()));
    EXPECT_EQ(PixelAt(form->BM3F_i1->Picture()->Bitmap()->Image(), 10, 10), picked);
    EXPECT_EQ(PixelAt(form->BM3F_i1->Picture()->Bitmap()->Image(), 0, 0), vcl::clBlack);

    form->BM3F_UseTransparentColor->SetChecked(false);
    EXPECT_FALSE(form->BM3F_PickTransparentColorButton->Enabled());
    EXPECT_FALSE(form->BM3F_ColorTolerance->Enabled());
}

TEST_F(PictureWindowTest, ATransparentColourHidesTheStonesOfThatColour) {
    tools::ChooseFilter({{11, 1, Red}, {12, 2, Blue}});
    TGL2FBMPFm* form = OpenWithPicture(Red, Blue);
    form->BM2F_Stone->SetItemIndex(1);
    form->BM3F_UseTransparentColor->SetChecked(true);
    form->BColor->SetValue(255); // blue
    form->BMF_ApplyButton->Click();
    EXPECT_EQ(TransparentColour, Blue);
    EXPECT_EQ(ColourTolerance, 10);
    ASSERT_EQ(ImageStones.count, 48);
    for (const TOneStoneToDraw& s : ImageStones.Stone) EXPECT_EQ(s.Enable, s.x < 24) << s.x;
}

TEST_F(PictureWindowTest, SendingHandsTheResultToThePreviewAndCloses) {
    tools::ChooseFilter({{11, 1, Red}, {12, 2, Blue}});
    TGL2FBMPFm* form = OpenWithPicture(Red, Blue);
    form->BM2F_Stone->SetItemIndex(1);
    form->BMF_ApplyButton->Click();
    PreviewCollect = false;
    form->SpeedButton2->Click();
    Settle();
    ASSERT_EQ(PreviewList.Count, 1);
    EXPECT_EQ(PreviewList.List[0].Caption, u"BM3F");
    EXPECT_EQ(PreviewList.List[0].Stones.StonesItem[0].count, 48);
    ASSERT_NE(GL2PreviewFm, nullptr);
    EXPECT_TRUE(GL2PreviewFm->isVisible());
    EXPECT_EQ(GL2PreviewFm->PList->Items()->Item(0)->SubItems[0], u"48");
    EXPECT_GT(CountColour(PreviewPicture(), Blue), 100);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(PictureWindowOpen);
}

} // namespace
