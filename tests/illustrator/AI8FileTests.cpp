// Illustrator 8 files: what the writer puts in them, and documents written and read back.
#include "IllustratorTestSupport.h"

#include "illustrator/AI8File.h"
#include "illustrator/Application.h"
#include "illustrator/SvgFile.h"

#include <limits>
#include <sstream>

namespace {

using namespace illustratortest;

// getline drops the newline and makes no entry after a final one, so a text ending in a line break
// still has its last real line at back(). An empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Matches a whole line exactly and returns its first occurrence. A missing line gives npos, the
// largest size_t, so it can never be the smaller side of EXPECT_LT.
std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line) return i;
    return std::string::npos;
}

TEST(AI8FileTest, TheWriterFollowsTheFileFormat) {
    auto doc = SampleDocument();
    std::string text = WriteAI8(*doc, u"sample.ai");
    std::vector<std::string> lines = Lines(text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].substr(0, 11), "%!PS-Adobe-");
    // The markers are compared as a chain of positions. A missing marker in the middle fails as
    // the left side of the next comparison, because npos is less than no index.
    const std::size_t endComments = IndexOf(lines, "%%EndComments");
    const std::size_t beginProlog = IndexOf(lines, "%%BeginProlog"),
                      endProlog = IndexOf(lines, "%%EndProlog");
    const std::size_t beginSetup = IndexOf(lines, "%%BeginSetup"), endSetup = IndexOf(lines, "%%EndSetup");
    ASSERT_NE(endComments, std::string::npos);
    EXPECT_LT(endComments, beginProlog);
    EXPECT_LT(beginProlog, endProlog);
    EXPECT_LT(endProlog, beginSetup);
    EXPECT_LT(beginSetup, endSetup);
    EXPECT_NE(text.find("%%BoundingBox: "), std::string::npos);
    EXPECT_NE(text.find("%AI5_FileFormat"), std::string::npos);
    EXPECT_EQ(lines.back(), "%%EOF");
    // Layers with ten operands to "Lb", the hidden one with 0 first.
    EXPECT_NE(IndexOf(lines, "1 1 1 1 0 0 0 79 128 255 Lb"), std::string::npos);
    EXPECT_NE(IndexOf(lines, "0 1 0 1 0 0 0 79 128 255 Lb"), std::string::npos);
    EXPECT_NE(IndexOf(lines, "(Art) Ln"), std::string::npos);
    // The rectangle: moveto, four corner linetos (the first corner repeated) and a closed fill.
    const std::size_t move = IndexOf(lines, "100 200 m");
    // Stops here when the moveto is missing: npos + 1 wraps round to 0, and the checks below would
    // then read unrelated lines.
    ASSERT_NE(move, std::string::npos);
    // Y grows upwards, so the outline goes along the top at 200 first and then down to 170: a
    // rectangle 50 wide and 30 high whose top left corner is (100, 200).
    EXPECT_EQ(lines[move + 1], "150 200 L");
    EXPECT_EQ(lines[move + 2], "150 170 L");
    EXPECT_EQ(lines[move + 3], "100 170 L");
    EXPECT_EQ(lines[move + 4], "100 200 L");
    EXPECT_EQ(lines[move + 5], "f");
    // CMYK parts are stored as percentages but written as fractions, so 100 becomes 1. The reader
    // turns them back: 0.5 black is read as 50 in the last test.
    EXPECT_NE(IndexOf(lines, "0 1 1 0 k"), std::string::npos) << "its CMYK fill";
    // The open curve: a stroked path ended by "S", with v and c curvetos.
    EXPECT_NE(IndexOf(lines, "40 60 50 60 v"), std::string::npos);
    // "v" takes four numbers because its first control point is the current point, while "C" takes
    // six, with both control points spelled out.
    EXPECT_NE(IndexOf(lines, "60 60 90 40 90 20 C"), std::string::npos);
    // RGB parts are written as fractions of 255 with few digits: 128 / 255 = 0.50196 comes out as
    // 0.502.
    EXPECT_NE(IndexOf(lines, "1 0.502 0 XA"), std::string::npos);
    EXPECT_NE(IndexOf(lines, "S"), std::string::npos);
    // Groups and the compound path.
    EXPECT_NE(IndexOf(lines, "u"), std::string::npos);
    EXPECT_NE(IndexOf(lines, "U"), std::string::npos);
    EXPECT_LT(IndexOf(lines, "*u"), IndexOf(lines, "*U"));
    // Names are strings without blanks.
    EXPECT_NE(IndexOf(lines, "%KespName: (Group\\040\\(A\\))"), std::string::npos);
}

TEST(AI8FileTest, DocumentsRoundTrip) {
    auto doc = SampleDocument();
    auto back = ReadAI8(WriteAI8(*doc, u"sample.ai"));
    ExpectSameDocument(*doc, *back);
    // The reader leaves the last layer of the file current, so this holds only while the sample's
    // layers keep their order.
    EXPECT_EQ(back->CurrentLayer(), back->Layers().back().get());
    // And a second time gives the same text.
    EXPECT_EQ(WriteAI8(*back, u"sample.ai"), WriteAI8(*doc, u"sample.ai"));
}

TEST(AI8FileTest, PathsOfEveryShapeRoundTrip) {
    auto doc = std::make_shared<TDocument>(300, 300, 2);
    TLayer& layer = *doc->CurrentLayer();
    doc->AddEllipse(layer, 100, 0, 100, 60, true, true);
    doc->AddStar(layer, 150, 150, 40, 28, 5, false);
    // A path of one point has a moveto and no segment after it, so it shows that the reader keeps
    // a path without lines when it is painted.
    auto one = TPageItem::NewPath({TPathPoint::Corner({5, 5})}, false);
    one->Stroked = true;
    one->StrokeColor = TColorValue::CMYK(10, 20, 30, 40);
    layer.AddItem(one);
    auto clip = TPageItem::NewPath(RectangleOutline(10, 0, 10, 10, false), true);
    clip->Clipping = true;
    layer.AddItem(clip);
    // The closing segment is itself a curve, from (20, 0) back to (0, 0) with the handles (25, -5)
    // and (-5, -5). Writing a plain line there, or repeating the first anchor as a third point,
    // would change the path.
    auto curveBack = TPageItem::NewPath(
        {TPathPoint::Smooth({0, 0}, {-5, -5}, {5, 5}), TPathPoint::Smooth({20, 0}, {15, 5}, {25, -5})}, true);
    curveBack->Filled = true;
    curveBack->FillColor = TColorValue::RGB(1, 2, 3);
    layer.AddItem(curveBack);
    auto back = ReadAI8(WriteAI8(*doc, u"x.ai"));
    ExpectSameDocument(*doc, *back);
}

// Each path of a compound path keeps its own name and visibility.
TEST(AI8FileTest, ThePathsOfACompoundPathKeepTheirNamesAndVisibility) {
    // The first case has no names, so only visibility tells its members apart. The last one hides
    // the compound path itself while its first member is visible, so neither flag may be derived
    // from the other.
    const struct {
        bool CompoundHidden;
        std::vector<std::pair<std::u16string, bool>> Members; // name, hidden
    } cases[] = {
        {false, {{u"", true}, {u"", false}}},
        {false, {{u"inner", true}, {u"outer", false}, {u"", true}}},
        {true, {{u"", false}, {u"ring", true}}},
    };
    for (const auto& c : cases) {
        auto doc = std::make_shared<TDocument>(300, 300);
        auto compound = std::make_shared<TPageItem>(TItemKind::CompoundPath);
        compound->Hidden = c.CompoundHidden;
        // Gives every member its own size around the same centre: r = 10 spans 90 to 110 on both
        // axes, r = 20 spans 80 to 120. Swapped members therefore show up in the comparison even
        // when their names are equal.
        double r = 10;
        for (const auto& [name, hidden] : c.Members) {
            auto member =
                TPageItem::NewPath(EllipseOutline(100 + r, 100 - r, 2 * r, 2 * r, false, true), true);
            member->Name = name;
            member->Hidden = hidden;
            member->Filled = true;
            member->FillColor = TColorValue::RGB(0, 0, 0);
            compound->AddMember(member);
            r += 10;
        }
        doc->CurrentLayer()->AddItem(compound);
        ExpectSameDocument(*doc, *ReadAI8(WriteAI8(*doc, u"x.ai")));
    }
}

// Fixed notation spells out every digit of a large coordinate: the files hold it whole, nothing
// else, and read it back exactly (doubles this large are whole numbers).
TEST(AI8FileTest, LargeCoordinatesAreWrittenWhole) {
    // In fixed notation 1e59 takes 60 digits, 1e300 takes 301, and the largest double 309 plus a
    // sign when negative. Any buffer for formatting numbers has to hold that much.
    const double values[] = {1e59, -4.5e70, 1e300, std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max()};
    for (double v : values) {
        SCOPED_TRACE(v);
        auto doc = std::make_shared<TDocument>(300, 300);
        // The value stands once as X and once as Y, beside small numbers, so both axes are covered
        // and a swap would be noticed.
        auto path = TPageItem::NewPath({TPathPoint::Corner({v, 1}), TPathPoint::Corner({2, v})}, false);
        path->Stroked = true;
        doc->CurrentLayer()->AddItem(path);
        // Both writers must give plain printable text. The bytes are read as unsigned, so one
        // above 0x7F fails the range test as a large number instead of turning negative.
        for (const std::string& file : {WriteAI8(*doc, u"x.ai"), WriteSvg(*doc)})
            for (unsigned char c : file) ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
        // The document is held in a variable because points refers into it; at() throws if the
        // path was dropped on the way.
        const auto back = ReadAI8(WriteAI8(*doc, u"x.ai"));
        const auto& points = back->AllItems().at(0)->Points;
        ASSERT_EQ(points.size(), 2u);
        // Compared exactly, with no tolerance: near 1e300 neighbouring doubles lie so far apart
        // that a single wrong leading digit gives another number.
        EXPECT_EQ(points[0].Anchor.X, v);
        EXPECT_EQ(points[1].Anchor.Y, v);
    }
}

TEST(AI8FileTest, SavingAndOpeningThroughTheApplication) {
    TApplication app;
    auto doc = SampleDocument();
    app.AddDocument(doc);
    // Saving gives the document its path, in the Windows form that Open takes below, although
    // RootFile names the file.
    app.SaveAs(*doc, RootFile("sample.ai"));
    EXPECT_EQ(doc->FilePath, u"c:\\kesp\\sample.ai");
    auto opened = app.Open(u"c:\\kesp\\sample.ai");
    EXPECT_EQ(app.ActiveDocument(), opened);
    EXPECT_EQ(opened->FilePath, u"c:\\kesp\\sample.ai");
    ExpectSameDocument(*doc, *opened);
    // The application itself throws the runtime library's file error; a client of the automation
    // server sees AIERR_FILE for the same failure.
    EXPECT_THROW(app.Open(u"c:\\kesp\\missing.ai"), rtl::EInOutError);
}

TEST(AI8FileTest, FilesOfOtherWritersAreRead) {
    // No layers, gray and custom colours, an unpainted path, stray operators, CR line ends and an
    // EPS binary preamble in front.
    std::string ps = "%!PS-Adobe-3.0 EPSF-3.0\r%%BoundingBox: 0 0 100 100\r%AI5_ArtSize: 200 100\r"
                     "%%BeginProlog\r10 10 m 20 20 l f\r%%EndProlog\r"
                     "0.5 g\r0 0 m\r10 0 l\r10 10 l\r F\r"
                     "0 0 0 0.5 (Brand Red) 0 x\r1 1 m 2 2 L 3 1 L f\r"
                     "1 0 0 (Spot) 0.5 1 Xx\r5 5 m 6 6 l n\r"
                     "7 7 m 8 8 l\r" // never painted: dropped
                     "gsave 0 0 m nonsense 1 1 l 2 2 lineto S\r";
    // The length is given explicitly, so exactly these four bytes begin the preamble. The
    // PostScript part's offset and length follow.
    std::string eps = std::string("\xC5\xD0\xD3\xC6", 4);
    auto le = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) eps += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // Numbers go in low byte first, so 30 becomes 1E 00 00 00. Mark, offset and length fill 12
    // bytes, and 18 zero bytes pad the preamble to the 30 that the offset promises.
    le(30);
    le(static_cast<uint32_t>(ps.size()));
    eps += std::string(30 - eps.size(), '\0');
    eps += ps;
    eps += "binary preview bytes \x01\x02";
    auto doc = ReadAI8(eps);
    // The text opens no layer, so the reader has to supply one for the art.
    ASSERT_EQ(doc->Layers().size(), 1u);
    const auto& items = doc->Layers()[0]->Items();
    // Four paths remain: those ended by F, f, n and S. The one inside the prolog is not art, and
    // the one at 7 7 is replaced by the next moveto before it is painted.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->Points.size(), 3u);
    // The case of the paint operator decides: "F" leaves the path open, while "f" closes the
    // second one.
    EXPECT_FALSE(items[0]->Closed);
    // Gray becomes equal RGB parts: 0.5 * 255 = 127.5, without rounding.
    EXPECT_EQ(items[0]->FillColor, TColorValue::RGB(127.5, 127.5, 127.5));
    EXPECT_TRUE(items[1]->Closed);
    EXPECT_EQ(items[1]->FillColor.Model, TColorModel::CMYK);
    // The custom colour is read through its CMYK parts, 0.5 becoming 50; its name and the number
    // after it change nothing here.
    EXPECT_DOUBLE_EQ(items[1]->FillColor.Black, 50);
    // "n" ends a path without paint. It is kept as an item, but the spot colour set just before
    // must not fill it.
    EXPECT_FALSE(items[2]->Filled);
    EXPECT_EQ(items[3]->Points.size(), 2u) << "the operators it does not know are skipped";
    // The width comes from the art size comment, 200, and not from the bounding box, which is 100
    // wide.
    EXPECT_DOUBLE_EQ(doc->Artboards[0].Rect.Width(), 200);
}

} // namespace
