// Stone objects in the document and the edit tools that work on them.
//
// Every stone the module places is one path object named with a nine-character tag: "GL-", the
// catalog stone ID in four upper-case hexadecimal digits, and two hexadecimal digits of flags (bit 0
// the catalog size, bit 1 the catalog colour). The tag is the only link between a document object
// and the catalog, so the tools recognise stones by their Name alone; what each tool demands of a
// tag differs, and those demands are kept here side by side.
//
// This header and the sources named GL2FEditFormTag, GL2FEditFormGeometry and GL2FEditFormStones are
// plain C++ (tags, overlap search, the connect row, alignment plans, stone objects through
// automation); the window and the tool entries are in GL2FEditForm.cpp.
#pragma once

#include "bridge/CollectorForm.h"
#include "catalog/GL2LibClass.h"
#include "ole/OleVariant.h"
#include "rtl/System.h"

#include <cstdint>
#include <functional>
#include <vector>

// --- the stone tag ------------------------------------------------------------------------------

constexpr int32_t StoneFlagCatalogSize = 1;
constexpr int32_t StoneFlagCatalogColor = 2;
constexpr int32_t StoneNameTagLength = 9;

// "GL-" + hex(stoneId, 4 digits) + hex(flags, 2 digits). An ID above 0xFFFF gives more digits and
// a longer name, which no reader accepts.
rtl::UnicodeString StoneNameTag(int32_t stoneId, int32_t flags);
int32_t StoneTagFlags(bool catalogColor, bool catalogSize);

// The two numbers of a tag: characters 4-7 and 8-9 read as hexadecimal (either case), each -1 when
// those characters are missing or not all hexadecimal digits.
struct TStoneTag {
    int32_t ID = -1;
    int32_t Flags = -1;
};
TStoneTag ReadStoneTag(const rtl::UnicodeString& name);

// What each reader demands; `tag` receives the numbers whenever the length and prefix fit.
// Selection by tag and statistics: 9 characters, "GL-", ID >= 0 and flags >= 0.
bool IsStoneTag(const rtl::UnicodeString& name, TStoneTag& tag);
// Overlap removal: 9 characters, "GL" (the third character is not tested), ID >= 0, flags >= 0,
// and the stone is in the catalog.
bool IsOverlapStoneTag(const rtl::UnicodeString& name, TStoneTag& tag);
// Connect and align: 9 characters, "GL-", the stone is in the catalog and its flags are odd (an
// unreadable flags field reads -1, which counts as odd).
bool IsCatalogSizeStoneTag(const rtl::UnicodeString& name, TStoneTag& tag);
// Select under a shape: the name begins with "GL-"; nothing else is read.
bool HasStoneTagPrefix(const rtl::UnicodeString& name);
// The catalog holds the stone (false while there is no catalog).
bool StoneInCatalog(int32_t stoneId);

// --- overlap removal ----------------------------------------------------------------------------

// One recognised stone of the overlap removal.
struct TNode {
    double x = 0, y = 0; // centre of the item's box, mm
    double offset = 0;   // radius: half the box's width
    bool key = true;     // the stone stays
    int32_t ID = 0;      // index of the item in ShapeData.Shape
};

// Progress reports of the long loops: a value from 0 to 100, reported each time it changes.
using TProgressProc = std::function<void(int32_t percent)>;

// Clears key of every stone that overlaps an earlier stone that stays: stones i < j overlap when
// the distance of their centres is below distance + offset[j] + offset[i]. Of two overlapping
// stones the earlier stays, and a dropped stone drops no others. A grid of cells as wide as the
// largest reach keeps this near linear; progress runs from 50 to 100.
void FindOverlappingStones(std::vector<TNode>& nodes, double distance, const TProgressProc& progress = {});
// The same by comparing every pair, as the reference for tests and benchmarks.
void FindOverlappingStonesPairwise(std::vector<TNode>& nodes, double distance);

// --- connect stones -----------------------------------------------------------------------------

// The straight guide of connect stones between two stone centres: from c1 moved towards c2 by
// r1 + gap + rMax to c2 moved towards c1 by r2 + gap + rMax, as one open subpath of four collinear
// nodes (at 0, 0.3, 0.6 and 1 of the way), since a row is laid only on more than three nodes.
TOneShapeData ConnectStonesPath(double c1x, double c1y, double c2x, double c2y, double r1, double r2,
                                double gap, double rMax);

// --- align stones -------------------------------------------------------------------------------

// One stone object found near the guide of the alignment.
struct TOneStoneP {
    double x = 0, y = 0;   // centre of its box, mm
    double offset = 0;     // sort key along the subpath
    double ParOffset = 0;  // capture distance, max(width, height) / 3
    int32_t ID = 0;        // catalog stone ID from the tag
    double D = 0;          // catalog diameter
    ole::OleVariant S;     // the document object
    int32_t SbpIndex = 0;  // the subpath it is spread along
    bool Enable = true;    // not yet taken by a spreading pass
    double x_curve = 0, y_curve = 0; // nearest point of its subpath
    int32_t i_curve = 0;   // that subpath
    double o_curve = 0;    // polyline length from the subpath's start to that point
};

// Alignment modes.
constexpr int32_t AlignToPath = 0;
constexpr int32_t AlignAlongCurve = 1;
constexpr int32_t AlignBetweenNodes = 2;

// A point in mm.
struct TXYPoint {
    double X = 0, Y = 0;
};

// A captured stone's object is moved so that its centre lands on (X, Y), mm.
struct TStoneMove {
    int32_t Stone = 0; // index into the captured stones
    double X = 0, Y = 0;
};

// The point at fraction t of a subpath's Length, walked along its polyline; the last node when no
// edge holds t (also for a Length of 0).
TXYPoint PointAtFraction(const TSbpData& subpath, double t);
// The same on subpath subpathIndex of ShapeData.Shape[0].
TXYPoint PointAtFraction(int32_t subpathIndex, double t);

// The first subpath of the guide (ShapeData.Shape[shapeIndex]) whose polyline comes nearer to
// (cx, cy) than capture; -1 when none. A stone belongs to the first subpath that captures it.
int32_t CaptureSubpath(int32_t shapeIndex, double cx, double cy, double capture, TNearestPoint& nearest);

// The polyline lengths from the start of the subpath to its first and second selected anchor
// (a node whose Bezier point reports the selection code 2); false without two of them.
bool SelectedAnchorSpan(const TSbpData& subpath, double& start, double& end);

// Centres along a subpath for stones of the given diameters, in order, spread over [start, start +
// span] with equal gaps between their edges: on a closed subpath the gap also runs from the last
// back to the first; on an open span the first and the last centre sit on its ends.
std::vector<TXYPoint> SpreadCentres(const TSbpData& subpath, const std::vector<double>& diameters, double start,
                                    double span, bool closed);

// The moves of one alignment of the captured stones onto the guide, in the order they are made.
// Marks the stones that the spreading modes take (Enable, offset, SbpIndex); other modes move none.
std::vector<TStoneMove> PlanAlignMoves(int32_t mode, const TOneShapeData& guide, std::vector<TOneStoneP>& stones);

// --- stone objects in the document -----------------------------------------------------------------

// Creates one stone on the current layer of the active document: centre (x, y) and radius r in mm,
// colour R + G*256 + B*65536, the outline of the stone's series, the tag from stoneId and the two
// flags, rotated by angle degrees unless 0. The created object, or the integer 0 when none was
// made; automation failures are swallowed and may leave a partly styled object.
ole::OleVariant CreateStoneObject(double x, double y, double r, int32_t color, int32_t stoneId,
                                  bool catalogColor, bool catalogSize, double angle);
// The outline of a round stone: the circle of radius R around (X, Y), points, in a path-items
// collection; the created path.
ole::OleVariant AddCirclePath(const ole::OleVariant& pathItems, double X, double Y, double R);
// Sets 'RED ', 'GREN' and 'BLUE' of a colour object from R + G*256 + B*65536.
void PutRGB(const ole::OleVariant& colour, int32_t value);
// Places the catalog stone at the centre of the active view with its catalog size and colour.
// Without a document, or for a stone the catalog does not hold, nothing happens and nothing is said.
void PlaceOneStone(int32_t stoneId);

// --- catalog stones for converted and replaced objects ----------------------------------------------

// What a stone object is made as: the catalog stone of its tag, its diameter (mm), its colour and
// whether size and colour are the catalog's.
struct TStoneLook {
    int32_t ID = 0;
    double D = 0;
    int32_t Color = 0;
    bool CatalogColor = false, CatalogSize = false;
};

// The stones objects may be converted to: the chosen stones of StoneFilter, else the whole catalog.
std::vector<int32_t> ConversionCandidates();
// The candidate in the catalog whose diameter is nearest d; of equally near ones the first of colour
// `color`, else the first. -1 when none is in the catalog.
int32_t NearestStoneByDiameter(const std::vector<int32_t>& candidates, double d, int32_t color);
// The catalog stone of that series, size and colour; -1 when there is none.
int32_t CatalogStoneOf(int32_t seriesId, int32_t sizeId, int32_t colorId);
bool CatalogSizeByID(int32_t sizeId, TOneSize& size);
// A catalog stone with its catalog size and colour.
TStoneLook CatalogStoneLook(int32_t stoneId);
// What a stone object tagged `tag`, of diameter d and colour `color`, becomes in a replace mode;
// chosenId is the stone, colour or size that mode stores (ReplaceStoneId, ReplaceColorId,
// ReplaceSizeId):
// EditReplaceStones: that stone as the catalog has it.
// EditReplaceColor: that colour, the size kept; the catalog stone of the same series and size in
//   that colour when there is one, else the old ID without the catalog-colour flag.
// EditReplaceSize: that size's diameter, the colour kept; the catalog stone of the same series and
//   colour in that size when there is one, else the old ID without the catalog-size flag.
// False when the chosen stone, colour or size is not in the catalog.
bool ReplacedStoneLook(int32_t mode, int32_t chosenId, const TStoneTag& tag, double d, int32_t color,
                       TStoneLook& look);
// Creates the stone `look` centred at (x, y) mm, then deletes `old` and selects the new stone. When
// no stone could be made, `old` stays. The new object or the integer 0.
ole::OleVariant ReplaceWithStone(const ole::OleVariant& old, double x, double y, const TStoneLook& look);

// --- the edit tools window's entries --------------------------------------------------------------

// Modes of the edit tools window (EditMode).
constexpr int32_t EditRemoveIntersections = 0;
constexpr int32_t EditConvertToStones = 2;
constexpr int32_t EditConvertToPrimitives = 3;
constexpr int32_t EditReplaceStones = 4;
constexpr int32_t EditReplaceColor = 5;
constexpr int32_t EditReplaceSize = 6;
constexpr int32_t EditSelectUnder = 9;
constexpr int32_t EditAlign = 10;
constexpr int32_t EditPlacePreview = 11;
constexpr int32_t EditConnect = 12;
constexpr int32_t EditShapesToStones = 13;
constexpr int32_t EditStencil = 14;

// The cutting stencil: each hole is the stone's diameter plus this (mm), stroked this thin (points).
constexpr double StencilClearance = 0.4;
constexpr double StencilStrokeWidth = 0.25;
inline constexpr char16_t StencilLayerName[] = u"Stencil";

// Parameters of the running command, set by the entries just before the window is shown.
extern int32_t EditMode;
extern int32_t EditAction;  // overlap removal 0 select, 1 delete, 2 delete and shift; the align
                            // mode; select under 0 outline, 1 fill
extern double EditDistance; // mm: the overlap removal's clearance, the gap of connect stones
extern int32_t ReplaceStoneId, ReplaceColorId, ReplaceSizeId;

// Each entry tests what its command needs of the document, says what is missing, and otherwise runs
// the command in the modal progress window.
void RemoveIntersections(int32_t action, double distance);
void ReplaceStones(int32_t stoneId);
void ReplaceStoneColor(int32_t stoneId);
void ReplaceStoneSize(int32_t stoneId);
void ConvertToStones();
void ConvertToPrimitives();
void ConnectStones(double gap);
void AlignStones(int32_t mode);
void SelectStonesUnder(int32_t mode);
// Each selected closed shape that is not a stone becomes one stone of the chosen stones, the one
// nearest the shape's size, centred on the shape's box. Needs a chosen stone, a document, a selection.
void ReplaceShapesWithStones();
// A new layer "Stencil" with one unfilled, thinly stroked black circle per selected stone, of the
// stone's diameter plus StencilClearance. Needs a document and a selection holding stones.
void MakeStencil();
// Runs the window in `mode` with the parameters as they stand.
void RunEditWindow(int32_t mode);

void GL2FEditFormInitialization();
void GL2FEditFormFinalization();
