// Solid paint for what the document model cannot hold: gradients and patterns become the colour
// they show on average over the shape they paint, translucent colours the colour they show over
// what lies beneath them.
#include "illustrator/SvgReaderParts.h"

#include <algorithm>
#include <cmath>

namespace illustrator::svg {

namespace {

// Anchors and both direction points all go into the box. A Bézier curve stays within the hull of
// its control points, so the box is sure to hold the transformed outline, though it may be larger
// than it.
TRectD ControlBounds(const std::vector<TSubpath>& subpaths, const TMatrix& m) {
    TRectD box;
    for (const TSubpath& sp : subpaths)
        for (const TPathPoint& p : sp.Points)
            for (TPointD q : {p.Anchor, p.LeftDirection, p.RightDirection}) box.Include(m.Apply(q));
    return box;
}

} // namespace

// Turns subpaths into polygons in the space that m maps to, one per subpath that has points.
// Points are transformed before flattening, so the tolerance holds at the final scale.
TPolygons FlattenSubpaths(const std::vector<TSubpath>& subpaths, const TMatrix& m) {
    TPolygons out;
    const TRectD box = ControlBounds(subpaths, m);
    const double diagonal = std::hypot(box.Width(), box.Height());
    // Coordinates that overflow or are not numbers give no polygons at all, since no usable
    // tolerance can be derived from them.
    if (!std::isfinite(diagonal)) return out;
    // The tolerance follows the size of all subpaths together: a diagonal of 400 allows a
    // deviation of 2. The lower bound keeps it above zero when every point coincides.
    const double tolerance = std::max(diagonal / 200, 1e-9);
    for (const TSubpath& sp : subpaths) {
        const auto& p = sp.Points;
        if (p.empty()) continue;
        // The start point is put in by hand, and each segment then adds the points that follow it.
        std::vector<TPointD> polygon{m.Apply(p[0].Anchor)};
        auto segment = [&](const TPathPoint& a, const TPathPoint& b) {
            TCubic c{m.Apply(a.Anchor), m.Apply(a.RightDirection), m.Apply(b.LeftDirection),
                     m.Apply(b.Anchor)};
            c.Flatten(tolerance, polygon);
        };
        for (std::size_t i = 1; i < p.size(); ++i) segment(p[i - 1], p[i]);
        // A closed subpath of one point has no closing curve. Open subpaths get no closing segment
        // here, yet Inside still joins their last point to their first.
        if (sp.Closed && p.size() > 1) {
            segment(p.back(), p.front());
            polygon.pop_back(); // the first point again
        }
        out.push_back(std::move(polygon));
    }
    return out;
}

// Flattens a path, or the direct member paths of any other item; members that are not paths
// themselves are passed over. Points are used as stored, with no matrix, and the tolerance is a
// hundredth of each path's own diagonal, twice as coarse as in FlattenSubpaths.
TPolygons FlattenItem(const TPageItem& item) {
    TPolygons out;
    auto add = [&](const TPageItem& path) {
        if (path.Points.empty()) return;
        const TRectD box = GeometricBounds(path);
        const double tolerance = std::max(std::hypot(box.Width(), box.Height()) / 100, 1e-9);
        std::vector<TPointD> polygon{path.Points.front().Anchor};
        for (const TCubic& c : PathSegments(path)) c.Flatten(tolerance, polygon);
        out.push_back(std::move(polygon));
    };
    if (item.IsPath())
        add(item);
    else
        for (const auto& m : item.Members())
            if (m->IsPath()) add(*m);
    return out;
}

TRectD PolygonBounds(const TPolygons& polygons) {
    TRectD box;
    for (const auto& polygon : polygons)
        for (TPointD p : polygon) box.Include(p);
    return box;
}

// Sends a ray from p towards larger X and looks at the edges it crosses. For two nested squares
// drawn in the same direction, a point in the inner one has 2 crossings and winding 2: outside by
// even-odd, inside by nonzero.
bool Inside(const TPolygons& polygons, bool evenodd, TPointD p) {
    int winding = 0, crossings = 0;
    for (const auto& polygon : polygons) {
        const std::size_t n = polygon.size();
        for (std::size_t i = 0; i < n; ++i) {
            // The remainder joins the last point to the first, so each polygon counts as closed. A
            // repeated first point adds only an edge of no length, which the next test skips.
            const TPointD a = polygon[i], b = polygon[(i + 1) % n];
            // Only edges with one end above p.Y and the other at or below it count. A vertex
            // exactly on the ray is therefore not counted twice, and horizontal edges never reach
            // the division by b.Y - a.Y.
            if ((a.Y > p.Y) == (b.Y > p.Y)) continue;
            const double x = a.X + (p.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
            if (x <= p.X) continue;
            ++crossings;
            winding += b.Y > a.Y ? 1 : -1;
        }
    }
    return evenodd ? crossings % 2 == 1 : winding != 0;
}

// Picks at most 48 polygon points, spread evenly over all polygons. With a positive offset most
// picks yield two points, one on either side, so the result can hold up to 96.
std::vector<TPointD> OutlineSamples(const TPolygons& polygons, double offset) {
    struct TAt {
        // Points into the caller's polygons, which must stay unchanged during the call.
        const std::vector<TPointD>* Polygon;
        std::size_t Index;
    };
    std::vector<TAt> all;
    for (const auto& polygon : polygons)
        for (std::size_t i = 0; i < polygon.size(); ++i) all.push_back({&polygon, i});
    constexpr std::size_t kMost = 48;
    std::vector<TPointD> out;
    const std::size_t n = std::min(all.size(), kMost);
    for (std::size_t k = 0; k < n; ++k) {
        // Integer scaling spreads the picks: of 100 points, 48 are taken at 0, 2, 4, 6 and so on
        // up to 97. With 48 points or fewer, each is taken once.
        const TAt& at = all[k * all.size() / n];
        const std::vector<TPointD>& polygon = *at.Polygon;
        const TPointD p = polygon[at.Index];
        if (offset <= 0 || polygon.size() < 2) {
            out.push_back(p);
            continue;
        }
        // Both sides of the outline, where a stroke lies.
        const TPointD before = polygon[at.Index > 0 ? at.Index - 1 : 0];
        // Neighbours do not wrap round, so the first and last points take their direction from
        // their one neighbour.
        const TPointD after = polygon[std::min(at.Index + 1, polygon.size() - 1)];
        const TPointD d = after - before;
        const double length = std::hypot(d.X, d.Y);
        // Neighbours that coincide, as at the tip of a spike, give no direction; the point itself
        // is used, and the division by length is avoided.
        if (!(length > 0)) {
            out.push_back(p);
            continue;
        }
        const TPointD normal{-d.Y / length * offset, d.X / length * offset};
        out.push_back(p + normal);
        out.push_back(p - normal);
    }
    return out;
}

// Tests the centres of a 10 by 10 grid over the bounds: a box from 0 to 100 is probed at 5, 15 and
// so on to 95. The result is empty only when there are no points to sample.
std::vector<TPointD> InteriorSamples(const TPolygons& polygons, bool evenodd) {
    const TRectD box = PolygonBounds(polygons);
    std::vector<TPointD> out;
    if (box.Empty) return out;
    constexpr int kGrid = 10;
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) {
            const TPointD p{box.Left + box.Width() * (i + 0.5) / kGrid,
                            box.Bottom + box.Height() * (j + 0.5) / kGrid};
            if (Inside(polygons, evenodd, p)) out.push_back(p);
        }
    // A thin or tiny shape can slip between the grid points. Fewer than three hits are dropped and
    // points of the outline itself stand in for them.
    if (out.size() < 3) return OutlineSamples(polygons, 0);
    return out;
}

namespace {

constexpr int kMostLinks = 16;

// Follows only references within the document, of the form "#id". Anything else, or an id that the
// index does not hold, gives null.
const TXmlElement* Linked(const TXmlElement& e, const TElementIndex& ids) {
    const std::string* href = e.Attribute("href");
    if (!href || href->empty() || (*href)[0] != '#') return nullptr;
    auto it = ids.find(std::string_view(*href).substr(1));
    return it == ids.end() ? nullptr : it->second;
}

// The chain of a paint server and those it takes its attributes and content from.
std::vector<const TXmlElement*> Chain(const TXmlElement& server, const TElementIndex& ids) {
    std::vector<const TXmlElement*> chain{&server};
    // The chain holds at most 16 elements, the server included. An element already in it ends the
    // walk, so servers that refer to each other in a circle cannot loop.
    while (chain.size() < kMostLinks) {
        const TXmlElement* next = Linked(*chain.back(), ids);
        if (!next || std::find(chain.begin(), chain.end(), next) != chain.end()) break;
        chain.push_back(next);
    }
    return chain;
}

// The nearest element that carries the attribute wins, so a server's own value overrides what it
// refers to. The pointer belongs to that element.
const std::string* ChainAttribute(const std::vector<const TXmlElement*>& chain, std::string_view name) {
    for (const TXmlElement* e : chain)
        if (const std::string* v = e->Attribute(name)) return v;
    return nullptr;
}

struct TStop {
    double Offset;
    TColour Colour;
};

// Takes all stops from the first element in the chain that has any; stops of different elements
// are never mixed. An empty result means that no element has one.
std::vector<TStop> Stops(const std::vector<const TXmlElement*>& chain, const TStyleSheet& sheet) {
    std::vector<TStop> stops;
    for (const TXmlElement* e : chain) {
        for (const auto& child : e->Children) {
            if (child->Name != "stop" || !IsSvg(*child)) continue;
            TProperties props(*child, sheet);
            double offset = Opacity(child->Attribute("offset"), 0);
            // Offsets may not go backwards, which At relies on: stops at 0.6 and then 0.4 both end
            // up at 0.6.
            if (!stops.empty()) offset = std::max(offset, stops.back().Offset);
            TColour c{0, 0, 0, 1};
            if (const std::string* v = props.Get("stop-color")) {
                std::string_view t = Trim(*v);
                if (t == "currentColor" || t == "currentcolor") {
                    // currentColor stands for the color property that applies to the stop itself.
                    if (const std::string* colour = props.Get("color")) ParseColour(*colour, c);
                } else {
                    ParseColour(t, c);
                }
            }
            // Stop opacity multiplies the alpha the colour already has, so 0.5 on a colour of
            // alpha 0.5 gives 0.25.
            c.A *= Opacity(props.Get("stop-opacity"));
            stops.push_back({offset, c});
        }
        if (!stops.empty()) break;
    }
    return stops;
}

TColour At(const std::vector<TStop>& stops, double t) {
    if (t <= stops.front().Offset) return stops.front().Colour;
    for (std::size_t k = 1; k < stops.size(); ++k) {
        if (t > stops[k].Offset) continue;
        const TStop &a = stops[k - 1], &b = stops[k];
        const double span = b.Offset - a.Offset, u = span > 0 ? (t - a.Offset) / span : 1;
        return {a.Colour.R + (b.Colour.R - a.Colour.R) * u, a.Colour.G + (b.Colour.G - a.Colour.G) * u,
                a.Colour.B + (b.Colour.B - a.Colour.B) * u, a.Colour.A + (b.Colour.A - a.Colour.A) * u};
    }
    return stops.back().Colour;
}

// Brings a gradient position into the range 0 to 1. For 1.25, repeat gives 0.25, reflect 0.75 and
// other methods 1; for -0.25 they give 0.75, 0.25 and 0. A position that is not finite counts as
// the end.
double Spread(double t, std::string_view method) {
    if (!std::isfinite(t)) return 1;
    if (method == "repeat") return t - std::floor(t);
    if (method == "reflect") {
        double r = std::fmod(std::fabs(t), 2.0);
        return r > 1 ? 2 - r : r;
    }
    return std::clamp(t, 0.0, 1.0);
}

// A length of a gradient: a fraction of the box, or user units with percentages of the viewport.
double GradientLength(const std::string* text, double otherwise, bool boxUnits, double reference) {
    if (!text) return otherwise;
    if (boxUnits) return Fraction(text, otherwise);
    double v = 0;
    return ParseLength(text, v, reference) ? v : otherwise;
}

// Fills out with one colour per sample, in the same order, or with a single colour when there are
// no samples. Samples and box are in user space. Returns true in every case, since a degenerate
// gradient still has a defined result.
bool GradientColours(const std::vector<const TXmlElement*>& chain, const TStyleSheet& sheet,
                     const std::vector<TPointD>& samples, const TRectD& box, double vw, double vh,
                     std::vector<TColour>& out) {
    const std::vector<TStop> stops = Stops(chain, sheet);
    out.clear();
    auto all = [&](const TColour& c) { out.assign(std::max<std::size_t>(samples.size(), 1), c); };
    if (stops.empty()) {
        all({0, 0, 0, 0});
        return true;
    }
    if (stops.size() == 1) {
        all(stops[0].Colour);
        return true;
    }
    // With no place to sample, the mean of 64 evenly spaced positions along the stops is used,
    // ignoring geometry and spread.
    if (samples.empty()) {
        constexpr int kSteps = 64;
        std::vector<TColour> along;
        for (int k = 0; k < kSteps; ++k) along.push_back(At(stops, (k + 0.5) / kSteps));
        out = {MeanColour(along)};
        return true;
    }
    const std::string* units = ChainAttribute(chain, "gradientUnits");
    const bool boxUnits = !units || Trim(*units) != "userSpaceOnUse";
    TMatrix toUser;
    if (const std::string* t = ChainAttribute(chain, "gradientTransform")) toUser = ParseTransform(*t);
    if (boxUnits) {
        if (box.Empty || box.Width() <= 0 || box.Height() <= 0) {
            all({0, 0, 0, 0}); // no box: nothing painted
            return true;
        }
        // The gradient's own transform applies first, in the unit square, and the box mapping
        // after it. Swapping them would apply the transform's offsets in user units instead of
        // fractions of the box.
        toUser = TMatrix{box.Width(), 0, 0, box.Height(), box.Left, box.Bottom}.After(toUser);
    }
    TMatrix toGradient;
    // Colours are looked up in gradient space, so the mapping must be reversible. A transform that
    // flattens the plane to a line or point takes the last colour.
    if (!Invert(toUser, toGradient)) {
        all(stops.back().Colour);
        return true;
    }
    const std::string* spreadText = ChainAttribute(chain, "spreadMethod");
    const std::string spread = spreadText ? std::string(Trim(*spreadText)) : "pad";
    // SVG's reference length for percentages that are neither horizontal nor vertical: a viewport
    // of 300 by 400 gives 500 / 1.414, about 353.6.
    const double diagonal = std::hypot(vw, vh) / std::sqrt(2.0);
    // The server itself decides the kind of gradient, whatever the kind of the elements it refers
    // to.
    const bool linear = chain.front()->Name == "linearGradient";
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, cx = 0, cy = 0, r = 0, fx = 0, fy = 0;
    if (linear) {
        x1 = GradientLength(ChainAttribute(chain, "x1"), 0, boxUnits, vw);
        y1 = GradientLength(ChainAttribute(chain, "y1"), 0, boxUnits, vh);
        x2 = GradientLength(ChainAttribute(chain, "x2"), boxUnits ? 1 : vw, boxUnits, vw);
        y2 = GradientLength(ChainAttribute(chain, "y2"), 0, boxUnits, vh);
    } else {
        cx = GradientLength(ChainAttribute(chain, "cx"), boxUnits ? 0.5 : vw / 2, boxUnits, vw);
        cy = GradientLength(ChainAttribute(chain, "cy"), boxUnits ? 0.5 : vh / 2, boxUnits, vh);
        r = GradientLength(ChainAttribute(chain, "r"), boxUnits ? 0.5 : diagonal / 2, boxUnits, diagonal);
        fx = GradientLength(ChainAttribute(chain, "fx"), cx, boxUnits, vw);
        fy = GradientLength(ChainAttribute(chain, "fy"), cy, boxUnits, vh);
        // A focus outside the circle is moved onto it, as SVG 1.1 does.
        const double d = std::hypot(fx - cx, fy - cy);
        // The focus stops at 99.9% of the radius. Strictly inside the circle, each ray from it
        // meets the circle ahead exactly once, which the solution for s below needs.
        if (d > r * 0.999 && d > 0) fx = cx + (fx - cx) * r * 0.999 / d, fy = cy + (fy - cy) * r * 0.999 / d;
    }
    const double dx = x2 - x1, dy = y2 - y1, length2 = dx * dx + dy * dy;
    if ((linear && !(length2 > 0)) || (!linear && !(r > 0))) {
        all(stops.back().Colour); // a gradient of no extent paints its last colour
        return true;
    }
    for (TPointD user : samples) {
        const TPointD q = toGradient.Apply(user);
        double t;
        if (linear) {
            // Projects the point onto the gradient vector: from x1 = 0 to x2 = 10, a point at X =
            // 2.5 gives 25 / 100 = 0.25.
            t = ((q.X - x1) * dx + (q.Y - y1) * dy) / length2;
        } else {
            const double ex = fx - cx, ey = fy - cy, ux = q.X - fx, uy = q.Y - fy;
            const double uu = ux * ux + uy * uy;
            if (uu <= 0) {
                t = 0;
            } else {
                // Solves |e + s * u| = r for s, the factor by which the step from focus to point
                // must grow to reach the circle; t is its inverse. With the focus at the centre, r
                // = 10 and a point 5 away, s is 2 and t is 0.5.
                const double eu = ex * ux + ey * uy, disc = eu * eu - uu * (ex * ex + ey * ey - r * r);
                const double s = (-eu + std::sqrt(std::max(0.0, disc))) / uu;
                t = s > 0 ? 1 / s : 1;
            }
        }
        out.push_back(At(stops, Spread(t, spread)));
    }
    return true;
}

// A pattern: the mean of the plain fill colours of the shapes in its tile.
TColour PatternColour(const std::vector<const TXmlElement*>& chain, const TStyleSheet& sheet) {
    const TXmlElement* content = nullptr;
    // Content comes whole from the first element in the chain that has children, as a pattern
    // without its own takes that of the one it refers to.
    for (const TXmlElement* e : chain)
        if (!e->Children.empty()) {
            content = e;
            break;
        }
    std::vector<TColour> colours;
    std::vector<const TXmlElement*> todo;
    if (content)
        for (const auto& c : content->Children) todo.push_back(c.get());
    // An explicit stack avoids deep recursion. The limit counts collected colours, not visited
    // elements.
    while (!todo.empty() && colours.size() < 1000) {
        const TXmlElement* e = todo.back();
        todo.pop_back();
        if (!IsSvg(*e)) continue;
        for (const auto& c : e->Children) todo.push_back(c.get());
        static const char* const shapes[] = {"path", "rect", "circle", "ellipse", "polygon", "polyline"};
        if (std::none_of(std::begin(shapes), std::end(shapes), [&](const char* n) { return e->Name == n; }))
            continue;
        // The fill the shape declares or inherits inside the tile; black when none does.
        TPaintValue paint;
        paint.Kind = TPaintValue::Colour;
        paint.Value = {0, 0, 0, 1};
        // Climbs from the shape until a fill can be read, and no further than the element that
        // holds the tile's content, so ancestors of the pattern have no say.
        for (const TXmlElement* from = e; from; from = from->Parent) {
            if (const std::string* f = TProperties(*from, sheet).Get("fill"); f && ParsePaint(*f, paint))
                break;
            if (from == content) break;
        }
        // Shapes whose fill is something other than a plain colour add nothing to the mean.
        if (paint.Kind == TPaintValue::Colour) colours.push_back(paint.Value);
    }
    return colours.empty() ? TColour{0, 0, 0, 0} : MeanColour(colours);
}

} // namespace

// Colours are weighted by alpha, so invisible ones do not tint the result: opaque red with fully
// transparent blue gives red at alpha 0.5. An empty list, or one with no alpha at all, gives
// transparent black without dividing by zero.
TColour MeanColour(const std::vector<TColour>& colours) {
    double r = 0, g = 0, b = 0, a = 0;
    for (const TColour& c : colours) r += c.R * c.A, g += c.G * c.A, b += c.B * c.A, a += c.A;
    if (!(a > 0)) return {0, 0, 0, 0};
    return {r / a, g / a, b / a, a / static_cast<double>(colours.size())};
}

// Returns false, leaving out as it was, when the element is not a gradient or pattern. Otherwise
// out has one colour per sample, or one in all when there are no samples, which is the form Solid
// expects.
bool PaintServerColours(const TXmlElement& server, const TElementIndex& ids, const TStyleSheet& sheet,
                        const std::vector<TPointD>& samples, const TRectD& box, double vw, double vh,
                        std::vector<TColour>& out) {
    if (!IsSvg(server)) return false;
    const std::vector<const TXmlElement*> chain = Chain(server, ids);
    if (server.Name == "linearGradient" || server.Name == "radialGradient")
        return GradientColours(chain, sheet, samples, box, vw, vh, out);
    if (server.Name == "pattern") {
        out.assign(std::max<std::size_t>(samples.size(), 1), PatternColour(chain, sheet));
        return true;
    }
    return false;
}

// The extent fixes which grid cell a place belongs to, so it can change only while no region is
// stored. Empty, flat or infinite extents are ignored.
void TBackdrop::SetExtent(const TRectD& extent) {
    if (!FRegions.empty() || extent.Empty || !(extent.Width() > 0) || !(extent.Height() > 0) ||
        !std::isfinite(extent.Width()) || !std::isfinite(extent.Height()))
        return;
    FExtent = extent;
}

// Places beyond the extent fall into the edge columns. Add and Near share this mapping, so shapes
// outside the extent are still found there. The range is tested before the cast because converting
// an oversized double to int is undefined.
int TBackdrop::Column(double x) const {
    const double k = (x - FExtent.Left) / FExtent.Width() * kGrid;
    return !(k >= 0) ? 0 : k >= kGrid ? kGrid - 1 : static_cast<int>(k); // NaN too goes to the first
}

int TBackdrop::Row(double y) const {
    const double k = (y - FExtent.Bottom) / FExtent.Height() * kGrid;
    return !(k >= 0) ? 0 : k >= kGrid ? kGrid - 1 : static_cast<int>(k);
}

// Records a painted item above all those added before; its index in FRegions is its place in the
// painting order. Items without finite bounds are left out.
void TBackdrop::Add(std::shared_ptr<const TPageItem> item, const TColour& colour) {
    TRectD box = GeometricBounds(*item);
    if (box.Empty || !std::isfinite(box.Width()) || !std::isfinite(box.Height())) return;
    if (FExtent.Empty) {
        // With no extent set, the first item gets a grid eight times its size and centred on it: a
        // box 10 wide gives an extent 80 wide.
        const double w = std::max(box.Width(), 1e-6) * 8, h = std::max(box.Height(), 1e-6) * 8;
        const TPointD c = box.Centre();
        SetExtent(TRectD::Of(c.X - w / 2, c.Y + h / 2, c.X + w / 2, c.Y - h / 2));
        // If that extent was refused too, a unit square keeps Column and Row from dividing by
        // zero.
        if (FExtent.Empty) FExtent = TRectD::Of(0, 1, 1, 0);
    }
    if (FCells.empty()) FCells.resize(kGrid * kGrid);
    const auto index = static_cast<uint32_t>(FRegions.size());
    FRegions.push_back({std::move(item), box, colour, {}, false});
    const int c0 = Column(box.Left), c1 = Column(box.Right), r0 = Row(box.Bottom), r1 = Row(box.Top);
    // A region covering more than 64 cells goes into one shared list rather than into each cell: 8
    // by 8 is still spread over the grid, 9 by 8 is not. It is in one place or the other, never
    // both, so Near returns no duplicates.
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > 64) {
        FLarge.push_back(index);
        return;
    }
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) FCells[static_cast<std::size_t>(r * kGrid + c)].push_back(index);
}

// Gives the indices from begin up to but not including end whose regions may cover p, topmost
// first. They are candidates only: callers still have to ask Contains.
std::vector<uint32_t> TBackdrop::Near(TPointD p, std::size_t begin, std::size_t end) const {
    std::vector<uint32_t> out;
    if (FCells.empty() || !std::isfinite(p.X) || !std::isfinite(p.Y)) return out;
    const auto& cell = FCells[static_cast<std::size_t>(Row(p.Y) * kGrid + Column(p.X))];
    for (const std::vector<uint32_t>* list : {&cell, &FLarge}) {
        // Binary search works because indices are appended in rising order, both to the cells and
        // to FLarge.
        auto from = std::lower_bound(list->begin(), list->end(), begin);
        auto to = std::lower_bound(from, list->end(), end);
        out.insert(out.end(), from, to);
    }
    std::sort(out.begin(), out.end(), std::greater<>());
    return out;
}

// Tells whether the region really shows at p: within its outline, with no hidden ancestor, and
// within the clip of each enclosing group that has one. The cheap box test comes first.
bool TBackdrop::Contains(const TRegion& region, TPointD p) const {
    if (!region.Box.Contains(p)) return false;
    // Polygons are made at the first test that needs them and kept, so an item's geometry must not
    // change after it is added.
    if (!region.Flattened) {
        region.Polygons = FlattenItem(*region.Item);
        region.Flattened = true;
    }
    // For an item made of several members, the first one supplies the fill rule.
    const TPageItem& paint = region.Item->IsPath() || region.Item->Members().empty()
                                 ? *region.Item
                                 : *region.Item->Members().front();
    if (!Inside(region.Polygons, paint.Evenodd, p)) return false;
    for (const TPageItem* group = region.Item->Parent(); group; group = group->Parent()) {
        if (group->Hidden) return false;
        if (group->Kind != TItemKind::Group) continue;
        bool clipped = false, inside = false;
        for (const auto& member : group->Members()) {
            // A compound path likewise counts as a clip when its first member is marked as
            // clipping.
            const TPageItem& first =
                member->IsPath() || member->Members().empty() ? *member : *member->Members().front();
            if (!first.Clipping || (!member->IsPath() && member->Kind != TItemKind::CompoundPath)) continue;
            clipped = true;
            auto it = FClips.find(member.get());
            // Clip outlines are cached by the address of the member, so a clip shared by many
            // regions is flattened once. Members must stay alive and unchanged while the cache is
            // in use.
            if (it == FClips.end()) it = FClips.emplace(member.get(), FlattenItem(*member)).first;
            if (Inside(it->second, first.Evenodd, p)) {
                inside = true;
                break;
            }
        }
        // Lying in any one clip of a group is enough, but each group on the way up has to be
        // passed.
        if (clipped && !inside) return false;
    }
    return true;
}

// Looks for a later region that hides p. Each must reach half opacity alone: two at 0.4 do not add
// up to a cover.
bool TBackdrop::CoveredAfter(std::size_t index, TPointD p) const {
    for (uint32_t k : Near(p, index + 1, FRegions.size())) {
        const TRegion& region = FRegions[k];
        if (region.Colour.A >= 0.5 && Contains(region, p)) return true;
    }
    return false;
}

// Finds the opaque colour that best stands for a translucent paint above the regions before limit.
// Returns false, with out untouched, when leaving the shape unpainted comes closer. Colours must
// hold one per sample; otherwise the first serves for all samples.
bool TBackdrop::Solid(const std::vector<TColour>& colours, const std::vector<TPointD>& samples,
                      std::size_t limit, TColour& out) const {
    if (colours.empty()) return false;
    constexpr std::size_t kMostRegions = 400; // the nearest shapes beneath decide
    const std::size_t top = std::min(limit, FRegions.size());
    struct TSample {
        TColour Shown;   // the paint over what lies beneath, over white
        TColour Beneath; // what lies beneath alone, over white
    };
    std::vector<TSample> at;
    auto add = [&](const TColour& colour, double ur, double ug, double ub, double ua) {
        // Opacity left over after the paint and what lies beneath is filled with white. Black at
        // 0.5 over opaque red gives 127.5, 0, 0 with alpha 1; over nothing it gives a grey of
        // 127.5 with alpha 0.5.
        const double a = std::clamp(colour.A, 0.0, 1.0), pa = a + (1 - a) * ua;
        at.push_back(
            {{a * colour.R + (1 - a) * ur + (1 - pa) * 255, a * colour.G + (1 - a) * ug + (1 - pa) * 255,
              a * colour.B + (1 - a) * ub + (1 - pa) * 255, pa},
             {ur + (1 - ua) * 255, ug + (1 - ua) * 255, ub + (1 - ua) * 255, ua}});
    };
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const TPointD p = samples[i];
        // What lies beneath, laid over one another from the top down to an opaque one (premultiplied).
        double ur = 0, ug = 0, ub = 0, ua = 0;
        std::size_t seen = 0;
        for (uint32_t k : Near(p, 0, top)) {
            // Candidates count towards the limit even when they turn out not to contain the point,
            // which bounds the work per sample.
            if (++seen > kMostRegions || ua >= 0.999) break;
            const TRegion& region = FRegions[k];
            if (!Contains(region, p)) continue;
            // A region contributes only through what is still uncovered: beneath one of opacity
            // 0.5, an opaque region has weight 0.5.
            const double w = (1 - ua) * region.Colour.A;
            ur += w * region.Colour.R, ug += w * region.Colour.G, ub += w * region.Colour.B, ua += w;
        }
        add(colours[colours.size() == samples.size() ? i : 0], ur, ug, ub, ua);
    }
    // Without samples, the mean colour is judged as if nothing lay beneath it.
    if (at.empty()) add(MeanColour(colours), 0, 0, 0, 0);
    const double n = static_cast<double>(at.size());
    TColour mean{0, 0, 0, 1};
    for (const TSample& s : at) mean.R += s.Shown.R / n, mean.G += s.Shown.G / n, mean.B += s.Shown.B / n;
    // Which is nearer what the file shows: the shape painted solid in the mean of what it shows, or
    // the shape left unpainted, so what lies beneath shows through. A point that gains or loses ink
    // (half opacity) costs as much as the largest change of colour.
    auto distance = [](const TColour& x, const TColour& y) {
        // Scaled so that black against white is 1, the same as the charge for gaining or losing
        // ink.
        return (std::fabs(x.R - y.R) + std::fabs(x.G - y.G) + std::fabs(x.B - y.B)) / (3 * 255);
    };
    double paintCost = 0, dropCost = 0;
    for (const TSample& s : at) {
        const bool inked = s.Shown.A >= 0.5;
        // Black at 0.2 over nothing shows as 204 with alpha 0.2. Painting it costs 1 for the added
        // ink, dropping it 51 / 255 = 0.2, so it is dropped. Over opaque white the same 204 costs
        // nothing to paint and 0.2 to drop, so it is painted.
        paintCost += distance(mean, s.Shown) + (inked ? 0 : 1);
        dropCost += distance(s.Beneath, s.Shown) + (inked == (s.Beneath.A >= 0.5) ? 0 : 1);
    }
    // Equal costs favour painting.
    if (dropCost < paintCost) return false;
    out = mean;
    return true;
}

} // namespace illustrator::svg
