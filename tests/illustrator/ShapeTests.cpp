// The shapes the application draws: ellipses with four anchors and circular handles, stars with
// 2n anchors, rectangles with four corners, their direction, and how new paths are painted.
#include "IllustratorTestSupport.h"

#include <cmath>
#include <numbers>

namespace {

using namespace illustratortest;

TEST(ShapeTest, EllipseHasFourSmoothAnchorsWithCircularHandles) {
    auto doc = std::make_shared<TDocument>(400, 400);
    // top 100, left 20, 80 x 40: centre (60, 80), radii 40 and 20.
    auto e = doc->AddEllipse(*doc->CurrentLayer(), 100, 20, 80, 40, false, true);
    ASSERT_EQ(e->Points.size(), 4u);
    EXPECT_TRUE(e->Closed);
    // The index matters: even anchors lie on the horizontal axis and odd ones on the vertical
    // axis, and the expected handle length below relies on that.
    const TPointD anchors[4] = {{20, 80}, {60, 100}, {100, 80}, {60, 60}}; // left, top, right, bottom
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(anchors[i], e->Points[i].Anchor);
        EXPECT_EQ(e->Points[i].PointType, ptSmooth);
        // Handles lie on the tangent, opposite each other, at the circular-arc length of the other axis.
        TPointD in = e->Points[i].Anchor - e->Points[i].LeftDirection;
        TPointD out = e->Points[i].RightDirection - e->Points[i].Anchor;
        // Equal vectors into and out of the anchor mean that both handles lie on one line and have
        // the same length.
        ExpectNear(in, out);
        // The left anchor (20, 80) has vertical handles, so their length follows the vertical
        // radius of 20; the top anchor has level handles and follows the radius of 40.
        double expected = (i % 2 == 0 ? 20 : 40) * kCircleHandle;
        EXPECT_NEAR(std::hypot(out.X, out.Y), expected, 1e-9);
    }
    // Clockwise with y up: from the left point the path goes up.
    EXPECT_GT(e->Points[0].RightDirection.Y, 80);
    TRectD b = GeometricBounds(*e);
    EXPECT_NEAR(b.Left, 20, 1e-9);
    EXPECT_NEAR(b.Top, 100, 1e-9);
    EXPECT_NEAR(b.Width(), 80, 1e-9);
    EXPECT_NEAR(b.Height(), 40, 1e-9);
    // Points on the curves lie on the ellipse within the approximation's error.
    for (const TCubic& c : PathSegments(*e)) {
        TPointD p = c.At(0.5);
        // The ellipse's equation gives 1 for a point on it. Anchors fit by construction, so each
        // curve is tested at its middle parameter.
        double r = std::pow((p.X - 60) / 40, 2) + std::pow((p.Y - 80) / 20, 2);
        EXPECT_NEAR(r, 1, 1e-3);
    }
}

TEST(ShapeTest, ReversedAndCircumscribedEllipses) {
    auto doc = std::make_shared<TDocument>(400, 400);
    auto e = doc->AddEllipse(*doc->CurrentLayer(), 100, 0, 100, 100, true, true);
    ExpectNear({0, 50}, e->Points[0].Anchor);
    // Both directions start at the left anchor; only the order of the others changes, so the
    // second anchor is the bottom one and not the top.
    ExpectNear({50, 0}, e->Points[1].Anchor); // reversed: from the left point down
    EXPECT_LT(e->Points[0].RightDirection.Y, 50);
    auto outer = doc->AddEllipse(*doc->CurrentLayer(), 100, 0, 100, 100, false, false);
    // With the last argument false the outline passes through the corners of the box, so its
    // diameter is the diagonal of the 100 by 100 square, about 141.42.
    EXPECT_NEAR(GeometricBounds(*outer).Width(), 100 * std::numbers::sqrt2, 1e-9);
}

TEST(ShapeTest, StarHasTwoAnchorsPerPoint) {
    auto doc = std::make_shared<TDocument>(400, 400);
    // The numbers are the centre (50, 60), the outer radius 10, the inner radius 7 and the count
    // of points.
    auto s = doc->AddStar(*doc->CurrentLayer(), 50, 60, 10, 7, 5, false);
    ASSERT_EQ(s->Points.size(), 10u);
    EXPECT_TRUE(s->Closed);
    ExpectNear({50, 70}, s->Points[0].Anchor, 1e-9); // the first point at the top
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const TPathPoint& p = s->Points[i];
        // Even anchors are tips on the outer radius, odd ones are notches on the inner radius.
        EXPECT_NEAR(Distance(p.Anchor, {50, 60}), i % 2 ? 7 : 10, 1e-9);
        EXPECT_EQ(p.PointType, ptCorner);
        // Handles that coincide with the anchor make the sides straight. They must equal it
        // exactly, so no tolerance is used.
        EXPECT_EQ(p.LeftDirection, p.Anchor);
        EXPECT_EQ(p.RightDirection, p.Anchor);
    }
    EXPECT_GT(s->Points[1].Anchor.X, 50) << "clockwise: the next anchor is to the right";
    EXPECT_EQ(doc->AddStar(*doc->CurrentLayer(), 0, 0, 10, 5, 3, false)->Points.size(), 6u);
    // One point makes no star, and a huge count is refused as well, while three points are
    // accepted above.
    EXPECT_THROW(doc->AddStar(*doc->CurrentLayer(), 0, 0, 10, 5, 1, false), EDocumentError);
    EXPECT_THROW(doc->AddStar(*doc->CurrentLayer(), 0, 0, 10, 5, 100000, false), EDocumentError);
}

TEST(ShapeTest, RectangleHasFourCorners) {
    auto doc = std::make_shared<TDocument>(400, 400);
    auto r = doc->AddRectangle(*doc->CurrentLayer(), 50, 10, 30, 20, false);
    // Clockwise from the top left: the right edge is 10 + 30 = 40 and the bottom is 50 - 20 = 30.
    const TPointD corners[4] = {{10, 50}, {40, 50}, {40, 30}, {10, 30}};
    ASSERT_EQ(r->Points.size(), 4u);
    for (int i = 0; i < 4; ++i) ExpectNear(corners[i], r->Points[i].Anchor);
    auto reversed = doc->AddRectangle(*doc->CurrentLayer(), 50, 10, 30, 20, true);
    ExpectNear({10, 50}, reversed->Points[0].Anchor);
    // Reversed, the path keeps its first corner and goes down the left side first.
    ExpectNear({10, 30}, reversed->Points[1].Anchor);
}

TEST(ShapeTest, NewPathsArePaintedAsTheApplicationPaintsThem) {
    // The third argument picks the colour space: with 1 new paths get RGB paint, with 2 CMYK,
    // where black is 100 in the last channel alone.
    auto doc = std::make_shared<TDocument>(400, 400, 1);
    auto r = doc->AddRectangle(*doc->CurrentLayer(), 50, 10, 30, 20, false);
    EXPECT_TRUE(r->Filled);
    EXPECT_EQ(r->FillColor, TColorValue::RGB(255, 255, 255));
    EXPECT_TRUE(r->Stroked);
    EXPECT_EQ(r->StrokeColor, TColorValue::RGB(0, 0, 0));
    EXPECT_EQ(r->StrokeWidth, 1);
    EXPECT_EQ(r->ZOrderPosition(), 1);
    auto cmyk = std::make_shared<TDocument>(400, 400, 2);
    EXPECT_EQ(cmyk->AddRectangle(*cmyk->CurrentLayer(), 5, 0, 5, 5, false)->StrokeColor,
              TColorValue::CMYK(0, 0, 0, 100));
}

TEST(ShapeTest, HiddenOrLockedLayersAndBadNumbersAreRefused) {
    auto doc = std::make_shared<TDocument>(400, 400);
    TLayer& layer = *doc->CurrentLayer();
    layer.Locked = true;
    EXPECT_THROW(doc->AddRectangle(layer, 5, 0, 5, 5, false), EDocumentError);
    // The layer is unlocked before it is hidden, and shown again before the bad numbers, so each
    // refusal has a single cause.
    layer.Locked = false;
    layer.Visible = false;
    EXPECT_THROW(doc->AddEllipse(layer, 5, 0, 5, 5, false, true), EDocumentError);
    layer.Visible = true;
    EXPECT_THROW(doc->AddRectangle(layer, std::nan(""), 0, 5, 5, false), EDocumentError);
    EXPECT_THROW(doc->AddEllipse(layer, INFINITY, 0, 5, 5, false, true), EDocumentError);
    // Refused calls must throw before they add anything, so the layer is still empty after all
    // four.
    EXPECT_TRUE(layer.Items().empty());
}

} // namespace
