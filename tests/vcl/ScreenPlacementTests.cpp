// Forms on the screen: a window that does not fit is moved, and shrunk where it is larger, onto
// its screen's available area when it is shown or when the program makes it larger; Left and Top
// follow the window wherever it is put. The tests' screen is 1280 x 1000 (tests/data).
#include "VclTestSupport.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace vcl;
using vcltest::TTestFm;

namespace {

QRect Available() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The window's frame inside the available area of the screen.
::testing::AssertionResult OnTheScreen(const TForm& form) {
    const QRect frame = form.frameGeometry();
    if (Available().contains(frame)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
           << " outside " << Available().width() << "x" << Available().height();
}

} // namespace

TEST(ScreenPlacementTest, FitIntoAreaMovesNoFurtherThanItMustAndShrinksWhatIsLarger) {
    const TRect area{0, 0, 1280, 1000};
    struct Case {
        const char* What;
        TRect Window;
        TRect Fitted;
    } cases[] = {
        {"inside stays", {100, 120, 394, 918}, {100, 120, 394, 918}},
        {"past the bottom moves up", {100, 292, 394, 1090}, {100, 202, 394, 1000}},
        {"past the right moves left", {1200, 10, 1786, 429}, {694, 10, 1280, 429}},
        {"above and left moves in", {-50, -30, 250, 270}, {0, 0, 300, 300}},
        {"taller than the area is shrunk", {10, 500, 310, 1700}, {10, 0, 310, 1000}},
        {"larger both ways fills it", {-5, -5, 2000, 2000}, {0, 0, 1280, 1000}},
        {"touching the edges stays", {0, 0, 1280, 1000}, {0, 0, 1280, 1000}},
    };
    for (const Case& c : cases) {
        const TRect got = FitIntoArea(c.Window, area);
        EXPECT_EQ(got.Left, c.Fitted.Left) << c.What;
        EXPECT_EQ(got.Top, c.Fitted.Top) << c.What;
        EXPECT_EQ(got.Right, c.Fitted.Right) << c.What;
        EXPECT_EQ(got.Bottom, c.Fitted.Bottom) << c.What;
    }
    // An area with no size (no screen) leaves the window where it is.
    const TRect window{-100, 2000, 200, 2300};
    const TRect kept = FitIntoArea(window, TRect{0, 0, 0, 0});
    EXPECT_EQ(kept.Left, -100);
    EXPECT_EQ(kept.Top, 2000);
}

TEST(ScreenPlacementTest, AShownFormThatDoesNotFitIsMovedOrShrunkOntoTheScreen) {
    ASSERT_EQ(Available().height(), 1000) << "the tests' screen";
    struct Case {
        const char* What;
        int32_t Left, Top, ClientWidth, ClientHeight;
        bool Shrunk;
    } cases[] = {
        {"restored below the middle, too tall for the rest", 100, 292, 290, 794, false},
        {"restored off the right edge", 1500, 40, 400, 300, false},
        {"restored above and left of the screen", -400, -300, 400, 300, false},
        {"taller than the screen", 100, 100, 300, 1200, true},
    };
    for (const Case& c : cases) {
        TTestFm form(nullptr);
        form.SetBorderStyle(bsSingle);
        form.SetClientWidth(c.ClientWidth);
        form.SetClientHeight(c.ClientHeight);
        form.SetLeft(c.Left);
        form.SetTop(c.Top);
        vcltest::ShowAndSettle(&form);
        EXPECT_TRUE(OnTheScreen(form)) << c.What;
        EXPECT_EQ(form.ClientWidth(), c.ClientWidth) << c.What;
        if (c.Shrunk)
            EXPECT_LT(form.ClientHeight(), c.ClientHeight) << c.What;
        else
            EXPECT_EQ(form.ClientHeight(), c.ClientHeight) << c.What;
        // Left and Top say where it went.
        EXPECT_EQ(form.Left(), form.frameGeometry().x()) << c.What;
        EXPECT_EQ(form.Top(), form.frameGeometry().y()) << c.What;
    }
}

// A layout that makes a shown window taller keeps it on the screen; one that fits is left alone.
TEST(ScreenPlacementTest, AShownFormMadeLargerStaysOnTheScreen) {
    TTestFm form(nullptr);
    form.SetBorderStyle(bsSingle);
    form.SetClientWidth(582);
    form.SetClientHeight(415);
    form.SetLeft(200);
    form.SetTop(500);
    vcltest::ShowAndSettle(&form);
    ASSERT_EQ(form.Top(), 500);
    form.SetClientHeight(300);
    EXPECT_EQ(form.Top(), 500);
    EXPECT_EQ(form.Left(), 200);
    form.SetClientWidth(290);
    form.SetClientHeight(794);
    vcltest::Settle();
    EXPECT_TRUE(OnTheScreen(form));
    EXPECT_EQ(form.ClientHeight(), 794);
    EXPECT_EQ(form.Left(), 200);
}

// Moving a shown form, by the program or as the window manager does for the user, keeps its size,
// and Left and Top follow it.
TEST(ScreenPlacementTest, MovingAShownFormKeepsItsSizeAndLeftAndTopFollowIt) {
    TTestFm form(nullptr);
    form.SetBorderStyle(bsSingle);
    form.SetClientWidth(300);
    form.SetClientHeight(200);
    vcltest::ShowAndSettle(&form);
    form.SetLeft(140);
    form.SetTop(90);
    vcltest::Settle();
    EXPECT_EQ(form.ClientWidth(), 300);
    EXPECT_EQ(form.ClientHeight(), 200);
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(140, 90));

    form.move(350, 260); // the user drags the window
    vcltest::Settle();
    EXPECT_EQ(form.Left(), 350);
    EXPECT_EQ(form.Top(), 260);
    EXPECT_EQ(form.ClientWidth(), 300);
    EXPECT_EQ(form.ClientHeight(), 200);
}
