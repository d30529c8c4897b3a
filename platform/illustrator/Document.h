// The document model of the drawing application: documents with layers, artboards and views;
// page items of every kind (paths, compound paths, groups and the others, which only have a box);
// paint, path points, selection. Coordinates are points with y up.
//
// Items live in containers (a layer, a group or a compound path), bottom first: the last item of a
// container is drawn on top, and an item's stacking position is its 1-based place in its own
// container. Structure changes go through the model's functions (AddItem, AddMember, Delete, ...),
// which keep the links, the stacking positions and the document's revision right; a deleted item,
// and every item and layer of a closed document, is marked deleted for good.
#pragma once

#include "illustrator/Geometry.h"
#include "rtl/System.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace illustrator {

using rtl::UnicodeString;

// What the application refuses (a locked layer, a bad argument) and unreadable files.
KESP_RTL_EXCEPTION(EDocumentError, rtl::Exception);
KESP_RTL_EXCEPTION(EFileFormatError, rtl::Exception);

enum class TColorModel : uint8_t { None, RGB, CMYK };

struct TColorValue {
    TColorModel Model = TColorModel::None;
    double Red = 0, Green = 0, Blue = 0;                 // 0 to 255
    double Cyan = 0, Magenta = 0, Yellow = 0, Black = 0; // 0 to 100

    static TColorValue RGB(double r, double g, double b) {
        TColorValue c;
        c.Model = TColorModel::RGB;
        c.Red = r, c.Green = g, c.Blue = b;
        return c;
    }
    static TColorValue CMYK(double c, double m, double y, double k) {
        TColorValue v;
        v.Model = TColorModel::CMYK;
        v.Cyan = c, v.Magenta = m, v.Yellow = y, v.Black = k;
        return v;
    }
    // An RGB rendering of the colour (a CMYK one by the naive conversion), for pictures.
    void ToRGB(double& r, double& g, double& b) const;
    friend bool operator==(const TColorValue&, const TColorValue&) = default;
};

// Point types and the point selection codes as the application reports them.
enum : int32_t { ptSmooth = 1, ptCorner = 2 };
enum : int32_t { psNone = 1, psAnchor = 2, psLeftDirection = 3, psRightDirection = 4, psLeftRight = 5 };

struct TPathPoint {
    TPointD Anchor, LeftDirection, RightDirection;
    int32_t PointType = ptCorner;
    int32_t Selection = psNone;

    static TPathPoint Corner(TPointD p) { return {p, p, p, ptCorner, psNone}; }
    static TPathPoint Smooth(TPointD p, TPointD left, TPointD right) {
        return {p, left, right, ptSmooth, psNone};
    }
};

enum class TItemKind : int32_t {
    CompoundPath = 1,
    Graph = 2,
    Group = 3,
    Mesh = 4,
    Path = 5,
    Placed = 6,
    Plugin = 7,
    Raster = 8,
    Symbol = 9,
    TextFrame = 10,
    LegacyText = 11,
    NonNative = 12,
};
bool IsValidKind(int32_t code);
// The kind of a box item (neither a path, a group nor a compound path) from a number read in a
// file; false for anything else.
bool BoxKindFromNumber(double code, TItemKind& kind);

class TLayer;
class TDocument;
struct TModelLinks;

// A picture copied into the document: the file's bytes as they were, and their media type
// ("image/png"). Copies of an item share it; nothing changes it once made.
struct TEmbeddedPicture {
    std::string MediaType;
    std::string Bytes;
};

class TPageItem {
public:
    explicit TPageItem(TItemKind kind) : Kind(kind) {}
    ~TPageItem();
    TPageItem(const TPageItem&) = delete;
    TPageItem& operator=(const TPageItem&) = delete;

    static std::shared_ptr<TPageItem> NewPath(std::vector<TPathPoint> points, bool closed);
    static std::shared_ptr<TPageItem> NewBox(TItemKind kind, const TRectD& box);

    const TItemKind Kind;
    UnicodeString Name;
    bool Selected = false; // the item itself; a path is also selected through its points
    bool Hidden = false;

    // Paint of paths (a compound path paints with its first path's) and of text frames.
    bool Filled = false;
    bool Stroked = false;
    TColorValue FillColor;
    TColorValue StrokeColor;
    double StrokeWidth = 1;

    // Paths.
    std::vector<TPathPoint> Points;
    bool Closed = false;
    bool Evenodd = false;
    bool Clipping = false;

    // The kinds that are neither paths nor containers: their box, the file a linked picture shows
    // (or the picture embedded in the document), a text frame's text.
    TRectD Box;
    UnicodeString File;
    std::shared_ptr<const TEmbeddedPicture> Picture;
    UnicodeString Contents;

    bool IsPath() const { return Kind == TItemKind::Path; }
    bool IsContainer() const { return Kind == TItemKind::Group || Kind == TItemKind::CompoundPath; }
    // Members of a group or compound path, bottom first.
    const std::vector<std::shared_ptr<TPageItem>>& Members() const { return FMembers; }
    // Appends a member on top (a path for a compound path, anything for a group). The item must not
    // be in a container yet.
    void AddMember(std::shared_ptr<TPageItem> item);

    bool IsDeleted() const { return FDeleted; }
    TPageItem* Parent() const { return FParent; }
    TLayer* Layer() const { return FLayer; }
    TDocument* Document() const;
    int32_t ZOrderPosition() const { return FIndex + 1; }
    // Selected itself, through a selected point, or inside a selected group.
    bool IsSelected() const;

private:
    friend struct TModelLinks;
    std::vector<std::shared_ptr<TPageItem>> FMembers;
    TPageItem* FParent = nullptr;
    TLayer* FLayer = nullptr;
    int32_t FIndex = 0;
    bool FDeleted = false;
};

// Outlines of the shapes the application draws: clockwise (y up) from the left point, the top
// point and the top-left corner, or the other way when reversed. An ellipse has four smooth anchors
// with the handles of circular arcs (circumscribing the box unless inscribed), a star 2n corner
// anchors alternating between the two radii, a rectangle four corners.
std::vector<TPathPoint> EllipseOutline(double top, double left, double width, double height, bool reversed,
                                       bool inscribed);
std::vector<TPathPoint> StarOutline(double centreX, double centreY, double radius, double innerRadius,
                                    int32_t points, bool reversed);
std::vector<TPathPoint> RectangleOutline(double top, double left, double width, double height, bool reversed);

// Geometry of items.
TRectD GeometricBounds(const TPageItem& item);
double PathLength(const TPageItem& path);
// The cubic segments of a path, the closing one included when it is closed.
std::vector<TCubic> PathSegments(const TPageItem& path);
void TransformItem(TPageItem& item, const TMatrix& m);
void TranslateItem(TPageItem& item, double dx, double dy);
// A deep copy, in no container and not selected.
std::shared_ptr<TPageItem> CloneItem(const TPageItem& item);

class TLayer {
public:
    explicit TLayer(UnicodeString name) : Name(std::move(name)) {}
    ~TLayer();
    TLayer(const TLayer&) = delete;
    TLayer& operator=(const TLayer&) = delete;

    UnicodeString Name;
    bool Visible = true;
    bool Locked = false;

    const std::vector<std::shared_ptr<TPageItem>>& Items() const { return FItems; }
    // Appends an item on top of the layer; the item must not be in a container yet.
    void AddItem(std::shared_ptr<TPageItem> item);
    TDocument* Document() const { return FDocument; }
    bool IsDeleted() const { return FDeleted; }

private:
    friend struct TModelLinks;
    friend class TDocument;
    std::vector<std::shared_ptr<TPageItem>> FItems;
    TDocument* FDocument = nullptr;
    bool FDeleted = false;
};

struct TArtboard {
    UnicodeString Name;
    TRectD Rect;
};

struct TView {
    TPointD Centre;
    double Zoom = 1;
};
// The zoom a view may have.
inline constexpr double kMinViewZoom = 0.03125, kMaxViewZoom = 64;

// Where an item goes: a layer, or a group (or compound path) inside one.
struct TContainerRef {
    TLayer* Layer = nullptr;
    TPageItem* Group = nullptr;
};

class TDocument {
public:
    // A document of the given size with one layer "Layer 1", one artboard from (0, height) to
    // (width, 0) and one view at its centre. Colour space 1 is RGB, 2 CMYK.
    TDocument(double width, double height, int32_t colorSpace = 1);
    ~TDocument();
    TDocument(const TDocument&) = delete;
    TDocument& operator=(const TDocument&) = delete;

    UnicodeString FilePath; // a Windows path; empty until saved or opened
    int32_t ColorSpace = 1;
    std::vector<TArtboard> Artboards;
    int32_t ActiveArtboard = 0;
    std::vector<TView> Views;

    // Layers bottom first; a new layer goes on top and becomes the current one.
    const std::vector<std::shared_ptr<TLayer>>& Layers() const { return FLayers; }
    TLayer& AddLayer(const UnicodeString& name);
    TLayer* CurrentLayer() const { return FCurrentLayer; }
    void SetCurrentLayer(TLayer& layer);
    void RemoveEmptyDefaultLayer(); // drops the untouched "Layer 1" when a reader made its own

    // Every item, depth first in drawing order (a container before its members).
    const std::vector<std::shared_ptr<TPageItem>>& AllItems() const;
    // The selected items: a selected group or compound path stands for its members.
    std::vector<std::shared_ptr<TPageItem>> Selection() const;
    void SetSelected(TPageItem& item, bool selected);
    void DeselectAll();

    // New paths on top of a layer, painted as the application paints new paths. The layer must
    // be visible and unlocked (EDocumentError otherwise).
    std::shared_ptr<TPageItem> AddEllipse(TLayer& layer, double top, double left, double width, double height,
                                          bool reversed, bool inscribed);
    std::shared_ptr<TPageItem> AddStar(TLayer& layer, double centreX, double centreY, double radius,
                                       double innerRadius, int32_t points, bool reversed);
    std::shared_ptr<TPageItem> AddRectangle(TLayer& layer, double top, double left, double width,
                                            double height, bool reversed);
    // Puts an item (in no container yet) on top of a container of this document.
    void Insert(const TContainerRef& target, std::shared_ptr<TPageItem> item);

    void Delete(TPageItem& item);
    // A copy on top of the target, or just above the item when no target is given.
    std::shared_ptr<TPageItem> Duplicate(TPageItem& item, const TContainerRef& target);
    // Rotates counter-clockwise about a point of its box: 1 the document origin, 2 top left, 3 left,
    // 4 bottom left, 5 top, 6 centre, 7 bottom, 8 top right, 9 right, 10 bottom right.
    void Rotate(TPageItem& item, double degrees, int32_t about);
    void SetPosition(TPageItem& item, double left, double top);

    void Close();
    bool IsClosed() const { return FClosed; }
    uint64_t Revision() const { return FRevision; }
    // An edit of the content: the revision moves on and the document counts as modified.
    void Changed();
    // A change of what the document shows that is no edit: the selection, a view's centre or zoom.
    void ViewChanged();
    // Edited since it was opened, saved or made.
    bool IsModified() const { return FModified; }
    void MarkSaved() { FModified = false; }
    // Called after every change of either sort (the application listens to its documents).
    std::function<void()> OnChange;

private:
    void CheckEditable(const TLayer& layer) const;
    std::shared_ptr<TPageItem> AddNewPath(TLayer& layer, std::vector<TPathPoint> points);

    std::vector<std::shared_ptr<TLayer>> FLayers;
    TLayer* FCurrentLayer = nullptr;
    bool FClosed = false;
    bool FModified = false;
    uint64_t FRevision = 1;
    mutable uint64_t FAllItemsRevision = 0;
    mutable std::vector<std::shared_ptr<TPageItem>> FAllItems;
};

} // namespace illustrator
