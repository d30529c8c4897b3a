// SVG files: documents written and read back, and the subset of SVG other programs write.
#include "IllustratorTestSupport.h"

#include "illustrator/Application.h"
#include "illustrator/SvgFile.h"

#include <cmath>
#include <numbers>

namespace {

using namespace illustratortest;

// Wraps the body in an svg root of the SVG namespace and hands it to ReadSvg. The attributes are
// pasted into the root's start tag, so a size, a view box or a further xmlns declaration goes
// there. Nothing is escaped: quotes, entities and broken markup in the body reach the parser as
// they stand, which the tests of malformed XML depend on.
std::shared_ptr<TDocument> Read(const std::string& body, const std::string& svgAttributes = "") {
    return ReadSvg("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + svgAttributes +
                   ">" + body + "</svg>");
}

// A wrong count is recorded but does not end the test; with no item at all, at(0) throws instead
// of reading past the end. Nested groups count as items too, so the drawing must be a single bare
// shape. The reference points into the document, which the caller has to keep alive.
const TPageItem& Only(const TDocument& doc) {
    EXPECT_EQ(doc.AllItems().size(), 1u);
    return *doc.AllItems().at(0);
}

TEST(SvgFileTest, DocumentsRoundTrip) {
    auto doc = SampleDocument();
    std::string text = WriteSvg(*doc);
    EXPECT_NE(text.find("aria-label=\"GL-001A03\""), std::string::npos);
    // A hidden layer stays in the file with display="none", so its name and content survive while
    // other programs leave it undrawn.
    EXPECT_NE(text.find("aria-label=\"Скрытый слой\" display=\"none\""), std::string::npos);
    EXPECT_NE(text.find("fill-rule=\"evenodd\""), std::string::npos);
    auto back = ReadSvg(text);
    // Colours go through hex digits, so integer channels come back exactly.
    ExpectSameDocument(*doc, *back, 1e-4, 1e-9);
    // Writing the read document again must give the same text. This is stricter than the
    // tolerances above: a number that shifted a little on every pass would show here.
    EXPECT_EQ(WriteSvg(*back), text);
}

TEST(SvgFileTest, ClippingGroupsAndTextFramesRoundTrip) {
    auto doc = std::make_shared<TDocument>(200, 200);
    TLayer& layer = *doc->CurrentLayer();
    auto group = std::make_shared<TPageItem>(TItemKind::Group);
    group->Name = u"Masked";
    auto square = TPageItem::NewPath(RectangleOutline(150, 50, 100, 100, false), true);
    square->Filled = true;
    square->FillColor = TColorValue::RGB(255, 0, 0);
    group->AddMember(square);
    auto mask = TPageItem::NewPath(EllipseOutline(130, 70, 60, 60, false, true), true);
    mask->Name = u"Mask";
    mask->Clipping = true;
    // The mask is added last, which is also where ReadSvg puts the clipping paths of a group, so
    // the member order matches after the round trip.
    group->AddMember(mask);
    layer.AddItem(group);
    auto text = TPageItem::NewBox(TItemKind::TextFrame, TRectD::Of(10, 40, 90, 28));
    // The ampersand and the angle brackets would be taken as markup if they were written raw; the
    // escaped form is looked for below and the plain one comes back in Contents.
    text->Contents = u"A & <b>";
    text->Filled = true;
    text->FillColor = TColorValue::RGB(0, 0, 255);
    layer.AddItem(text);
    // In SVG a missing fill means black. A frame without paint therefore comes back unpainted only
    // if the writer says so in the file.
    auto unpainted = TPageItem::NewBox(TItemKind::TextFrame, TRectD::Of(10, 20, 50, 10));
    layer.AddItem(unpainted);

    std::string svg = WriteSvg(*doc);
    // What other programs draw: the group clipped by the mask, the texts as text.
    EXPECT_NE(svg.find("<g aria-label=\"Masked\" clip-path=\"url(#clip1)\">"), std::string::npos) << svg;
    // The id has to agree with the url(#clip1) on the group above; with any other id the reference
    // would lead nowhere and other programs would not clip.
    EXPECT_NE(svg.find("<clipPath id=\"clip1\">"), std::string::npos);
    EXPECT_NE(svg.find(">A &amp; &lt;b&gt;</text>"), std::string::npos);
    auto back = ReadSvg(svg);
    ExpectSameDocument(*doc, *back, 1e-4, 1e-9);
    const auto& items = back->Layers()[0]->Items();
    // An assertion, because the lines after it index the items: the group, the painted frame and
    // the unpainted one, in the order they were added.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[1]->Filled);
    EXPECT_EQ(items[1]->FillColor, TColorValue::RGB(0, 0, 255));
    EXPECT_FALSE(items[2]->Filled) << "a text frame without paint stays without";
    EXPECT_EQ(WriteSvg(*back), svg);
}

TEST(SvgFileTest, SavingAndOpeningThroughTheApplication) {
    TApplication app;
    auto doc = SampleDocument();
    // SampleDocument is made outside the application, so it is handed over before the application
    // saves it.
    app.AddDocument(doc);
    app.SaveAs(*doc, RootFile("drawing.svg"));
    auto opened = app.Open(RootFile("drawing.svg"));
    ExpectSameDocument(*doc, *opened, 1e-4, 1e-9);
    // The path is compared apart from the content: the opened document has to know the
    // drive-letter path it came from.
    EXPECT_EQ(opened->FilePath, u"c:\\kesp\\drawing.svg");
}

TEST(SvgFileTest, UserUnitsBecomePointsWithYUp) {
    // 200 px wide is 150 pt; the view box maps 100 user units onto it.
    auto doc = Read("<rect x=\"10\" y=\"20\" width=\"30\" height=\"40\"/>",
                    "width=\"200px\" height=\"100px\" viewBox=\"0 0 100 50\"");
    // Both axes scale by 1.5: 200 px are 150 pt over 100 units, and 100 px are 75 pt over 50
    // units.
    const TPageItem& r = Only(*doc);
    ASSERT_EQ(r.Kind, TItemKind::Path);
    ASSERT_EQ(r.Points.size(), 4u);
    // The corner (10, 20) becomes (15, 30) after scaling, and y changes its sign because document
    // y grows upwards. The 30 by 40 sides become 45 by 60 in the same way.
    ExpectNear({15, -30}, r.Points[0].Anchor, 1e-9);
    TRectD b = GeometricBounds(r);
    EXPECT_NEAR(b.Width(), 45, 1e-9);
    EXPECT_NEAR(b.Height(), 60, 1e-9);
    EXPECT_NEAR(b.Top, -30, 1e-9);
    // The artboard hangs down from the origin: top 0, bottom -75 for a page 75 pt high.
    TRectD board = doc->Artboards[0].Rect;
    EXPECT_NEAR(board.Top, 0, 1e-9);
    EXPECT_NEAR(board.Bottom, -75, 1e-9);
    EXPECT_NEAR(board.Right, 150, 1e-9);
    EXPECT_TRUE(r.Filled) << "black fill by default";
    EXPECT_EQ(r.FillColor, TColorValue::RGB(0, 0, 0));
    // SVG's defaults differ between the two paints: fill starts as black, stroke as none.
    EXPECT_FALSE(r.Stroked);
}

TEST(SvgFileTest, BasicShapes) {
    // The view box and the size in points are equal, so one user unit is one point and lengths can
    // be compared directly.
    auto doc = Read("<circle cx=\"50\" cy=\"50\" r=\"10\" aria-label=\"dot\"/>"
                    "<ellipse cx=\"0\" cy=\"0\" rx=\"20\" ry=\"10\" id=\"oval\"/>"
                    "<line x1=\"0\" y1=\"0\" x2=\"10\" y2=\"10\" stroke=\"red\"/>"
                    "<polyline points=\"0,0 10,0 10,10\" fill=\"none\" stroke=\"#00f\"/>"
                    "<polygon points=\"0 0, 10 0, 5 8\"/>"
                    "<rect x=\"0\" y=\"0\" width=\"20\" height=\"10\" rx=\"2\"/>",
                    "viewBox=\"0 0 100 100\" width=\"100pt\" height=\"100pt\"");
    // None of the six elements stands in a group, so they share one layer, in file order.
    const auto& items = doc->Layers()[0]->Items();
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0]->Name, u"dot");
    EXPECT_EQ(items[0]->Points.size(), 4u);
    EXPECT_TRUE(items[0]->Closed);
    EXPECT_EQ(items[0]->Points[0].PointType, ptSmooth);
    // The circumference is about 62.83. Four Bezier curves only come close to a circle, hence the
    // wide tolerance.
    EXPECT_NEAR(PathLength(*items[0]), 2 * std::numbers::pi * 10, 0.01);
    EXPECT_EQ(items[1]->Name, u"oval") << "the id when there is no label";
    EXPECT_NEAR(GeometricBounds(*items[1]).Width(), 40, 1e-9);
    EXPECT_FALSE(items[2]->Closed);
    EXPECT_EQ(items[2]->StrokeColor, TColorValue::RGB(255, 0, 0));
    EXPECT_FALSE(items[3]->Filled);
    // A three-digit colour doubles each digit: #00f is #0000ff.
    EXPECT_EQ(items[3]->StrokeColor, TColorValue::RGB(0, 0, 255));
    EXPECT_EQ(items[3]->Points.size(), 3u);
    EXPECT_TRUE(items[4]->Closed);
    // Closing is a flag and adds no point: the polygon's three corners stay three points, without
    // a copy of the first at the end.
    EXPECT_EQ(items[4]->Points.size(), 3u);
    // Each of the four corners gives two anchors, one where its curve begins and one where it
    // ends.
    EXPECT_EQ(items[5]->Points.size(), 8u) << "a rounded rectangle";
    EXPECT_NEAR(GeometricBounds(*items[5]).Width(), 20, 1e-3);
}

TEST(SvgFileTest, PathDataCommands) {
    // Subpaths counts the whole path; Points, Closed and Last describe its last subpath. "M0 0L5
    // 5M10 10L15 15" has two subpaths, and the second has 2 points, is open and ends at (15, 15).
    struct Case {
        const char* D;
        std::size_t Subpaths;
        std::size_t Points;
        bool Closed;
        TPointD Last; // in SVG coordinates
    } cases[] = {
        {"M10 10 L20 10 L20 20 Z", 1, 3, true, {20, 20}},
        {"m10 10 l10 0 0 10 z", 1, 3, true, {20, 20}},
        {"M0,0H10V10h-5v-5", 1, 5, false, {5, 5}},
        {"M0 0C0 10 10 10 10 0S20 -10 20 0", 1, 3, false, {20, 0}},
        {"M0 0Q5 10 10 0T20 0", 1, 3, false, {20, 0}},
        {"M0 0A10 10 0 0 1 20 0", 1, 3, false, {20, 0}},
        {"M0 0a10 10 0 1 1 0 20", 1, 3, false, {0, 20}},
        {"M0 0L5 5M10 10L15 15", 2, 2, false, {15, 15}},
        {"M0 0L10 0L10 10ZL0 10 5 5", 2, 3, false, {5, 5}}, // after a close the next path starts at its start
        {"M1e1-5.5.5.5L0 0", 1, 3, false, {0, 0}},          // moveto's further pairs are linetos
        {"M0 0L10 10 L", 1, 2, false, {10, 10}},            // a broken tail is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.D);
        auto doc = Read(std::string("<path d=\"") + c.D + "\"/>",
                        "width=\"100pt\" height=\"100pt\" viewBox=\"0 0 100 100\"");
        ASSERT_EQ(doc->AllItems().empty(), false);
        const TPageItem& item = *doc->AllItems()[0];
        std::vector<const TPageItem*> paths;
        // Several subpaths arrive as one compound path with a member for each; a single subpath is
        // a plain path. Both forms are brought into one list so the checks below need not tell
        // them apart.
        if (item.Kind == TItemKind::CompoundPath)
            for (auto& m : item.Members()) paths.push_back(m.get());
        else
            paths.push_back(&item);
        // This has to stop the case on a mismatch, since back() on an empty list is undefined.
        ASSERT_EQ(paths.size(), c.Subpaths);
        const TPageItem& last = *paths.back();
        EXPECT_EQ(last.Points.size(), c.Points);
        EXPECT_EQ(last.Closed, c.Closed);
        ExpectNear({c.Last.X, -c.Last.Y}, last.Points.back().Anchor, 1e-9);
    }
}

TEST(SvgFileTest, ArcsBecomeCircularCurves) {
    auto doc = Read("<path d=\"M0 0A10 10 0 0 1 20 0\" fill=\"none\" stroke=\"black\"/>",
                    "width=\"100pt\" height=\"100pt\" viewBox=\"0 0 100 100\"");
    // The end points lie 20 apart, twice the radius, so the arc is exactly half a circle and its
    // length is 10 pi, about 31.42.
    const TPageItem& arc = Only(*doc);
    EXPECT_NEAR(PathLength(arc), std::numbers::pi * 10, 0.01);
    // Sweep 1 runs clockwise on the page: through the top, which is y = 10 with y up.
    EXPECT_NEAR(GeometricBounds(arc).Top, 10, 1e-3);
}

TEST(SvgFileTest, TransformsAndInheritedPaint) {
    auto doc = Read(
        "<g transform=\"translate(10 20)\" fill=\"#ff0000\" stroke=\"rgb(0, 128, 0)\" stroke-width=\"2\">"
        "  <g transform=\"scale(2)\" style=\"fill: blue; stroke-width: 3\">"
        "    <rect width=\"5\" height=\"5\" aria-label=\"inner\"/>"
        "  </g>"
        "  <rect x=\"0\" y=\"0\" width=\"1\" height=\"1\" transform=\"rotate(90)\" fill-rule=\"evenodd\"/>"
        "  <rect width=\"1\" height=\"1\" display=\"none\"/>"
        "</g>"
        "<defs><rect width=\"9\" height=\"9\"/></defs>",
        "width=\"100pt\" height=\"100pt\" viewBox=\"0 0 100 100\"");
    ASSERT_EQ(doc->Layers().size(), 1u) << "a top-level group is a layer";
    const auto& items = doc->Layers()[0]->Items();
    // The inner group, the rotated rectangle and the undrawn one. The rectangle inside defs is not
    // among them, as nothing refers to it.
    ASSERT_EQ(items.size(), 3u);
    ASSERT_EQ(items[0]->Kind, TItemKind::Group);
    const TPageItem& inner = *items[0]->Members()[0];
    EXPECT_EQ(inner.Name, u"inner");
    // The inner group's style replaces the outer fill; the stroke colour is not mentioned there
    // and comes through from the outer group.
    EXPECT_EQ(inner.FillColor, TColorValue::RGB(0, 0, 255));
    EXPECT_EQ(inner.StrokeColor, TColorValue::RGB(0, 128, 0));
    // The inner width of 3 replaces the outer 2 and is then doubled by scale(2).
    EXPECT_NEAR(inner.StrokeWidth, 6, 1e-9) << "scaled with its group";
    // Inner transforms apply first. The corner (0, 0) stays put under the scale and moves to (10,
    // 20); the opposite corner (5, 5) becomes (10, 10) and then (20, 30). Flipping y gives the two
    // expected anchors.
    ExpectNear({10, -20}, inner.Points[0].Anchor, 1e-9);
    ExpectNear({20, -30}, inner.Points[2].Anchor, 1e-9);
    EXPECT_EQ(items[1]->FillColor, TColorValue::RGB(255, 0, 0));
    EXPECT_TRUE(items[1]->Evenodd);
    ExpectNear({9, -21}, items[1]->Points[2].Anchor, 1e-9); // rotate(90) turns (1, 1) to (-1, 1)
    // An element with display="none" is kept as a hidden item, not dropped.
    EXPECT_TRUE(items[2]->Hidden);
}

TEST(SvgFileTest, PicturesTextAndLayers) {
    auto doc = Read("<g aria-label=\"Back\"><image x=\"0\" y=\"0\" width=\"20\" height=\"10\" "
                    "xlink:href=\"tile.png\"/></g>"
                    "<g id=\"Front\" visibility=\"hidden\"><text x=\"5\" y=\"20\" font-size=\"10\">Hi "
                    "<tspan>there</tspan></text></g>",
                    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"100pt\" height=\"100pt\" "
                    "viewBox=\"0 0 100 100\"");
    // Each top-level group becomes a layer, in file order. The first is named by its label, the
    // second by its id.
    ASSERT_EQ(doc->Layers().size(), 2u);
    EXPECT_EQ(doc->Layers()[0]->Name, u"Back");
    EXPECT_EQ(doc->Layers()[1]->Name, u"Front");
    // On a group that becomes a layer, visibility ends up in the layer's Visible flag.
    EXPECT_FALSE(doc->Layers()[1]->Visible);
    const TPageItem& picture = *doc->Layers()[0]->Items()[0];
    EXPECT_EQ(picture.Kind, TItemKind::Raster);
    // The reference is kept as it is written in the file, not turned into a full path.
    EXPECT_EQ(picture.File, u"tile.png");
    EXPECT_NEAR(picture.Box.Width(), 20, 1e-9);
    const TPageItem& text = *doc->Layers()[1]->Items()[0];
    EXPECT_EQ(text.Kind, TItemKind::TextFrame);
    // The text of the tspan is joined to the text before it, and the space between them is kept.
    EXPECT_EQ(text.Contents, u"Hi there");
}

TEST(SvgFileTest, XmlDetails) {
    auto doc =
        Read("<!-- a comment with <path d=\"M0 0L1 1\"/> inside -->"
             "<![CDATA[ <rect width=\"1\" height=\"1\"/> ]]>"
             "<path d='M0 0 L 10 0' aria-label='A &amp; B &#x41;&#66; &lt;&gt; &#x1F600;' stroke='black'/>",
             "width=\"10pt\" height=\"10pt\"");
    // Only also proves that the path in the comment and the rectangle in the character data drew
    // nothing. The last reference lies beyond U+FFFF, so it takes two UTF-16 units in the name.
    EXPECT_EQ(Only(*doc).Name, u"A & B AB <> \U0001F600");
    EXPECT_FALSE(IsSvgData("<html><body/></html>"));
    // A byte order mark and blanks before the XML declaration must not hide an SVG file.
    EXPECT_TRUE(IsSvgData("\xEF\xBB\xBF  <?xml version=\"1.0\"?><svg/>"));
    EXPECT_THROW(ReadSvg("<html><svg/></html>"), EFileFormatError) << "the root must be an svg element";
    EXPECT_THROW(ReadSvg("<svg xmlns=\"http://example.com/other\"/>"), EFileFormatError)
        << "an svg element of another namespace";
}

TEST(SvgFileTest, MalformedXmlKeepsWhatCameBeforeTheError) {
    // An entity that is not declared makes the document malformed: reading ends there.
    auto doc = Read("<path d='M0 0 L 10 0' stroke='black'/><path aria-label='&bogus;' d='M0 0 L 1 0'/>");
    // The first path was complete before the bad entity and stays; the second is lost with it.
    ASSERT_EQ(doc->AllItems().size(), 1u);
    EXPECT_EQ(doc->AllItems()[0]->Points.size(), 2u);
    doc = ReadSvg(
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><g><g><rect width=\"1\" height=\"1\"/><rect width=");
    // The two items are the inner group, which was never closed, and its finished rectangle. The
    // outer group is the layer, and the rectangle cut off inside its tag is dropped.
    EXPECT_EQ(doc->AllItems().size(), 2u) << "a truncated file keeps its complete elements";
}

TEST(SvgFileTest, EntitiesOfTheDocumentTypeAreExpandedButNeverFetched) {
    // Some editors declare their namespaces and colours as entities.
    auto doc = ReadSvg("<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                       "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [\n"
                       "<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n<!ENTITY red \"#ff0000\">\n"
                       "<!ENTITY secret SYSTEM \"file:///etc/hostname\">\n]>\n"
                       "<svg xmlns=\"&ns_svg;\" width=\"10\" height=\"10\"><rect width=\"1\" height=\"1\" "
                       "fill=\"&red;\"/><text x=\"1\" y=\"5\">[&secret;]</text></svg>");
    // Getting this far shows that the namespace entity was expanded in time: a root in any other
    // namespace makes ReadSvg throw.
    const auto& items = doc->Layers()[0]->Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->FillColor, TColorValue::RGB(255, 0, 0));
    // The brackets show that the text around the reference survives. Unlike an undeclared entity,
    // a declared external one expands to nothing and reading goes on.
    EXPECT_EQ(items[1]->Contents, u"[]") << "an external entity is not loaded";
}

TEST(SvgFileTest, TextOfOtherEncodings) {
    // Declared Latin-1, and undeclared bytes that are not UTF-8, which are read as the ANSI code page.
    auto doc =
        ReadSvg("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><svg xmlns=\"http://www.w3.org/2000/svg\">"
                "<path aria-label=\"caf\xE9\" d=\"M0 0L1 1\"/></svg>");
    EXPECT_EQ(Only(*doc).Name, u"caf\u00E9");
    // A lone byte 0x80 cannot occur in UTF-8; in Windows-1252 it is the euro sign. The space after
    // \x80 in the literal is needed, since a 5 right behind it would be read as part of the
    // escape.
    doc = ReadSvg(
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><path aria-label=\"\x80 5\" d=\"M0 0L1 1\"/></svg>");
    EXPECT_EQ(Only(*doc).Name, u"\u20AC 5");
    doc =
        ReadSvg("<?xml version=\"1.0\" encoding=\"windows-1252\"?><svg xmlns=\"http://www.w3.org/2000/svg\">"
                "<path aria-label=\"\x93q\x94\" d=\"M0 0L1 1\"/></svg>");
    // Bytes 0x93 and 0x94 are curly quotes in Windows-1252 but control characters in Latin-1, so
    // this tells the two encodings apart.
    EXPECT_EQ(Only(*doc).Name, u"\u201Cq\u201D");
}

} // namespace
