// The design state the stone tools share: the stones chosen in the main window and how to place
// them (StoneFilter), the stones generated for the path being worked on (StonesToDraw), the result
// of the running tool (StonesList), and the results the preview window shows (PreviewList).
//
// Every record is a plain value that owns its arrays: tools copy StoneFilter and whole stone lists
// and then change the source. A count beside an array may be lower than the array's length; readers
// walk 0 .. count - 1 only.
#pragma once

#include "bridge/CollectorForm.h"
#include "ole/OleVariant.h"
#include "rtl/System.h"

#include <cstdint>
#include <vector>

// One chosen stone.
struct TFilterOneStone {
    int32_t ID = 0;    // catalog stone ID
    double D = 0;      // diameter in mm, from the catalog size
    double R = 0;      // D / 2
    int32_t Color = 0; // R + G*256 + B*65536, from the catalog colour
};

// The chosen stones, smallest first, and the placement options.
struct TFilterStones {
    int32_t Count = 0;
    std::vector<TFilterOneStone> Stone;
    uint8_t Order = 0; // 0 small-BIG, 1 BIG-small, 2 small-BIG-small, 3 BIG-small-BIG
    bool DrawStones = false;
    bool Rotate90 = false;
    bool FixIntersections = false;
    bool MatchColor = false;
    bool RandomAngle = false;
    bool Tangent = false;
};

// One generated stone.
struct TOneStoneToDraw {
    double x = 0, y = 0; // centre in mm, document axes
    double offset = 0;   // position along the path as a fraction of its length
    double angle = 0;    // degrees
    int32_t ID = 0;      // catalog stone ID (an index into StoneFilter.Stone while a row is laid)
    double R = 0;
    int32_t Color = 0;
    bool UseColor = false, UseSize = false;
    bool Enable = false; // false hides the stone: not drawn, not counted
};

// The stones generated for one path, with the outline the preview draws with them (SbpCount 0: none).
struct TAllStonesToDraw {
    int32_t count = 0;
    std::vector<TOneStoneToDraw> Stone;
    TOneShapeData Path;
};

// The result of one tool run.
struct TListOfStonesToDraw {
    int32_t count = 0;
    std::vector<TAllStonesToDraw> StonesItem;
};

struct TOnePreviewList {
    TListOfStonesToDraw Stones;
    bool Enabled = false;       // the entry's check box in the preview
    rtl::UnicodeString Caption; // the method that made it ("AlongCurve", "Fill Grid", ...)
    ole::OleVariant Document;   // the document it was laid on (empty when none was active)
};

struct TPreviewList {
    int32_t Count = 0;
    std::vector<TOnePreviewList> List;
};

extern TFilterStones& StoneFilter;
extern TAllStonesToDraw& StonesToDraw;
extern TListOfStonesToDraw& StonesList;
extern TPreviewList& PreviewList;
// Set by the main window before the tools whose results go to the preview.
extern bool PreviewCollect;

// The main window's settings file and favourites file.
inline constexpr char16_t ConfFileName[] = u"c:\\kesp\\ini\\Glintor\\Conf.ini";
inline constexpr char16_t FavoriteFileName[] = u"c:\\kesp\\ini\\Glintor\\Favorite.cat";

// Appends one stone to StonesToDraw, with angle 0.
void AddStoneToDraw(double x, double y, double offset, int32_t ID, double R, int32_t Color, bool UseColor,
                    bool UseSize, bool Enable);
void ClearStonesList();
// Appends a copy of stones to StonesList.
void AppendToStonesList(const TAllStonesToDraw& stones);
// When PreviewCollect is set, appends a copy of StonesList to the preview under the caption, with
// the active document it was laid on.
void AddListToPreview(const rtl::UnicodeString& caption);
void ClearPreviewList();

void GL2VarsInitialization();
void GL2VarsFinalization();

// The catalog menu's exchange files on StonesLib (GL2VarsExchange.h has the files themselves).
// ExportSeries writes the series at that list index to a series exchange file; a failure shows
// "Error series import/export!". ImportSeries asks before it adds the file's series under new IDs
// (the main series gives only its stones' memos and prices); the catalog is then saved, and an
// error of that save reaches the caller.
void ExportSeries(int32_t seriesIndex, const rtl::UnicodeString& fileName);
void ImportSeries(const rtl::UnicodeString& fileName);
// The price list of every stone; ImportPricesCsv sets the prices it names and saves the catalog.
void ExportPricesCsv(const rtl::UnicodeString& fileName);
void ImportPricesCsv(const rtl::UnicodeString& fileName);
