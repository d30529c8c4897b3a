// Reads SVG documents into the model: top-level groups become layers, the rest items. Styles
// cascade from presentation attributes, the <style> sheets and style attributes; use and symbol are
// expanded; clip paths become clipping groups; paint the model cannot hold becomes the nearest solid
// paint (see SvgReaderPaint.cpp).
#include "illustrator/FileText.h"
#include "illustrator/Pictures.h"
#include "illustrator/SvgFile.h"
#include "illustrator/SvgReaderParts.h"
#include "illustrator/XmlReader.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace illustrator {

namespace {

using namespace svg;

// Reads four numbers in a row, `i` carrying the position from one to the next. The colour is
// written once all four are there, so a short list leaves it as it was.
bool ParseCmyk(const std::string* text, TColorValue& c) {
    if (!text) return false;
    double v[4];
    std::size_t i = 0;
    for (double& x : v)
        if (!ScanNumber(*text, i, x)) return false;
    c = TColorValue::CMYK(v[0], v[1], v[2], v[3]);
    return true;
}

// The computed style: the inherited properties, and Hidden for the element itself.
struct TStyle {
    TPaintValue Fill;
    TPaintValue Stroke;
    double FillOpacity = 1, StrokeOpacity = 1;
    double StrokeWidth = 1;
    bool Evenodd = false, ClipEvenodd = false;
    TColour Colour{0, 0, 0, 1};
    // Inherited, unlike Hidden: a child may turn it off again with visibility: visible.
    bool Invisible = false; // visibility: hidden or collapse
    double FontSize = 16;
    bool Hidden = false; // the element is not shown (display none, or invisible)

    // SVG's initial fill is opaque black, so a shape that sets no paint is filled.
    TStyle() {
        Fill.Kind = TPaintValue::Colour;
        Fill.Value = {0, 0, 0, 1};
    }
};

TStyle Inherit(const TStyle& parent, const TProperties& p, double viewportDiagonal) {
    // Begins with a copy of the parent, so a property that is absent keeps the inherited value.
    // Hidden is cleared because display does not inherit; an element under display: none is hidden
    // through the group around it.
    TStyle s = parent;
    s.Hidden = false;
    if (const std::string* v = p.Get("fill")) ParsePaint(*v, s.Fill);
    if (const std::string* v = p.Get("stroke")) ParsePaint(*v, s.Stroke);
    s.FillOpacity = Opacity(p.Get("fill-opacity"), parent.FillOpacity);
    s.StrokeOpacity = Opacity(p.Get("stroke-opacity"), parent.StrokeOpacity);
    if (const std::string* v = p.Get("color")) ParseColour(*v, s.Colour);
    // Percentages and em both count against the parent's size.
    if (double size = 0; ParseLength(p.Get("font-size"), size, parent.FontSize, parent.FontSize) && size > 0)
        s.FontSize = size;
    // The font size must be settled before this, for a width in em counts against the element's
    // own size, while a percentage counts against the viewport's diagonal.
    double w = 0;
    if (ParseLength(p.Get("stroke-width"), w, viewportDiagonal, s.FontSize) && w >= 0) s.StrokeWidth = w;
    if (const std::string* v = p.Get("fill-rule"); v && Trim(*v) != "inherit")
        s.Evenodd = Trim(*v) == "evenodd";
    if (const std::string* v = p.Get("clip-rule"); v && Trim(*v) != "inherit")
        s.ClipEvenodd = Trim(*v) == "evenodd";
    if (const std::string* v = p.Get("visibility")) {
        std::string_view t = Trim(*v);
        if (t == "hidden" || t == "collapse")
            s.Invisible = true;
        else if (t == "visible")
            s.Invisible = false;
    }
    if (const std::string* v = p.Get("display"); v && Trim(*v) == "none") s.Hidden = true;
    // Folding visibility into Hidden leaves one flag to test. A display of none wins, since
    // visibility: visible does not clear the flag.
    if (s.Invisible) s.Hidden = true;
    return s;
}

// What an element is drawn in: its style, user space, the opacity of its translucent groups and the
// size of the nearest viewport (for percentages).
struct TContext {
    TStyle Style;
    TMatrix M;
    // The product of the opacities from the root down; each fill or stroke multiplies its own
    // opacity by it.
    double Alpha = 1;
    double ViewportWidth = 100, ViewportHeight = 100;
    // The group or layer that takes the items made here; Place looks at Group first.
    TContainerRef Target;
    std::size_t BackdropLimit = SIZE_MAX; // the shapes beneath a translucent group
    bool Shown = true;                    // no group or layer around it is hidden
    double Blur = 0;                      // the standard deviation of a blur filter on it, in points
    // SVG's reference for percentages that are neither horizontal nor vertical: a 300 by 400
    // viewport gives 500 / 1.414, about 353.6, and a square one gives its side.
    double Diagonal() const { return std::hypot(ViewportWidth, ViewportHeight) / std::sqrt(2.0); }
};

// Smooth where the handles stand on one line through the anchor, opposite each other.
void InferPointTypes(std::vector<TPathPoint>& points) {
    for (TPathPoint& p : points) {
        // Both vectors point along the direction of travel, one into the anchor and one out of it.
        // The cross product is compared with the product of their lengths, so the tolerance is on
        // the angle and does not depend on the drawing's scale. The positive dot product rules out
        // a cusp, where the handles fold back on each other, and a missing handle makes a corner.
        TPointD l = p.Anchor - p.LeftDirection, r = p.RightDirection - p.Anchor;
        double ll = std::hypot(l.X, l.Y), lr = std::hypot(r.X, r.Y);
        bool smooth = ll > 1e-9 && lr > 1e-9 && std::fabs(l.X * r.Y - l.Y * r.X) <= 1e-6 * ll * lr &&
                      l.X * r.X + l.Y * r.Y > 0;
        p.PointType = smooth ? ptSmooth : ptCorner;
    }
}

std::vector<TPathPoint> EllipsePoints(double cx, double cy, double rx, double ry) {
    // Left, top, right, bottom as the page shows them (SVG's top is its smaller y).
    const double hx = rx * kCircleHandle, hy = ry * kCircleHandle;
    return {
        TPathPoint::Smooth({cx - rx, cy}, {cx - rx, cy + hy}, {cx - rx, cy - hy}),
        TPathPoint::Smooth({cx, cy - ry}, {cx - hx, cy - ry}, {cx + hx, cy - ry}),
        TPathPoint::Smooth({cx + rx, cy}, {cx + rx, cy - hy}, {cx + rx, cy + hy}),
        TPathPoint::Smooth({cx, cy + ry}, {cx + hx, cy + ry}, {cx - hx, cy + ry}),
    };
}

// A rectangle with corners rounded by quarter ellipses, clockwise on the page from the top edge.
std::vector<TPathPoint> RoundedRectanglePoints(double x, double y, double w, double h, double rx, double ry) {
    // Each corner is an arc between two anchors, and an anchor has a handle just on the arc's
    // side, so the edges between stay straight. A 100 by 50 rectangle at the origin with radii of
    // 10 starts at (10, 0) with its handle at about (4.48, 0), then goes on to (90, 0) and (100,
    // 10).
    const double hx = rx * kCircleHandle, hy = ry * kCircleHandle;
    const double r = x + w, b = y + h;
    return {
        {{x + rx, y}, {x + rx - hx, y}, {x + rx, y}, ptCorner, psNone},
        {{r - rx, y}, {r - rx, y}, {r - rx + hx, y}, ptCorner, psNone},
        {{r, y + ry}, {r, y + ry - hy}, {r, y + ry}, ptCorner, psNone},
        {{r, b - ry}, {r, b - ry}, {r, b - ry + hy}, ptCorner, psNone},
        {{r - rx, b}, {r - rx + hx, b}, {r - rx, b}, ptCorner, psNone},
        {{x + rx, b}, {x + rx, b}, {x + rx - hx, b}, ptCorner, psNone},
        {{x, b - ry}, {x, b - ry + hy}, {x, b - ry}, ptCorner, psNone},
        {{x, y + ry}, {x, y + ry}, {x, y + ry - hy}, ptCorner, psNone},
    };
}

// The mapping of a view box onto a viewport of w by h (preserveAspectRatio).
TMatrix ViewBoxMatrix(const double (&vb)[4], double w, double h, const std::string* aspect) {
    // Divides by the box's width and height, which ParseViewBox has checked to be positive. A
    // missing attribute means centred and fitted.
    std::string_view a = aspect ? Trim(*aspect) : std::string_view("xMidYMid meet");
    if (a.substr(0, 5) == "defer") a = Trim(a.substr(5));
    double sx = w / vb[2], sy = h / vb[3];
    if (a.substr(0, 4) == "none") return {sx, 0, 0, sy, -vb[0] * sx, -vb[1] * sy};
    const bool slice = a.find("slice") != std::string_view::npos;
    // Slice covers the viewport with the larger scale, meet fits inside it with the smaller. A box
    // of 100 by 50 in a viewport of 200 by 200 meets at scale 2, is 100 high there, and is moved
    // down by half of the remaining 100.
    const double s = slice ? std::max(sx, sy) : std::min(sx, sy);
    auto place = [&](std::string_view axis, double room) {
        if (a.find(std::string(axis) + "Min") != std::string_view::npos) return 0.0;
        if (a.find(std::string(axis) + "Max") != std::string_view::npos) return room;
        return room / 2;
    };
    const double tx = place("x", w - vb[2] * s), ty = place("Y", h - vb[3] * s);
    return {s, 0, 0, s, tx - vb[0] * s, ty - vb[1] * s};
}

bool ParseViewBox(const std::string* text, double (&vb)[4]) {
    if (!text) return false;
    // The numbers go straight into vb, so after a false result its contents may be half new and
    // must not be used.
    std::size_t i = 0;
    return ScanNumber(*text, i, vb[0]) && ScanNumber(*text, i, vb[1]) && ScanNumber(*text, i, vb[2]) &&
           ScanNumber(*text, i, vb[3]) && vb[2] > 0 && vb[3] > 0;
}

// The first number of a list ("10 20 30" of a text's x), as a length.
double FirstLength(const std::string* text, double reference, double fontSize) {
    if (!text) return 0;
    std::string_view s = Trim(*text);
    std::size_t end = 0;
    while (end < s.size() && !IsBlank(s[end]) && s[end] != ',') ++end;
    std::string first(s.substr(0, end));
    double v = 0;
    return ParseLength(&first, v, reference, fontSize) ? v : 0;
}

// Conditional processing: this reader supports no extension, and every feature and language.
bool ConditionsHold(const TXmlElement& e) {
    // The attribute's presence is enough to fail, whatever it lists.
    return !e.Attribute("requiredExtensions");
}

// Elements that draw nothing where they stand. They are still indexed, so a use, a clip-path or a
// paint can reach them by id; symbol is drawn by Use and clipPath by Clip.
const char* const kNotRendered[] = {
    "defs",   "symbol",         "clipPath",      "mask",          "pattern",      "marker",
    "style",  "script",         "metadata",      "title",         "desc",         "linearGradient",
    "filter", "radialGradient", "foreignObject", "font",          "font-face",    "cursor",
    "view",   "animate",        "set",           "animateMotion", "animateColor", "animateTransform",
    "stop"};

bool IsNotRendered(std::string_view name) {
    for (const char* n : kNotRendered)
        if (name == n) return true;
    return false;
}

class TSvgReader {
public:
    // Keeps this size when neither the file nor its content gives a board with an area.
    std::shared_ptr<TDocument> Doc = std::make_shared<TDocument>(612, 792);

    // The ids and style sheets are gathered first, because an element may refer to something
    // further down the file. Then come the root mapping, the layers with their items, the fills
    // that depend on the finished drawing, and the board. Budget, backdrop and index build up in
    // the members, so one reader reads one document.
    void Run(const TXmlElement& svg) {
        std::size_t elements = 0;
        Index(svg, elements);
        // The file's own elements are covered by their count; the surplus is what references may
        // add.
        FBudget = elements + kInstancedElements;

        // User units to points: the viewport's size in points over the view box, else 1 px = 0.75 pt.
        double vb[4] = {0, 0, 0, 0};
        const bool hasViewBox = ParseViewBox(svg.Attribute("viewBox"), vb);
        double w = 0, h = 0;
        bool hasW = ParseLength(svg.Attribute("width"), w, hasViewBox ? vb[2] : 0) && w > 0;
        bool hasH = ParseLength(svg.Attribute("height"), h, hasViewBox ? vb[3] : 0) && h > 0;
        TContext ctx;
        if (hasViewBox) {
            // With a view box, a missing side follows from its proportions: a box of 200 by 100
            // with a width of 400 gets a height of 200. With neither side given, the box's own
            // size is taken.
            if (!hasW && !hasH) w = vb[2], h = vb[3];
            if (hasW && !hasH) h = w * vb[3] / vb[2];
            if (hasH && !hasW) w = h * vb[2] / vb[3];
            const TMatrix toViewport = ViewBoxMatrix(vb, w, h, svg.Attribute("preserveAspectRatio"));
            // The document keeps the view box's own origin; the viewport's extent is the board.
            FRoot = TMatrix{0.75 * toViewport.A, 0, 0, -0.75 * toViewport.D, 0, 0};
            // The viewport's corners are taken back to user units and then to points. A view box
            // of "0 0 100 100" shown at 200 by 200 px has a scale of 2, so FRoot scales by 1.5 and
            // the board runs from (0, 0) to (150, -150). The y axis is flipped, so the larger y
            // becomes the top.
            TMatrix back;
            if (Invert(toViewport, back)) {
                const TPointD a = FRoot.Apply(back.Apply({0, 0})), b = FRoot.Apply(back.Apply({w, h}));
                FBoard = TRectD::Of(std::min(a.X, b.X), std::max(a.Y, b.Y), std::max(a.X, b.X),
                                    std::min(a.Y, b.Y));
            }
            ctx.ViewportWidth = vb[2], ctx.ViewportHeight = vb[3];
        } else {
            FRoot = TMatrix{0.75, 0, 0, -0.75, 0, 0};
            // Both sides are needed for a board; otherwise it stays empty and is measured from the
            // items at the end.
            if (hasW && hasH) FBoard = TRectD::Of(0, 0, w * 0.75, -h * 0.75);
            if (hasW) ctx.ViewportWidth = w;
            if (hasH) ctx.ViewportHeight = h;
        }
        if (const std::string* cs = svg.Attribute("data-color-space"); cs && Trim(*cs) == "2")
            Doc->ColorSpace = 2;

        FBackdrop.SetExtent(FBoard);
        TProperties rootProps(svg, FSheet);
        ctx.Style = Inherit(TStyle(), rootProps, ctx.Diagonal());
        ctx.M = FRoot.After(Transform(svg));
        ctx.Alpha = Opacity(rootProps.Get("opacity"));
        // Nothing has been drawn yet, so a translucent root has no shapes beneath it.
        if (ctx.Alpha < 1) ctx.BackdropLimit = 0;
        TLayer* loose = nullptr; // the layer that takes top-level elements outside groups
        bool anyLayer = false;
        for (const auto& child : svg.Children) {
            if (!IsSvg(*child) || IsNotRendered(child->Name)) continue;
            if (child->Name == "g") {
                Layer(*child, ctx);
                // The next element outside a group then starts a new layer above this one. A rect,
                // a group, a rect and a circle give the first layer with one rect, the group's
                // layer, and "Layer 2" with the other two.
                loose = nullptr;
                anyLayer = true;
                continue;
            }
            if (!loose) {
                // Before any group, the document's first layer; after one, a layer of their own
                // above it, so that the drawing order stays.
                loose = anyLayer ? &Doc->AddLayer(u"Layer " + rtl::IntToStr(int64_t(Doc->Layers().size())))
                                 : Doc->Layers().front().get();
            }
            TContext inner = ctx;
            inner.Target = {loose, nullptr};
            Element(*child, inner);
        }
        // Has to wait for the last shape, since a later one may cover part of an earlier gradient.
        SettleServerFills();
        // The first layer is dropped just when a group has made a layer of its own. The current
        // layer is set after that, to the topmost one that remains.
        if (FLayers) Doc->RemoveEmptyDefaultLayer();
        Doc->SetCurrentLayer(*Doc->Layers().back());
        // Without a size from the file, the board is the box around the items read.
        if (FBoard.Empty) {
            for (auto& item : Doc->AllItems()) FBoard.Include(GeometricBounds(*item));
        }
        if (!FBoard.Empty && FBoard.Width() > 0 && FBoard.Height() > 0) {
            Doc->Artboards[0].Rect = FBoard;
            Doc->Views[0].Centre = FBoard.Centre();
        }
    }

private:
    // Elements that use may add beyond those of the file, so that references nested in references
    // cannot grow without bound.
    static constexpr std::size_t kInstancedElements = 250000;
    // And the path points they may add: a long path used many times would fill the memory.
    static constexpr std::size_t kInstancedPoints = 2000000;
    std::size_t FInstancedPoints = 0;
    static constexpr std::size_t kMostNestedUses = 32;
    // Elements inside elements, counted through references too (the reader recurses).
    static constexpr std::size_t kMostDepth = 512;
    std::size_t FDepth = 0;

    TStyleSheet FSheet;
    // Points into the parsed tree, which therefore has to live as long as the reader is at work.
    TElementIndex FIds;
    TBackdrop FBackdrop;
    // Holds clip paths as well as used elements, so a loop that runs through both kinds of
    // reference is noticed.
    std::vector<const TXmlElement*> FUses; // the references being expanded
    // The elements that may still be read. Element and Use count it down; at zero Element returns
    // at once, which is how Shape ends the reading early.
    std::size_t FBudget = 0;
    TMatrix FRoot;
    TRectD FBoard;
    bool FLayers = false;

    // The ids (the first element of each) and the style sheets, in document order.
    void Index(const TXmlElement& e, std::size_t& count) {
        ++count;
        // emplace leaves an entry that exists alone, so the first of two equal ids stays.
        if (const std::string* id = e.Attribute("id")) FIds.emplace(*id, &e);
        if (e.Name == "style" && IsSvg(e)) {
            const std::string* type = e.Attribute("type");
            if (!type || Trim(*type).empty() || Trim(*type) == "text/css") FSheet.Add(e.Text);
        }
        for (const auto& child : e.Children) Index(*child, count);
    }

    const TXmlElement* Referenced(const std::string* url, std::string_view name) const {
        // A reference of the wrong kind counts as none: a clip-path naming a rect gives nullptr
        // and the element is drawn unclipped.
        if (!url) return nullptr;
        std::string id = UrlReference(*url);
        auto it = FIds.find(id);
        if (it == FIds.end() || !IsSvg(*it->second) || it->second->Name != name) return nullptr;
        return it->second;
    }

    // What an element's href="#id" names, when that is an SVG element.
    const TXmlElement* Href(const TXmlElement& e) const {
        const std::string* href = e.Attribute("href");
        // References within the same document are followed; a link to another file gives nullptr.
        if (!href || href->size() < 2 || (*href)[0] != '#') return nullptr;
        auto it = FIds.find(std::string_view(*href).substr(1));
        return it == FIds.end() || !IsSvg(*it->second) ? nullptr : it->second;
    }

    static TMatrix Transform(const TXmlElement& e) {
        const std::string* t = e.Attribute("transform");
        return t ? ParseTransform(*t) : TMatrix();
    }

    static UnicodeString Label(const TXmlElement& e, const UnicodeString& otherwise = {}) {
        if (const std::string* v = e.Attribute("aria-label")) return DecodeUtf8OrAnsi(*v);
        if (const std::string* v = e.Attribute("id")) return DecodeUtf8OrAnsi(*v);
        return otherwise;
    }

    static double Attr(const TXmlElement& e, std::string_view name, double otherwise = 0) {
        double v = 0;
        return ParseLength(e.Attribute(name), v) ? v : otherwise;
    }

    // A geometry property: CSS may set it too; percentages of the viewport.
    static double Geometry(const TProperties& p, std::string_view name, double reference, double fontSize,
                           double otherwise = 0) {
        // The fallback also stands in for a value that does not parse. Outline passes -1 to tell a
        // radius that is absent from one that is 0.
        double v = 0;
        return ParseLength(p.Get(name), v, reference, fontSize) ? v : otherwise;
    }

    static void Place(const TContainerRef& target, std::shared_ptr<TPageItem> item) {
        if (target.Group)
            target.Group->AddMember(std::move(item));
        else
            target.Layer->AddItem(std::move(item));
    }

    // Use compares this before and after an expansion to see whether exactly one item was added,
    // and then takes it from Last.
    static std::size_t Count(const TContainerRef& target) {
        return target.Group ? target.Group->Members().size() : target.Layer->Items().size();
    }

    static TPageItem* Last(const TContainerRef& target) {
        const auto& items = target.Group ? target.Group->Members() : target.Layer->Items();
        return items.empty() ? nullptr : items.back().get();
    }

    void Layer(const TXmlElement& g, const TContext& parent) {
        // Makes a layer of a top-level group. Its transform, opacity and blur have no place on a
        // layer, so they go into the context and from there into the items.
        TProperties p(g, FSheet);
        TContext ctx = parent;
        ctx.Style = Inherit(parent.Style, p, parent.Diagonal());
        TLayer& layer = Doc->AddLayer(Label(g, u"Layer " + rtl::IntToStr(int64_t(Doc->Layers().size()))));
        layer.Visible = !ctx.Style.Hidden;
        // Shapes below a hidden layer are still read into it, but Shape leaves them out of the
        // backdrop when this is false.
        ctx.Shown = parent.Shown && layer.Visible;
        // A hidden layer hides its items; they are not hidden themselves.
        ctx.Style.Hidden = false;
        ctx.Style.Invisible = false;
        FLayers = true;
        ctx.M = parent.M.After(Transform(g));
        Translucent(p, ctx);
        Blurred(p, ctx);
        ctx.Target = {&layer, nullptr};
        // Clip works on a group item, so a clipped layer gets one group that holds its whole
        // content and the clipping paths.
        const TXmlElement* clip = ConditionsHold(g) ? Referenced(p.Get("clip-path"), "clipPath") : nullptr;
        if (clip) {
            auto group = std::make_shared<TPageItem>(TItemKind::Group);
            TPageItem* raw = group.get();
            Place(ctx.Target, std::move(group));
            ctx.Target.Group = raw;
        }
        if (ConditionsHold(g))
            for (const auto& child : g.Children) Element(*child, ctx);
        // Comes after the children: the clipping paths must end up on top, and a clip path in
        // units of the bounding box measures the content.
        if (clip) Clip(*ctx.Target.Group, *clip, ctx);
        if (const std::string* locked = g.Attribute("data-locked"); locked && *locked == "1")
            layer.Locked = true;
    }

    // Group opacity multiplies into every paint inside; shapes inside see only what lies beneath
    // the group, not one another.
    void Translucent(const TProperties& p, TContext& ctx) const {
        const double opacity = Opacity(p.Get("opacity"));
        if (opacity >= 1) return;
        // The outermost translucent group sets the limit, and groups inside it keep that. Two
        // nested opacities of 0.5 make an Alpha of 0.25 over the backdrop as it was before the
        // outer group.
        if (ctx.Alpha >= 1) ctx.BackdropLimit = FBackdrop.Size();
        ctx.Alpha *= opacity;
    }

    // A filter that only blurs: what it blurs is drawn washed out where it is thin (see Shape).
    // Other effects draw the element as it is.
    void Blurred(const TProperties& p, TContext& ctx) const {
        const TXmlElement* filter = Referenced(p.Get("filter"), "filter");
        if (!filter) return;
        if (const std::string* units = filter->Attribute("primitiveUnits");
            units && Trim(*units) == "objectBoundingBox")
            return;
        double sigma = 0;
        for (const auto& c : filter->Children) {
            if (!IsSvg(*c)) continue;
            // One primitive of another kind, before or after a blur, makes the filter count for
            // nothing.
            if (c->Name != "feGaussianBlur") return;
            const std::string* deviation = c->Attribute("stdDeviation");
            std::size_t i = 0;
            // A deviation may be one number or a pair for x and y; the largest over all primitives
            // is taken.
            for (double v = 0; deviation && ScanNumber(*deviation, i, v);) sigma = std::max(sigma, v);
        }
        // Converts user units to points, so the element's transform has to be in ctx.M before this
        // is called. Of nested blurs the largest counts; they are not added up.
        const double scale = LinearScale(ctx.M);
        if (std::isfinite(sigma * scale)) ctx.Blur = std::max(ctx.Blur, sigma * scale);
    }

    std::shared_ptr<TPageItem> NewGroup(const TXmlElement& e, bool hidden) {
        auto group = std::make_shared<TPageItem>(TItemKind::Group);
        group->Name = Label(e);
        group->Hidden = hidden;
        return group;
    }

    void Element(const TXmlElement& e, const TContext& parent) {
        // The gate that children and used elements pass through. The depth goes up around the call
        // and down after it, so it measures nesting, references included, while the budget
        // measures the total and never goes back up.
        if (!IsSvg(e) || IsNotRendered(e.Name) || FBudget == 0 || FDepth >= kMostDepth) return;
        --FBudget;
        if (!ConditionsHold(e)) return;
        ++FDepth;
        ElementIn(e, parent);
        --FDepth;
    }

    void ElementIn(const TXmlElement& e, const TContext& parent) {
        const std::string& n = e.Name;
        // The order matters: the style and the matrix first, then opacity and blur, which work on
        // the context so prepared, and last the content with its clip.
        TProperties props(e, FSheet);
        TContext ctx = parent;
        ctx.Style = Inherit(parent.Style, props, parent.Diagonal());
        ctx.M = parent.M.After(Transform(e));
        Translucent(props, ctx);
        Blurred(props, ctx);
        // Asked apart from Style.Hidden, because a group may be hidden by display alone. With
        // visibility: hidden its children may still show themselves, so that passes down through
        // the inherited style and the group item stays shown.
        const bool displayNone = [&] {
            const std::string* d = props.Get("display");
            return d && Trim(*d) == "none";
        }();
        const TXmlElement* clip = Referenced(props.Get("clip-path"), "clipPath");

        if (n == "g" || n == "a" || n == "switch" || n == "svg") {
            auto group = NewGroup(e, displayNone);
            TPageItem* raw = group.get();
            Place(ctx.Target, std::move(group));
            TContext inner = ctx;
            inner.Style.Hidden = false;
            inner.Shown = ctx.Shown && !displayNone;
            inner.Target = {ctx.Target.Layer, raw};
            // A viewport without area draws nothing; the group already placed stays empty.
            if (n == "svg" && !NestedViewport(e, props, inner)) return;
            for (const auto& child : e.Children) {
                if (n == "switch" && (!IsSvg(*child) || !ConditionsHold(*child))) continue;
                Element(*child, inner);
                if (n == "switch") break; // the first that holds
            }
            // Uses ctx and not inner, because a clip path lives in the element's own user space,
            // before a nested viewport moves or scales it.
            if (clip) Clip(*raw, *clip, ctx);
            return;
        }

        // Other elements are clipped inside a group of their own.
        TContext inner = ctx;
        TPageItem* clipGroup = nullptr;
        if (clip) {
            auto group = std::make_shared<TPageItem>(TItemKind::Group);
            clipGroup = group.get();
            Place(ctx.Target, std::move(group));
            inner.Target = {ctx.Target.Layer, clipGroup};
        }
        Content(e, props, inner);
        // The group was placed before its content, but the clip needs that content in it, so it
        // comes last.
        if (clipGroup) Clip(*clipGroup, *clip, ctx);
    }

    // A nested svg element: its own viewport at x, y, w, h, with a view box in it.
    static bool NestedViewport(const TXmlElement& e, const TProperties& props, TContext& ctx) {
        const double fs = ctx.Style.FontSize;
        const double x = Geometry(props, "x", ctx.ViewportWidth, fs),
                     y = Geometry(props, "y", ctx.ViewportHeight, fs);
        // A missing width or height takes the whole of the surrounding viewport.
        const double w = Geometry(props, "width", ctx.ViewportWidth, fs, ctx.ViewportWidth);
        const double h = Geometry(props, "height", ctx.ViewportHeight, fs, ctx.ViewportHeight);
        return Viewport(e, x, y, w, h, ctx);
    }

    static bool Viewport(const TXmlElement& e, double x, double y, double w, double h, TContext& ctx) {
        // Written as a negated test so that NaN is refused too.
        if (!(w > 0 && h > 0)) return false;
        // The matrix built last acts on a point first. In a viewport of 200 by 100 at (10, 20)
        // with the view box "0 0 20 10", the point (1, 1) is scaled to (10, 10) and then moved to
        // (20, 30).
        ctx.M = ctx.M.After(TMatrix::Translation(x, y));
        double vb[4];
        if (ParseViewBox(e.Attribute("viewBox"), vb)) {
            ctx.M = ctx.M.After(ViewBoxMatrix(vb, w, h, e.Attribute("preserveAspectRatio")));
            // Percentages inside count in the view box's units, not in those of the surrounding
            // viewport.
            ctx.ViewportWidth = vb[2], ctx.ViewportHeight = vb[3];
        } else {
            ctx.ViewportWidth = w, ctx.ViewportHeight = h;
        }
        return true;
    }

    // The outline of a basic shape or a path, in the element's own coordinates; false for anything
    // else or a shape that draws nothing.
    static bool Outline(const TXmlElement& e, const TProperties& props, const TContext& ctx,
                        std::vector<TSubpath>& out, bool& inferTypes) {
        const std::string& n = e.Name;
        const double vw = ctx.ViewportWidth, vh = ctx.ViewportHeight, vd = ctx.Diagonal(),
                     fs = ctx.Style.FontSize;
        // Ellipses turn this off below, as their anchors are made smooth from the start; for the
        // other shapes PathItem works the types out from the handles.
        inferTypes = true;
        if (n == "path") {
            const std::string* d = props.Get("d");
            if (!d) return false;
            // True even when the data yields no subpath; PathItem then returns nullptr and nothing
            // is drawn.
            out = ParsePathData(*d);
            return true;
        }
        if (n == "rect") {
            double x = Geometry(props, "x", vw, fs), y = Geometry(props, "y", vh, fs);
            double w = Geometry(props, "width", vw, fs), h = Geometry(props, "height", vh, fs);
            if (!(w > 0 && h > 0)) return false;
            // A corner radius that is not given (or not valid) takes the other; both at most half the side.
            double rx = Geometry(props, "rx", vw, fs, -1), ry = Geometry(props, "ry", vh, fs, -1);
            // With neither radius given both stay at -1 and are raised to 0, which makes plain
            // corners. On a rectangle of 100 by 20 with just rx = 30, ry becomes 30 too and is
            // then cut to 10, while rx keeps its 30.
            if (rx < 0) rx = ry;
            if (ry < 0) ry = rx;
            rx = std::min(std::max(rx, 0.0), w / 2), ry = std::min(std::max(ry, 0.0), h / 2);
            TSubpath sp;
            sp.Closed = true;
            if (rx > 0 && ry > 0) {
                sp.Points = RoundedRectanglePoints(x, y, w, h, rx, ry);
            } else {
                sp.Points = {TPathPoint::Corner({x, y}), TPathPoint::Corner({x + w, y}),
                             TPathPoint::Corner({x + w, y + h}), TPathPoint::Corner({x, y + h})};
            }
            out = {std::move(sp)};
            return true;
        }
        if (n == "circle" || n == "ellipse") {
            double cx = Geometry(props, "cx", vw, fs), cy = Geometry(props, "cy", vh, fs);
            double rx, ry;
            if (n == "circle") {
                rx = ry = Geometry(props, "r", vd, fs);
            } else {
                rx = Geometry(props, "rx", vw, fs, -1), ry = Geometry(props, "ry", vh, fs, -1);
                if (rx < 0) rx = ry; // "auto": the other radius
                if (ry < 0) ry = rx;
            }
            if (!(rx > 0 && ry > 0)) return false;
            TSubpath sp;
            sp.Closed = true;
            sp.Points = EllipsePoints(cx, cy, rx, ry);
            out = {std::move(sp)};
            inferTypes = false;
            return true;
        }
        if (n == "line") {
            TSubpath sp;
            sp.Points = {TPathPoint::Corner({Geometry(props, "x1", vw, fs), Geometry(props, "y1", vh, fs)}),
                         TPathPoint::Corner({Geometry(props, "x2", vw, fs), Geometry(props, "y2", vh, fs)})};
            out = {std::move(sp)};
            return true;
        }
        if (n == "polyline" || n == "polygon") {
            const std::string* pts = e.Attribute("points");
            if (!pts) return false;
            TSubpath sp;
            sp.Closed = n == "polygon";
            std::size_t i = 0;
            double x, y;
            // A coordinate without its partner ends the list: "0,0 10,0 10" gives two points.
            while (ScanNumber(*pts, i, x) && ScanNumber(*pts, i, y))
                sp.Points.push_back(TPathPoint::Corner({x, y}));
            out = {std::move(sp)};
            return true;
        }
        return false;
    }

    void Content(const TXmlElement& e, const TProperties& props, const TContext& ctx) {
        const std::string& n = e.Name;
        const TStyle& s = ctx.Style;
        const TMatrix& m = ctx.M;
        const TContainerRef& target = ctx.Target;
        if (n == "use") {
            Use(e, props, ctx);
            return;
        }
        std::vector<TSubpath> subpaths;
        bool inferTypes = true;
        if (Outline(e, props, ctx, subpaths, inferTypes)) {
            // A rect with data-kind stands for a box item such as a placed picture, not for a
            // path.
            if (n == "rect") {
                if (const std::string* kind = e.Attribute("data-kind")) {
                    BoxItem(e, *kind, s, m, target);
                    return;
                }
            }
            Shape(e, std::move(subpaths), s, ctx, inferTypes);
            return;
        }
        // Reached when the rect has no outline, for example with a height of 0. As a box item it
        // is still kept; as a shape it draws nothing.
        if (n == "rect") {
            if (const std::string* kind = e.Attribute("data-kind")) BoxItem(e, *kind, s, m, target);
            return;
        }
        if (n == "image") {
            const std::string* kind = e.Attribute("data-kind");
            // An image without a mark of its own becomes kind 8, Raster.
            BoxItem(e, kind ? *kind : std::string("8"), s, m, target);
            return;
        }
        if (n == "text") {
            Text(e, props, ctx);
            return;
        }
    }

    static void AppendText(const TXmlElement& e, std::string& out) {
        // Gathers the text in reading order: the element's own, then each child's followed by what
        // stands behind that child. A skipped child still contributes its tail, so a title between
        // "a" and "c" leaves "ac".
        out += e.Text;
        for (const auto& c : e.Children) {
            if (IsSvg(*c) && (c->Name == "tspan" || c->Name == "textPath" || c->Name == "a"))
                AppendText(*c, out);
            out += c->Tail;
        }
    }

    // A text frame over the text's line: from the baseline one font size up, as wide as its
    // textLength or half the font size per character, placed by its anchor; painted as the text.
    void Text(const TXmlElement& e, const TProperties& props, const TContext& ctx) {
        const TStyle& s = ctx.Style;
        const TMatrix& m = ctx.M;
        double size = s.FontSize;
        std::string text;
        AppendText(e, text);
        UnicodeString contents = DecodeUtf8OrAnsi(std::string(Trim(text)));
        const TXmlElement* first = nullptr;
        for (const auto& c : e.Children)
            if (IsSvg(*c) && c->Name == "tspan") {
                first = c.get();
                break;
            }
        // Some files put the position on the first tspan instead of the text; it is taken from
        // there when the text has no x.
        const TXmlElement& at = !e.Attribute("x") && first && first->Attribute("x") ? *first : e;
        double x = FirstLength(at.Attribute("x"), ctx.ViewportWidth, size);
        double y = FirstLength(at.Attribute("y"), ctx.ViewportHeight, size);
        // "Hello" at size 20 is taken as 5 * 0.5 * 20 = 50 wide. Anchored in the middle at x =
        // 100, the frame then runs from 75 to 125.
        double width = size * 0.5 * static_cast<double>(contents.size());
        if (double length = 0;
            ParseLength(e.Attribute("textLength"), length, ctx.ViewportWidth, size) && length >= 0)
            width = length;
        const std::string* anchor = props.Get("text-anchor");
        if (!anchor && first) anchor = TProperties(*first, FSheet).Get("text-anchor");
        if (anchor && Trim(*anchor) == "middle") x -= width / 2;
        if (anchor && Trim(*anchor) == "end") x -= width;
        TRectD box;
        // SVG's y grows downwards, so the top of the frame is one font size less than the
        // baseline.
        box.Include(m.Apply({x, y - size}));
        box.Include(m.Apply({x + width, y}));
        auto item = TPageItem::NewBox(TItemKind::TextFrame, box);
        item->Contents = contents;
        item->Name = Label(e);
        item->Hidden = s.Hidden;
        if (const std::string* file = e.Attribute("data-file")) item->File = DecodeUtf8OrAnsi(*file);
        TColour fill, stroke, paint;
        // No samples and no box are passed, since a text frame has no outline here to take them
        // from.
        item->Filled = Resolve(s.Fill, s, s.FillOpacity * ctx.Alpha, ctx, {}, TRectD(), fill, paint);
        if (item->Filled) item->FillColor = TColorValue::RGB(fill.R, fill.G, fill.B);
        item->Stroked = Resolve(s.Stroke, s, s.StrokeOpacity * ctx.Alpha, ctx, {}, TRectD(), stroke, paint);
        if (item->Stroked) item->StrokeColor = TColorValue::RGB(stroke.R, stroke.G, stroke.B);
        const double scale = LinearScale(m);
        item->StrokeWidth = std::isfinite(scale) ? s.StrokeWidth * scale : s.StrokeWidth;
        if (std::isfinite(box.Left) && std::isfinite(box.Top) && std::isfinite(box.Right) &&
            std::isfinite(box.Bottom))
            Place(ctx.Target, std::move(item));
    }

    // use: the referenced element drawn in the use's place and style, moved by x and y; a symbol
    // or svg gets the use's width and height as its viewport.
    void Use(const TXmlElement& e, const TProperties& props, const TContext& ctx) {
        const TXmlElement* referenced = Href(e);
        if (!referenced) return;
        const TXmlElement& target = *referenced;
        // Ends loops that the ancestor test below cannot see, such as two symbols that use each
        // other, and chains of references that are too long.
        if (FUses.size() >= kMostNestedUses ||
            std::find(FUses.begin(), FUses.end(), &target) != FUses.end())
            return;
        for (const TXmlElement* a = &e; a; a = a->Parent)
            if (a == &target) return; // a use inside what it uses
        const double fs = ctx.Style.FontSize;
        TContext inner = ctx;
        // The use's own hidden state goes onto the item made, at the end of this method. Until
        // then the content is read as shown in itself, and Shown keeps it out of the backdrop.
        inner.Style.Hidden = false;
        inner.Shown = ctx.Shown && !ctx.Style.Hidden;
        inner.M = ctx.M.After(TMatrix::Translation(Geometry(props, "x", ctx.ViewportWidth, fs),
                                                   Geometry(props, "y", ctx.ViewportHeight, fs)));
        FUses.push_back(&target);
        const std::size_t before = Count(ctx.Target);
        // Element would refuse a symbol as not rendered, and would not know the use's width and
        // height for an svg. Both are therefore expanded here, with the budget and the conditions
        // checked again.
        if (target.Name == "symbol" || target.Name == "svg") {
            if (FBudget > 0 && ConditionsHold(target)) {
                --FBudget;
                TProperties tp(target, FSheet);
                TContext sym = inner;
                sym.Style = Inherit(inner.Style, tp, inner.Diagonal());
                Translucent(tp, sym);
                Blurred(tp, sym);
                // The use's size comes first, then the referenced element's own, then the
                // surrounding viewport.
                const double w = Geometry(props, "width", ctx.ViewportWidth, fs,
                                          Geometry(tp, "width", ctx.ViewportWidth, fs, ctx.ViewportWidth));
                const double h = Geometry(props, "height", ctx.ViewportHeight, fs,
                                          Geometry(tp, "height", ctx.ViewportHeight, fs, ctx.ViewportHeight));
                const bool hidden = sym.Style.Hidden;
                sym.Style.Hidden = false;
                sym.Shown = inner.Shown && !hidden;
                auto group = NewGroup(target, hidden);
                TPageItem* raw = group.get();
                Place(ctx.Target, std::move(group));
                sym.Target = {ctx.Target.Layer, raw};
                if (Viewport(target, 0, 0, w, h, sym))
                    for (const auto& child : target.Children) Element(*child, sym);
            }
        } else {
            Element(target, inner);
        }
        FUses.pop_back();
        // When the reference was refused or drew nothing there is no new item to name, and Last
        // would return one that belongs to another element. The use's label replaces that of what
        // it refers to.
        if (Count(ctx.Target) == before + 1) {
            TPageItem* made = Last(ctx.Target);
            if (e.Attribute("aria-label") || e.Attribute("id")) made->Name = Label(e);
            if (ctx.Style.Hidden) made->Hidden = true;
        }
    }

    // The solid paint nearest what a fill or stroke shows; false for none. `paint` is the colour
    // with its opacity, before it meets what lies beneath; `server`, when given, gets a paint
    // server's colour at each sample.
    bool Resolve(const TPaintValue& value, const TStyle& s, double opacity, const TContext& ctx,
                 const std::vector<TPointD>& userSamples, const TRectD& userBox, TColour& out, TColour& paint,
                 std::vector<TColour>* server = nullptr) {
        // Holds one colour for plain paint, or those a paint server gives for the samples. With
        // their opacity applied they are boiled down by Solid.
        std::vector<TColour> colours(1);
        switch (value.Kind) {
        case TPaintValue::None:
            return false;
        case TPaintValue::Colour:
            colours[0] = value.Value;
            break;
        case TPaintValue::CurrentColour:
            colours[0] = s.Colour;
            break;
        case TPaintValue::Url: {
            auto it = FIds.find(value.Ref);
            if (it == FIds.end() || !PaintServerColours(*it->second, FIds, FSheet, userSamples, userBox,
                                                        ctx.ViewportWidth, ctx.ViewportHeight, colours)) {
                if (!value.Fallback) return false;
                // The server argument is left out here, so the caller's list stays empty and the
                // fallback counts as plain paint.
                return Resolve(*value.Fallback, s, opacity, ctx, userSamples, userBox, out, paint);
            }
            // Copied before the opacity goes in, because SettleServerFills multiplies by it again
            // on its own.
            if (server) *server = colours;
            break;
        }
        }
        for (TColour& c : colours) c.A *= opacity;
        // Set even when Solid then finds the paint too faint; Shape puts that faint colour into
        // the backdrop.
        paint = MeanColour(colours);
        return Solid(colours, userSamples, ctx.M, ctx.BackdropLimit, out);
    }

    // Colours with their opacity (one for every sample, or one for all) as the solid colour they
    // show at the samples (user space).
    bool Solid(const std::vector<TColour>& colours, const std::vector<TPointD>& userSamples, const TMatrix& m,
               std::size_t limit, TColour& out) const {
        const TColour mean = MeanColour(colours);
        // Paint that is practically opaque at each sample hides what is beneath, so the mean is
        // the answer and the backdrop is not asked.
        if (std::all_of(colours.begin(), colours.end(), [](const TColour& c) { return c.A >= 0.995; })) {
            out = {mean.R, mean.G, mean.B, 1};
            return true;
        }
        // Practically invisible paint counts as none.
        if (mean.A < 0.002) return false;
        std::vector<TPointD> samples;
        samples.reserve(userSamples.size());
        for (TPointD p : userSamples) samples.push_back(m.Apply(p));
        return FBackdrop.Solid(colours, samples, limit, out);
    }

    // A fill from a paint server, settled once the whole drawing is read: only what later shapes
    // leave visible of it counts.
    struct TServerFill {
        std::shared_ptr<TPageItem> Item;
        // The shape's place in the backdrop, taken just before it is added. It separates what lies
        // beneath from what is drawn later.
        std::size_t Region;
        std::vector<TPointD> Samples; // user space
        std::vector<TColour> Colours;
        TMatrix M;
        double Opacity;
        std::size_t Limit;
    };
    std::vector<TServerFill> FServerFills;

    void SettleServerFills() {
        for (TServerFill& f : FServerFills) {
            std::vector<TPointD> samples;
            std::vector<TColour> colours;
            for (std::size_t i = 0; i < f.Samples.size() && i < f.Colours.size(); ++i)
                if (!FBackdrop.CoveredAfter(f.Region, f.M.Apply(f.Samples[i]))) {
                    samples.push_back(f.Samples[i]);
                    colours.push_back(f.Colours[i]);
                }
            // With nothing visible or nothing covered, the colour that Shape chose from the full
            // set of samples stands.
            if (samples.empty() || samples.size() == f.Samples.size()) continue;
            for (TColour& c : colours) c.A *= f.Opacity;
            TColour solid;
            // The smaller of the two limits keeps the shape itself, and what came after it, out of
            // what it is blended with.
            if (!Solid(colours, samples, f.M, std::min(f.Limit, f.Region), solid)) continue;
            auto paint = [&](TPageItem& path) {
                path.FillColor = TColorValue::RGB(solid.R, solid.G, solid.B);
            };
            // A compound path carries its paint on its members, a path on itself; one of these two
            // lines does nothing.
            if (f.Item->IsPath()) paint(*f.Item);
            for (const auto& member : f.Item->Members()) paint(*member);
        }
    }

    static bool Finite(const std::vector<TPathPoint>& points) {
        for (const TPathPoint& p : points)
            for (double v : {p.Anchor.X, p.Anchor.Y, p.LeftDirection.X, p.LeftDirection.Y, p.RightDirection.X,
                             p.RightDirection.Y})
                if (!std::isfinite(v)) return false;
        return true;
    }

    // The subpaths in the document as one path, or a compound path of them (of several, or when
    // the file marks it so); nullptr when none is left. `paint` is applied to every path.
    template <class TPaint>
    static std::shared_ptr<TPageItem> PathItem(const TXmlElement& e, std::vector<TSubpath>& subpaths,
                                               const TMatrix& m, bool inferTypes, bool closeAll,
                                               const TPaint& paint) {
        // Transforms the points in place and moves them out, so the subpaths are used up.
        // Flattening and sampling in user space have to happen before this call.
        std::vector<std::shared_ptr<TPageItem>> paths;
        for (TSubpath& sp : subpaths) {
            if (sp.Points.empty()) continue;
            for (TPathPoint& p : sp.Points) {
                p.Anchor = m.Apply(p.Anchor);
                p.LeftDirection = m.Apply(p.LeftDirection);
                p.RightDirection = m.Apply(p.RightDirection);
            }
            // Large coordinates may overflow in the transform. Such a subpath is dropped and the
            // others are kept.
            if (!Finite(sp.Points)) continue;
            if (inferTypes) InferPointTypes(sp.Points);
            auto path = TPageItem::NewPath(std::move(sp.Points), closeAll || sp.Closed);
            paint(*path);
            paths.push_back(std::move(path));
        }
        if (paths.empty()) return nullptr;
        const std::string* compoundMark = e.Attribute("data-compound");
        // A single subpath becomes a plain path unless the file marks it as compound, which keeps
        // a compound path of one member what it was.
        if (paths.size() == 1 && !(compoundMark && *compoundMark == "1")) return std::move(paths[0]);
        auto compound = std::make_shared<TPageItem>(TItemKind::CompoundPath);
        for (auto& p : paths) compound->AddMember(std::move(p));
        return compound;
    }

    // Paths from subpaths: one path, or a compound path of them.
    void Shape(const TXmlElement& e, std::vector<TSubpath> subpaths, const TStyle& s, const TContext& ctx,
               bool inferTypes) {
        if (!FUses.empty()) {
            for (const TSubpath& sp : subpaths) FInstancedPoints += sp.Points.size();
            // Too many points from references end the reading as a whole, not just this shape.
            if (FInstancedPoints > kInstancedPoints) {
                FBudget = 0;
                return;
            }
        }
        const TMatrix& m = ctx.M;
        const double scale = LinearScale(m);
        double fillOpacity = s.FillOpacity * ctx.Alpha, strokeOpacity = s.StrokeOpacity * ctx.Alpha;
        if (ctx.Blur > 0) {
            // A blur of deviation s leaves the middle of a band t wide erf(t / (2 sqrt(2) s)) opaque;
            // a shape's band is twice its area over its perimeter.
            double area = 0, perimeter = 0;
            // The shoelace sum is signed, so a hole running the other way takes its area off while
            // its edge still adds to the perimeter. The modulo joins the last point to the first.
            for (const auto& polygon : FlattenSubpaths(subpaths, m))
                for (std::size_t i = 0; i < polygon.size(); ++i) {
                    const TPointD a = polygon[i], b = polygon[(i + 1) % polygon.size()];
                    area += (a.X * b.Y - b.X * a.Y) / 2;
                    perimeter += Distance(a, b);
                }
            // A square of 40 points a side has an area of 1600 and a perimeter of 160, so its band
            // is 20 wide. A blur of 5 makes k about 14.14, and erf(1.414) leaves about 95 percent
            // of the opacity.
            const double k = 2 * std::sqrt(2.0) * ctx.Blur;
            fillOpacity *= perimeter > 0 ? std::erf(2 * std::fabs(area) / perimeter / k) : 0;
            strokeOpacity *= std::isfinite(scale) ? std::erf(s.StrokeWidth * scale / k) : 1;
        }
        // Paint first, sampled in the element's own coordinates, where its paint servers live.
        const bool needFillSamples = s.Fill.Kind == TPaintValue::Url ||
                                     (s.Fill.Kind != TPaintValue::None && fillOpacity < 0.995) ||
                                     (s.Fill.Kind == TPaintValue::Colour && s.Fill.Value.A < 0.995);
        const bool needStrokeSamples = s.Stroke.Kind == TPaintValue::Url ||
                                       (s.Stroke.Kind != TPaintValue::None && strokeOpacity < 0.995) ||
                                       (s.Stroke.Kind == TPaintValue::Colour && s.Stroke.Value.A < 0.995);
        TPolygons user;
        TRectD userBox;
        if (needFillSamples || needStrokeSamples) {
            // Flattened with the identity matrix, so the samples and the box are in user space,
            // where gradients are defined.
            user = FlattenSubpaths(subpaths, TMatrix());
            userBox = PolygonBounds(user);
        }
        TColour fill, stroke, fillPaint{0, 0, 0, 0}, strokePaint{0, 0, 0, 0};
        std::vector<TPointD> fillSamples =
            needFillSamples ? InteriorSamples(user, s.Evenodd) : std::vector<TPointD>();
        std::vector<TColour> serverColours;
        const bool filled =
            Resolve(s.Fill, s, fillOpacity, ctx, fillSamples, userBox, fill, fillPaint, &serverColours);
        TColorValue fillCmyk, strokeCmyk;
        // A CMYK value from the file is used just for solid, fully opaque paint. Otherwise the
        // colour has been blended or averaged, and the stated one would not match what is shown.
        const bool plainFill = s.Fill.Kind == TPaintValue::Colour && s.Fill.Value.A >= 1 && fillOpacity >= 1;
        const bool plainStroke =
            s.Stroke.Kind == TPaintValue::Colour && s.Stroke.Value.A >= 1 && strokeOpacity >= 1;
        const bool cmykFill = plainFill && ParseCmyk(e.Attribute("data-fill-cmyk"), fillCmyk);
        const bool cmykStroke = plainStroke && ParseCmyk(e.Attribute("data-stroke-cmyk"), strokeCmyk);

        std::shared_ptr<TPageItem> item = PathItem(e, subpaths, m, inferTypes, false, [&](TPageItem& path) {
            path.Filled = filled;
            if (filled) path.FillColor = cmykFill ? fillCmyk : TColorValue::RGB(fill.R, fill.G, fill.B);
            // The width is in user units and the model wants points; a scale that is not finite
            // leaves the number as it is.
            path.StrokeWidth = std::isfinite(scale) ? s.StrokeWidth * scale : s.StrokeWidth;
            path.Evenodd = s.Evenodd;
            if (const std::string* c = e.Attribute("data-clipping"); c && *c == "1") path.Clipping = true;
        });
        if (!item) return;
        item->Name = Label(e);
        item->Hidden = s.Hidden;
        // What later translucent paint lies over: this fill as shown, or a faint one left out.
        if (!s.Hidden && ctx.Shown && (filled || fillPaint.A > 0)) {
            // With a single colour, covering some samples could not change the mean, so there is
            // nothing to settle later. The list shares the item with the document, which lets the
            // later change reach it.
            if (filled && serverColours.size() > 1)
                FServerFills.push_back({item, FBackdrop.Size(), std::move(fillSamples),
                                        std::move(serverColours), m, fillOpacity, ctx.BackdropLimit});
            // Added before the stroke is resolved, so that a translucent stroke can find this fill
            // beneath it. A fill too faint to be kept goes in with its own opacity.
            FBackdrop.Add(item, filled ? fill : fillPaint);
        }
        // The stroke lies over the fill: half of it over the shape's own.
        const bool stroked =
            Resolve(s.Stroke, s, strokeOpacity, ctx,
                    needStrokeSamples ? OutlineSamples(user, s.StrokeWidth / 4) : std::vector<TPointD>(),
                    userBox, stroke, strokePaint);
        auto paintStroke = [&](TPageItem& path) {
            path.Stroked = stroked;
            if (stroked)
                path.StrokeColor = cmykStroke ? strokeCmyk : TColorValue::RGB(stroke.R, stroke.G, stroke.B);
        };
        if (item->IsPath()) paintStroke(*item);
        for (const auto& member : item->Members()) paintStroke(*member);
        Place(ctx.Target, std::move(item));
    }

    // The box of a group's content in the user space that `m` maps to the document.
    static TRectD UserBounds(const TPageItem& group, const TMatrix& m) {
        TRectD box;
        TMatrix back;
        // A matrix that cannot be inverted gives an empty box, on which Clip hides the group.
        if (!Invert(m, back)) return box;
        std::vector<const TPageItem*> todo{&group};
        while (!todo.empty()) {
            const TPageItem* item = todo.back();
            todo.pop_back();
            // Hidden items and clipping paths do not count, and neither do the members of a hidden
            // group, as they are never put on the list.
            if (item->Hidden || item->Clipping) continue;
            for (const auto& member : item->Members()) todo.push_back(member.get());
            if (item->IsPath()) {
                // A path of one point has no segments and would otherwise be missed.
                if (item->Points.size() == 1) box.Include(back.Apply(item->Points[0].Anchor));
                // The control points are taken back before the box is measured. An affine map of
                // them gives the same curve, so the box is tight in user space even when the
                // drawing is rotated.
                for (const TCubic& c : PathSegments(*item))
                    box.Include(TCubic{back.Apply(c.P0), back.Apply(c.P1), back.Apply(c.P2), back.Apply(c.P3)}
                                    .Bounds());
            } else if (!item->IsContainer() && !item->Box.Empty) {
                for (TPointD p :
                     {TPointD{item->Box.Left, item->Box.Top}, TPointD{item->Box.Right, item->Box.Bottom},
                      TPointD{item->Box.Left, item->Box.Bottom}, TPointD{item->Box.Right, item->Box.Top}})
                    box.Include(back.Apply(p));
            }
        }
        return box;
    }

    // The outlines of a clipPath's shapes become the clipping paths on top of the group: the group
    // shows only what lies inside their union. A clip path with no shape hides the group.
    void Clip(TPageItem& group, const TXmlElement& clip, const TContext& ctx) {
        if (FUses.size() >= kMostNestedUses || std::find(FUses.begin(), FUses.end(), &clip) != FUses.end())
            return;
        TProperties cp(clip, FSheet);
        TContext c = ctx;
        // Starts from the initial style, so the clipped element's own visibility or clip-rule has
        // no effect on the clip path.
        c.Style = Inherit(TStyle(), cp, ctx.Diagonal());
        if (const std::string* units = clip.Attribute("clipPathUnits");
            units && Trim(*units) == "objectBoundingBox") {
            const TRectD box = UserBounds(group, ctx.M);
            if (box.Empty || box.Width() <= 0 || box.Height() <= 0) {
                group.Hidden = true;
                return;
            }
            // Maps the unit square onto the box. User space has y downwards, so the field called
            // Bottom, the smaller y, is the upper edge. For a box from (10, 20) to (110, 70), the
            // point (0.5, 0.5) lands on (60, 45).
            c.M = c.M.After(TMatrix{box.Width(), 0, 0, box.Height(), box.Left, box.Bottom});
        }
        c.M = c.M.After(Transform(clip));
        bool any = false;
        FUses.push_back(&clip);
        for (const auto& child : clip.Children) {
            const TXmlElement* shape = child.get();
            if (!IsSvg(*shape) || !ConditionsHold(*shape)) continue;
            TProperties sp(*shape, FSheet);
            TContext sc = c;
            sc.Style = Inherit(c.Style, sp, c.Diagonal());
            sc.M = c.M.After(Transform(*shape));
            if (sc.Style.Hidden) continue;
            // Stays with the clip path's own child, so a use gives the item its name and compound
            // mark while the outline comes from what it refers to.
            const TXmlElement* named = shape;
            std::unique_ptr<TProperties> usedProps;
            if (shape->Name == "use") {
                const TXmlElement* referenced = Href(*shape);
                if (!referenced) continue;
                sc.M =
                    sc.M.After(TMatrix::Translation(Geometry(sp, "x", c.ViewportWidth, sc.Style.FontSize),
                                                    Geometry(sp, "y", c.ViewportHeight, sc.Style.FontSize)));
                shape = referenced;
                // Kept outside the branch's own scope, since Outline reads the geometry of the
                // used shape from it further down.
                usedProps = std::make_unique<TProperties>(*shape, FSheet);
                sc.Style = Inherit(sc.Style, *usedProps, c.Diagonal());
                sc.M = sc.M.After(Transform(*shape));
                if (sc.Style.Hidden) continue;
            }
            std::vector<TSubpath> subpaths;
            bool inferTypes = true;
            // A child without an outline, such as a group or text, adds nothing to the clip.
            if (!Outline(*shape, usedProps ? *usedProps : sp, sc, subpaths, inferTypes)) continue;
            std::shared_ptr<TPageItem> item =
                PathItem(*named, subpaths, sc.M, inferTypes, true, [&](TPageItem& path) {
                    path.Clipping = true;
                    path.Evenodd = sc.Style.ClipEvenodd;
                });
            if (!item) continue;
            item->Name = Label(*named);
            group.AddMember(std::move(item));
            any = true;
        }
        FUses.pop_back();
        if (!any) group.Hidden = true;
    }

    void BoxItem(const TXmlElement& e, const std::string& kindText, const TStyle& s, const TMatrix& m,
                 const TContainerRef& target) {
        double code = 0;
        TItemKind kind;
        // A kind that is no number, or a number of a path, group or compound path, makes no item.
        if (!ParseNumber(Trim(kindText), code) || !BoxKindFromNumber(code, kind)) return;
        double x = Attr(e, "x"), y = Attr(e, "y"), w = Attr(e, "width"), h = Attr(e, "height");
        TRectD box;
        // All four corners are mapped, because under a rotation two opposite ones would not give
        // the whole extent.
        for (TPointD p : {TPointD{x, y}, TPointD{x + w, y}, TPointD{x + w, y + h}, TPointD{x, y + h}})
            box.Include(m.Apply(p));
        if (!std::isfinite(box.Left) || !std::isfinite(box.Top) || !std::isfinite(box.Right) ||
            !std::isfinite(box.Bottom))
            return;
        auto item = TPageItem::NewBox(kind, box);
        if (const std::string* href = e.Attribute("href")) SetPictureSource(*item, *href);
        // Read after href, so the file named here replaces a linked one. An embedded picture stays
        // and gets the file name beside it.
        if (const std::string* file = e.Attribute("data-file")) item->File = DecodeUtf8OrAnsi(*file);
        if (const std::string* c = e.Attribute("data-contents")) item->Contents = DecodeUtf8OrAnsi(*c);
        item->Name = Label(e);
        item->Hidden = s.Hidden;
        Place(target, std::move(item));
    }
};

} // namespace

bool IsSvgData(std::string_view bytes) {
    // Looks at the first 4096 bytes, which keeps the test cheap on large files. A byte order mark
    // and blanks may come before the first "<"; the ":svg" form catches a root written with a
    // namespace prefix. ReadSvg decides for certain by parsing.
    std::string_view head = bytes.substr(0, 4096);
    std::size_t i = head.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (i < head.size() && IsBlank(head[i])) ++i;
    if (i >= head.size() || head[i] != '<') return false;
    return head.find("<svg") != std::string_view::npos || head.find(":svg") != std::string_view::npos;
}

std::shared_ptr<TDocument> ReadSvg(std::string_view bytes) {
    std::unique_ptr<TXmlElement> root = ParseXml(bytes);
    if (!root || root->Name != "svg" || !IsSvg(*root)) throw EFileFormatError("Not an SVG document");
    // The reader keeps pointers into the tree, so the root stays in this scope until Run is done.
    // The document is shared and outlives both.
    TSvgReader reader;
    reader.Run(*root);
    return reader.Doc;
}

} // namespace illustrator
