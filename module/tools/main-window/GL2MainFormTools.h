// The tool entries the main window's commands call, in one table. Each entry is a plain function
// of the source file that owns the tool; an entry left empty makes its command do nothing. Tests
// put recorders in place of entries to see what a command passes.
#pragma once

#include "rtl/System.h"

#include <cstdint>

struct TGL2MainToolEntries {
    // Stones along a curve: dx, gap, dy; startAtFirst, finishAtLast, sharpNodes, stonesOnLine;
    // direction, steps, corner; orderInside.
    void (*AlongCurve)(double, double, double, bool, bool, bool, bool, int32_t, int32_t, int32_t, bool);
    // Fills: the method (visible page index), then the fields of the fill pages in their order.
    void (*FillShapes)(int32_t method, double FL1F_Gap, double FL1F_dx, double FL1F_dy, double FL1F_Angle,
                       bool FL1F_AutoMatch, double FL2F_Gap, double FL2F_dx, double FL2F_dy, bool FL2F_Angle,
                       double FL3F_Gap, double FL3F_dx, double FL3F_dy, int32_t FL3F_ContourCorners,
                       double FL4F_dx, bool FL4F_WithFill, double FL5F_dx, bool FL5F_Style1, bool FL5F_Style2,
                       double FL5F_ContourSteps, bool FL5F_Sharp, double FL6F_dx, double FL6F_dy,
                       double FL6F_gap, int32_t FL6F_Method, double FL6F_MethodParameter, bool FL6F_Sharp,
                       bool FL6F_CenterOnRotation, double FL7F_Gap, double FL7F_RandomStonesCount);
    void (*SetFillMasterShape)();
    void (*ShowPreview)();
    // Picture to stones, with the index of the display unit box; whether its window is open.
    void (*OpenImageFill)(int32_t unitKind);
    bool (*PictureWindowOpen)();
    // Edit tools.
    void (*ConvertToStones)();
    void (*ConvertToPrimitives)();
    void (*RemoveIntersections)(int32_t action, double distance);
    void (*ConnectStones)(double gap);
    void (*AlignStones)(int32_t mode);
    void (*ReplaceStones)(int32_t stoneId);
    void (*ReplaceStoneColor)(int32_t stoneId);
    void (*ReplaceStoneSize)(int32_t stoneId);
    void (*SelectStonesUnder)(int32_t mode);
    void (*SetMasterShape)();
    void (*ReplaceWithMasterShape)();
    // Shapes to stones and the cutting stencil.
    void (*ReplaceShapesWithStones)();
    void (*MakeStencil)();
    // Placed stones: selection by tag (mode -1: the statistics window) and one stone at the view's centre.
    void (*SearchStones)(int32_t mode);
    void (*PlaceOneStone)(int32_t stoneId);
    // Catalog: the editor (shown modally), series shape capture, the exchange files.
    int32_t (*ShowCatalogEditor)();
    void (*SetSeriesShape)();
    void (*ExportSeries)(int32_t seriesIndex, const rtl::UnicodeString& fileName);
    void (*ImportSeries)(const rtl::UnicodeString& fileName);
    void (*ExportPricesCsv)(const rtl::UnicodeString& fileName);
    void (*ImportPricesCsv)(const rtl::UnicodeString& fileName);
    // Document tools.
    void (*ImportTexture)();
    void (*OpenApparelModel)();
};

// The entries as the module connects them.
extern const TGL2MainToolEntries GL2MainToolsDefault;
// The entries the commands call; GL2MainToolsDefault when the module loads.
extern TGL2MainToolEntries GL2MainTools;
