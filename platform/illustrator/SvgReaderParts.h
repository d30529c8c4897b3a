// The pieces of the SVG reader: the syntax of attribute values (numbers, lengths, transforms, path
// data, colours), the style sheets of <style> elements with SVG's cascade, and the solid paint that
// stands for a gradient, a pattern or a translucent colour. Internal to the reader.
#pragma once

#include "illustrator/Document.h"
#include "illustrator/XmlReader.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace illustrator::svg {

inline constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";

// An element of SVG's namespace, or of none (files that declare no namespace).
bool IsSvg(const TXmlElement& e);
bool IsBlank(char c);
std::string LowerAscii(std::string_view s);
std::string_view Trim(std::string_view s);
// Skips blanks and at most one comma before a value.
void SkipSeparator(std::string_view s, std::size_t& i);
// One number of SVG's grammar at `i` (after a separator): sign, digits, a dot, an exponent; false
// when there is none. "-1.5.5e2-3" is four numbers.
bool ScanNumber(std::string_view s, std::size_t& i, double& value);
// A number, or a percentage as a fraction ("50%" is 0.5); `otherwise` when there is none.
double Fraction(const std::string* text, double otherwise);
// A fraction held to 0..1: an opacity.
double Opacity(const std::string* text, double otherwise = 1);
// A length with an optional unit, in user units (px); percentages count against `reference`, em
// and ex against the font size.
bool ParseLength(const std::string* text, double& value, double reference = 0, double fontSize = 16);
// The transform list of an attribute; an error ends it, keeping what came before (as SVG renders).
TMatrix ParseTransform(std::string_view s);
bool Invert(const TMatrix& m, TMatrix& inverse);
// How much the matrix scales lengths: the root of its area scale.
double LinearScale(const TMatrix& m);

struct TSubpath {
    std::vector<TPathPoint> Points;
    bool Closed = false;
};
// SVG path data into subpaths of cubic segments, in the element's own coordinates. Parsing stops at
// the first error, keeping what came before it.
std::vector<TSubpath> ParsePathData(std::string_view d);

struct TColour {
    double R = 0, G = 0, B = 0; // 0 to 255
    double A = 1;               // 0 to 1
};
// #rgb, #rgba, #rrggbb, #rrggbbaa, rgb(), rgba(), hsl(), hsla(), the named colours, transparent.
bool ParseColour(std::string_view text, TColour& colour);

struct TPaintValue {
    enum TKind { None, Colour, CurrentColour, Url } Kind = None;
    TColour Value;
    std::string Ref;                       // the element a url() names, without '#'
    std::shared_ptr<TPaintValue> Fallback; // what a url() falls back on
};
// A fill or stroke value; false when it is not one (the inherited paint then stays).
bool ParsePaint(std::string_view text, TPaintValue& paint);
// The element that url(#id) names, as written in `text` ("url(#c1)" gives "c1"); empty when none.
std::string UrlReference(std::string_view text);

// The rules of the document's style sheets, matched against elements.
class TStyleSheet {
public:
    TStyleSheet();
    ~TStyleSheet();
    TStyleSheet(const TStyleSheet&) = delete;
    TStyleSheet& operator=(const TStyleSheet&) = delete;

    void Add(std::string_view css);
    bool Empty() const { return FRules.empty(); }

    struct TDeclaration {
        std::string Name;
        std::string Value;
        bool Important = false;
    };
    // The declarations of the rules that match, with the rank each holds in the cascade (the rules'
    // specificity, then their order), lowest first.
    void Match(const TXmlElement& e, std::vector<std::pair<uint64_t, const TDeclaration*>>& out) const;

    struct TCompound;
    struct TRule;

private:
    std::vector<std::unique_ptr<TRule>> FRules;
    std::map<std::string, std::vector<const TRule*>, std::less<>> FById, FByClass, FByType;
    std::vector<const TRule*> FOthers;
    uint32_t FOrder = 0;
};

// Declared values of one element in SVG's cascade: its presentation attributes, then the style
// sheet's rules, then its style attribute, then the important declarations of either.
class TProperties {
public:
    TProperties(const TXmlElement& e, const TStyleSheet& sheet);
    // The value that wins; nullptr when nothing declares the property.
    const std::string* Get(std::string_view name) const;

private:
    const TXmlElement& FElement;
    std::vector<std::pair<std::string, std::string>> FDeclared; // lowest rank first
};

// Parses a declaration block ("fill: red; stroke: none !important").
void ParseDeclarations(std::string_view block, std::vector<TStyleSheet::TDeclaration>& out);

// Outlines as polygons, and points to sample a shape's paint and what lies beneath it.
using TPolygons = std::vector<std::vector<TPointD>>;
TPolygons FlattenSubpaths(const std::vector<TSubpath>& subpaths, const TMatrix& m);
TPolygons FlattenItem(const TPageItem& item);
TRectD PolygonBounds(const TPolygons& polygons);
bool Inside(const TPolygons& polygons, bool evenodd, TPointD p);
// Points inside the filled area (a grid over its box), or on the outline when the area is too thin
// to hold any.
std::vector<TPointD> InteriorSamples(const TPolygons& polygons, bool evenodd);
// Points along the outline, on both sides of it `offset` away (none: on it).
std::vector<TPointD> OutlineSamples(const TPolygons& polygons, double offset);

using TElementIndex = std::map<std::string, const TXmlElement*, std::less<>>;

// The colours a paint server shows at the sample points (in the user space of the element it paints,
// whose box is `box`): a gradient's colours there, or for a pattern the mean of its shapes' colours.
// Without sample points, one colour: the mean along the gradient. False when the reference names no
// paint server.
bool PaintServerColours(const TXmlElement& server, const TElementIndex& ids, const TStyleSheet& sheet,
                        const std::vector<TPointD>& samples, const TRectD& box, double viewportWidth,
                        double viewportHeight, std::vector<TColour>& out);
// The mean of colours with their opacity (the colours weighted by it).
TColour MeanColour(const std::vector<TColour>& colours);

// The shapes painted so far (paths and compound paths of the document, in its coordinates) with the
// colour and opacity each shows, to tell what a translucent paint lies over.
class TBackdrop {
public:
    // Where the drawing lies (its board), so that points find the regions near them quickly;
    // without it, the first region's surroundings.
    void SetExtent(const TRectD& extent);
    void Add(std::shared_ptr<const TPageItem> item, const TColour& colour);
    std::size_t Size() const { return FRegions.size(); }
    // Whether a region after `index` that is at least half opaque covers the point.
    bool CoveredAfter(std::size_t index, TPointD p) const;
    // The solid colour nearest what a paint shows over the regions before `limit` and
    // the white page, at the sample points (document coordinates): the mean of what it shows there.
    // False when leaving the shape unpainted is nearer: a faint paint over a drawing beneath, or one
    // that stays less than half opaque (with the faint paints beneath it) over the bare page, which
    // makes no ink of its own there (a soft shadow) where a solid shape would change the drawing's
    // silhouette. Such a paint still counts as lying beneath the paints that follow.
    // `colours` holds one colour for every sample, or one for all.
    bool Solid(const std::vector<TColour>& colours, const std::vector<TPointD>& samples, std::size_t limit,
               TColour& out) const;

private:
    struct TRegion {
        std::shared_ptr<const TPageItem> Item;
        TRectD Box;
        TColour Colour;             // with its opacity
        mutable TPolygons Polygons; // flattened when first needed
        mutable bool Flattened = false;
    };
    std::vector<TRegion> FRegions;
    mutable std::map<const TPageItem*, TPolygons> FClips; // clipping paths, flattened
    // The regions by the cells of a grid over the extent that their boxes meet, in drawing order;
    // regions over many cells are kept apart, and every point meets them.
    static constexpr int kGrid = 64;
    TRectD FExtent;
    std::vector<std::vector<uint32_t>> FCells;
    std::vector<uint32_t> FLarge;
    int Column(double x) const;
    int Row(double y) const;
    // The regions that may hold `p` with an index in [begin, end), the last first.
    std::vector<uint32_t> Near(TPointD p, std::size_t begin, std::size_t end) const;
    // Inside the region and inside the clipping paths of the groups around it.
    bool Contains(const TRegion& region, TPointD p) const;
};

} // namespace illustrator::svg
