// The selection collector (mode 1) on documents of the stand-in, reached only through automation:
// items, subpaths and points in millimetres, colours, names, boxes, the switches, the progress bar,
// failures, and the window it runs in.
#include "BridgeTestSupport.h"

#include "bridge/CollectorForm.h"
#include "bridge/CollectorFormWindow.h"
#include "bridge/IllustratorTLB.h"
#include "common/ModalHelper.h"
#include "common/UnitGlobalProbe.h"
#include "illustrator/Document.h"
#include "rtl/System.h"
#include "tools/ModuleUnits.h"
#include "vcl/StdCtrls.h"
#include "vcl/WinApi.h"

#include <QTimer>

#include <cmath>
#include <functional>

namespace {

using namespace bridgetest;
using illustrator::TColorValue;
using illustrator::TItemKind;
using illustrator::TPageItem;
using illustrator::TPathPoint;

// The module's own factor is used, so expected values are built from the same constant as the
// collector's. Unlike the file reader, this mode does not cut decimals.
constexpr double MM = MMPerPoint;

// Runs something on every pass of the event loop while the collector's job processes messages.
class DuringJob {
public:
    explicit DuringJob(std::function<void()> step) : FStep(std::move(step)) {
        FTimer.setInterval(0);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            // The step runs only while the collector's window exists, so steps may use CollectorFm
            // without testing it themselves.
            if (CollectorFm) FStep();
        });
        FTimer.start();
    }

private:
    // Declared before the timer so that it is destroyed after it: the timer's callback uses this
    // function through the captured pointer.
    std::function<void()> FStep;
    QTimer FTimer;
};

class CollectorTest : public DocumentTest {
protected:
    // The order differs from SetCollectorOptions, where quiet comes first. Collect(false, true,
    // false, true) is thus a quiet run that reads nodes, without lengths or jitter.
    void Collect(bool readLength = false, bool readNodes = true, bool jitter = false, bool quiet = false) {
        SetCollectorOptions(quiet, readLength, readNodes, false, jitter);
        RunCollector(1);
    }
    const TSbpData& Sbp(int item, int sbp) { return ShapeData.Shape.at(item).Sbp.at(sbp); }
    std::shared_ptr<TPageItem> Group(std::vector<std::shared_ptr<TPageItem>> members) {
        auto group = std::make_shared<TPageItem>(TItemKind::Group);
        for (auto& m : members) group->AddMember(m);
        return group;
    }
};

// Takes points and compares millimetres, in the order anchor, left handle, right handle. A
// retracted handle is given by repeating the anchor.
void ExpectPoint(const TBezierNodeData& b, double x, double y, double lx, double ly, double rx, double ry) {
    EXPECT_DOUBLE_EQ(b.x, x * MM);
    EXPECT_DOUBLE_EQ(b.y, y * MM);
    EXPECT_DOUBLE_EQ(b.plx, lx * MM);
    EXPECT_DOUBLE_EQ(b.ply, ly * MM);
    EXPECT_DOUBLE_EQ(b.prx, rx * MM);
    EXPECT_DOUBLE_EQ(b.pry, ry * MM);
}

TEST_F(CollectorTest, AnOpenPathInMillimetres) {
    Doc->FilePath = u"z:\\home\\ann\\shirt.ai";
    auto path = AddPath({TPathPoint::Corner({10, 20}), TPathPoint::Smooth({50, 60}, {40, 60}, {60, 60}),
                         TPathPoint::Corner({90, 20})},
                        false);
    path->Name = u"GL-001A03";
    path->Filled = true;
    path->FillColor = TColorValue::RGB(255, 128, 0);
    Collect();

    ASSERT_EQ(ShapeData.count, 1);
    ASSERT_EQ(ShapeData.Shape.size(), 1u);
    const TOneShapeData& item = ShapeData.Shape[0];
    EXPECT_EQ(item.Name, u"GL-001A03");
    EXPECT_TRUE(item.Enabled);
    // Red is in the lowest byte, then green, then blue: 255 + 128 * 256 = 33023.
    EXPECT_EQ(item.Color, 33023);
    EXPECT_EQ(illustrator::ItemOf(item.OriginalShape), path);
    EXPECT_EQ(ShapeData.FileName, u"z:\\home\\ann\\shirt.ai");
    EXPECT_EQ(ShapeData.NotCurves, 0);
    // the box from Position, Width and Height
    EXPECT_DOUBLE_EQ(item.BoundBox.Left, 10 * MM);
    // The y axis points up, so Top is the larger value and Bottom is Top less the height: 60 - 40
    // = 20 pt. The expected edges are written as the sums and differences of position and size.
    EXPECT_DOUBLE_EQ(item.BoundBox.Top, 60 * MM);
    EXPECT_DOUBLE_EQ(item.BoundBox.Right, 10 * MM + 80 * MM);
    EXPECT_DOUBLE_EQ(item.BoundBox.Bottom, 60 * MM - 40 * MM);
    EXPECT_EQ(ShapeData.BoundBox, item.BoundBox);

    ASSERT_EQ(item.SbpCount, 1);
    const TSbpData& s = Sbp(0, 0);
    EXPECT_FALSE(s.Closed);
    EXPECT_TRUE(s.IsCurve);
    EXPECT_FALSE(s.IsOutside);
    EXPECT_EQ(illustrator::ItemOf(s.OriginalPath), path);
    EXPECT_EQ(s.Length, 0) << "lengths only when asked";
    ASSERT_EQ(s.BezierCount, 3);
    ExpectPoint(s.Bezier[0], 10, 20, 10, 20, 10, 20);
    ExpectPoint(s.Bezier[1], 50, 60, 40, 60, 60, 60);
    EXPECT_EQ(s.Bezier[1].Type_, illustrator::ptSmooth);
    EXPECT_EQ(s.Bezier[0].Type_, illustrator::ptCorner);
    EXPECT_EQ(s.Bezier[1].Selected, illustrator::psAnchor);

    // anchor 0, right 0, left 1, anchor 1, right 1, left 2, anchor 2
    ASSERT_EQ(s.BezierORDEREDCount, 7);
    const double ordered[7][2] = {{10, 20}, {10, 20}, {40, 60}, {50, 60}, {60, 60}, {90, 20}, {90, 20}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(s.BezierORDERED[i].x, ordered[i][0] * MM) << i;
        EXPECT_DOUBLE_EQ(s.BezierORDERED[i].y, ordered[i][1] * MM) << i;
    }
    ASSERT_EQ(s.SegmentCount, 2);
    const TSegmentData& first = s.Segment[0];
    EXPECT_DOUBLE_EQ(first.StartNodePositionX, 10 * MM);
    EXPECT_DOUBLE_EQ(first.EndNodePositionX, 50 * MM);
    // The handle at the start lies on its anchor but the one at the end does not, so the segment
    // is a curve and its control points are left alone. They move to the chord's midpoint only
    // when both are retracted.
    EXPECT_DOUBLE_EQ(first.StartingControlPointX, 10 * MM) << "only one handle retracted: kept";
    EXPECT_DOUBLE_EQ(first.EndingControlPointX, 40 * MM);
    EXPECT_EQ(first.Type_, 0);
    EXPECT_EQ(s.NodeCount, 0) << "flattening is the caller's";
}

TEST_F(CollectorTest, ClosedPathsRepeatTheirFirstPoint) {
    AddPath({TPathPoint::Corner({0, 0}), TPathPoint::Corner({100, 0}), TPathPoint::Corner({100, 50}),
             TPathPoint::Corner({0, 50})},
            true);
    Collect();
    ASSERT_EQ(ShapeData.count, 1);
    const TSbpData& s = Sbp(0, 0);
    EXPECT_TRUE(s.Closed);
    ASSERT_EQ(s.BezierCount, 5);
    EXPECT_EQ(s.Bezier[4], s.Bezier[0]);
    EXPECT_EQ(s.BezierORDEREDCount, 13);
    ASSERT_EQ(s.SegmentCount, 4);
    // the last segment closes back to the start; every one is straight, so its control points sit
    // at the chord's midpoint
    EXPECT_DOUBLE_EQ(s.Segment[3].EndNodePositionX, 0);
    // The closing segment runs from (0, 50) to (0, 0), so both its control points lie at (0, 25).
    // It exists because the first node is repeated at the end: four corners give five nodes and
    // four segments.
    EXPECT_DOUBLE_EQ(s.Segment[3].StartNodePositionY, 50 * MM);
    for (const TSegmentData& seg : s.Segment) {
        const double mx = (seg.StartNodePositionX + seg.EndNodePositionX) / 2;
        const double my = (seg.StartNodePositionY + seg.EndNodePositionY) / 2;
        EXPECT_DOUBLE_EQ(seg.StartingControlPointX, mx);
        EXPECT_DOUBLE_EQ(seg.EndingControlPointX, mx);
        EXPECT_DOUBLE_EQ(seg.StartingControlPointY, my);
        EXPECT_DOUBLE_EQ(seg.EndingControlPointY, my);
    }
}

// A single point would give no segment at all. The added node is the same point moved by 0.01 mm
// in x and y, which makes one very short segment; its handles are not moved along with the anchor.
TEST_F(CollectorTest, AOnePointPathGetsASecondPoint) {
    AddPath({TPathPoint::Corner({30, 40})}, false);
    Collect();
    ASSERT_EQ(ShapeData.count, 1);
    const TSbpData& s = Sbp(0, 0);
    ASSERT_EQ(s.BezierCount, 2);
    EXPECT_DOUBLE_EQ(s.Bezier[1].x, 30 * MM + 0.01);
    EXPECT_DOUBLE_EQ(s.Bezier[1].y, 40 * MM + 0.01);
    EXPECT_DOUBLE_EQ(s.Bezier[1].plx, 30 * MM) << "the handles stay where they were";
    EXPECT_EQ(s.BezierORDEREDCount, 4);
    EXPECT_EQ(s.SegmentCount, 1);
}

TEST_F(CollectorTest, CompoundPathsAndNestedGroups) {
    // The two items show opposite colour rules. A compound path takes its first path's colour,
    // here blue, 255 * 65536. A group takes that of its last member path: green 2 * 256 from b
    // replaces the red of a, and the raster after it, being no path, does not reset it.
    auto outer = TPageItem::NewPath(
        {TPathPoint::Corner({0, 0}), TPathPoint::Corner({100, 0}), TPathPoint::Corner({100, 100})}, true);
    outer->Filled = true;
    outer->FillColor = TColorValue::RGB(0, 0, 255);
    outer->Evenodd = true;
    auto inner = TPageItem::NewPath(
        {TPathPoint::Corner({40, 10}), TPathPoint::Corner({60, 10}), TPathPoint::Corner({60, 30})}, true);
    auto compound = std::make_shared<TPageItem>(TItemKind::CompoundPath);
    compound->AddMember(outer);
    compound->AddMember(inner);
    compound->Name = u"ring";
    AddItem(compound);

    auto a = TPageItem::NewPath({TPathPoint::Corner({200, 0}), TPathPoint::Corner({210, 10})}, false);
    a->Evenodd = true;
    a->Stroked = true;
    a->StrokeColor = TColorValue::RGB(1, 0, 0);
    auto b = TPageItem::NewPath({TPathPoint::Corner({220, 0}), TPathPoint::Corner({230, 10})}, false);
    b->Filled = true;
    b->FillColor = TColorValue::RGB(0, 2, 0);
    auto raster = TPageItem::NewBox(TItemKind::Raster, illustrator::TRectD::Of(240, 30, 260, 0));
    auto group = Group({a, Group({b, raster})});
    group->Name = u"nested";
    AddItem(group);
    Collect();

    ASSERT_EQ(ShapeData.count, 2) << "selection order is item order";
    const TOneShapeData& ring = ShapeData.Shape[0];
    EXPECT_EQ(ring.Name, u"ring");
    ASSERT_EQ(ring.SbpCount, 2);
    EXPECT_EQ(ring.Color, 255 * 65536) << "the first path's colour";
    EXPECT_TRUE(ring.Sbp[0].Evenodd);
    EXPECT_FALSE(ring.Sbp[1].Evenodd) << "closed, with the non-zero rule";
    EXPECT_EQ(illustrator::ItemOf(ring.Sbp[1].OriginalPath), inner);
    EXPECT_EQ(ring.Sbp[1].BezierCount, 4);

    const TOneShapeData& nested = ShapeData.Shape[1];
    EXPECT_EQ(nested.Name, u"nested");
    ASSERT_EQ(nested.SbpCount, 3) << "members depth first";
    EXPECT_EQ(illustrator::ItemOf(nested.Sbp[0].OriginalPath), a);
    EXPECT_TRUE(nested.Sbp[0].Evenodd) << "open, with the even-odd rule";
    EXPECT_EQ(illustrator::ItemOf(nested.Sbp[1].OriginalPath), b);
    EXPECT_FALSE(nested.Sbp[2].IsCurve);
    EXPECT_EQ(nested.Color, 2 * 256) << "the last member path's colour";
    // The group spans 200 to 260 pt because the raster reaches 260, hence the width of 60. The
    // document's box is the union of both items, so its left edge and its top at 100 pt come from
    // the ring.
    EXPECT_DOUBLE_EQ(nested.BoundBox.Left, 200 * MM) << "the group's own box";
    EXPECT_DOUBLE_EQ(nested.BoundBox.Right, 200 * MM + 60 * MM);
    EXPECT_EQ(ShapeData.NotCurves, 1);
    EXPECT_DOUBLE_EQ(ShapeData.BoundBox.Left, 0);
    EXPECT_DOUBLE_EQ(ShapeData.BoundBox.Top, 100 * MM);
}

TEST_F(CollectorTest, ItemsThatAreNoPathsBecomeTheirBoundingRectangle) {
    const TItemKind kinds[] = {TItemKind::Graph,     TItemKind::Mesh,       TItemKind::Placed,
                               TItemKind::Plugin,    TItemKind::Raster,     TItemKind::Symbol,
                               TItemKind::TextFrame, TItemKind::LegacyText, TItemKind::NonNative};
    for (int i = 0; i < 9; ++i)
        AddItem(TPageItem::NewBox(kinds[i], illustrator::TRectD::Of(10.0 * i, 50, 10.0 * i + 8, 20)));
    // The run is made twice because NotCurves is a running count: if it were not reset at the
    // start, the second run would end at 18. Lengths are asked for as well, to show that a
    // rectangle standing in for an item still reports 0.
    Collect(true);
    Collect(true);
    ASSERT_EQ(ShapeData.count, 9);
    EXPECT_EQ(ShapeData.NotCurves, 9) << "each run counts anew";
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const TSbpData& s = Sbp(i, 0);
        EXPECT_TRUE(s.Closed);
        EXPECT_FALSE(s.IsCurve);
        EXPECT_TRUE(s.IsOutside);
        EXPECT_TRUE(s.OriginalPath.IsEmpty());
        EXPECT_EQ(s.Length, 0);
        ASSERT_EQ(s.BezierCount, 5);
        const double l = 10.0 * i * MM, r = l + 8 * MM, t = 50 * MM, b = t - 30 * MM;
        // The rectangle starts at its bottom left corner, goes to the bottom right, top right and
        // top left, and then repeats the start. That makes five nodes with every handle on its
        // anchor, and four segments.
        const double corners[5][2] = {{l, b}, {r, b}, {r, t}, {l, t}, {l, b}};
        for (int k = 0; k < 5; ++k) {
            EXPECT_DOUBLE_EQ(s.Bezier[k].x, corners[k][0]);
            EXPECT_DOUBLE_EQ(s.Bezier[k].y, corners[k][1]);
            EXPECT_EQ(s.Bezier[k].prx, s.Bezier[k].x);
            EXPECT_EQ(s.Bezier[k].ply, s.Bezier[k].y);
        }
        EXPECT_EQ(s.SegmentCount, 4);
        EXPECT_EQ(ShapeData.Shape[i].Color, 0);
    }
}

TEST_F(CollectorTest, WithoutReadNodesSubpathsAreEmptyAndLengthsOnlyWhenAsked) {
    auto path = AddPath({TPathPoint::Corner({0, 0}), TPathPoint::Corner({30, 40})}, false);
    AddItem(TPageItem::NewBox(TItemKind::Placed, illustrator::TRectD::Of(0, 10, 10, 0)));
    Collect(true, false);
    ASSERT_EQ(ShapeData.count, 2);
    // The points (0, 0) and (30, 40) are 50 pt apart. The length is filled in although no nodes
    // are read, so the two switches work independently. Each item still gets one subpath, an empty
    // one, and the placed item still counts as not a curve.
    EXPECT_DOUBLE_EQ(Sbp(0, 0).Length, 50 * MM);
    for (int i = 0; i < 2; ++i) {
        const TSbpData& s = Sbp(i, 0);
        EXPECT_EQ(s.BezierCount, 0);
        EXPECT_EQ(s.BezierORDEREDCount, 0);
        EXPECT_EQ(s.SegmentCount, 0);
        EXPECT_FALSE(s.Closed);
        EXPECT_FALSE(s.IsCurve);
        EXPECT_TRUE(s.OriginalPath.IsEmpty());
    }
    EXPECT_EQ(ShapeData.NotCurves, 1);
}

struct ColourCase {
    const char* Name;
    bool Filled, Stroked;
    TColorValue Fill, Stroke;
    // Packed with red in the lowest byte, as red + green * 256 + blue * 65536.
    int32_t Expected;
};

TEST_F(CollectorTest, ColoursFromFillThenStroke) {
    // Channels are cut at 255 but keep their fractions until they are summed. RGB(0.5, 0.75, 0)
    // gives 0.5 + 192 = 192.5 and so 192, where truncating each channel first would give 0.
    // Likewise 50 percent black is 127.5 in each channel and 8388607.5 in all.
    const ColourCase cases[] = {
        {"rgb fill", true, false, TColorValue::RGB(255, 128, 0), {}, 33023},
        {"cmyk fill", true, false, TColorValue::CMYK(0, 100, 100, 0), {}, 255},
        {"cmyk with black", true, false, TColorValue::CMYK(0, 0, 0, 50), {}, 8388607}, // 127.5 * 65793,
                                                                                       // truncated once,
        {"stroke when not filled", false, true, {}, TColorValue::RGB(0, 0, 9), 9 * 65536},
        {"fill first", true, true, TColorValue::RGB(1, 0, 0), TColorValue::RGB(2, 0, 0), 1},
        {"stroke when the fill has no model", true, true, TColorValue(), TColorValue::RGB(3, 0, 0), 3},
        {"neither", false, false, {}, {}, 0},
        {"channels cut at 255", true, false, TColorValue::RGB(300, 0, 0), {}, 255},
        {"only the sum is truncated", true, false, TColorValue::RGB(0.5, 0.75, 0), {}, 192},
    };
    // Each case becomes one path on the layer. Items are collected in that same order, so the
    // index of a shape is the index of its case.
    for (const ColourCase& c : cases) {
        auto path = AddPath({TPathPoint::Corner({0, 0}), TPathPoint::Corner({1, 1})}, false);
        path->Filled = c.Filled;
        path->Stroked = c.Stroked;
        path->FillColor = c.Fill;
        path->StrokeColor = c.Stroke;
    }
    Collect();
    ASSERT_EQ(ShapeData.count, static_cast<int32_t>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ShapeData.Shape[i].Color, cases[i].Expected) << cases[i].Name;
}

TEST_F(CollectorTest, JitterMovesEveryCoordinateBySmallDifferentOffsets) {
    std::vector<TPathPoint> points;
    for (int i = 0; i < 20; ++i) points.push_back(TPathPoint::Corner({10.0 * i, 5.0 * (i % 2)}));
    AddPath(points, false);
    Collect(false, true, true);
    ASSERT_EQ(ShapeData.count, 1);
    // A copy and not a reference, because the second run below refills ShapeData and the two sets
    // of offsets are then compared.
    const TSbpData first = Sbp(0, 0);
    int straight = 0;
    for (int i = 0; i < 20; ++i) {
        const TBezierNodeData& b = first.Bezier[i];
        for (double d : {b.x - 10.0 * i * MM, b.y - 5.0 * (i % 2) * MM, b.plx - 10.0 * i * MM,
                         b.pry - 5.0 * (i % 2) * MM}) {
            // Offsets run from 0 to 0.00999 mm and are not negative. The 1e-12 allows for the
            // rounding error of the subtraction.
            EXPECT_GE(d, -1e-12);
            EXPECT_LE(d, 0.00999 + 1e-12);
        }
    }
    // Without jitter every segment here would be straight, with control points at its midpoint.
    // With it a handle no longer coincides with its anchor, so the segment is treated as a curve
    // and keeps its control points where they are.
    for (const TSegmentData& s : first.Segment)
        if (s.StartingControlPointX == (s.StartNodePositionX + s.EndNodePositionX) / 2) ++straight;
    EXPECT_EQ(straight, 0) << "a retracted handle and its anchor got different offsets";

    Collect(false, true, true);
    int same = 0;
    for (int i = 0; i < 20; ++i) same += Sbp(0, 0).Bezier[i].x == first.Bezier[i].x;
    // Offsets are random, so a few of the 20 may agree by chance; the test asks only that most of
    // them differ.
    EXPECT_LT(same, 5) << "another run, other offsets";
}

TEST_F(CollectorTest, AnEmptySelectionShowsTheMessageUnlessQuiet) {
    ShapeData.FileName = u"old";
    ShapeData.PageSizeX = 7;
    ShapeData.count = 1;
    ShapeData.Shape.resize(1);
    AddPath({TPathPoint::Corner({0, 0}), TPathPoint::Corner({1, 1})}, false, false);

    // With nothing selected the items are cleared, while the file name and the page size keep the
    // values of the earlier run. A caller therefore has to look at the count before relying on the
    // rest.
    Collect(false, true, false, true);
    EXPECT_EQ(ShapeData.count, 0);
    EXPECT_TRUE(ShapeData.Shape.empty());
    EXPECT_EQ(ShapeData.FileName, u"old");
    EXPECT_EQ(ShapeData.PageSizeX, 7);

    rtl::UnicodeString shown;
    kesptest::ModalHelper modal;
    modal.Then([&](QWidget* w) {
        vcl::TForm* form = kesptest::AsForm(w);
        ASSERT_NE(form, nullptr);
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (auto* label = dynamic_cast<vcl::TLabel*>(form->Components(i))) shown = label->Caption();
        kesptest::PressButton(w, "OK");
    });
    Collect();
    EXPECT_TRUE(modal.Finished());
    EXPECT_EQ(shown, u"Select objects!");
    EXPECT_EQ(ShapeData.count, 0);
}

TEST_F(CollectorTest, WithoutADocumentNothingIsCollected) {
    App->Close(*Doc, illustrator::scDoNotSaveChanges);
    Collect(false, true, false, true);
    EXPECT_EQ(ShapeData.count, 0);
}

TEST_F(CollectorTest, TheActiveArtboard) {
    // The rectangle is given as left, top, right, bottom: 400 - 100 and 500 - 200 both make 300
    // pt. The origin reported is the lower left corner, (100, 200), as y points up. The artboard
    // index counts from zero, so 1 selects the one just added.
    Doc->Artboards.push_back({u"Second", illustrator::TRectD::Of(100, 500, 400, 200)});
    Doc->ActiveArtboard = 1;
    AddPath({TPathPoint::Corner({0, 0}), TPathPoint::Corner({1, 1})}, false);
    Collect();
    EXPECT_DOUBLE_EQ(ShapeData.PageSizeX, 300 * MM);
    EXPECT_DOUBLE_EQ(ShapeData.PageSizeY, 300 * MM);
    EXPECT_DOUBLE_EQ(ShapeData.PageOriginX, 100 * MM);
    EXPECT_DOUBLE_EQ(ShapeData.PageOriginY, 200 * MM);
    EXPECT_EQ(ShapeData.count, 1);
}

TEST_F(CollectorTest, AnArtboardThatCannotBeReadEndsTheRunWithNoItems) {
    // A marker value: still being 7 at the end shows that the page size was not written. The
    // selected path is a good one, so the count of 0 is due to the artboard alone.
    ShapeData.PageSizeX = 7;
    Doc->Artboards.clear();
    AddPath({TPathPoint::Corner({0, 0}), TPathPoint::Corner({1, 1})}, false);
    Collect();
    EXPECT_EQ(ShapeData.count, 0);
    EXPECT_EQ(ShapeData.PageSizeX, 7);
}

TEST_F(CollectorTest, ProgressBeforeEachItemAndTheWindowItRunsIn) {
    for (int i = 0; i < 4; ++i) AddPath({TPathPoint::Corner({0, 0}), TPathPoint::Corner({1, 1})}, false);
    std::vector<int32_t> seen;
    rtl::UnicodeString caption, parent;
    int32_t clientWidth = 0, clientHeight = 0, barLeft = 0, barWidth = 0, interval = 0;
    bool toolWindow = false, onTop = false;
    DuringJob watch([&] {
        const int32_t p = CollectorFm->ProgressBar1->Position();
        // Only changes are recorded, as the timer may fire several times between two moves of the
        // bar.
        if (seen.empty() || seen.back() != p) seen.push_back(p);
        caption = CollectorFm->Caption();
        parent = CollectorFm->ClassParentName();
        clientWidth = CollectorFm->ClientWidth(), clientHeight = CollectorFm->ClientHeight();
        barLeft = CollectorFm->ProgressBar1->Left(), barWidth = CollectorFm->ProgressBar1->Width();
        interval = CollectorFm->Timer1->Interval();
        toolWindow = vcl::GetWindowLongPtrW(CollectorFm->Handle(), vcl::GWL_EXSTYLE) & vcl::WS_EX_TOOLWINDOW;
        onTop = CollectorFm->FormStyle() == vcl::fsStayOnTop;
    });
    Collect();
    EXPECT_EQ(ShapeData.count, 4);
    // The bar is set before item i to i * 100 / 4, so 75 is the last value seen and the run ends
    // without showing 100.
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 25, 50, 75}));
    EXPECT_EQ(caption, u"Kesp");
    EXPECT_EQ(parent, u"TForm");
    EXPECT_EQ(clientWidth, 300);
    EXPECT_EQ(clientHeight, 36);
    EXPECT_EQ(barLeft, 10);
    EXPECT_EQ(barWidth, 280);
    EXPECT_EQ(interval, 10);
    EXPECT_TRUE(toolWindow);
    EXPECT_TRUE(onTop);
    EXPECT_EQ(CollectorFm, nullptr);
}

TEST_F(CollectorTest, AFailureInsideTheWalkDropsTheWholeCollection) {
    std::vector<std::shared_ptr<TPageItem>> paths;
    for (int i = 0; i < 4; ++i)
        paths.push_back(AddPath({TPathPoint::Corner({0, 0}), TPathPoint::Corner({1, 1})}, false));
    // the third item goes away while the first is read
    DuringJob remove([&] {
        // At 25 one of the four items is done and the third has not had its turn, so the walk
        // meets a deleted item when it gets there. The IsDeleted test keeps later timer passes
        // from deleting it again.
        if (CollectorFm->ProgressBar1->Position() == 25 && !paths[2]->IsDeleted()) Doc->Delete(*paths[2]);
    });
    Collect();
    EXPECT_TRUE(paths[2]->IsDeleted());
    // The result is all or nothing: the items read before the failure are dropped too, so a caller
    // does not see part of a selection.
    EXPECT_EQ(ShapeData.count, 0);
    EXPECT_TRUE(ShapeData.Shape.empty());
}

TEST_F(CollectorTest, UnloadReleasesEveryDocumentReference) {
    auto path = AddPath({TPathPoint::Corner({0, 0}), TPathPoint::Corner({1, 1})}, false);
    ModuleUnits::InitializeModule();
    Collect();
    ASSERT_EQ(ShapeData.count, 1);
    // Weak references are used so that the test itself does not keep the objects alive. The check
    // that the item has not expired yet matters: without it the test would also pass if nothing
    // had been held before the unload.
    std::weak_ptr<ole::IDispatchObject> item = ShapeData.Shape[0].OriginalShape.Object();
    std::weak_ptr<ole::IDispatchObject> app = IllustratorApp.Object();
    ASSERT_FALSE(item.expired());
    ModuleUnits::FinalizeModule();
    EXPECT_TRUE(item.expired());
    EXPECT_TRUE(app.expired());
    EXPECT_TRUE(kesptest::HoldsNoValue(ShapeData));
}

} // namespace
