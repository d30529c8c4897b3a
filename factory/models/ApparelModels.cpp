/*
 * Builds each garment from cubic segments given for the right half only, mirrors them about the
 * centre line x = 200 and stores them as named paths in a new document, y growing upward. A
 * garment function lays the closed body first, then the open edges and seams, and DrawGarment
 * moves the finished drawing to the middle of its artboard. RenderPreview does not depend on the
 * garments: it flattens a document's visible paths once, then tests each sample point against them
 * in drawing order.
 */
#include "models/ApparelModels.h"

#include <algorithm>
#include <cmath>

namespace apparelmodels {

using namespace illustrator;

namespace {

constexpr double kWidth = 400, kHeight = 450, kCentre = kWidth / 2;

using TSegments = std::vector<TCubic>;

TCubic Line(TPointD a, TPointD b) {
    return {a, a, b, b};
}
TCubic Curve(TPointD a, TPointD c1, TPointD c2, TPointD b) {
    return {a, c1, c2, b};
}

// Points on the centre line stay put, the others change sides: x 238 becomes 2 * 200 - 238 = 162.
TPointD Mirror(TPointD p) {
    return {2 * kCentre - p.X, p.Y};
}

// The other half of a symmetric outline: the segments mirrored, in reverse order and direction.
TSegments MirroredBack(const TSegments& half) {
    TSegments out;
    for (auto it = half.rbegin(); it != half.rend(); ++it)
        out.push_back({Mirror(it->P3), Mirror(it->P2), Mirror(it->P1), Mirror(it->P0)});
    return out;
}

// The segments are not connected here: b must begin where a ends, because Points keeps only the
// start of each segment and the last end of an open path.
TSegments Join(TSegments a, const TSegments& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Path points from joined segments; a point is smooth where its handles stand on one line.
std::vector<TPathPoint> Points(const TSegments& segments, bool closed) {
    std::vector<TPathPoint> points;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const TCubic& s = segments[i];
        // The incoming handle belongs to the previous segment; a closed path wraps round to its
        // last one, an open path starts with a zero-length handle.
        TPointD in = i > 0 ? segments[i - 1].P2 : closed ? segments.back().P2 : s.P0;
        points.push_back({s.P0, in, s.P1, ptCorner, psNone});
    }
    // A closed path stores no point for its last end, which must coincide with its first start. An
    // open path needs at least one segment.
    if (!closed)
        points.push_back({segments.back().P3, segments.back().P2, segments.back().P3, ptCorner, psNone});
    for (TPathPoint& p : points) {
        TPointD a = p.Anchor - p.LeftDirection, b = p.RightDirection - p.Anchor;
        double la = std::hypot(a.X, a.Y), lb = std::hypot(b.X, b.Y);
        // The cross product is measured against both lengths, so the angle decides and not the
        // size; the positive dot product rules out handles folded back on each other. In the
        // middle of the collar both vectors are (26, 0): cross 0, dot 676, so smooth. Ends of a
        // Line have a zero-length handle and stay corners.
        if (la > 0 && lb > 0 && std::fabs(a.X * b.Y - a.Y * b.X) < 1e-9 * la * lb &&
            a.X * b.X + a.Y * b.Y > 0)
            p.PointType = ptSmooth;
    }
    return points;
}

void AddPath(TDocument& doc, const UnicodeString& name, const TSegments& segments, bool closed) {
    auto path = TPageItem::NewPath(Points(segments, closed), closed);
    path->Name = name;
    path->Stroked = true;
    if (closed) {
        path->Filled = true;
        path->FillColor = TColorValue::RGB(246, 244, 240);
        path->StrokeColor = TColorValue::RGB(50, 50, 50);
        path->StrokeWidth = 2;
    } else {
        path->StrokeColor = TColorValue::RGB(120, 120, 120);
        path->StrokeWidth = 1;
    }
    doc.CurrentLayer()->AddItem(std::move(path));
}

// A pair of seams, the right one given.
void AddSeams(TDocument& doc, const UnicodeString& name, const TSegments& right) {
    AddPath(doc, name, right, false);
    AddPath(doc, name, MirroredBack(right), false);
}

// A symmetric open edge across the middle, its right half given from the middle outward.
void AddEdge(TDocument& doc, const UnicodeString& name, const TSegments& rightFromMiddle) {
    AddPath(doc, name, Join(MirroredBack(rightFromMiddle), rightFromMiddle), false);
}

std::shared_ptr<TDocument> NewModel() {
    auto doc = std::make_shared<TDocument>(kWidth, kHeight, 1);
    doc->CurrentLayer()->Name = u"Model";
    return doc;
}

// The right half of the body from the middle of the neckline to the middle of the hem.
const TPointD kNeck{kCentre, 392}, kNeckSide{238, 424}, kShoulder{298, 408};
const TPointD kHemSide{298, 128}, kHemMiddle{kCentre, 122};

TCubic Neckline() {
    return Curve(kNeck, {222, 392}, {234, 410}, kNeckSide);
}
TCubic Side(TPointD armpit) {
    return Curve(armpit, {armpit.X - 3, 270}, {295, 200}, kHemSide);
}
TCubic Hem() {
    return Curve(kHemSide, {262, 125}, {230, 122}, kHemMiddle);
}

// Runs down the right side and back up the left, so the half must start and end on the centre line
// for the two halves to meet.
void AddBody(TDocument& doc, const TSegments& rightHalf) {
    AddPath(doc, u"Body", Join(rightHalf, MirroredBack(rightHalf)), true);
}

void AddNeckAndHem(TDocument& doc) {
    AddEdge(doc, u"Collar", {Curve({kCentre, 380}, {226, 380}, {242, 402}, {247, 421})});
    AddEdge(doc, u"Hem stitch", {Curve({kCentre, 134}, {230, 134}, {262, 137}, {296, 140})});
}

std::shared_ptr<TDocument> TShirt() {
    auto doc = NewModel();
    const TPointD sleeveTop{372, 352}, sleeveHem{346, 318}, armpit{292, 344};
    AddBody(*doc, {Neckline(), Line(kNeckSide, kShoulder), Line(kShoulder, sleeveTop),
                   Line(sleeveTop, sleeveHem), Line(sleeveHem, armpit), Side(armpit), Hem()});
    AddNeckAndHem(*doc);
    AddSeams(*doc, u"Sleeve seam", {Curve(kShoulder, {290, 385}, {288, 362}, armpit)});
    AddSeams(*doc, u"Sleeve stitch", {Line({364, 342}, {338, 329})});
    return doc;
}

std::shared_ptr<TDocument> TankTop() {
    auto doc = NewModel();
    const TPointD neck{kCentre, 360}, strapInner{236, 432}, strapOuter{266, 432}, armpit{304, 300};
    const TPointD hemSide{306, 128};
    AddBody(*doc, {Curve(neck, {226, 360}, {236, 400}, strapInner), Line(strapInner, strapOuter),
                   Curve(strapOuter, {266, 380}, {284, 310}, armpit),
                   Curve(armpit, {301, 240}, {303, 180}, hemSide),
                   Curve(hemSide, {266, 125}, {232, 122}, kHemMiddle)});
    AddEdge(*doc, u"Neck binding", {Curve({kCentre, 348}, {230, 348}, {244, 392}, {244, 432})});
    AddSeams(*doc, u"Armhole binding", {Curve({258, 432}, {258, 376}, {276, 308}, {297, 296})});
    AddEdge(*doc, u"Hem stitch", {Curve({kCentre, 134}, {232, 134}, {266, 137}, {304, 140})});
    return doc;
}

std::shared_ptr<TDocument> LongSleeve() {
    auto doc = NewModel();
    const TPointD cuffOuter{392, 168}, cuffInner{360, 154}, armpit{292, 332};
    AddBody(*doc, {Neckline(), Line(kNeckSide, kShoulder),
                   Curve(kShoulder, {336, 370}, {378, 250}, cuffOuter), Line(cuffOuter, cuffInner),
                   Curve(cuffInner, {338, 230}, {300, 300}, armpit), Side(armpit), Hem()});
    AddNeckAndHem(*doc);
    AddSeams(*doc, u"Sleeve seam", {Curve(kShoulder, {290, 385}, {288, 360}, armpit)});
    // The cuff's edge moved by (-3, 18), so the line runs parallel to it.
    AddSeams(*doc, u"Cuff", {Line({389, 186}, {357, 172})});
    return doc;
}

struct TPolyline {
    std::vector<TPointD> Points;
    bool Closed;
    const TPageItem* Path;
};

// Projects p onto the line and clamps to the segment, so past an end the distance is to that end.
// A zero-length segment keeps t at 0 instead of dividing by zero.
double SegmentDistance(TPointD p, TPointD a, TPointD b) {
    TPointD ab = b - a, ap = p - a;
    double len = ab.X * ab.X + ab.Y * ab.Y;
    double t = len > 0 ? std::clamp((ap.X * ab.X + ap.Y * ab.Y) / len, 0.0, 1.0) : 0;
    return Distance(p, a + ab * t);
}

// Winding number: of the edges to the right of p, those going up add one and those going down
// subtract one.
bool Inside(const TPolyline& poly, TPointD p) {
    int winding = 0;
    const auto& v = poly.Points;
    for (std::size_t i = 0; i < v.size(); ++i) {
        TPointD a = v[i], b = v[(i + 1) % v.size()];
        double cross = (b.X - a.X) * (p.Y - a.Y) - (p.X - a.X) * (b.Y - a.Y);
        // Only one end of each edge's height range is included, so an outline passing through p's
        // height at a vertex is counted once there, and horizontal edges never count.
        if (a.Y <= p.Y && b.Y > p.Y && cross > 0) ++winding;
        if (a.Y > p.Y && b.Y <= p.Y && cross < 0) --winding;
    }
    return poly.Path->Evenodd ? (winding % 2) != 0 : winding != 0;
}

// Puts the drawing in the middle of its artboard.
std::shared_ptr<TDocument> Centred(std::shared_ptr<TDocument> doc) {
    // The T-shirt's outline spans y 122 to 424, so its middle, 273, moves to the artboard's
    // centre. The shift goes to the current layer, where AddPath puts every path.
    TRectD art;
    for (const auto& item : doc->AllItems()) art.Include(GeometricBounds(*item));
    const TPointD shift = doc->Artboards[0].Rect.Centre() - art.Centre();
    for (const auto& item : doc->CurrentLayer()->Items()) TranslateItem(*item, shift.X, shift.Y);
    return doc;
}

} // namespace

std::vector<std::string> GarmentNames() {
    return {"tshirt", "tanktop", "longsleeve"};
}

std::shared_ptr<TDocument> DrawGarment(const std::string& name) {
    if (name == "tshirt") return Centred(TShirt());
    if (name == "tanktop") return Centred(TankTop());
    if (name == "longsleeve") return Centred(LongSleeve());
    return nullptr;
}

factorypictures::RgbImage RenderPreview(const TDocument& doc, int width, int height) {
    const TRectD board = doc.Artboards.at(0).Rect;
    // The tighter direction decides: a 400 x 450 board in a 180 x 200 picture gives 0.92 *
    // min(0.45, 0.444) = 0.409 and margins of about 8 pixels.
    const double scale = 0.92 * std::min(width / board.Width(), height / board.Height());
    const double offsetX = (width - board.Width() * scale) / 2,
                 offsetY = (height - board.Height() * scale) / 2;

    std::vector<TPolyline> polylines;
    for (const auto& layer : doc.Layers()) {
        if (!layer->Visible) continue;
        for (const auto& item : doc.AllItems()) {
            // Leaving out empty paths lets Points[0] be read below and keeps v.size() - 1 from
            // wrapping round.
            if (!item->IsPath() || item->Hidden || item->Layer() != layer.get() || item->Points.empty())
                continue;
            TPolyline poly{{item->Points[0].Anchor}, item->Closed, item.get()};
            for (const TCubic& c : PathSegments(*item)) c.Flatten(0.25, poly.Points);
            polylines.push_back(std::move(poly));
        }
    }
    auto colour = [](const TColorValue& c) {
        factorypictures::Rgb rgb;
        c.ToRGB(rgb.R, rgb.G, rgb.B);
        return rgb;
    };
    return factorypictures::Render(width, height, 3, [&](double x, double y) {
        // Maps the sample back to the document; y is subtracted from the top because picture rows
        // run downward.
        const TPointD p{board.Left + (x - offsetX) / scale, board.Top - (y - offsetY) / scale};
        factorypictures::Rgb out{255, 255, 255};
        // Later paths paint over earlier ones, and a stroke over its own fill, so a filled body
        // must come before its seams to leave them visible.
        for (const TPolyline& poly : polylines) {
            const TPageItem& path = *poly.Path;
            if (path.Filled && poly.Closed && Inside(poly, p)) out = colour(path.FillColor);
            // At 180 x 200 the lower limit is 0.6 / 0.409 = 1.47 points, above half of both widths
            // AddPath sets, so either stroke comes out about 1.2 pixels wide.
            if (path.Stroked) {
                // At least about a pixel wide, so that thin lines stay visible in a small picture.
                const double half = std::max(path.StrokeWidth / 2, 0.6 / scale);
                const auto& v = poly.Points;
                const std::size_t edges = poly.Closed ? v.size() : v.size() - 1;
                for (std::size_t i = 0; i < edges; ++i)
                    if (SegmentDistance(p, v[i], v[(i + 1) % v.size()]) <= half) {
                        out = colour(path.StrokeColor);
                        break;
                    }
            }
        }
        return out;
    });
}

} // namespace apparelmodels
