// The Illustrator 8 parser behind ReadAIFile: files written by the stand-in, small hand-written
// files for the parser's rules, and bad input of every sort (which must neither crash nor read
// beyond the file's bytes).
#include "bridge/CollectorForm.h"
#include "common/TestRoot.h"
#include "illustrator/AI8File.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using illustrator::TPathPoint;

// Buffer units of a coordinate in points, by the reader's own factor.
double Units(double points) {
    // The product is cut, not rounded, to four decimals: 100 pt gives 352777.777777, which becomes
    // 352777 and then 35.2777, where rounding would give 35.2778. Tests can therefore compare with
    // EXPECT_EQ as long as this expression keeps the reader's factor and its order of operations.
    return std::trunc(points * 10000 * 0.352777777777) / 10000;
}

class AIFileParseTest : public testing::Test {
protected:
    // The collector's state, ShapeData included, is global, so it is set up and torn down around
    // each test; otherwise shapes from one test could be seen by the next.
    void SetUp() override { CollectorFormInitialization(); }
    void TearDown() override { CollectorFormFinalization(); }

    // Writes the bytes as "c:\kesp\test.ai" and parses them into an emptied ShapeData.
    void Parse(const std::string& bytes) {
        kesptest::WriteNativeFile(kesptest::CaseRoot() + "/test.ai", bytes);
        // Emptied here as well as in SetUp because several tests parse many inputs in one body.
        // Without it a file that yields nothing could pass or fail on the shapes of the one
        // before.
        ShapeData = TShapeData();
        Progress.clear();
        ParseAIFile(u"c:\\kesp\\test.ai", [this](int32_t p) { Progress.push_back(p); });
        EXPECT_TRUE(AIFilePoints.empty()) << "the buffer is released when the read ends";
        // The count and the vector are two records of the same number. The tests check the count
        // and then index the vector, so every parse, including those of damaged input, has to
        // leave them equal.
        EXPECT_EQ(ShapeData.count, static_cast<int32_t>(ShapeData.Shape.size()));
    }
    // The header line is needed for the art to be read at all: lines ahead of it are skipped. With
    // its line feed it takes 15 bytes, a length that the progress test counts on.
    void ParseArt(const std::string& art) { Parse("%!PS-Adobe-3.0\n" + art); }
    const TSbpData& Sbp(int item, int sbp) { return ShapeData.Shape.at(item).Sbp.at(sbp); }
    std::vector<int32_t> Progress;
};

// Colour, Enabled, the ordered points and the segments keep their empty values after a parse: the
// reader fills in the nodes and the closed flag. The automation collector, by contrast, fills all
// of these.
TEST_F(AIFileParseTest, APathInTheReadersUnits) {
    ParseArt("100 200 m\n300 400 l\nS\n");
    ASSERT_EQ(ShapeData.count, 1);
    const TOneShapeData& item = ShapeData.Shape[0];
    EXPECT_FALSE(item.Enabled);
    EXPECT_EQ(item.Color, 0);
    ASSERT_EQ(item.SbpCount, 1);
    const TSbpData& s = Sbp(0, 0);
    ASSERT_EQ(s.BezierCount, 2);
    EXPECT_EQ(s.Bezier[0].x, Units(100));
    EXPECT_EQ(s.Bezier[0].y, Units(200));
    EXPECT_EQ(s.Bezier[0].x, 35.2777) << "Trunc(100 * 10000 * 0.352777777777) / 10000";
    EXPECT_EQ(s.Bezier[1].x, Units(300));
    EXPECT_EQ(s.Bezier[1].pry, Units(400));
    EXPECT_FALSE(s.Closed);
    EXPECT_FALSE(s.IsCurve);
    EXPECT_EQ(s.BezierORDEREDCount, 0);
    EXPECT_EQ(s.SegmentCount, 0);
}

// Each operator sets the right handle of the node before it and the left handle and anchor of a
// new node. So c gives node 0 the handle (10, 20) and node 1 the left handle (30, 40) at (50, 60).
// Then v leaves node 1's right handle on its anchor, and y puts node 3's left handle on its own
// anchor (130, 140).
TEST_F(AIFileParseTest, CurvesMakeTheControlPolygon) {
    ParseArt("0 0 m\n10 20 30 40 50 60 c\n70 80 90 100 v\n110 120 130 140 y\nf\n");
    ASSERT_EQ(ShapeData.count, 1);
    const TSbpData& s = Sbp(0, 0);
    ASSERT_EQ(s.BezierCount, 4);
    const double expected[4][6] = {{0, 0, 0, 0, 10, 20},
                                   {50, 60, 30, 40, 50, 60}, // v repeats the current point
                                   {90, 100, 70, 80, 110, 120},
                                   {130, 140, 130, 140, 130, 140}}; // y repeats its end
    for (int i = 0; i < 4; ++i) {
        const TBezierNodeData& b = s.Bezier[i];
        const double got[6] = {b.x, b.y, b.plx, b.ply, b.prx, b.pry};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], Units(expected[i][k])) << i << "," << k;
    }
    EXPECT_FALSE(s.Closed) << "painted with f, but the last point does not repeat the first";
}

struct RuleCase {
    const char* Name;
    const char* Art;
    // One entry per expected item, holding its number of subpaths: {2, 1} is an item with two
    // subpaths followed by one with a single subpath, and an empty list means that nothing is
    // collected.
    std::vector<int> SubpathsPerItem;
};

TEST_F(AIFileParseTest, TheParsersRules) {
    // In several cases a lineto follows the end of a path. With no path open it adds nothing, so
    // "0 0 m, 1 1 l, XYZ, 2 2 l, S" gives one item, and the final S has nothing left to add. The
    // group cases tell apart paths that share an item, as in {3}, from paths that each start their
    // own, as in {1, 1}.
    const RuleCase cases[] = {
        {"operators of a line from its end: l before m", "100 200 m 300 400 l\n500 600 l\nS\n", {1}},
        {"a moveto alone is not added", "100 200 m\nS\n", {}},
        {"every painting operator adds",
         "0 0 m\n1 1 l\nN\n0 0 m\n1 1 l\nn\n0 0 m\n1 1 l\nF\n0 0 m\n1 1 l\nef\n"
         "0 0 m\n1 1 l\ns\n0 0 m\n1 1 l\nB\n0 0 m\n1 1 l\nb\n",
         {1, 1, 1, 1, 1, 1, 1}},
        {"clipping and guides are dropped",
         "0 0 m\n1 1 l\n*\n0 0 m\n1 1 l\n&\n0 0 m\n1 1 l\n@\n0 0 m\n1 1 l\nclp\n",
         {}},
        {"@c does not end a path", "0 0 m\n1 1 l\n@c\n2 2 l\nS\n", {1}},
        {"any other operator ends and adds", "0 0 m\n1 1 l\nXYZ\n2 2 l\nS\n", {1}},
        {"a moveto inside a path ends it", "0 0 m\n1 1 l\n5 5 m\n6 6 l\nS\n", {1, 1}},
        {"a group is one item", "u\n0 0 m\n1 1 l\nS\n2 2 m\n3 3 l\nS\nU\n4 4 m\n5 5 l\nS\n", {2, 1}},
        {"nested groups stay one item",
         "u\n0 0 m\n1 1 l\nS\nu\n2 2 m\n3 3 l\nS\nU\n4 4 m\n5 5 l\nS\nU\n",
         {3}},
        {"a compound path is one item", "*u\n0 0 m\n1 1 l\nf\n2 2 m\n3 3 l\nf\n*U\n", {2}},
        {"a compound path inside a group joins the group",
         "u\n*u\n0 0 m\n1 1 l\nf\n*U\n2 2 m\n3 3 l\nS\nU\n",
         {2}},
        {"a group whose first path is not added still starts its own item",
         "0 0 m\n1 1 l\nS\nu\n9 9 m\nS\n2 2 m\n3 3 l\nS\nU\n",
         {1, 1}},
        {"a hidden layer's paths are skipped",
         "0 1 1 1 0 0 0 0 0 0 Lb\n0 0 m\n1 1 l\nS\nLB\n1 1 1 1 0 0 0 0 0 0 Lb\n0 0 m\n1 1 l\nS\nLB\n",
         {1}},
        {"setup and prolog are skipped",
         "%%BeginProlog\n0 0 m\n1 1 l\nS\n%%EndProlog\n%%BeginSetup\n0 0 m\n1 1 l\nS\n%%EndSetup\n2 2 m\n3 3 "
         "l\nS\n",
         {1}},
        {"comments do nothing", "% 0 0 m\n0 0 m\n%u\n1 1 l\nS\n", {1}},
        // read as operators, the "u" of these names would open a group and join the two paths
        {"a custom colour's name in parentheses is never read",
         "0 0 0 1 (A u B) 1 x\n0 0 m\n1 1 l\nS\n2 2 m\n3 3 l\nS\n",
         {1, 1}},
        {"a custom colour's name in brackets is never read",
         "0 0 0 1 [A u B] 1 0 Xx\n0 0 m\n1 1 l\nS\n2 2 m\n3 3 l\nS\n",
         {1, 1}},
        {"colour operators inside a path end it", "0 0 m\n1 1 l\n0.5 g\n2 2 l\nS\n", {1}},
        {"a non-numeric operand drops only its operator", "a 10 m\n10 10 l\nS\n0 0 m\n1 1 l\nS\n", {1}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ParseArt(c.Art);
        std::vector<int> got;
        for (const TOneShapeData& item : ShapeData.Shape) got.push_back(item.SbpCount);
        EXPECT_EQ(got, c.SubpathsPerItem);
    }
}

// All four paths are painted with f, so the operator cannot be what decides. Both coordinates of
// the last point must equal the first: (0, 5) and (5, 0) each match in one and stay open. The
// repeated point is kept as a node, which is why the closed path counts 4.
TEST_F(AIFileParseTest, ClosedWhenTheLastPointRepeatsTheFirst) {
    ParseArt("0 0 m\n10 0 l\n10 10 l\n0 0 l\nf\n" // back to the start
             "0 0 m\n10 0 l\n10 10 l\nf\n"        // ends elsewhere
             "0 0 m\n10 0 l\n10 10 l\n0 5 l\nf\n" // ends below the start: same x
             "0 0 m\n10 0 l\n10 10 l\n5 0 l\nf\n" // ends beside the start: same y
    );
    const bool closed[] = {true, false, false, false};
    ASSERT_EQ(ShapeData.count, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Sbp(i, 0).Closed, closed[i]) << i;
    EXPECT_EQ(Sbp(0, 0).BezierCount, 4);
}

// The path ahead of the header has to be skipped, or the count would be 2. In the operands a comma
// and a full stop both work as the decimal sign, even within one line.
TEST_F(AIFileParseTest, DecimalCommasAndLinesBeforeTheHeader) {
    Parse("0 0 m\n1 1 l\nS\n%!PS-Adobe-3.0\n100,5 -200.25 m\n3 4 l\nS\n");
    ASSERT_EQ(ShapeData.count, 1);
    EXPECT_EQ(Sbp(0, 0).Bezier[0].x, Units(100.5));
    EXPECT_EQ(Sbp(0, 0).Bezier[0].y, Units(-200.25));
}

TEST_F(AIFileParseTest, TheBinaryPreambleOfAnEpsFileIsAHeader) {
    std::string bytes = "\xC5\xD0\xD3\xC6";
    // The length is given because the text contains zero bytes; built from the bare literal, the
    // string would end after its first byte.
    bytes += std::string("\x1e\x00\x00\x00", 4);
    bytes += "%!PS-Adobe-3.0 EPSF-3.0\n0 0 m\n1 1 l\nS\n";
    Parse(bytes);
    EXPECT_EQ(ShapeData.count, 1);
}

// The final S has no line feed after it, so it is not carried out and the open path is not added.
// The same art with a line feed at the end gives one item.
TEST_F(AIFileParseTest, TextAfterTheLastControlCharacterIsNotProcessed) {
    ParseArt("0 0 m\n1 1 l\nS");
    EXPECT_EQ(ShapeData.count, 0);
}

TEST_F(AIFileParseTest, ProgressUpToSeventy) {
    ParseArt("0 0 m\n1 1 l\nS\n");
    ASSERT_EQ(Progress.size(), 4u) << "one call per line";
    EXPECT_TRUE(std::is_sorted(Progress.begin(), Progress.end()));
    EXPECT_EQ(Progress.back(), 70);
    // Progress is the share of bytes consumed, scaled to 70 in whole numbers: 15 * 70 / 29 is 36
    // after the header. The art adds 6 + 6 + 2 bytes, so the last line reaches 29 of 29 and
    // exactly 70.
    EXPECT_EQ(Progress.front(), 15 * 70 / 29) << "the header line, 15 of 29 bytes";
}

// A document of the stand-in, written by its own Illustrator 8 writer.
std::shared_ptr<illustrator::TDocument> WrittenDocument() {
    using namespace illustrator;
    auto doc = std::make_shared<TDocument>(600, 400);
    TLayer& art = *doc->CurrentLayer();
    auto open =
        TPageItem::NewPath({TPathPoint::Corner({10, 20}), TPathPoint::Smooth({50, 60}, {40, 60}, {60, 60}),
                            TPathPoint::Corner({90, 20})},
                           false);
    open->Stroked = true;
    open->StrokeColor = TColorValue::CMYK(0, 100, 0, 0);
    // The name contains parentheses and the words m, u and f, which would open paths and groups or
    // paint if a name were taken for art.
    open->Name = u"open curve (m u f)";
    art.AddItem(open);
    auto group = std::make_shared<TPageItem>(TItemKind::Group);
    group->AddMember(TPageItem::NewPath({TPathPoint::Corner({0, 0}), TPathPoint::Corner({5, 5})}, false));
    auto inner = std::make_shared<TPageItem>(TItemKind::Group);
    inner->AddMember(TPageItem::NewPath(RectangleOutline(100, 100, 50, 20, false), true));
    group->AddMember(inner);
    art.AddItem(group);
    auto ring = std::make_shared<TPageItem>(TItemKind::CompoundPath);
    ring->AddMember(TPageItem::NewPath(EllipseOutline(300, 300, 100, 100, false, true), true));
    ring->AddMember(TPageItem::NewPath(EllipseOutline(280, 320, 60, 60, true, true), true));
    ring->Filled = true;
    ring->FillColor = TColorValue::RGB(255, 0, 0);
    art.AddItem(ring);
    TLayer& hidden = doc->AddLayer(u"Скрытый слой");
    hidden.AddItem(TPageItem::NewPath({TPathPoint::Corner({1, 1}), TPathPoint::Corner({2, 2})}, false));
    hidden.Visible = false;
    return doc;
}

TEST_F(AIFileParseTest, FilesWrittenByTheApplication) {
    auto doc = WrittenDocument();
    Parse(illustrator::WriteAI8(*doc, u"test"));
    ASSERT_EQ(ShapeData.count, 3) << "a path, a group and a compound path; the hidden layer's path skipped";
    EXPECT_EQ(ShapeData.Shape[0].SbpCount, 1);
    EXPECT_EQ(ShapeData.Shape[1].SbpCount, 2);
    EXPECT_EQ(ShapeData.Shape[2].SbpCount, 2);

    const TSbpData& open = Sbp(0, 0);
    ASSERT_EQ(open.BezierCount, 3);
    EXPECT_FALSE(open.Closed);
    // These numbers have passed through the writer's text as well as the reader's truncation, so
    // they are compared within a tolerance and not exactly.
    EXPECT_NEAR(open.Bezier[1].x, 50 * 0.3527777, 1e-3);
    EXPECT_NEAR(open.Bezier[1].plx, 40 * 0.3527777, 1e-3);
    EXPECT_NEAR(open.Bezier[1].prx, 60 * 0.3527777, 1e-3);

    const TSbpData& rectangle = Sbp(1, 1);
    EXPECT_TRUE(rectangle.Closed);
    EXPECT_EQ(rectangle.BezierCount, 5);
    const TSbpData& circle = Sbp(2, 0);
    EXPECT_TRUE(circle.Closed);
    EXPECT_EQ(circle.BezierCount, 5) << "four anchors and the closing one";
    EXPECT_NE(circle.Bezier[0].pry, circle.Bezier[0].y) << "circular handles";
}

// --- bad input ----------------------------------------------------------------------------------

TEST_F(AIFileParseTest, AMissingFileRaises) {
    // The parser lets the exception out to its caller. ReadAIFile is the layer that turns a
    // missing file into a message box.
    EXPECT_THROW(ParseAIFile(u"c:\\kesp\\none.ai", nullptr), rtl::EInOutError);
    EXPECT_TRUE(AIFilePoints.empty());
}

TEST_F(AIFileParseTest, EmptyAndBinaryFilesReadNothing) {
    Parse("");
    EXPECT_EQ(ShapeData.count, 0);
    EXPECT_TRUE(Progress.empty());

    // A fixed seed makes the noise the same in every run, so a failure can be repeated. Unsigned
    // arithmetic wraps by definition, and the top byte is taken because the low bits of such a
    // generator repeat after short cycles.
    uint32_t seed = 12345;
    std::string noise;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise += static_cast<char>(seed >> 24);
    }
    Parse(noise);
    EXPECT_EQ(ShapeData.count, 0);
    // With a header in front the noise is read as art and may happen to form paths, so only the
    // bound on the progress is checked. The header's own line feed ensures at least one progress
    // call, which Progress.back() needs.
    ParseArt(noise);
    EXPECT_LE(Progress.back(), 70);
    // printable noise made only of operator letters and numbers
    std::string words;
    const char* const pieces[] = {"m ", "l ", "c ",    "u ", "U ", "*u ",    "*U ",      "S ",
                                  "f ", "1 ", "-2.5 ", "(",  ")",  "x ",     "Xx ",      "Lb ",
                                  "y ", "v ", "[",     "]",  "\n", "1e999 ", "99999999 "};
    for (int i = 0; i < 50000; ++i) {
        seed = seed * 1103515245u + 12345u;
        words += pieces[(seed >> 16) % std::size(pieces)];
    }
    ParseArt(words);
    // Whatever the random words build, a subpath needs a moveto and at least one further point
    // before it is added, so none may have fewer than two nodes.
    for (const TOneShapeData& item : ShapeData.Shape)
        for (const TSbpData& s : item.Sbp) EXPECT_GE(s.BezierCount, 2);
}

TEST_F(AIFileParseTest, TruncatedFilesNeverCrash) {
    const std::string full = illustrator::WriteAI8(*WrittenDocument(), u"test");
    // The step gives at most 97 cuts however long the file is, and the + 1 keeps it above zero for
    // a short one. The first cut is the empty file. Each Parse also checks that the buffer is
    // released and the count matches.
    for (std::size_t cut = 0; cut < full.size(); cut += full.size() / 97 + 1) {
        Parse(full.substr(0, cut));
        EXPECT_LE(ShapeData.count, 3) << cut;
    }
}

TEST_F(AIFileParseTest, MalformedOperatorsAreIgnoredOneByOne) {
    // Operators with too few operands and closing marks without an opening one change nothing.
    // When a moveto is refused, as with 1e999, the lineto and S after it have no path to work on.
    // The Lb with nine operands must not hide the last path, so exactly two items remain.
    ParseArt("m\n1 m\nl\n1 2 3 c\nU\nU\n*U\n1e999 0 m\n1 1 l\nS\n"
             "99999999999 0 m\n1 1 l\nS\n" // beyond 32 bits in buffer units: that moveto is ignored
             "0 0 m\n99999999999 1 l\n2 2 l\nS\n"
             "(((((\n)))) x\n] X\n1 2 3 4 5 6 7 8 9 Lb\n"
             "0 0 m\n1 1 l\nS\n");
    ASSERT_EQ(ShapeData.count, 2);
    EXPECT_EQ(Sbp(0, 0).BezierCount, 2) << "the lineto beyond range is dropped, the path kept";
    EXPECT_EQ(Sbp(1, 0).BezierCount, 2);
}

TEST_F(AIFileParseTest, AControlPolygonLongerThanTheBufferIsReadWhole) {
    std::string art = "0 0 m\n";
    for (int i = 1; i <= 20000; ++i) art += std::to_string(i) + " " + std::to_string(i % 7) + " l\n";
    art += "S\n";
    ParseArt(art);
    ASSERT_EQ(ShapeData.count, 1);
    const TSbpData& s = Sbp(0, 0);
    // A polygon of n nodes takes 3n - 2 buffer points, as the first has no left handle and the
    // last no right one: 3 * 20001 - 2 = 60001. The last node is checked too, since a reader that
    // stopped at or wrapped round the buffer's end would get it wrong.
    ASSERT_EQ(s.BezierCount, 20001) << "60001 buffer points, beyond the 32768 of the buffer";
    EXPECT_EQ(s.Bezier.back().x, Units(20000));
    EXPECT_EQ(s.Bezier.back().y, Units(20000 % 7));
}

TEST_F(AIFileParseTest, AVeryLongLineIsOneLine) {
    ParseArt(std::string(1 << 20, 'a') + "\n0 0 m\n1 1 l\nS\n");
    EXPECT_EQ(ShapeData.count, 1);
}

} // namespace
