// The shape model: the records that hold what the designer selected in the document (items,
// subpaths, Bezier points, cubic segments, flattened polylines), the one shared ShapeData, the
// flattening that completes it, and the geometry queries the stone tools ask of it.
//
// Units and axes: millimetres on the document's axes, x to the right and y upward, so a box's Top
// is greater than its Bottom. The flattening works in integers of 1/10000 mm.
//
// Records are plain values, zero-initialised as the system's records are; their arrays, strings and
// automation references belong to the record that holds them.
#pragma once

#include "ole/OleVariant.h"
#include "rtl/System.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

// --- records ------------------------------------------------------------------------------------

// An axis-aligned box. A fresh record is all zero; bounds computations start from EmptyBoundRect().
struct TBoundRect {
    double Left = 0;   // smallest x
    double Right = 0;  // largest x
    double Bottom = 0; // smallest y
    double Top = 0;    // largest y

    friend bool operator==(const TBoundRect&, const TBoundRect&) = default;
};

// One point of a document path, as read. A handle on its anchor is a retracted handle.
struct TBezierNodeData {
    double x = 0, y = 0;     // anchor
    double plx = 0, ply = 0; // left direction point (towards the previous anchor)
    double prx = 0, pry = 0; // right direction point (towards the next anchor)
    int32_t Type_ = 0;       // point type as the application reports it
    int32_t Selected = 0;    // selection state as the application reports it

    friend bool operator==(const TBezierNodeData&, const TBezierNodeData&) = default;
};
using TBezierNodeDataArr = std::vector<TBezierNodeData>;

// The same point in integer units of 1/10000 mm (truncated toward zero).
struct TBezierINTNodeData {
    int32_t x = 0, y = 0;
    int32_t plx = 0, ply = 0;
    int32_t prx = 0, pry = 0;
    int32_t Type_ = 0;

    friend bool operator==(const TBezierINTNodeData&, const TBezierINTNodeData&) = default;
};
using TBezierINTNodeDataArr = std::vector<TBezierINTNodeData>;

// One cubic Bezier segment of a subpath.
struct TSegmentData {
    double StartNodePositionX = 0, StartNodePositionY = 0;
    double EndNodePositionX = 0, EndNodePositionY = 0;
    double StartingControlPointX = 0, StartingControlPointY = 0; // the start anchor's right handle
    double EndingControlPointX = 0, EndingControlPointY = 0;     // the end anchor's left handle
    int16_t Type_ = 0;

    friend bool operator==(const TSegmentData&, const TSegmentData&) = default;
};
using TSegmentDataArr = std::vector<TSegmentData>;

// One point of a flattened polyline.
struct TNodeData {
    double X = 0, Y = 0;
    bool Key = false;        // an anchor of the path as read (false for inserted points)
    int32_t ParentIndex = 0; // the anchor's index in the subpath's Bezier array; -1 when inserted

    friend bool operator==(const TNodeData&, const TNodeData&) = default;
};
using TNodeDataArr = std::vector<TNodeData>;

// One subpath: a path of its own, one path of a compound path, or the bounding rectangle standing
// for an item that is not a path.
struct TSbpData {
    uint16_t Attr = 0;
    double Length = 0; // as the application reports it, when the collector reads lengths
    bool Closed = false;
    bool Evenodd = false;
    bool IsCurve = false;         // read from a path's own points (false for a bounding rectangle)
    ole::OleVariant OriginalPath; // the document's path item; unassigned for rectangles
    bool IsOutside = false;       // an outer contour of its item
    double Area = 0;
    int16_t Direction = 0;
    // The path's points in path order; a closed path repeats its first point at the end.
    int32_t BezierCount = 0;
    TBezierNodeDataArr Bezier;
    int32_t BezierINTCount = 0;
    TBezierINTNodeDataArr BezierINT;
    // The control polygon in curve order: anchor 0, right 0, left 1, anchor 1, ... (x and y only).
    int32_t BezierORDEREDCount = 0;
    TBezierNodeDataArr BezierORDERED;
    int32_t SegmentCount = 0;
    TSegmentDataArr Segment;
    int32_t NodeCount = 0; // the flattened polyline
    TNodeDataArr Node;
    TBoundRect BoundBox; // bounds of Node
};
using TSbpDataArr = std::vector<TSbpData>;

// One selected item.
struct TOneShapeData {
    int32_t SbpCount = 0;
    TSbpDataArr Sbp;
    ole::OleVariant OriginalShape; // the document's selected item
    TBoundRect BoundBox;
    double Length = 0;
    int32_t Color = 0; // fill colour, else stroke colour, R + G*256 + B*65536
    rtl::UnicodeString Name;
    bool Enabled = false; // true when collected; tools clear it to leave an item out
};

// The whole collected selection.
struct TShapeData {
    int32_t count = 0;
    std::vector<TOneShapeData> Shape;        // in selection order
    rtl::UnicodeString FileName;             // the active document's file, as the application reports it
    int32_t NotCurves = 0;                   // items taken as their bounding rectangle
    double PageSizeX = 0, PageSizeY = 0;     // the active artboard's width and height
    double PageOriginX = 0, PageOriginY = 0; // its left and bottom edges
    TBoundRect BoundBox;
};

// The module's one collected selection: empty at load, emptied and refilled by every collection,
// completed in place by FlattenShapes, released at unload.
extern TShapeData& ShapeData;

// --- boxes --------------------------------------------------------------------------------------

// The box every bounds computation starts from: each side at the far end of the double range, so
// the first union takes the other operand as it is.
constexpr double MaxBoundValue = 1.7976931348623157e308;
inline TBoundRect EmptyBoundRect() {
    return {MaxBoundValue, -MaxBoundValue, MaxBoundValue, -MaxBoundValue};
}

// Each side moves only outward (a NaN moves nothing).
inline void UnionBoundRect(TBoundRect& box, double x, double y) {
    box.Left = x < box.Left ? x : box.Left;
    box.Right = x > box.Right ? x : box.Right;
    box.Bottom = y < box.Bottom ? y : box.Bottom;
    box.Top = y > box.Top ? y : box.Top;
}

inline void UnionBoundRect(TBoundRect& box, const TBoundRect& other) {
    box.Left = other.Left < box.Left ? other.Left : box.Left;
    box.Right = other.Right > box.Right ? other.Right : box.Right;
    box.Bottom = other.Bottom < box.Bottom ? other.Bottom : box.Bottom;
    box.Top = other.Top > box.Top ? other.Top : box.Top;
}

// --- flattening ---------------------------------------------------------------------------------

// A point of the flattening buffer (not the platform's point type): 1/10000 mm.
struct TPoint {
    int32_t X = 0, Y = 0;
    bool b = false; // an anchor
    int32_t ParentIndex = 0;
};

// The flattening buffer: entries in use, and the array, which is reused and never shrunk.
extern std::vector<TPoint>& FlattenPoints;
extern int32_t FlattenPointCount;
// The depth limit and tolerance of the running FlattenShapes, read by FlattenBezier.
extern int32_t FlattenMaxDepth;
extern double FlattenTolerance;

// Flattens every subpath of ShapeData in place: BezierINT, Node and the boxes of subpaths, items
// and the selection, the item lengths, and which closed subpaths are outer contours (IsOutside).
// The tolerance bounds a squared distance (mm² off the chord; integer units on a straight curve).
void FlattenShapes(int32_t maxDepth, double tolerance);
// Appends the inner points of one cubic (start, control, control, end; integer units) to the buffer.
void FlattenBezier(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                   int32_t y4, int32_t depth);
void AddPoint(int32_t x, int32_t y, bool anchor, int32_t parentIndex);

// What the flatness test decides for one piece at depth 1 or more.
enum class TFlatness { Split, Flat, Stop };
// d2, d3: the control points' distances from the chord (mm, unnormalised); chordSquared: the chord's
// squared length (mm²); midDeviation: the squared distance of the curve's midpoint from the chord's
// midpoint (integer units), which decides when all four points lie on one line.
TFlatness FlatnessTest(double d2, double d3, double chordSquared, double midDeviation, double tolerance,
                       int32_t depth);

// Even-odd crossings of (px, py) against the first n nodes of a polyline. A vertex at the point's
// height is nudged up by 0.0001, so it counts for the edge below it and not for the one above.
int32_t CrossingCount(const TNodeDataArr& nodes, int32_t n, double px, double py);

// --- queries ------------------------------------------------------------------------------------

struct TNearestPoint {
    double X = 0, Y = 0;
    double Distance = 0; // 2147483647.0 when nothing was found
    double Offset = 0;   // length along the polyline from its first node
};

struct TSegmentCrossing {
    double X = 0, Y = 0;   // where the lines meet (the first segment's start when parallel)
    double Ua = 0, Ub = 0; // parameters along the first and the second segment; -1 when parallel
    bool OnBoth = false;   // 0 <= Ua <= 1 and 0 <= Ub <= 1
    bool Parallel = false;
    bool NearBoth = false; // both parameters within the tolerance / 100 of [0, 1]
};

// Items and subpaths by 0-based index into ShapeData; the caller passes valid indices.
bool PointInSubpath(int32_t shapeIndex, int32_t subpathIndex, double x, double y);
// Only subpaths read from paths count; holes flip the result back.
bool PointInShape(int32_t shapeIndex, double x, double y);
TNearestPoint NearestPointOnSubpath(int32_t shapeIndex, int32_t subpathIndex, double x, double y);

double Distance(double x1, double y1, double x2, double y2, bool squared = false);
// Direction from point 1 to point 2 in radians, (-pi, pi]; a zero vector gives -pi/2.
double Angle(double x1, double y1, double x2, double y2);
// Signed angle at v from the ray v->p to the ray v->q, in (-pi, pi]; -pi/2 when q equals v.
double AngleBetween(double px, double py, double vx, double vy, double qx, double qy);
// Signed: positive on the right of the direction 1->2 (y up). Squared is n²/s, unsigned.
double DistanceToLine(double px, double py, double x1, double y1, double x2, double y2, bool squared = false);
TSegmentCrossing SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3,
                                     double x4, double y4);
// The same with a tolerance of its own (SegmentIntersection's is 0.0001; the offset contours use a
// finer one); NearBoth allows a hundredth of it.
template <const double& Tolerance>
TSegmentCrossing SegmentIntersectionWithin(double x1, double y1, double x2, double y2, double x3, double y3,
                                           double x4, double y4) {
    constexpr double NearMargin = Tolerance / 100;
    // Inverse slopes; a segment this close to level counts as level.
    constexpr double SlopeEpsilon = 1e-10, FlatSlope = 2147483647;
    TSegmentCrossing c;
    const double s1 = std::fabs(y2 - y1) > SlopeEpsilon ? (x2 - x1) / (y2 - y1) : FlatSlope;
    const double s2 = std::fabs(y4 - y3) > SlopeEpsilon ? (x4 - x3) / (y4 - y3) : FlatSlope;
    const double den = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    if (std::fabs(den) > Tolerance && std::fabs(s2 - s1) > Tolerance) {
        c.Ua = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / den;
        c.Ub = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / den;
        c.Parallel = false;
        c.OnBoth = c.Ua >= 0 && c.Ua <= 1 && c.Ub >= 0 && c.Ub <= 1;
        c.NearBoth =
            c.Ua > -NearMargin && c.Ua < 1 + NearMargin && c.Ub > -NearMargin && c.Ub < 1 + NearMargin;
        c.X = x1 + c.Ua * (x2 - x1);
        c.Y = y1 + c.Ua * (y2 - y1);
    } else {
        c.Parallel = true;
        c.OnBoth = false;
        c.NearBoth = false;
        c.Ua = -1;
        c.Ub = -1;
        c.X = x1;
        c.Y = y1;
    }
    return c;
}

// Copies of the polylines alone (NodeCount and Node of every subpath; the items' Color too for
// CopyShapeDataNodes); every other field of the copy is empty.
TOneShapeData CopyShapeNodes(const TOneShapeData& source);
TShapeData CopyShapeDataNodes(const TShapeData& source);

// --- collector ----------------------------------------------------------------------------------
// The collector reads the active document's selection into ShapeData, through automation (mode 1)
// or by way of an Illustrator 8 file (mode 2), inside its modal progress window (TCollectorFm,
// CollectorFormWindow.h). Callers set the switches, run it, and mostly flatten right after:
//     SetCollectorOptions(false, false, true, false, true);
//     RunCollector(1);
//     FlattenShapes(...);

struct TCollectorOptions {
    bool Quiet = false;      // no message when nothing is selected
    bool ReadLength = false; // each path's length into its subpath's Length
    bool ReadNodes = false;  // points, BezierORDERED and segments; without it subpaths are empty
    bool Reserved = false;   // stored, never read
    bool Jitter = false;     // a small random offset on every coordinate read (CoordJitter)
};
// The switches, kept from one SetCollectorOptions to the next, and the mode of the next run.
extern TCollectorOptions CollectorOptions;
extern int32_t CollectorMode;
void SetCollectorOptions(bool Quiet, bool ReadLength, bool ReadNodes, bool Reserved, bool Jitter);

// Stores the mode (1 CollectSelection, 2 CollectViaFile) and runs it in the modal progress window,
// which is made for the run and freed after it (windows only).
void RunCollector(int32_t mode);
// The jobs of the two modes (windows only: they move the window's bar and may show a message).
void CollectSelection();
void CollectViaFile();
// Parses one Illustrator 8 file into ShapeData, adding items; "Ошибка открытия файла" in the
// platform's message box when there is no such file (windows only).
void ReadAIFile(const rtl::UnicodeString& path);
// The parser behind ReadAIFile: the file's painted paths as items of ShapeData (items, subpaths,
// Bezier points and Closed only). `progress` gets Trunc(bytes read * 70 / size) after every line.
// Raises rtl::EInOutError when the file cannot be read; never reads beyond the file's bytes.
void ParseAIFile(const rtl::UnicodeString& path, const std::function<void(int32_t)>& progress);
// The parser's point buffer (1/10000 mm, entries used from 1): 32768 entries while a file is read,
// doubled for a longer control polygon, released when the read ends.
extern std::vector<TPoint>& AIFilePoints;

// 0 without Jitter; else 0 to 0.00999 mm, after which the generator is reseeded from the clock.
double CoordJitter();
// The fill colour, else the stroke colour, as R + G*256 + B*65536 (RGB, else CMYK); 0 when neither
// can be read. Raises when the item has no paint at all (a group).
int32_t ItemColor(const ole::OleVariant& item);

// The readers. Each works on the current (last) item of ShapeData; failures raise.
// The item's box from its position, width and height, also added to ShapeData.BoundBox.
void ItemBounds(const ole::OleVariant& item);
void ReadPath(const ole::OleVariant& item);         // kind 5
void ReadCompoundPath(const ole::OleVariant& item); // kind 1: one subpath per path
void ReadGroup(const ole::OleVariant& item);        // kind 3: the members, depth first
// Every other kind (2, 4, 6 to 12) alike: counted in NotCurves and, with ReadNodes, taken as its
// bounding rectangle.
void ReadBoxItem(const ole::OleVariant& item);
// The item's bounding rectangle as the current item's last subpath: five corners, closed, an outer
// contour, not a curve.
void AddBoundsRectangle(const ole::OleVariant& item);
// By the item's PageItemType: 1, 3, 5 and the box kinds; other codes add nothing.
void ReadItemByKind(const ole::OleVariant& item);
// Appends one selected item (enabled, its name, colour and box when they can be read) and reads it.
void BeginCollectedItem(const ole::OleVariant& item);
// After a walk with ReadNodes: a one-point subpath gets a second point 0.01 mm off, then every
// subpath gets its control polygon in curve order and its segments, a straight segment's control
// points at the chord's midpoint.
void CompleteCollectedPaths();

// --- load and unload ----------------------------------------------------------------------------

void CollectorFormInitialization();
// Releases ShapeData (arrays, texts, automation references) and both point buffers.
void CollectorFormFinalization();
