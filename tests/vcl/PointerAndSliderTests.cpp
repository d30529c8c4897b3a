// Pointer moves without a button, the wheel over a child control, track bars and button pictures.
#include "VclTestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

using namespace vcl;
using vcltest::TTestFm;

namespace {

// Sends one wheel event at a point just inside the target. A delta of 120 is one notch up, and a
// negative one turns the wheel down.
void SendWheel(QWidget* target, int delta) {
    QPointF local(5, 5);
    QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // As the window system delivers it (sendEvent would mark it synthetic, and only the window
    // system's wheel events travel up to the parents).
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // notify delivers the event with its spontaneous mark intact.
    qApp->notify(target, &wheel);
}

} // namespace

TEST(PointerTest, MovesWithoutAButtonReachOnMouseMove) {
    TTestFm form(nullptr);
    form.SetClientWidth(200);
    form.SetClientHeight(100);
    auto* image = new TImage(&form);
    image->SetParent(&form);
    image->SetBounds(10, 10, 100, 50);
    std::vector<std::pair<int32_t, int32_t>> seen;
    image->OnMouseMove = [&](TObject*, TShiftState, int32_t x, int32_t y) { seen.push_back({x, y}); };
    vcltest::ShowAndSettle(&form);
    QTest::mouseMove(image, QPoint(30, 20));
    vcltest::Settle();
    ASSERT_FALSE(seen.empty());
    // Only the last position counts, as showing the form may bring other moves first. It is
    // relative to the image, not to the form it is placed on at (10, 10).
    EXPECT_EQ(seen.back(), (std::pair<int32_t, int32_t>{30, 20}));
}

TEST(PointerTest, TheWheelOverAChildReachesTheFormsWheelEvents) {
    TTestFm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    auto* image = new TImage(&form);
    // The image sits in the panel and the panel in the form, so the event has to climb two levels
    // before the form can raise its own handler.
    image->SetParent(panel);
    std::vector<std::string> seen;
    form.OnMouseWheelUp = [&](TObject* sender, TShiftState, TPoint, bool&) {
        // The sender is the form that raises the event, not the child under the pointer.
        EXPECT_EQ(sender, &form);
        seen.push_back("up");
    };
    form.OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool&) { seen.push_back("down"); };
    vcltest::ShowAndSettle(&form);
    SendWheel(image, 120);
    SendWheel(image, -120);
    SendWheel(image, 120);
    EXPECT_EQ(seen, (std::vector<std::string>{"up", "down", "up"}));
}

TEST(TrackBarTest, PositionStaysInRangeAndEveryChangeFiresOnChange) {
    TTestFm form(nullptr);
    auto* bar = new TTrackBar(&form);
    bar->SetParent(&form);
    bar->SetMin(-100);
    bar->SetMax(100);
    std::vector<int32_t> seen;
    bar->OnChange = [&](TObject*) { seen.push_back(bar->Position()); };
    bar->SetPosition(10);
    // Setting the same value again is not a change and adds nothing to the list.
    bar->SetPosition(10);
    // 500 lies above the maximum, so the position becomes 100 and is reported as 100.
    bar->SetPosition(500);
    // The user's move comes through the slider.
    bar->QtSlider()->setValue(-30);
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 100, -30}));
    EXPECT_EQ(bar->Position(), -30);
    // Narrowing the range pulls the position in.
    bar->SetMin(0);
    // -30 is below the new minimum of 0. The control and its slider must both end up at 0.
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_EQ(bar->QtSlider()->value(), 0);
}

TEST(ButtonImageTest, AButtonShowsThePictureOfItsImageList) {
    TTestFm form(nullptr);
    auto* images = new TImageList(&form);
    TBitmap red(16, 16);
    red.Canvas()->Brush.Color = clRed;
    red.Canvas()->FillRect(TRect{0, 0, 16, 16});
    images->Add(&red, nullptr);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    EXPECT_TRUE(button->QtButton()->icon().isNull());
    button->SetImages(images);
    button->SetImageIndex(0);
    ASSERT_FALSE(button->QtButton()->icon().isNull());
    // The icon is turned into an image so that a pixel in its middle can be compared, after
    // conversion to the library's own colour type.
    QImage shown = button->QtButton()->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(FromQColor(shown.pixelColor(8, 8)), clRed);
    // The list holds one picture, at index 0. An index past the end clears the icon instead of
    // leaving the former picture on the button.
    button->SetImageIndex(5);
    EXPECT_TRUE(button->QtButton()->icon().isNull());
}
