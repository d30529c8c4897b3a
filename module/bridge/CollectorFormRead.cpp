// The collector's readers: one selected item of the document, read through automation into the
// current (last) item of ShapeData, in millimetres.
#include "bridge/CollectorForm.h"

#include "bridge/IllustratorTLB.h"
#include "rtl/SysUtils.h"

#include <algorithm>

using ole::OleVariant;

namespace {

// The colour as RGB, else as CMYK; false when it is neither.
bool ColourValue(const OleVariant& colour, int32_t& result) {
    // A colour without these members raises an error, which leads on to the CMYK attempt. Red is
    // the lowest byte: red 255, green 128, blue 0 gives 255 + 32768 = 33023.
    try {
        const double r = std::min(colour.Get("Red").AsDouble(), 255.0);
        const double g = std::min(colour.Get("Green").AsDouble(), 255.0);
        const double b = std::min(colour.Get("Blue").AsDouble(), 255.0);
        result = rtl::Trunc32(r + g * 256 + b * 65536);
        return true;
    } catch (const ole::EOleError&) {
    } catch (const ole::EVariantError&) {
    }
    try {
        // Percentages become fractions, and black darkens each channel: cyan 100 with black 50
        // gives red 0, while magenta 0 gives green 127.5.
        const double c = colour.Get("Cyan").AsDouble() / 100, m = colour.Get("Magenta").AsDouble() / 100,
                     y = colour.Get("Yellow").AsDouble() / 100, k = colour.Get("Black").AsDouble() / 100;
        const double r = std::min((1 - (c * (1 - k) + k)) * 255, 255.0);
        const double g = std::min((1 - (m * (1 - k) + k)) * 255, 255.0);
        const double b = std::min((1 - (y * (1 - k) + k)) * 255, 255.0);
        result = rtl::Trunc32(r + g * 256 + b * 65536);
        return true;
    } catch (const ole::EOleError&) {
    } catch (const ole::EVariantError&) {
    }
    return false;
}

// The item's box in mm from its position, width and height.
TBoundRect ItemBox(const OleVariant& item) {
    const OleVariant p = item.Get("Position");
    const double left = p[0].AsDouble() * MMPerPoint, top = p[1].AsDouble() * MMPerPoint;
    const double width = item.Get("Width").AsDouble() * MMPerPoint;
    const double height = item.Get("Height").AsDouble() * MMPerPoint;
    // Position is the top left corner and y grows upward, so the bottom is top minus height: top
    // 50 and height 30 give bottom 20.
    return {left, left + width, top - height, top};
}

// Needs an item appended by BeginCollectedItem, as back() on an empty array is undefined. The
// reference lasts only until the next item is appended.
TOneShapeData& CurrentItem() {
    return ShapeData.Shape.back();
}

// Keeps SbpCount equal to the array size. Adding another subpath may move the array, so finish
// with the returned reference first.
TSbpData& NewSubpath() {
    TOneShapeData& item = CurrentItem();
    item.Sbp.emplace_back();
    item.SbpCount = static_cast<int32_t>(item.Sbp.size());
    return item.Sbp.back();
}

// Colour is optional: a failed read stores 0 and the geometry is still collected.
void SetItemColor(const OleVariant& source) {
    try {
        CurrentItem().Color = ItemColor(source);
    } catch (...) {
        CurrentItem().Color = 0;
    }
}

// A coordinate in mm; with Jitter the generator is reseeded once more after it is stored.
inline double Coordinate(double points) {
    const double v = points * MMPerPoint + CoordJitter();
    if (CollectorOptions.Jitter) rtl::Randomize();
    return v;
}

void ReadPathPoints(const OleVariant& path, TSbpData& sbp) {
    // Without ReadNodes the subpath keeps no nodes, so the later completion and flattening find
    // nothing to work on.
    if (!CollectorOptions.ReadNodes) return;
    sbp.Closed = path.Get("Closed").AsBoolean();
    sbp.Evenodd = path.Get("Evenodd").AsBoolean();
    sbp.IsCurve = true;
    sbp.OriginalPath = path;
    const OleVariant points = path.Get("PathPoints");
    const int32_t count = points.Get("Count").AsInteger();
    // Stops a negative count before the cast to an unsigned size would make it enormous.
    if (count < 0) throw ole::EOleSysError(ole::DISP_E_OVERFLOW, u"");
    // A closed path gets one extra node for its closing segment: 4 points become 5 nodes and 4
    // segments.
    sbp.BezierCount = count + (sbp.Closed ? 1 : 0);
    sbp.Bezier.assign(static_cast<std::size_t>(sbp.BezierCount), TBezierNodeData());
    for (int32_t j = 0; j < count; ++j) {
        // Automation collections count from 1, the array from 0.
        const OleVariant q = points.Item(j + 1);
        TBezierNodeData& b = sbp.Bezier[static_cast<std::size_t>(j)];
        const OleVariant anchor = q.Get("Anchor");
        b.x = Coordinate(anchor[0].AsDouble());
        b.y = Coordinate(anchor[1].AsDouble());
        const OleVariant left = q.Get("LeftDirection");
        b.plx = Coordinate(left[0].AsDouble());
        b.ply = Coordinate(left[1].AsDouble());
        const OleVariant right = q.Get("RightDirection");
        b.prx = Coordinate(right[0].AsDouble());
        b.pry = Coordinate(right[1].AsDouble());
        b.Type_ = q.Get("PointType").AsInteger();
        b.Selected = q.Get("Selected").AsInteger();
    }
    // Copied rather than read again, so that the end matches the start exactly even with jitter;
    // PointInSubpath depends on that equality.
    if (sbp.Closed) sbp.Bezier.back() = sbp.Bezier.front();
}

// One path, as a path of its own or as one path of a compound path.
void ReadOnePath(const OleVariant& path) {
    TSbpData& sbp = NewSubpath();
    if (CollectorOptions.ReadLength) sbp.Length = path.Get("Length").AsDouble() * MMPerPoint;
    ReadPathPoints(path, sbp);
}

} // namespace

double CoordJitter() {
    if (!CollectorOptions.Jitter) return 0;
    // Gives 0 to 0.00999 mm in steps of 0.00001; a draw of 250 adds 0.0025 mm.
    const double offset = rtl::Random(1000) / 100000.0;
    rtl::Randomize();
    return offset;
}

// The fill wins over the stroke. A fill that is neither RGB nor CMYK falls through to the stroke;
// 0 means no usable colour, but is also the value of black.
int32_t ItemColor(const OleVariant& item) {
    int32_t result = 0;
    if (item.Get("Filled").AsBoolean() && ColourValue(item.Get("FillColor"), result)) return result;
    if (item.Get("Stroked").AsBoolean() && ColourValue(item.Get("StrokeColor"), result)) return result;
    return 0;
}

// The box is read in full before anything is stored, so a failed read leaves both bounds
// unchanged. FlattenShapes later replaces them with bounds of the flattened nodes.
void ItemBounds(const OleVariant& item) {
    const TBoundRect box = ItemBox(item);
    CurrentItem().BoundBox = box;
    UnionBoundRect(ShapeData.BoundBox, box);
}

void ReadPath(const OleVariant& item) {
    // The colour belongs to the whole item, so among the paths of a group the last one read sets
    // it.
    SetItemColor(item);
    ReadOnePath(item);
}

// The inner paths become subpaths of one item, which lets PointInShape treat a contour inside
// another as a hole. The first path supplies the colour.
void ReadCompoundPath(const OleVariant& item) {
    const OleVariant paths = item.Get("PathItems");
    const int32_t count = paths.Get("Count").AsInteger();
    for (int32_t i = 1; i <= count; ++i) {
        const OleVariant path = paths.Item(i);
        if (i == 1) SetItemColor(path);
        ReadOnePath(path);
    }
}

// Recurses through nested groups without starting new items: all members end up as subpaths of the
// one selected item.
void ReadGroup(const OleVariant& item) {
    const OleVariant members = item.Get("PageItems");
    const int32_t count = members.Get("Count").AsInteger();
    for (int32_t i = 1; i <= count; ++i) ReadItemByKind(members.Item(i));
}

// Represents an item that is not read as a path by its bounding rectangle. The subpath must be
// added first, because AddBoundsRectangle fills the last one.
void ReadBoxItem(const OleVariant& item) {
    ++ShapeData.NotCurves;
    TSbpData& sbp = NewSubpath();
    if (CollectorOptions.ReadLength) sbp.Length = 0;
    if (CollectorOptions.ReadNodes) AddBoundsRectangle(item);
}

void AddBoundsRectangle(const OleVariant& item) {
    const TBoundRect box = ItemBox(item);
    TSbpData& sbp = CurrentItem().Sbp.back();
    sbp.Closed = true;
    // Keeps the rectangle out of PointInShape, which looks only at curves.
    sbp.IsCurve = false;
    sbp.Evenodd = false;
    sbp.IsOutside = true;
    // The first corner is repeated at the end, so the four sides form a closed outline.
    const double corners[5][2] = {{box.Left, box.Bottom},
                                  {box.Right, box.Bottom},
                                  {box.Right, box.Top},
                                  {box.Left, box.Top},
                                  {box.Left, box.Bottom}};
    sbp.BezierCount = 5;
    sbp.Bezier.assign(5, TBezierNodeData());
    for (int i = 0; i < 5; ++i) {
        TBezierNodeData& b = sbp.Bezier[static_cast<std::size_t>(i)];
        // Handles lying on their corner mark the sides as straight, so flattening does not
        // subdivide them.
        b.x = b.plx = b.prx = corners[i][0];
        b.y = b.ply = b.pry = corners[i][1];
    }
}

void ReadItemByKind(const OleVariant& item) {
    const int32_t kind = item.Get("PageItemType").AsInteger();
    switch (kind) {
    case 1:
        ReadCompoundPath(item);
        break;
    case 3:
        ReadGroup(item);
        break;
    case 5:
        ReadPath(item);
        break;
    case 2:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        ReadBoxItem(item);
        break;
    // Other kinds add no subpath, though the item's entry in ShapeData remains.
    default:
        break;
    }
}

// The entry is appended before anything is read because the readers write to the last item. Name,
// colour and bounds may fail without ending the read; an error from ReadItemByKind reaches the
// caller with the entry already in place.
void BeginCollectedItem(const OleVariant& item) {
    TOneShapeData& shape = ShapeData.Shape.emplace_back();
    ShapeData.count = static_cast<int32_t>(ShapeData.Shape.size());
    shape.Enabled = true;
    shape.OriginalShape = item;
    try {
        shape.Name = item.Get("Name").AsText();
    } catch (...) {
        shape.Name.clear();
    }
    // A first value from the item itself; ReadPath and ReadCompoundPath overwrite it with the
    // colour of a path.
    SetItemColor(item);
    try {
        ItemBounds(item);
    } catch (...) {
    }
    ReadItemByKind(item);
}

// Call after the items are read. The first pass ensures two nodes wherever there is one, so that
// the second can build at least one segment from each subpath that has nodes.
void CompleteCollectedPaths() {
    for (TOneShapeData& shape : ShapeData.Shape)
        for (TSbpData& sbp : shape.Sbp)
            if (sbp.BezierCount == 1) {
                // A lone node gets a partner 0.01 mm away on both axes. It is copied by value
                // because push_back may move the array.
                TBezierNodeData second = sbp.Bezier[0];
                second.x += 0.01;
                second.y += 0.01;
                sbp.Bezier.resize(1);
                sbp.Bezier.push_back(second);
                sbp.BezierCount = 2;
            }
    for (TOneShapeData& shape : ShapeData.Shape)
        for (TSbpData& sbp : shape.Sbp) {
            const int32_t n = sbp.BezierCount;
            if (n <= 0) continue;
            // One start node, then three points for each segment: 4 nodes give 10 points.
            sbp.BezierORDEREDCount = 3 * n - 2;
            sbp.BezierORDERED.assign(static_cast<std::size_t>(sbp.BezierORDEREDCount), TBezierNodeData());
            std::size_t o = 0;
            auto put = [&](double x, double y) {
                sbp.BezierORDERED[o].x = x;
                sbp.BezierORDERED[o].y = y;
                ++o;
            };
            for (int32_t l = 0; l < n; ++l) {
                const TBezierNodeData& b = sbp.Bezier[static_cast<std::size_t>(l)];
                // The first node's left handle and the last node's right handle belong to no
                // segment and are left out.
                if (l > 0) put(b.plx, b.ply);
                put(b.x, b.y);
                if (l < n - 1) put(b.prx, b.pry);
            }
            // Integer division gives n - 1, for example 10 / 3 = 3.
            sbp.SegmentCount = sbp.BezierORDEREDCount / 3;
            sbp.Segment.assign(static_cast<std::size_t>(sbp.SegmentCount), TSegmentData());
            for (int32_t l = 0; l < sbp.SegmentCount; ++l) {
                // Neighbouring segments share a node, so the windows of four start three apart:
                // 0-3, 3-6, 6-9.
                const TBezierNodeData* p = &sbp.BezierORDERED[static_cast<std::size_t>(3 * l)];
                TSegmentData& s = sbp.Segment[static_cast<std::size_t>(l)];
                s.StartNodePositionX = p[0].x, s.StartNodePositionY = p[0].y;
                s.StartingControlPointX = p[1].x, s.StartingControlPointY = p[1].y;
                s.EndingControlPointX = p[2].x, s.EndingControlPointY = p[2].y;
                s.EndNodePositionX = p[3].x, s.EndNodePositionY = p[3].y;
                s.Type_ = 0;
                // both handles retracted: a straight segment, its control points at the chord's midpoint
                if (s.StartingControlPointX == s.StartNodePositionX &&
                    s.StartingControlPointY == s.StartNodePositionY &&
                    s.EndingControlPointX == s.EndNodePositionX &&
                    s.EndingControlPointY == s.EndNodePositionY) {
                    // Only Segment changes; Bezier keeps its retracted handles, by which
                    // FlattenSubpath recognises straight pieces.
                    const double mx = (s.StartNodePositionX + s.EndNodePositionX) / 2;
                    const double my = (s.StartNodePositionY + s.EndNodePositionY) / 2;
                    s.StartingControlPointX = s.EndingControlPointX = mx;
                    s.StartingControlPointY = s.EndingControlPointY = my;
                }
            }
        }
}
