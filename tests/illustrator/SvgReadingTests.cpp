// SVG files as other programs write them: references, style sheets, the number grammar, rounded
// rectangles, clip paths, and the paint the model cannot hold (gradients, translucency, blurs).
#include "IllustratorTestSupport.h"

#include "illustrator/SvgFile.h"

#include <cmath>
#include <numbers>

namespace {

using namespace illustratortest;

// A drawing whose user units are points: (x, y) of the file is (x, -y) in the document.
std::shared_ptr<TDocument> Read(const std::string& body) {
    // The xlink prefix is declared on the root because the bodies use both spellings of a
    // reference, xlink:href and plain href.
    return ReadSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                   "width=\"100pt\" height=\"100pt\" viewBox=\"0 0 100 100\">" +
                   body + "</svg>");
}

// The painted items (paths and compound paths) in drawing order.
std::vector<const TPageItem*> Shapes(const TDocument& doc) {
    // A compound path counts once: its subpaths are skipped through their parent. Groups, text
    // frames and pictures are left out, while hidden items and clipping paths are kept, which some
    // counts below rely on. The pointers are borrowed from the document and must not outlive it.
    std::vector<const TPageItem*> out;
    for (const auto& item : doc.AllItems())
        if ((item->IsPath() && !(item->Parent() && item->Parent()->Kind == TItemKind::CompoundPath)) ||
            item->Kind == TItemKind::CompoundPath)
            out.push_back(item.get());
    return out;
}

// Channels are compared as fractions because mixed colours need not be whole numbers: half red and
// half blue is 127.5, 0, 127.5. The model is checked too, since the three channels describe the
// colour only when it is RGB.
void ExpectColour(const TColorValue& c, double r, double g, double b, double tolerance,
                  const std::string& at) {
    EXPECT_EQ(c.Model, TColorModel::RGB) << at;
    EXPECT_NEAR(c.Red, r, tolerance) << at;
    EXPECT_NEAR(c.Green, g, tolerance) << at;
    EXPECT_NEAR(c.Blue, b, tolerance) << at;
}

TEST(SvgReadingTest, UseDrawsTheReferencedElementWithItsTransformAndPlace) {
    // use: its transform, then x and y, then the element's own coordinates.
    auto doc = Read("<defs><path id=\"tooth\" d=\"M0 0 L2 0 L2 4 Z\" fill=\"#ff0000\"/></defs>"
                    "<use xlink:href=\"#tooth\" x=\"10\" y=\"5\" transform=\"translate(20 0) scale(2)\"/>"
                    "<use href=\"#tooth\" x=\"1\" fill=\"#00ff00\"/>");
    auto shapes = Shapes(*doc);
    ASSERT_EQ(shapes.size(), 2u) << "what is in defs is drawn only where it is used";
    ASSERT_EQ(shapes[0]->Points.size(), 3u);
    // The path's (0, 0) moves by x and y to (10, 5), doubles to (20, 10) and shifts to (40, 10).
    // Its third point (2, 4) goes over (12, 9) and (24, 18) to (44, 18). In any other order the
    // numbers come out differently.
    ExpectNear({40, -10}, shapes[0]->Points[0].Anchor, 1e-9);
    ExpectNear({44, -18}, shapes[0]->Points[2].Anchor, 1e-9);
    EXPECT_EQ(shapes[0]->FillColor, TColorValue::RGB(255, 0, 0)) << "the element's own paint";
    ExpectNear({1, 0}, shapes[1]->Points[0].Anchor, 1e-9);
    EXPECT_EQ(shapes[1]->FillColor, TColorValue::RGB(255, 0, 0)) << "the element's paint wins over the use's";

    // A logo of one tooth used 32 times keeps its 32 teeth; what the used element does not say
    // itself it inherits from the use.
    std::string uses;
    // 32 steps of 11.25 degrees make one full turn.
    for (int k = 0; k < 32; ++k)
        uses += "<use href=\"#t\" transform=\"rotate(" + std::to_string(k * 11.25) + " 50 50)\"/>";
    doc = Read("<defs><path id=\"t\" d=\"M49 10 h2 v5 h-2 Z\"/></defs><g fill=\"#0000ff\">" + uses + "</g>");
    shapes = Shapes(*doc);
    ASSERT_EQ(shapes.size(), 32u);
    // The path has no fill of its own, so the blue has to come down from the group through the
    // use.
    for (const TPageItem* s : shapes) EXPECT_EQ(s->FillColor, TColorValue::RGB(0, 0, 255));
    // The ninth copy is turned by 8 x 11.25 = 90 degrees. Its start (49, 10) lies at (-1, -40)
    // from the centre, turns to (40, -1) and lands on (90, 49).
    ExpectNear({90, -49}, shapes[8]->Points[0].Anchor, 1e-9); // a quarter turn about (50, 50)
}

TEST(SvgReadingTest, UseOfASymbolMapsItsViewBoxOntoTheUsesBox) {
    auto doc = Read("<symbol id=\"s\" viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"5\"/></symbol>"
                    "<use href=\"#s\" x=\"50\" y=\"20\" width=\"20\" height=\"20\" aria-label=\"badge\"/>");
    auto shapes = Shapes(*doc);
    ASSERT_EQ(shapes.size(), 1u) << "a symbol is drawn only where it is used";
    // The view box of 10 by 10 fills a box of 20 by 20, a scale of 2. The 10 by 5 rectangle
    // becomes 20 by 10 with its corner at (50, 20), so it reaches from 50 to 70 and down to 30.
    TRectD b = GeometricBounds(*shapes[0]);
    EXPECT_NEAR(b.Left, 50, 1e-9);
    EXPECT_NEAR(b.Right, 70, 1e-9);
    EXPECT_NEAR(b.Top, -20, 1e-9);
    EXPECT_NEAR(b.Bottom, -30, 1e-9);
    // The label sits on the group around the shape, not on the shape itself, so the parent is
    // checked before it is used.
    ASSERT_NE(shapes[0]->Parent(), nullptr);
    EXPECT_EQ(shapes[0]->Parent()->Name, u"badge") << "the use's label names what it draws";
}

TEST(SvgReadingTest, ReferencesThatCannotEndAreCut) {
    // In turn: an element that uses itself, a group that uses itself from inside, two groups that
    // use each other, and references that lead nowhere in this file. Each case also holds a
    // rectangle that has to survive.
    const char* cases[] = {
        "<use id=\"u\" href=\"#u\"/><rect width=\"1\" height=\"1\"/>",
        "<g id=\"a\"><rect width=\"1\" height=\"1\"/><use href=\"#a\"/></g>",
        "<g id=\"a\"><use href=\"#b\"/></g><g id=\"b\"><use href=\"#a\"/><rect width=\"1\" "
        "height=\"1\"/></g>",
        "<use href=\"#missing\"/><use href=\"\"/><use href=\"other.svg#a\"/><rect width=\"1\" height=\"1\"/>",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        auto doc = Read(c);
        // A loop may be followed a few times before it is cut, so the count is bounded from both
        // sides instead of fixed: the rectangle is there, and it has not multiplied without end.
        EXPECT_GE(Shapes(*doc).size(), 1u);
        EXPECT_LE(Shapes(*doc).size(), 64u);
    }
    // Each level uses the one below twice: 2^20 rectangles if nothing stopped it.
    std::string body = "<defs><rect id=\"l0\" width=\"1\" height=\"1\"/>";
    // Level k holds two uses of level k - 1, so the count doubles with each level.
    for (int k = 1; k <= 20; ++k)
        body += "<g id=\"l" + std::to_string(k) + "\"><use href=\"#l" + std::to_string(k - 1) +
                "\"/><use href=\"#l" + std::to_string(k - 1) + "\" x=\"1\"/></g>";
    body += "</defs><use href=\"#l20\"/>";
    auto doc = Read(body);
    // The bounds are wide on purpose. They require that a good part is still drawn and that the
    // expansion ends before half of the 1,048,576 rectangles, without fixing the exact limit.
    EXPECT_GT(Shapes(*doc).size(), 1000u);
    EXPECT_LT(Shapes(*doc).size(), 1u << 19);

    // References into deep nesting: 31 uses of groups 250 deep would nest 7,800 elements.
    std::string deep;
    // Each of the 31 groups wraps 250 more around a use of the next; the last one holds a
    // rectangle instead. Written out, the nesting of each group is modest, and the depth arises
    // only when the references are followed.
    for (int k = 0; k < 31; ++k) {
        deep += "<g id=\"d" + std::to_string(k) + "\">";
        for (int j = 0; j < 250; ++j) deep += "<g>";
        deep +=
            k == 30 ? "<rect width=\"1\" height=\"1\"/>" : "<use href=\"#d" + std::to_string(k + 1) + "\"/>";
        for (int j = 0; j < 250; ++j) deep += "</g>";
        deep += "</g>";
    }
    doc = Read("<defs>" + deep + "</defs><use href=\"#d0\"/><rect width=\"2\" height=\"2\" id=\"after\"/>");
    ASSERT_FALSE(Shapes(*doc).empty());
    // Cutting a reference that goes too deep must end that branch alone: the rectangle after it is
    // still read, and still comes last.
    EXPECT_EQ(Shapes(*doc).back()->Name, u"after");

    // A path of 4,000 points used 2^11 times: 8 million points if nothing stopped it.
    std::string d = "M0 0";
    // One moveto and 4,000 linetos make 4,001 points in each copy.
    for (int k = 0; k < 4000; ++k) d += "l1 0";
    body = "<defs><path id=\"l0\" d=\"" + d + "\"/>";
    for (int k = 1; k <= 11; ++k)
        body += "<g id=\"l" + std::to_string(k) + "\"><use href=\"#l" + std::to_string(k - 1) +
                "\"/><use href=\"#l" + std::to_string(k - 1) + "\"/></g>";
    doc = Read(body + "</defs><use href=\"#l11\"/>");
    // The points are summed here because the shapes alone would look harmless: 2^11 is just 2,048
    // copies.
    std::size_t points = 0;
    for (const TPageItem* s : Shapes(*doc)) points += s->Points.size();
    // At 4,001 points a copy, the two bounds let through between 250 and 524 whole copies.
    EXPECT_GT(points, 1000000u);
    EXPECT_LT(points, 2100000u);
}

TEST(SvgReadingTest, StyleSheetsCascadeAsSvgDoes) {
    struct Case {
        const char* Name;
        const char* Css;
        const char* Attributes;
        // Written as 0xRRGGBB. Black is SVG's default fill, so 0x000000 marks a case where the
        // rule must not reach the rectangle. The value -1 marks the case without a fill, where the
        // stroke is checked instead.
        int Rgb; // the rectangle's fill
    } cases[] = {
        {"class", ".st0{fill:#E84A6F;}", "class=\"st0\"", 0xE84A6F},
        {"id", "#i{fill:#00ff00}", "id=\"i\"", 0x00ff00},
        {"type", "rect{fill:#0000ff}", "", 0x0000ff},
        {"grouped selectors", ".a, .b {fill:#ff0000}", "class=\"b\"", 0xff0000},
        {"one of several classes", ".b{fill:#ff0000}", "class=\"a  b\"", 0xff0000},
        {"a rule beats a presentation attribute", ".a{fill:#ff0000}", "class=\"a\" fill=\"#00ff00\"",
         0xff0000},
        {"the style attribute beats a rule", ".a{fill:#ff0000}", "class=\"a\" style=\"fill:#00ff00\"",
         0x00ff00},
        {"an id beats a class written later", "#i{fill:#00ff00} .a{fill:#ff0000}", "id=\"i\" class=\"a\"",
         0x00ff00},
        {"a class beats a type written later", ".a{fill:#ff0000} rect{fill:#0000ff}", "class=\"a\"",
         0xff0000},
        {"the later of equal rules", ".a{fill:#ff0000} .b{fill:#0000ff}", "class=\"a b\"", 0x0000ff},
        {"important beats the style attribute", ".a{fill:#ff0000 !important}",
         "class=\"a\" style=\"fill:#0f0\"", 0xff0000},
        {"descendant", "g .a{fill:#ff0000}", "class=\"a\"", 0xff0000},
        {"a child of another parent", "svg > rect{fill:#ff0000}", "", 0x000000},
        {"inherited from a group", ".g{fill:#ff0000}", "", 0xff0000},
        {"a state a file is never in", ".a:hover{fill:#ff0000}", "class=\"a\"", 0x000000},
        {"a group with a selector not understood is dropped", ".a, p::before{fill:#ff0000}", "class=\"a\"",
         0x000000},
        {"comments and at-rules are passed over",
         "/* .a{fill:#0000ff} */ @import url(x.css); @media print { .a{fill:#0000ff} } .a{fill:#00ff00}",
         "class=\"a\"", 0x00ff00},
        {"a style sheet in character data", "<![CDATA[ .a{fill:#ff0000} ]]>", "class=\"a\"", 0xff0000},
        {"stroke and its width", ".a{stroke:#0000ff;stroke-width:3;fill:none}", "class=\"a\"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The rectangle sits in a group of class g. That lets "g .a" match, lets ".g" act through
        // inheritance, and makes "svg > rect" fail, as the rectangle's parent is the group and not
        // the root.
        auto doc = Read(std::string("<style type=\"text/css\">") + c.Css + "</style><g class=\"g\"><rect " +
                        c.Attributes + " width=\"10\" height=\"10\"/></g>");
        auto shapes = Shapes(*doc);
        ASSERT_EQ(shapes.size(), 1u);
        if (c.Rgb < 0) {
            EXPECT_FALSE(shapes[0]->Filled);
            EXPECT_EQ(shapes[0]->StrokeColor, TColorValue::RGB(0, 0, 255));
            EXPECT_NEAR(shapes[0]->StrokeWidth, 3, 1e-9);
            continue;
        }
        ASSERT_TRUE(shapes[0]->Filled);
        // The number is split into bytes: 0xE84A6F gives 232, 74 and 111.
        EXPECT_EQ(shapes[0]->FillColor, TColorValue::RGB(c.Rgb >> 16, (c.Rgb >> 8) & 255, c.Rgb & 255));
    }
}

TEST(SvgReadingTest, NumbersWithoutSeparators) {
    // Each entry leaves out separators wherever the grammar allows it. A sign or a second decimal
    // point starts a new number, so "1.5.5" is 1.5 and 0.5, but the sign after an e belongs to the
    // exponent, so "1e1-5e-1" is 10 and -0.5. In "1010 0" the arc's flags are single digits: 1, 0,
    // then the end point 10 0.
    struct Case {
        const char* Transform;
        const char* D;
        TPointD First, Last; // in the file's coordinates
    } cases[] = {
        {"translate(-384.57-499.8)", "M400 500L401 500", {15.43, 0.2}, {16.43, 0.2}},
        {"", "M1.5.5L2.5.5", {1.5, 0.5}, {2.5, 0.5}},
        {"", "M.5-.5l+.5+.5", {0.5, -0.5}, {1, 0}},
        {"", "M1e1-5e-1L.5e1 2E+1", {10, -0.5}, {5, 20}},
        {"", "M1. 2.L3 4", {1, 2}, {3, 4}},
        {"scale(2)translate(1,1)", "M0 0L1 0", {2, 2}, {4, 2}},
        {"matrix(1 0 0 1 1e1-2e0)", "M0 0L1 0", {10, -2}, {11, -2}},
        {"", "M0 0a5 5 0 1010 0", {0, 0}, {10, 0}}, // flags need no separator either
    };
    // The first entry moves (400, 500) by -384.57 and -499.8 to (15.43, 0.2). In
    // "scale(2)translate(1,1)" the right-hand transform applies first: (0, 0) becomes (1, 1), then
    // (2, 2).
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Transform) + " " + c.D);
        // Entries without a transform still write the attribute, with nothing in it, so an empty
        // list has to leave the path where it is.
        auto doc =
            Read(std::string("<path transform=\"") + c.Transform + "\" d=\"" + c.D + "\" stroke=\"black\"/>");
        auto shapes = Shapes(*doc);
        ASSERT_EQ(shapes.size(), 1u);
        ExpectNear({c.First.X, -c.First.Y}, shapes[0]->Points.front().Anchor, 1e-9);
        ExpectNear({c.Last.X, -c.Last.Y}, shapes[0]->Points.back().Anchor, 1e-9);
    }
    auto doc = Read("<polygon points=\"0-1,2-3 4.5.5\"/>");
    ASSERT_EQ(Shapes(*doc).size(), 1u);
    // "0-1,2-3 4.5.5" splits into (0, -1), (2, -3) and (4.5, 0.5); the anchors below are these
    // with y negated.
    const auto& p = Shapes(*doc)[0]->Points;
    ASSERT_EQ(p.size(), 3u);
    ExpectNear({2, 3}, p[1].Anchor, 1e-9);
    ExpectNear({4.5, -0.5}, p[2].Anchor, 1e-9);
}

TEST(SvgReadingTest, RectangleCornersAsSvgRoundsThem) {
    // Rx and Ry are the radii after SVG's rules. A radius that is not given takes the value of the
    // other, and only then is each cut to half its side: rx="50" makes both 50, which a 20 by 10
    // rectangle reduces to 10 and 5. A zero in either one makes all corners square.
    struct Case {
        const char* Radii;
        double Rx, Ry; // 0: square corners
    } cases[] = {
        {"rx=\"4\"", 4, 4},
        {"ry=\"3\"", 3, 3},
        {"rx=\"4\" ry=\"2\"", 4, 2},
        {"rx=\"50\"", 10, 5},         // at most half of each side
        {"rx=\"-1\" ry=\"2\"", 2, 2}, // a negative radius is not given
        {"rx=\"0\" ry=\"3\"", 0, 0},
        {"style=\"rx:3\"", 3, 3}, // a geometry property in a style
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Radii);
        auto doc = Read(std::string("<rect x=\"10\" y=\"10\" width=\"20\" height=\"10\" ") + c.Radii + "/>");
        auto shapes = Shapes(*doc);
        ASSERT_EQ(shapes.size(), 1u);
        const TPageItem& r = *shapes[0];
        // Rounding must not change the outer box, whatever the radii.
        TRectD b = GeometricBounds(r);
        EXPECT_NEAR(b.Width(), 20, 1e-9);
        EXPECT_NEAR(b.Height(), 10, 1e-9);
        if (c.Rx == 0) {
            EXPECT_EQ(r.Points.size(), 4u);
            continue;
        }
        ASSERT_EQ(r.Points.size(), 8u);
        // The top edge ends rx before the corner; the right edge starts ry below it.
        ExpectNear({10 + c.Rx, -10}, r.Points[0].Anchor, 1e-9);
        // The anchors run clockwise, two for each corner, so the third begins the right edge. With
        // radii 4 and 2, the first is at (14, -10) and this one at (30, -12).
        ExpectNear({30, -10 - c.Ry}, r.Points[2].Anchor, 1e-9);
        const double quarter = std::numbers::pi / 4 * (c.Rx + c.Ry); // near enough for an ellipse
        // The straight parts plus four quarter curves. With radii 4 and 2 that is 24 + 12 + 18.85
        // = 54.85. The quarter formula is exact for circles but a little short for ellipses, so
        // the tolerance grows with the radii; here it is 0.7.
        EXPECT_NEAR(PathLength(r), 2 * (20 - 2 * c.Rx) + 2 * (10 - 2 * c.Ry) + 4 * quarter,
                    0.1 * (c.Rx + c.Ry) + 0.1);
    }
}

TEST(SvgReadingTest, GradientsAndPatternsBecomeTheirMeanColour) {
    const std::string stops =
        "<stop offset=\"0\" stop-color=\"#ff0000\"/><stop offset=\"1\" stop-color=\"#0000ff\"/>";
    // R, G and B are the mean over the area the shape covers. A user-space gradient over 0 to 100
    // under a shape from 0 to 10 averages at offset 0.05, hence 95 percent red. In the radial case
    // red fades out at the circle inside the square and the corners stay blue: red averages 255 x
    // pi / 12, about 66.8. For the pattern, the empty half of the tile does not count.
    struct Case {
        const char* Name;
        std::string Defs;
        const char* Fill;
        const char* Shape;
        double R, G, B;
    } cases[] = {
        {"linear, across the box", "<linearGradient id=\"g\">" + stops + "</linearGradient>", "url(#g)",
         "<rect width=\"10\" height=\"10\" fill=\"F\"/>", 127.5, 0, 127.5},
        {"stops in a style",
         "<linearGradient id=\"g\"><stop offset=\"0\" style=\"stop-color:#000\"/>"
         "<stop offset=\"100%\" style=\"stop-color:#fff\"/></linearGradient>",
         "url(#g)", "<rect width=\"10\" height=\"10\" fill=\"F\"/>", 127.5, 127.5, 127.5},
        {"stops taken from the gradient it refers to",
         "<linearGradient id=\"base\">" + stops +
             "</linearGradient><linearGradient id=\"g\" xlink:href=\"#base\" x1=\"0\" x2=\"0\" y2=\"1\"/>",
         "url(#g)", "<rect width=\"10\" height=\"10\" fill=\"F\"/>", 127.5, 0, 127.5},
        // In user space the gradient runs over x 0..100, the rectangle sees only its first tenth.
        {"user space: the part the shape covers",
         "<linearGradient id=\"g\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" x2=\"100\">" + stops +
             "</linearGradient>",
         "url(#g)", "<rect width=\"10\" height=\"10\" fill=\"F\"/>", 255 * 0.95, 0, 255 * 0.05},
        {"padded beyond its end",
         "<linearGradient id=\"g\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" x2=\"10\">" + stops +
             "</linearGradient>",
         "url(#g)", "<rect x=\"50\" width=\"10\" height=\"10\" fill=\"F\"/>", 0, 0, 255},
        {"radial: the outer colour covers more", "<radialGradient id=\"g\">" + stops + "</radialGradient>",
         "url(#g)", "<rect width=\"10\" height=\"10\" fill=\"F\"/>", 66.8, 0, 188.2},
        {"one stop", "<linearGradient id=\"g\"><stop stop-color=\"#123456\"/></linearGradient>", "url(#g)",
         "<rect width=\"10\" height=\"10\" fill=\"F\"/>", 0x12, 0x34, 0x56},
        {"a pattern: its shapes' colours",
         "<pattern id=\"p\" width=\"4\" height=\"4\"><rect width=\"2\" height=\"2\" fill=\"#ff0000\"/>"
         "<rect x=\"2\" width=\"2\" height=\"2\" fill=\"#00ff00\"/></pattern>",
         "url(#p)", "<rect width=\"10\" height=\"10\" fill=\"F\"/>", 127.5, 127.5, 0},
        {"the fallback of a reference to nothing", "", "url(#none) #00ff00",
         "<rect width=\"10\" height=\"10\" fill=\"F\"/>", 0, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string shape = c.Shape;
        // The placeholder is replaced together with its quotes, three characters in all. A shape
        // without it would make replace throw, as find would return npos.
        shape.replace(shape.find("\"F\""), 3, std::string("\"") + c.Fill + "\"");
        auto doc = Read("<defs>" + c.Defs + "</defs>" + shape);
        auto shapes = Shapes(*doc);
        ASSERT_EQ(shapes.size(), 1u);
        ASSERT_TRUE(shapes[0]->Filled);
        // A tolerance of 6 leaves room for a mean taken from samples instead of an exact integral.
        ExpectColour(shapes[0]->FillColor, c.R, c.G, c.B, 6, c.Name);
    }
    // A reference to nothing without a fallback paints nothing, and a gradient stroke is its mean too.
    auto doc = Read("<defs><linearGradient id=\"g\">" + stops +
                    "</linearGradient></defs><rect width=\"10\" height=\"10\" fill=\"url(#none)\" "
                    "stroke=\"url(#g)\"/>");
    ASSERT_EQ(Shapes(*doc).size(), 1u);
    // Without a fallback colour the missing reference means no fill, not the default black.
    EXPECT_FALSE(Shapes(*doc)[0]->Filled);
    ASSERT_TRUE(Shapes(*doc)[0]->Stroked);
    ExpectColour(Shapes(*doc)[0]->StrokeColor, 127.5, 0, 127.5, 12, "stroke");
}

TEST(SvgReadingTest, ClipPathsBecomeClippingGroups) {
    auto doc = Read(
        "<defs><clipPath id=\"c\" transform=\"translate(5 0)\"><circle cx=\"10\" cy=\"10\" r=\"5\" "
        "aria-label=\"lens\"/><rect width=\"2\" height=\"2\" clip-rule=\"evenodd\"/></clipPath></defs>"
        "<g><g clip-path=\"url(#c)\" aria-label=\"clipped\"><rect width=\"40\" height=\"40\" fill=\"red\"/>"
        "<rect width=\"20\" height=\"20\" fill=\"blue\"/></g>"
        "<rect width=\"30\" height=\"30\" clip-path=\"url(#c)\"/></g>");
    // The outer group is the layer, so its two items are the clipped group and the group made
    // around the single rectangle.
    const auto& layer = *doc->Layers()[0];
    ASSERT_EQ(layer.Items().size(), 2u);
    const TPageItem& group = *layer.Items()[0];
    ASSERT_EQ(group.Kind, TItemKind::Group);
    EXPECT_EQ(group.Name, u"clipped");
    ASSERT_EQ(group.Members().size(), 4u) << "the two rectangles, then the clipping paths on top";
    EXPECT_FALSE(group.Members()[1]->Clipping);
    const TPageItem& lens = *group.Members()[2];
    EXPECT_TRUE(lens.Clipping);
    EXPECT_EQ(lens.Name, u"lens");
    // A clipping path carries no paint, although the circle in the file would be black by default.
    EXPECT_FALSE(lens.Filled);
    EXPECT_FALSE(lens.Stroked);
    // The circle reaches from 5 to 15, and the clip path's transform moves it by 5.
    TRectD b = GeometricBounds(lens);
    EXPECT_NEAR(b.Left, 10, 1e-9) << "the clip path's own transform";
    EXPECT_NEAR(b.Right, 20, 1e-9);
    EXPECT_TRUE(group.Members()[3]->Clipping);
    EXPECT_TRUE(group.Members()[3]->Evenodd) << "its clip rule";
    // A shape with a clip path is put in a clipping group of its own.
    const TPageItem& wrapped = *layer.Items()[1];
    ASSERT_EQ(wrapped.Kind, TItemKind::Group);
    // The rectangle and both clipping paths again: each element that refers to the clip path gets
    // its own set.
    ASSERT_EQ(wrapped.Members().size(), 3u);
    EXPECT_FALSE(wrapped.Members()[0]->Clipping);
    EXPECT_TRUE(wrapped.Members()[1]->Clipping);

    // In the units of the clipped element's box.
    doc = Read(
        "<clipPath id=\"c\" clipPathUnits=\"objectBoundingBox\"><rect width=\"0.5\" height=\"1\"/></clipPath>"
        "<rect x=\"20\" y=\"0\" width=\"40\" height=\"10\" clip-path=\"url(#c)\"/>");
    auto shapes = Shapes(*doc);
    // Shapes counts the clipping path as well: the rectangle first, then its clip. The clipPath
    // element draws nothing by itself, even outside defs.
    ASSERT_EQ(shapes.size(), 2u);
    ASSERT_TRUE(shapes[1]->Clipping);
    b = GeometricBounds(*shapes[1]);
    // Half of the box's width of 40 is 20, so the clip runs from 20 to 40; a height of 1 means the
    // full 10.
    EXPECT_NEAR(b.Left, 20, 1e-9);
    EXPECT_NEAR(b.Right, 40, 1e-9);
    EXPECT_NEAR(b.Bottom, -10, 1e-9);

    // A clip path with nothing in it hides what it clips.
    doc = Read("<clipPath id=\"c\"/><rect width=\"10\" height=\"10\" clip-path=\"url(#c)\"/>");
    ASSERT_EQ(doc->Layers()[0]->Items().size(), 1u);
    // The item stays in the document and is hidden, so nothing is lost from the drawing.
    EXPECT_TRUE(doc->Layers()[0]->Items()[0]->Hidden);
}

TEST(SvgReadingTest, TranslucentPaintAsTheNearestSolidPaint) {
    // The model holds solid paint, so each case expects the colour the eye would see, or no fill
    // where the paint is too faint. Black at 0.6 over white leaves 0.4 x 255 = 102. Group opacity
    // multiplies: 0.5 x 0.5 is 0.25, too faint on the bare page. Two blacks at 0.4 let 0.6 x 0.6 =
    // 0.36 of the white through, which is 91.8 and counts as ink.
    struct Case {
        const char* Name;
        const char* Body; // the last shape is the one looked at
        bool Filled;
        double R, G, B;
    } cases[] = {
        {"opaque enough over the page: the colour it shows on white",
         "<rect width=\"10\" height=\"10\" fill=\"#000\" opacity=\"0.6\"/>", true, 102, 102, 102},
        {"fill-opacity", "<rect width=\"10\" height=\"10\" fill=\"#0000ff\" fill-opacity=\"0.75\"/>", true,
         63.75, 63.75, 255},
        {"a colour with alpha", "<rect width=\"10\" height=\"10\" fill=\"rgba(255,0,0,0.8)\"/>", true, 255,
         51, 51},
        {"a faint shadow on the bare page makes no ink",
         "<ellipse cx=\"20\" cy=\"20\" rx=\"20\" ry=\"5\" fill=\"#000\" opacity=\"0.2\"/>", false, 0, 0, 0},
        {"a highlight over a shape: the colour it shows there",
         "<rect width=\"20\" height=\"20\" fill=\"#ff0000\"/><rect x=\"5\" y=\"5\" width=\"10\" "
         "height=\"10\" "
         "fill=\"#ffffff\" opacity=\"0.5\"/>",
         true, 255, 127.5, 127.5},
        {"group opacity multiplies",
         "<g opacity=\"0.5\"><rect width=\"10\" height=\"10\" fill=\"#000\" fill-opacity=\"0.5\"/></g>",
         false, 0, 0, 0},
        {"group opacity over a shape",
         "<rect width=\"20\" height=\"20\" fill=\"#0000ff\"/><g opacity=\"0.5\"><rect width=\"10\" "
         "height=\"10\" "
         "fill=\"#ff0000\"/></g>",
         true, 127.5, 0, 127.5},
        {"faint paints add up to ink",
         "<rect width=\"10\" height=\"10\" fill=\"#000\" opacity=\"0.4\"/>"
         "<rect width=\"10\" height=\"10\" fill=\"#000\" opacity=\"0.4\"/>",
         true, 91.8, 91.8, 91.8},
        // A faint veil over a picture in two colours: any one colour would hide the picture, which
        // shows through it almost unchanged.
        {"a faint veil over detail is left out",
         "<rect width=\"10\" height=\"10\" fill=\"#000000\"/><rect x=\"10\" width=\"10\" height=\"10\" "
         "fill=\"#ffff00\"/><rect width=\"20\" height=\"10\" fill=\"#ffffff\" opacity=\"0.15\"/>",
         false, 0, 0, 0},
        {"beneath, far outside the board",
         "<rect x=\"300\" y=\"-400\" width=\"20\" height=\"20\" fill=\"#0000ff\"/><rect x=\"305\" y=\"-395\" "
         "width=\"10\" height=\"10\" fill=\"#ff0000\" opacity=\"0.5\"/>",
         true, 127.5, 0, 127.5},
        {"what is hidden lies beneath nothing",
         "<rect width=\"10\" height=\"10\" fill=\"#00ff00\" display=\"none\"/><rect width=\"10\" "
         "height=\"10\" "
         "fill=\"#ff0000\" opacity=\"0.5\"/>",
         true, 255, 127.5, 127.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto doc = Read(c.Body);
        auto shapes = Shapes(*doc);
        ASSERT_FALSE(shapes.empty());
        // The last shape lies on top, and the ones before it are what it is mixed with. In the
        // hidden case, the green would give 127.5, 127.5, 0 if it counted; white beneath gives
        // 255, 127.5, 127.5.
        const TPageItem& s = *shapes.back();
        EXPECT_EQ(s.Filled, c.Filled);
        // Cases without a fill list zeros as filler, so the colour is compared only where a fill
        // is expected and present.
        if (c.Filled && s.Filled) ExpectColour(s.FillColor, c.R, c.G, c.B, 1.5, c.Name);
    }
}

TEST(SvgReadingTest, BlurredShapesAreWashedOutWhereThin) {
    // A blur of deviation 4 leaves a bar 1 wide about a tenth opaque, and a 60 wide one whole.
    auto doc = Read("<filter id=\"f\"><feGaussianBlur stdDeviation=\"4\"/></filter>"
                    "<rect width=\"60\" height=\"1\" fill=\"#000\" filter=\"url(#f)\"/>"
                    "<rect y=\"20\" width=\"60\" height=\"60\" fill=\"#000\" filter=\"url(#f)\"/>"
                    "<filter id=\"shadow\"><feOffset dx=\"2\"/><feGaussianBlur stdDeviation=\"4\"/></filter>"
                    "<rect y=\"90\" width=\"60\" height=\"1\" fill=\"#000\" filter=\"url(#shadow)\"/>");
    auto shapes = Shapes(*doc);
    // The filter elements draw nothing themselves; the three shapes are the rectangles.
    ASSERT_EQ(shapes.size(), 3u);
    // At the middle of the bar the blur leaves about 1 / (4 x 2.507), a tenth of the ink, which is
    // too faint for a fill. The 60 wide square reaches 7.5 deviations to either side of its centre
    // and keeps its full colour.
    EXPECT_FALSE(shapes[0]->Filled);
    ASSERT_TRUE(shapes[1]->Filled);
    ExpectColour(shapes[1]->FillColor, 0, 0, 0, 1, "wide");
    // This bar is as thin as the first, but its filter has an offset besides the blur, so it is
    // not washed out.
    EXPECT_TRUE(shapes[2]->Filled) << "other effects draw the shape as it is";
}

TEST(SvgReadingTest, ColoursAsCssWritesThem) {
    // Percentages are taken of 255, so 10% is 25.5 and the channels have to be fractions. Names
    // are matched without regard to case, as DarkOrange shows.
    struct Case {
        const char* Fill;
        double R, G, B;
    } cases[] = {
        {"#abc", 0xaa, 0xbb, 0xcc},
        {"#A0B1C2", 0xa0, 0xb1, 0xc2},
        {"rgb(10%, 20%, 100%)", 25.5, 51, 255},
        {"rgb(1 2 3)", 1, 2, 3},
        {"hsl(120, 100%, 50%)", 0, 255, 0},
        {"rebeccapurple", 0x66, 0x33, 0x99},
        {"DarkOrange", 0xff, 0x8c, 0x00},
        {"currentColor", 0x12, 0x34, 0x56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fill);
        // The group sets color and not fill, so its #123456 reaches the rectangle only through
        // currentColor.
        auto doc = Read(std::string("<g color=\"#123456\"><rect width=\"1\" height=\"1\" fill=\"") + c.Fill +
                        "\"/></g>");
        auto shapes = Shapes(*doc);
        ASSERT_EQ(shapes.size(), 1u);
        ExpectColour(shapes[0]->FillColor, c.R, c.G, c.B, 0.01, c.Fill);
    }
}

TEST(SvgReadingTest, TextStaysATextFrame) {
    auto doc =
        Read("<text x=\"10\" y=\"20\" font-size=\"8\" fill=\"#ff0000\">Hi <tspan>there</tspan> you</text>"
             "<text x=\"90\" y=\"50\" font-size=\"10\" text-anchor=\"end\">end</text>");
    const auto& items = doc->Layers()[0]->Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->Kind, TItemKind::TextFrame);
    // The text after the tspan belongs to the frame as well; gathering the direct text first and
    // the tspans later would change the order.
    EXPECT_EQ(items[0]->Contents, u"Hi there you") << "the text in the order it stands";
    EXPECT_NEAR(items[0]->Box.Left, 10, 1e-9);
    // The y of an SVG text is its baseline, which becomes the bottom of the box. The top lies one
    // font size higher: 20 - 8 = 12, negated.
    EXPECT_NEAR(items[0]->Box.Bottom, -20, 1e-9);
    EXPECT_NEAR(items[0]->Box.Top, -12, 1e-9);
    EXPECT_TRUE(items[0]->Filled);
    EXPECT_EQ(items[0]->FillColor, TColorValue::RGB(255, 0, 0));
    // With text-anchor="end" the x of 90 is the right edge. The width of 15 equals three
    // characters at half the font size of 10, so the box begins at 75.
    EXPECT_NEAR(items[1]->Box.Right, 90, 1e-9) << "anchored at its end";
    EXPECT_NEAR(items[1]->Box.Width(), 15, 1e-9);
}

TEST(SvgReadingTest, DrawingOrderStaysAcrossLayers) {
    // Elements outside groups after a group go to a layer above it, not under it into the first.
    auto doc = Read("<rect width=\"1\" height=\"1\" id=\"a\"/><g id=\"L\"><rect width=\"1\" height=\"1\" "
                    "id=\"b\"/></g><rect width=\"1\" height=\"1\" id=\"c\"/>");
    std::vector<UnicodeString> names;
    for (const TPageItem* s : Shapes(*doc)) names.push_back(s->Name);
    // Comparing the whole list checks the order and the count at once.
    EXPECT_EQ(names, (std::vector<UnicodeString>{u"a", u"b", u"c"}));
    // One layer for the loose rectangle before the group, one for the group, and a new one for the
    // rectangle after it. Putting the last rectangle back into the first layer would draw it
    // beneath b.
    EXPECT_EQ(doc->Layers().size(), 3u);
    EXPECT_EQ(doc->Layers()[1]->Name, u"L");
}

TEST(SvgReadingTest, HiddenAndForeignContent) {
    auto doc =
        Read("<g><g visibility=\"hidden\"><rect width=\"1\" height=\"1\"/><rect width=\"1\" height=\"1\" "
             "visibility=\"visible\"/></g></g>"
             "<metadata><rect width=\"1\" height=\"1\"/></metadata>"
             "<switch><foreignObject requiredExtensions=\"http://example.com/x\"><rect width=\"1\" "
             "height=\"1\"/></foreignObject><g><rect width=\"2\" height=\"2\" id=\"shown\"/></g>"
             "<rect width=\"3\" height=\"3\" id=\"second\"/></switch>"
             "<x:rect xmlns:x=\"http://example.com/other\" width=\"1\" height=\"1\"/>");
    auto shapes = Shapes(*doc);
    // The two rectangles of the first group and one from the switch. The metadata, the
    // foreignObject whose extension is not supported, the switch's later child and the rectangle
    // of another namespace all draw nothing.
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_TRUE(shapes[0]->Hidden);
    // Visibility differs from display here: a hidden group passes its state on, but a child can
    // override it, so each shape needs its own answer.
    EXPECT_FALSE(shapes[1]->Hidden) << "visibility is inherited, and a child may show itself";
    EXPECT_EQ(shapes[2]->Name, u"shown") << "a switch draws its first child that applies";
}

} // namespace
