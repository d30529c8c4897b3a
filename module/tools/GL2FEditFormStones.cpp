// Stone objects in the document: one path on the current layer per stone, outlined by its series,
// filled with its colour, stroked black and named with its tag.
#include "tools/GL2FEditForm.h"

#include "bridge/IllustratorTLB.h"
#include "catalog/GL2LibClass.h"

namespace {

// The outline kinds of TOneSeries.Type_; every other value is a circle.
constexpr int32_t SeriesStar = 1;
constexpr int32_t SeriesSquare = 2;
// The host's code for rotating about the centre of the item's box.
constexpr int32_t RotateAboutCentre = 6;

// Splits a colour that holds red in its lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
// The host takes the channels as doubles, and its key for red needs the trailing blank.
void PutRGB(const ole::OleVariant& colour, int32_t value) {
    colour.Put("RED ", static_cast<double>(value & 0xFF));
    colour.Put("GREN", static_cast<double>((value >> 8) & 0xFF));
    colour.Put("BLUE", static_cast<double>((value >> 16) & 0xFF));
}

} // namespace

ole::OleVariant CreateStoneObject(double x, double y, double r, int32_t color, int32_t stoneId, bool catalogColor,
                                  bool catalogSize, double angle) {
    ole::OleVariant result = 0;
    const double X = x / MMPerPoint, Y = y / MMPerPoint, R = r / MMPerPoint;
    int32_t kind = 0;
    if (StoneInCatalog(stoneId)) {
        try {
            kind = StonesLib->GetSeriesByStoneID(stoneId).Type_;
        } catch (...) {
            kind = 0;
        }
    }
    const int32_t flags = StoneTagFlags(catalogColor, catalogSize);

    try {
        const ole::OleVariant fill = ole::CreateComObject(CLASS_RGBColor);
        const ole::OleVariant stroke = ole::CreateComObject(CLASS_RGBColor);
        const ole::OleVariant paths = IllustratorApp.Get("aiAD").Get("aiCL").Get("caPA");
        switch (kind) {
        case SeriesStar:
            result = paths.Call("scST", {X, Y, R, 0.7 * R, int32_t(5), false});
            break;
        case SeriesSquare:
            result = paths.Call("scRC", {Y + R, X - R, 2 * R, 2 * R, false});
            break;
        default:
            result = paths.Call("scOV", {Y + R, X - R, 2 * R, 2 * R, false, true});
            break;
        }
        PutRGB(fill, color);
        PutRGB(stroke, 0);
        result.Put("Name", StoneNameTag(stoneId, flags));
        result.Put("filled", true);
        result.Put("FillColor", fill);
        result.Put("stroked", true);
        result.Put("StrokeColor", stroke);
        result.Put("StrokeWidth", int32_t(1));
    } catch (...) {
        // What was set stays set; a stone without its Name is not recognised by any tool.
    }

    if (result.IsObject() && angle != 0) {
        try {
            ole::OleVariant degrees = angle;
            result.Call("Rotate", {ole::OleVariant::Ref(degrees), true, false, false, false, RotateAboutCentre});
        } catch (...) {
        }
    }
    return result;
}

// Puts a catalog stone at the centre of the document's first view, with both catalog flags set.
// Without a document or a known stone, and on any failure, it does nothing and reports nothing.
void PlaceOneStone(int32_t stoneId) {
    if (!IllustratorState().HasDocument || !StoneInCatalog(stoneId)) return;
    try {
        const ole::OleVariant view = IllustratorApp.Get("aiAD").Get("caDV").Item(1);
        const ole::OleVariant centre = view.Get("aiCT");
        // The view gives points while CreateStoneObject expects mm and converts back itself.
        const double X = centre[0].AsDouble() * MMPerPoint;
        const double Y = centre[1].AsDouble() * MMPerPoint;
        const TOneSize size = StonesLib->GetSizeByStoneID(stoneId);
        const TOneColor colour = StonesLib->GetColorByStoneID(stoneId);
        CreateStoneObject(X, Y, size.D / 2, colour.Color, stoneId, true, true, 0);
    } catch (...) {
    }
}
