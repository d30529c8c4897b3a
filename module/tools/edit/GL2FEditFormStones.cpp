// Stone objects in the document: one path on the current layer per stone, outlined by its series,
// filled with its colour, stroked black and named with its tag.
#include "tools/edit/GL2FEditForm.h"

#include "bridge/IllustratorTLB.h"
#include "catalog/GL2LibClass.h"
#include "tools/design-state/GL2Vars.h"

#include <cmath>

namespace {

// The outline kinds of TOneSeries.Type_; every other value is a circle.
constexpr int32_t SeriesStar = 1;
constexpr int32_t SeriesSquare = 2;
// The host's code for rotating about the centre of the item's box.
constexpr int32_t RotateAboutCentre = 6;

} // namespace

// Red is the lowest byte: 0xFF8040 gives red 64, green 128 and blue 255. Bits above the third byte
// are ignored.
void PutRGB(const ole::OleVariant& colour, int32_t value) {
    colour.Put("RED ", static_cast<double>(value & 0xFF));
    colour.Put("GREN", static_cast<double>((value >> 8) & 0xFF));
    colour.Put("BLUE", static_cast<double>((value >> 16) & 0xFF));
}

ole::OleVariant AddCirclePath(const ole::OleVariant& pathItems, double X, double Y, double R) {
    // Takes the top and left of the box, then its width and height. Y grows upwards, so a centre
    // of (10,20) with R 3 gives 23, 7, 6, 6.
    return pathItems.Call("scOV", {Y + R, X - R, 2 * R, 2 * R, false, true});
}

// Position and radius come in millimetres and are converted to points here. Failures do not throw:
// callers check IsObject on the result.
ole::OleVariant CreateStoneObject(double x, double y, double r, int32_t color, int32_t stoneId, bool catalogColor,
                                  bool catalogSize, double angle) {
    // Not an object until a path exists, which is how a failed creation shows.
    ole::OleVariant result = 0;
    const double X = x / MMPerPoint, Y = y / MMPerPoint, R = r / MMPerPoint;
    int32_t kind = 0;
    if (StoneInCatalog(stoneId)) {
        try {
            kind = StonesLib->GetSeriesByStoneID(stoneId).Type_;
        } catch (...) {
            // A failed lookup still gives a stone, drawn as a circle.
            kind = 0;
        }
    }
    const int32_t flags = StoneTagFlags(catalogColor, catalogSize);

    try {
        const ole::OleVariant fill = ole::CreateComObject(CLASS_RGBColor);
        const ole::OleVariant stroke = ole::CreateComObject(CLASS_RGBColor);
        // The current layer is the target, which is why StencilWorker restores it after adding its
        // own.
        const ole::OleVariant paths = IllustratorApp.Get("aiAD").Get("aiCL").Get("caPA");
        switch (kind) {
        case SeriesStar:
            result = paths.Call("scST", {X, Y, R, 0.7 * R, int32_t(5), false});
            break;
        case SeriesSquare:
            result = paths.Call("scRC", {Y + R, X - R, 2 * R, 2 * R, false});
            break;
        default:
            result = AddCirclePath(paths, X, Y, R);
            break;
        }
        PutRGB(fill, color);
        PutRGB(stroke, 0);
        // Named before it is styled, so a failure in the lines below still leaves a stone the
        // tools recognise.
        result.Put("Name", StoneNameTag(stoneId, flags));
        result.Put("filled", true);
        result.Put("FillColor", fill);
        result.Put("stroked", true);
        result.Put("StrokeColor", stroke);
        result.Put("StrokeWidth", int32_t(1));
    } catch (...) {
        // What was set stays set; a stone without its Name is not recognised by any tool.
    }

    // Done apart from the styling, so a failed rotation costs only the angle.
    if (result.IsObject() && angle != 0) {
        try {
            // The angle is passed by reference and so needs a variable of its own.
            ole::OleVariant degrees = angle;
            result.Call("Rotate", {ole::OleVariant::Ref(degrees), true, false, false, false, RotateAboutCentre});
        } catch (...) {
        }
    }
    return result;
}

// Puts a catalog stone at the centre of the first view; does nothing without a document or for an
// unknown id.
void PlaceOneStone(int32_t stoneId) {
    if (!IllustratorState().HasDocument || !StoneInCatalog(stoneId)) return;
    try {
        const ole::OleVariant view = IllustratorApp.Get("aiAD").Get("caDV").Item(1);
        const ole::OleVariant centre = view.Get("aiCT");
        // From points to millimetres, since CreateStoneObject converts back.
        const double X = centre[0].AsDouble() * MMPerPoint;
        const double Y = centre[1].AsDouble() * MMPerPoint;
        const TOneSize size = StonesLib->GetSizeByStoneID(stoneId);
        const TOneColor colour = StonesLib->GetColorByStoneID(stoneId);
        CreateStoneObject(X, Y, size.D / 2, colour.Color, stoneId, true, true, 0);
    } catch (...) {
    }
}

// --- catalog stones for converted and replaced objects ----------------------------------------------

std::vector<int32_t> ConversionCandidates() {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < StoneFilter.Count && i < static_cast<int32_t>(StoneFilter.Stone.size()); ++i)
        ids.push_back(StoneFilter.Stone[i].ID);
    // An empty filter means the whole catalog. Without a catalog the list is returned as it is.
    if (!ids.empty() || !StonesLib) return ids;
    for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) ids.push_back(StonesLib->GetStone(i).ID);
    return ids;
}

int32_t NearestStoneByDiameter(const std::vector<int32_t>& candidates, double d, int32_t color) {
    int32_t best = -1;
    double bestGap = 0;
    bool bestColour = false;
    for (int32_t id : candidates) {
        if (!StoneInCatalog(id)) continue;
        const double gap = std::fabs(StonesLib->GetSizeByStoneID(id).D - d);
        // Colour only decides between equal sizes: for d = 3, a stone of 2.9 in another colour
        // beats one of 3.2 in the right one.
        const bool colour = StonesLib->GetColorByStoneID(id).Color == color;
        // Equally near: the stone of the object's own colour wins, else the first stays.
        if (best < 0 || gap < bestGap - 1e-9 || (std::fabs(gap - bestGap) <= 1e-9 && colour && !bestColour)) {
            best = id;
            bestGap = gap;
            bestColour = colour;
        }
    }
    // Still -1 when no candidate is in the catalog; callers then leave the object alone.
    return best;
}

int32_t CatalogStoneOf(int32_t seriesId, int32_t sizeId, int32_t colorId) {
    if (!StonesLib) return -1;
    for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) {
        const TOneStone stone = StonesLib->GetStone(i);
        if (stone.SeriesID == seriesId && stone.SizesID == sizeId && stone.ColorsID == colorId)
            return stone.ID;
    }
    return -1;
}

bool CatalogSizeByID(int32_t sizeId, TOneSize& size) {
    if (!StonesLib) return false;
    for (int32_t i = 0; i < StonesLib->SizesCount(); ++i)
        if (StonesLib->GetSize(i).ID == sizeId) {
            size = StonesLib->GetSize(i);
            return true;
        }
    return false;
}

TStoneLook CatalogStoneLook(int32_t stoneId) {
    // Looks the id up without a check, so callers must pass one that is in the catalog.
    return {stoneId, StonesLib->GetSizeByStoneID(stoneId).D, StonesLib->GetColorByStoneID(stoneId).Color,
            true, true};
}

// Works out the new stone without touching the document. The measured d and color are used where
// the tag does not vouch for a catalog value. On false, look is unchanged.
bool ReplacedStoneLook(int32_t mode, int32_t chosenId, const TStoneTag& tag, double d, int32_t color,
                       TStoneLook& look) {
    // A negative Flags has its high bits set and could pass the bit test, so it is taken as no
    // flags.
    const bool hadSize = tag.Flags >= 0 && (tag.Flags & StoneFlagCatalogSize) != 0;
    const bool hadColour = tag.Flags >= 0 && (tag.Flags & StoneFlagCatalogColor) != 0;
    switch (mode) {
    case EditReplaceStones:
        if (!StoneInCatalog(chosenId)) return false;
        look = CatalogStoneLook(chosenId);
        return true;
    case EditReplaceColor: {
        if (!StonesLib) return false;
        TOneColor colour;
        try {
            colour = StonesLib->GetColorByID(chosenId);
        } catch (...) {
            return false;
        }
        // Starts without the catalog colour flag; it is set below only if a matching catalog stone
        // exists.
        look = {tag.ID, d, colour.Color, false, hadSize};
        // A stone unknown to the catalog is still recoloured, with its id and measured diameter
        // kept.
        if (!StoneInCatalog(tag.ID)) return true;
        const TOneStone old = StonesLib->GetStonebyID(tag.ID);
        // With the size flag the catalog diameter replaces the measured one, so box inaccuracies
        // do not build up over repeated replacements.
        if (hadSize) look.D = StonesLib->GetSizeByStoneID(tag.ID).D;
        // The same series and size in the new colour keeps the tag a whole catalog stone.
        const int32_t id = CatalogStoneOf(old.SeriesID, old.SizesID, chosenId);
        if (id >= 0) {
            look.ID = id;
            look.CatalogColor = true;
        }
        return true;
    }
    case EditReplaceSize: {
        TOneSize size;
        if (!CatalogSizeByID(chosenId, size)) return false;
        // Mirrors the colour case: the size is the chosen one and the colour is carried over.
        look = {tag.ID, size.D, color, hadColour, false};
        if (!StoneInCatalog(tag.ID)) return true;
        const TOneStone old = StonesLib->GetStonebyID(tag.ID);
        if (hadColour) look.Color = StonesLib->GetColorByStoneID(tag.ID).Color;
        // Without a match the old id stays but the size flag is off, so StoneDiameter measures the
        // box instead of taking the old catalog size.
        const int32_t id = CatalogStoneOf(old.SeriesID, chosenId, old.ColorsID);
        if (id >= 0) {
            look.ID = id;
            look.CatalogSize = true;
        }
        return true;
    }
    default:
        return false;
    }
}

ole::OleVariant ReplaceWithStone(const ole::OleVariant& old, double x, double y, const TStoneLook& look) {
    // The angle is 0, so a rotated stone is replaced by an upright one.
    ole::OleVariant made =
        CreateStoneObject(x, y, look.D / 2, look.Color, look.ID, look.CatalogColor, look.CatalogSize, 0);
    // Without a new stone the old object stays, so nothing is lost.
    if (!made.IsObject()) return made;
    old.Call("Delete");
    // Keeps the new stone in the selection, so another edit tool can be run on the same stones.
    made.Put("Selected", true);
    return made;
}
