// Series shape capture's plain part: which selections are usable, the normalisation to a box whose
// larger side is 10, and the bytes of the shape file.
#include "ToolFixtures.h"
#include "tools/series-shape/GL2FSetShapeForm.h"

#include "common/TestRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// One item of one subpath whose control polygon is `points`, the selection's box around them.
TShapeData OnePath(const std::vector<tools::TXY>& points, int items = 1, int subpaths = 1) {
    TShapeData data;
    // The sides are in the order left, right, bottom, top. The box starts inside out so that the
    // first point sets all four; without points it stays that way.
    TBoundRect box{1e9, -1e9, 1e9, -1e9};
    for (int i = 0; i < items; ++i) {
        TOneShapeData shape;
        for (int j = 0; j < subpaths; ++j) {
            TSbpData sbp;
            for (const auto& [x, y] : points) {
                TBezierNodeData p;
                p.x = x;
                p.y = y;
                sbp.BezierORDERED.push_back(p);
                box = {std::min(box.Left, x), std::max(box.Right, x), std::min(box.Bottom, y), std::max(box.Top, y)};
            }
            // The counts are fields beside the vectors and do not follow them, so each level sets
            // its own.
            sbp.BezierORDEREDCount = static_cast<int32_t>(sbp.BezierORDERED.size());
            shape.Sbp.push_back(sbp);
        }
        shape.SbpCount = subpaths;
        data.Shape.push_back(shape);
    }
    data.count = items;
    data.BoundBox = box;
    return data;
}

// Reads the bytes as 32-bit integers in the machine's byte order. One to three bytes left over at
// the end are dropped, so a check on the number of integers does not notice them.
std::vector<int32_t> Numbers(const std::string& bytes) {
    std::vector<int32_t> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

// A closed path of four corners as the collector orders it: 3 * 5 - 2 points (the first repeated).
std::vector<tools::TXY> Rectangle(double left, double bottom, double w, double h) {
    // Each corner stands three times, as incoming handle, anchor and outgoing handle, which
    // coincide on straight sides. The path's two ends lack one handle each, so the anchors are at
    // 0, 3, 6, 9 and 12.
    const tools::TXY a{left, bottom}, b{left + w, bottom}, c{left + w, bottom + h}, d{left, bottom + h};
    return {a, a, b, b, b, c, c, c, d, d, d, a, a};
}

using SeriesShape = tools::ToolTest;

// Refused are no item at all, two items of one path each, and one item with two subpaths.
TEST_F(SeriesShape, OnlyOneItemOfOnePathIsUsable) {
    EXPECT_TRUE(SeriesShapeUsable(OnePath({{0, 0}, {1, 1}})));
    EXPECT_FALSE(SeriesShapeUsable(TShapeData{}));
    EXPECT_FALSE(SeriesShapeUsable(OnePath({{0, 0}, {1, 1}}, 2)));
    EXPECT_FALSE(SeriesShapeUsable(OnePath({{0, 0}, {1, 1}}, 1, 2)));
}

TEST_F(SeriesShape, A40By20PathSpansTenThousandUnitsAcross) {
    TShapeData data = OnePath(Rectangle(100, 50, 40, 20));
    // The larger side gives the divisor 40 / 10 = 4, used for both directions so that the
    // proportions stay: 40 by 20 becomes 10 by 5.
    NormaliseSeriesShape(data);
    EXPECT_DOUBLE_EQ(data.BoundBox.Right - data.BoundBox.Left, 10);
    EXPECT_DOUBLE_EQ(data.BoundBox.Top - data.BoundBox.Bottom, 5);
    const std::vector<int32_t> n = Numbers(SeriesShapeBytes(data));
    // Two leading numbers, the subpath count and the point count, then x and y of each point:
    // point i is at 2 + 2 * i and 3 + 2 * i. Coordinates are thousandths measured from the box's
    // centre, so where the path lay, at 100 and 50, no longer shows.
    ASSERT_EQ(n.size(), 2u + 2 * 13);
    EXPECT_EQ(n[0], 1);
    EXPECT_EQ(n[1], 13);
    EXPECT_EQ(n[2], -5000);
    EXPECT_EQ(n[3], -2500);
    EXPECT_EQ(n[2 + 2 * 5], 5000); // the third corner
    EXPECT_EQ(n[3 + 2 * 5], 2500);
    for (std::size_t i = 2; i < n.size(); i += 2) {
        EXPECT_LE(std::abs(n[i]), 5000);
        EXPECT_LE(std::abs(n[i + 1]), 2500);
    }
}

TEST_F(SeriesShape, ValuesAreTruncatedTowardZeroAndATinyBoxStaysFinite) {
    // Box 0..3 wide: k = 0.3; the point 1 lies at 1/0.3 - 5 = -1.666.. -> -1666.
    TShapeData data = OnePath({{0, 0}, {1, 0}, {3, 3}});
    NormaliseSeriesShape(data);
    const std::vector<int32_t> n = Numbers(SeriesShapeBytes(data));
    // n[4] is the x of the second point. Rounding to the nearest, or down, would give -1667.
    EXPECT_EQ(n[4], -1666);
    // Two equal points make a box of no width or height, where the divisor would be 0. Both points
    // have to land on the centre.
    TShapeData dot = OnePath({{2, 2}, {2, 2}});
    NormaliseSeriesShape(dot);
    EXPECT_EQ(Numbers(SeriesShapeBytes(dot)), (std::vector<int32_t>{1, 2, 0, 0, 0, 0}));
}

TEST_F(SeriesShape, PointsAreTakenFromTheBoxsLeftAndBottomEdges) {
    // Normalised box 0.7 .. 10.7: measured from the left edge, the right edge lies 10 - 5 = 5 from
    // the centre exactly; through a rounded centre (0.7 + 5) it would come out a hair short.
    TShapeData data = OnePath({{0.7, 0.2}, {0.7 + 10.0, 0.2 + 4.0}});
    // The box is 10 by 4 already, so the bytes are made without normalising and only this step is
    // tested. As values are truncated, a right edge a hair short of 5 would be written as 4999.
    const std::vector<int32_t> n = Numbers(SeriesShapeBytes(data));
    ASSERT_EQ(n.size(), 6u);
    EXPECT_EQ(n[2], -5000);
    EXPECT_EQ(n[3], -2000);
    EXPECT_EQ(n[4], 5000);
    EXPECT_EQ(n[5], 2000);
}

TEST_F(SeriesShape, TheFileIsNamedAfterTheSeriesAndReplaced) {
    std::filesystem::create_directories(kesptest::CaseRoot() + "/ini/Glintor/shape");
    TShapeData data = OnePath(Rectangle(0, 0, 40, 20));
    NormaliseSeriesShape(data);
    WriteSeriesShapeFile(data, rtl::ShortString("Pearl"));
    const std::string file = kesptest::CaseRoot() + "/ini/Glintor/shape/Pearl.shp";
    EXPECT_EQ(kesptest::ReadNativeFile(file), SeriesShapeBytes(data));
    // The second shape is shorter, 24 bytes after 112, so the size check below would show any rest
    // of the first one left in the file.
    TShapeData line = OnePath({{0, 0}, {1, 1}});
    NormaliseSeriesShape(line);
    WriteSeriesShapeFile(line, rtl::ShortString("Pearl"));
    EXPECT_EQ(kesptest::ReadNativeFile(file).size(), 4u * (2 + 2 * 2));
}

TEST_F(SeriesShape, ANameThatIsNoFileNameInTheFolderIsRefused) {
    std::filesystem::create_directories(kesptest::CaseRoot() + "/ini/Glintor/shape");
    const TShapeData data = OnePath({{0, 0}, {1, 1}});
    // An empty name, the two folder names, both kinds of slash and a drive letter: each would give
    // no file or one outside the shape folder.
    for (const char* name : {"", ".", "..", "..\\Conf", "a/b", "c:x"}) {
        // The two functions refuse differently: the name comes back empty, while the write throws.
        EXPECT_TRUE(SeriesShapeFileName(rtl::ShortString(name)).empty()) << name;
        EXPECT_THROW(WriteSeriesShapeFile(data, rtl::ShortString(name)), std::exception) << name;
    }
    EXPECT_EQ(SeriesShapeFileName(rtl::ShortString("Pearl 2")), u"c:\\kesp\\ini\\Glintor\\shape\\Pearl 2.shp");
    // This is where "..\\Conf" would have led, one folder above shape.
    EXPECT_FALSE(std::filesystem::exists(kesptest::CaseRoot() + "/ini/Glintor/Conf.shp"));
}

} // namespace
