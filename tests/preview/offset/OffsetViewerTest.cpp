// The offset viewer, the entry's second way: the item in green, its offset in black at the field's
// distance, the track bar, zoom buttons and panning.
#include "PreviewFixtures.h"

#include "ToolFixtures.h"
#include "common/ModalHelper.h"
#include "common/UnitGlobalProbe.h"
#include "tools/offset/OffsetCurveForm.h"
#include "tools/offset/OffsetCurveFormViewer.h"
#include "vcl/WinApi.h"

#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace previewtest;

namespace {

constexpr vcl::TColor DarkGreen = 0x008000;

QImage ViewerPicture() {
    Settle();
    return OffsetCurveFm->Image1->Picture()->Bitmap()->Image();
}

// The width of the black square the offset draws: the extent of black pixels on the row through
// the picture's middle, outside the frame.
double ResultWidthMM(const QImage& image) {
    const int y = OffsetCurveFm->MapPoint(0, 5).Y;
    int first = -1, last = -1;
    for (int x = 2; x < image.width() - 2; ++x)
        if (PixelAt(image, x, y) == vcl::clBlack) {
            if (first < 0) first = x;
            last = x;
        }
    return first < 0 ? 0 : (last - first) / ViewScale;
}

using OffsetViewerTest = PreviewTest;

TEST_F(OffsetViewerTest, TheViewerWayOpensAFittedWindowWithTheItemAndItsOffset) {
    TOneShapeData square = tools::Item({tools::Rect(0, 0, 10, 10)});
    square.Name = u"not copied";
    TOneShapeData result;
    OffsetShape(result, square, -1, true);
    EXPECT_EQ(result.SbpCount, 0);
    ASSERT_NE(OffsetCurveFm, nullptr);
    TOffsetCurveFm* form = OffsetCurveFm;
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Caption(), u"Kesp");
    EXPECT_EQ(form->ClientWidth(), 719);
    EXPECT_EQ(form->ClientHeight(), 424);
    EXPECT_NE(vcl::GetWindowLongPtrW(form->Handle(), vcl::GWL_EXSTYLE) & vcl::WS_EX_TOOLWINDOW, 0);
    EXPECT_EQ(form->TrackBar1->Min(), -100);
    EXPECT_EQ(form->TrackBar1->Max(), 100);
    EXPECT_EQ(form->TrackBar1->Position(), 10);
    EXPECT_DOUBLE_EQ(form->Offset->Value(), 4.0);
    EXPECT_EQ(ViewerShape.SbpCount, 1);
    EXPECT_TRUE(ViewerShape.Name.empty());

    // Fitted into the picture less 80 pixels each side, centred across.
    const vcl::TRect clip = form->Image1->Canvas()->ClipRect();
    const int32_t w = clip.Width() - 160, h = clip.Height() - 160;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    EXPECT_DOUBLE_EQ(ViewScale, std::min(w / 10.0, h / 10.0));
    EXPECT_EQ(ViewOffsetX, (w - static_cast<int32_t>(10 * ViewScale)) / 2);
    EXPECT_EQ(ViewMinX, 0);
    EXPECT_EQ(ViewMinY, 0);

    // The item in green, and in black its offset at the distance of the field: 4 mm out, an 18 mm
    // square.
    const QImage picture = ViewerPicture();
    EXPECT_GT(CountColour(picture, DarkGreen), static_cast<int>(30 * ViewScale));
    ASSERT_EQ(ViewerResult.SbpCount, 1);
    EXPECT_NEAR(ResultWidthMM(picture), 18, 2 / ViewScale);
    EXPECT_EQ(TextLine, form->Image1->Height() - 20 - 15);
}

TEST_F(OffsetViewerTest, TheTrackBarSetsTheDistanceInTenthsAndRedraws) {
    OffsetShape(tools::Item({tools::Rect(0, 0, 10, 10)}), -1, true);
    TOffsetCurveFm* form = OffsetCurveFm;
    form->TrackBar1->SetPosition(-20);
    EXPECT_DOUBLE_EQ(form->Offset->Value(), -2.0);
    ASSERT_EQ(ViewerResult.SbpCount, 1);
    EXPECT_NEAR(ResultWidthMM(ViewerPicture()), 6, 2 / ViewScale);
    form->TrackBar1->SetPosition(-60); // beyond half the width: nothing left
    EXPECT_EQ(ViewerResult.SbpCount, 0);
    const QImage none = ViewerPicture();
    EXPECT_EQ(ResultWidthMM(none), 0);
    EXPECT_GT(CountColour(none, DarkGreen), 0);
}

TEST_F(OffsetViewerTest, PlusAndMinusZoomTheScaleAndTheShift) {
    OffsetShape(tools::Item({tools::Rect(0, 0, 10, 10)}), -1, true);
    TOffsetCurveFm* form = OffsetCurveFm;
    ViewOffsetX = 101;
    ViewOffsetY = -7;
    const double scale = ViewScale;
    form->Button2->Click();
    EXPECT_DOUBLE_EQ(ViewScale, scale * 1.5);
    EXPECT_EQ(ViewOffsetX, 151);
    EXPECT_EQ(ViewOffsetY, -10);
    form->Button3->Click();
    EXPECT_DOUBLE_EQ(ViewScale, scale);
    EXPECT_EQ(ViewOffsetX, 100);
    EXPECT_EQ(ViewOffsetY, -6);
}

TEST_F(OffsetViewerTest, DraggingPansByTheWholeMove) {
    OffsetShape(tools::Item({tools::Rect(0, 0, 10, 10)}), -1, true);
    QWidget* image = OffsetCurveFm->Image1;
    const int32_t x0 = ViewOffsetX, y0 = ViewOffsetY;
    const QImage before = ViewerPicture();
    QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_TRUE(Dragging);
    QTest::mouseMove(image, QPoint(130, 90));
    Settle();
    EXPECT_EQ(DragDX, -30);
    EXPECT_EQ(DragDY, 10);
    QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, QPoint(130, 90));
    Settle();
    EXPECT_FALSE(Dragging);
    EXPECT_EQ(ViewOffsetX, x0 + 30);
    EXPECT_EQ(ViewOffsetY, y0 - 10);
    EXPECT_NE(ViewerPicture(), before);
}

TEST_F(OffsetViewerTest, EveryCallMakesANewWindowAndEscHidesIt) {
    OffsetShape(tools::Item({tools::Rect(0, 0, 10, 10)}), -1, true);
    QPointer<TOffsetCurveFm> first = OffsetCurveFm;
    Settle();
    kesptest::PressKey(first, Qt::Key_Escape);
    Settle();
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first->isVisible());
    OffsetShape(tools::Item({tools::Rect(0, 0, 4, 4)}), -1, true);
    EXPECT_NE(OffsetCurveFm, first.data());
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(ViewerShape.Sbp[0].BoundBox.Right, 4);
    // The unload frees them all.
    OffsetCurveFormFinalization();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(OffsetCurveFm, nullptr);
    EXPECT_TRUE(kesptest::HoldsNoValue(ViewerShape));
    EXPECT_EQ(OffsetViewerProc, nullptr);
}

// A straight line has no height: it is fitted by its width and drawn along the middle.
TEST_F(OffsetViewerTest, AnItemWithoutHeightIsFittedByItsWidth) {
    OffsetShape(tools::Item({tools::Polyline({{0, 3}, {20, 3}}, false)}), -1, true);
    ASSERT_NE(OffsetCurveFm, nullptr);
    const vcl::TRect clip = OffsetCurveFm->Image1->Canvas()->ClipRect();
    EXPECT_DOUBLE_EQ(ViewScale, (clip.Width() - 160) / 20.0);
    EXPECT_TRUE(std::isfinite(ViewScale));
    EXPECT_GT(CountColour(ViewerPicture(), DarkGreen), static_cast<int>(19 * ViewScale));
}

} // namespace
