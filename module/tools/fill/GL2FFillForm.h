// The fill tool: fills the closed shapes of the selection with stones, by one of five methods (a
// grid, a shifted grid, rings inside each shape, rings of a master shape clipped to the selection,
// and random positions), and the capture of that master shape.
//
// The methods are plain geometry on ShapeData, StoneFilter and the catalog: they write StonesList
// and hand it to the preview; nothing is created in the document. FillShapes and
// SetFillMasterShape read the selection out of the document and run a method in the modal progress
// window TGL2FFillFm (GL2FFillFormWindow.h).
#pragma once

#include "bridge/CollectorForm.h"
#include "tools/design-state/GL2Vars.h"

#include <cstdint>
#include <functional>
#include <vector>

// The values of the fill pages of the last FillShapes call, kept for the method that runs in the
// window. Fields that no method reads are kept all the same.
struct TFillParameters {
    int32_t Method =
        0; // 0 "Fill Grid", 1 "Fill Grid Shift", 2 "Fill Island", 3 "Fill w/Shape", 4 "Fill Random"
    double FL1F_Gap = 0, FL1F_dx = 0, FL1F_dy = 0, FL1F_Angle = 0;
    bool FL1F_AutoMatch = false;
    double FL2F_Gap = 0, FL2F_dx = 0, FL2F_dy = 0;
    bool FL2F_Angle = false; // "Vertical": the columns are staggered instead of the rows
    double FL3F_Gap = 0, FL3F_dx = 0, FL3F_dy = 0;
    int32_t FL3F_ContourCorners = 0;
    double FL4F_dx = 0;
    bool FL4F_WithFill = false;
    double FL5F_dx = 0;
    bool FL5F_Style1 = false, FL5F_Style2 = false;
    int32_t FL5F_ContourSteps = 0;
    bool FL5F_Sharp = false;
    double FL6F_dx = 0, FL6F_dy = 0, FL6F_gap = 0;
    int32_t FL6F_Method = 0;
    double FL6F_MethodParameter = 0; // "Master-Shape contours", used truncated
    bool FL6F_Sharp = false, FL6F_CenterOnRotation = false;
    double FL7F_Gap = 0;
    int32_t FL7F_RandomStonesCount = 0;
};

extern TFillParameters FillParameters;
// The shape whose rings "Fill w/Shape" lays: empty (SbpCount 0) until captured. Holds the boxes,
// flags, Bezier points and polylines of its subpaths; its other fields stay empty.
extern TOneShapeData& FillMasterShape;

// The method names, as the preview lists them; indexed by method.
extern const char16_t* const FillCaptions[5];

// Called by a method as it goes with the progress in percent; the window shows it and processes
// pending messages. May be empty.
using TFillProgress = std::function<void(int32_t percent)>;

// Why a method filled nothing: the message the window shows for it.
enum class TFillOutcome {
    Done,
    NeedOneStone,    // grid, shifted grid and island take exactly one chosen stone
    NeedMasterShape, // "Fill w/Shape" before a master shape was captured
};

// The entry of the fill page: stores the parameters, reads the selection, and runs the method in
// the progress window. Distances in mm; ContourSteps and RandomStonesCount arrive as the fields'
// doubles and are truncated. Any method number but 0 to 4 runs nothing.
void FillShapes(int32_t method, double FL1F_Gap, double FL1F_dx, double FL1F_dy, double FL1F_Angle,
                bool FL1F_AutoMatch, double FL2F_Gap, double FL2F_dx, double FL2F_dy, bool FL2F_Angle,
                double FL3F_Gap, double FL3F_dx, double FL3F_dy, int32_t FL3F_ContourCorners, double FL4F_dx,
                bool FL4F_WithFill, double FL5F_dx, bool FL5F_Style1, bool FL5F_Style2,
                double FL5F_ContourSteps, bool FL5F_Sharp, double FL6F_dx, double FL6F_dy, double FL6F_gap,
                int32_t FL6F_Method, double FL6F_MethodParameter, bool FL6F_Sharp, bool FL6F_CenterOnRotation,
                double FL7F_Gap, double FL7F_RandomStonesCount);
// "Press to set Master-Shape": captures the one selected shape, or empties the master shape.
void SetFillMasterShape();

// Stores the parameters as FillShapes does, without touching the document.
void StoreFillParameters(const TFillParameters& parameters);
// A double of a count field as the integer it stands for: truncated, and held to the signed 32-bit
// range (NaN gives 0).
int32_t TruncCount(double value);

// The master shape from ShapeData when it holds exactly one item, otherwise empty.
void CaptureFillMasterShape();

// Shrinks every item of ShapeData in place by g: its subpaths become the offset polylines at -g,
// which are flattened again (boxes included); an item with nothing left gets SbpCount 0.
void InsetShapes(double g);

// The methods, on the flattened ShapeData and StoneFilter. Each writes StonesList (cleared by the
// caller) and hands it to the preview unless it returns an outcome other than Done; a failure is
// left to the caller's guard.
TFillOutcome FillGrid(const TFillProgress& progress = {});
TFillOutcome FillGridShift(const TFillProgress& progress = {});
TFillOutcome FillIsland();
TFillOutcome FillWithShape();
TFillOutcome FillRandom(const TFillProgress& progress = {});
// Method 0 .. 4 inside a guard that swallows any failure; Done for every other number.
TFillOutcome RunFillMethod(int32_t method, const TFillProgress& progress = {});

// Of overlapping enabled stones (centres nearer than the sum of their radii) the one met first in
// order stays: each enabled stone in turn disables every other enabled stone that overlaps it.
void HideOverlappingStones(const std::vector<TOneStoneToDraw*>& inOrder);

void GL2FFillFormInitialization();
void GL2FFillFormFinalization();
