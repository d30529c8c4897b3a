/*
 * Builds and edits the tree of layers, groups and items behind a document, and computes outlines,
 * bounds and transforms for its items. Layers and groups own their items through shared pointers,
 * while the links back up to parent, layer and document are raw pointers, which TModelLinks sets
 * and clears together with the lists. An edit made through TDocument changes the tree or geometry
 * first and then calls Changed, whose revision count makes AllItems rebuild its cached list.
 * Selection changes call ViewChanged instead, which leaves that cache and the modified flag alone.
 * Closing or deleting marks objects as deleted rather than destroying them, because callers may
 * still hold references.
 */
#include "illustrator/Document.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace illustrator {

// Links between items, containers and documents, kept in one place.
struct TModelLinks {
    // The group wins when both are set. An item inside a group carries its parent and its layer,
    // so ContainerOf returns both, and the list that holds the item is the group's.
    static std::vector<std::shared_ptr<TPageItem>>& ItemsOf(const TContainerRef& c) {
        return c.Group ? c.Group->FMembers : c.Layer->FItems;
    }

    // Every nested member carries the same layer pointer as its outermost group, so a change of
    // layer has to run through the whole subtree.
    static void SetLayer(TPageItem& item, TLayer* layer) {
        item.FLayer = layer;
        for (auto& m : item.FMembers) SetLayer(*m, layer);
    }

    // Keeps FIndex equal to the item's place in its list. Entries before the insertion or removal
    // point have not moved, so numbering starts there.
    static void Renumber(std::vector<std::shared_ptr<TPageItem>>& items, std::size_t from) {
        for (std::size_t i = from; i < items.size(); ++i) items[i]->FIndex = static_cast<int32_t>(i);
    }

    // Takes only a loose, live item: the check keeps an item from sitting in two lists and makes
    // deletion final. A position past the end is clamped to an append. No change is announced
    // here; callers do that.
    static void Link(const TContainerRef& target, std::shared_ptr<TPageItem> item, std::size_t at) {
        if (item->FParent || item->FLayer || item->FDeleted)
            throw EDocumentError("The item is already in a container or has been deleted");
        auto& items = ItemsOf(target);
        // With 3 items, a request for position 7 becomes 3, an append.
        at = std::min(at, items.size());
        item->FParent = target.Group;
        SetLayer(*item, target.Group ? target.Group->FLayer : target.Layer);
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
        Renumber(items, at);
    }

    static TContainerRef ContainerOf(const TPageItem& item) { return {item.FLayer, item.FParent}; }

    // Reaches all nested members, so a reference held to an item deep inside a deleted group also
    // reports itself deleted.
    static void MarkDeleted(TPageItem& item) {
        item.FDeleted = true;
        item.Selected = false;
        for (auto& m : item.FMembers) MarkDeleted(*m);
    }

    // Takes the item out of its container and marks it and its members deleted.
    static void Unlink(TPageItem& item) {
        // Read before any link is cleared, since the list to erase from is found through them.
        TContainerRef c = ContainerOf(item);
        if (c.Layer || c.Group) {
            auto& items = ItemsOf(c);
            std::size_t at = static_cast<std::size_t>(item.FIndex);
            // The stored index is trusted only if that slot really holds this item; otherwise the
            // item is just marked deleted and no list is touched.
            if (at < items.size() && items[at].get() == &item) {
                std::shared_ptr<TPageItem> keep = items[at]; // the caller may hold only this reference
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
                Renumber(items, at);
                item.FParent = nullptr;
                SetLayer(item, nullptr);
                MarkDeleted(item);
                return;
            }
        }
        MarkDeleted(item);
    }

    // Clears the raw pointers of a whole subtree without marking it deleted or touching any list;
    // used when the layer itself is being destroyed.
    static void Orphan(TPageItem& item) {
        item.FParent = nullptr;
        item.FLayer = nullptr;
        for (auto& m : item.FMembers) Orphan(*m);
    }
};

// Gives 0 to 255 components whatever the model. CMYK ink is first scaled into the room black
// leaves, then black is added: cyan 50 with black 20 gives 0.5 * 0.8 + 0.2 = 0.6, so red is 255 *
// 0.4 = 102. The cap at 1 keeps a component from going negative.
void TColorValue::ToRGB(double& r, double& g, double& b) const {
    switch (Model) {
    case TColorModel::RGB:
        r = Red, g = Green, b = Blue;
        return;
    case TColorModel::CMYK: {
        double k = Black / 100;
        r = 255 * (1 - std::min(1.0, Cyan / 100 * (1 - k) + k));
        g = 255 * (1 - std::min(1.0, Magenta / 100 * (1 - k) + k));
        b = 255 * (1 - std::min(1.0, Yellow / 100 * (1 - k) + k));
        return;
    }
    // No colour reads as white.
    case TColorModel::None:
        r = g = b = 255;
        return;
    }
}

bool IsValidKind(int32_t code) {
    return code >= 1 && code <= 12;
}

// Accepts whole numbers from 1 to 12 whose kind keeps its own box. The range test is written
// negated so that NaN fails it too, and 2.5 fails the floor test. For a path, group or compound
// path the result is false, but kind has already been overwritten.
bool BoxKindFromNumber(double code, TItemKind& kind) {
    if (!(code >= 1 && code <= 12) || code != std::floor(code)) return false;
    kind = static_cast<TItemKind>(static_cast<int32_t>(code));
    return kind != TItemKind::Path && kind != TItemKind::Group && kind != TItemKind::CompoundPath;
}

// --- items ------------------------------------------------------------------------------------------

TPageItem::~TPageItem() {
    // Members can outlive their group when someone else holds them, and their raw parent pointer
    // would then dangle.
    for (auto& m : FMembers)
        if (m) m->FParent = nullptr;
}

std::shared_ptr<TPageItem> TPageItem::NewPath(std::vector<TPathPoint> points, bool closed) {
    auto p = std::make_shared<TPageItem>(TItemKind::Path);
    p->Points = std::move(points);
    p->Closed = closed;
    return p;
}

std::shared_ptr<TPageItem> TPageItem::NewBox(TItemKind kind, const TRectD& box) {
    // These three kinds take their bounds from points or members, so a stored box would never be
    // read.
    if (kind == TItemKind::Path || kind == TItemKind::Group || kind == TItemKind::CompoundPath)
        throw EDocumentError("A path, group or compound path has no box of its own");
    auto p = std::make_shared<TPageItem>(kind);
    p->Box = box;
    return p;
}

void TPageItem::AddMember(std::shared_ptr<TPageItem> item) {
    if (!IsContainer()) throw EDocumentError("Only groups and compound paths have members");
    if (Kind == TItemKind::CompoundPath && !item->IsPath())
        throw EDocumentError("A compound path is made of paths only");
    if (FDeleted) throw EDocumentError("The object has been deleted");
    // Walks up from this group to its outermost ancestor. The check in Link would not catch a
    // cycle, because a loose outermost group has neither parent nor layer and looks free to add.
    for (const TPageItem* p = this; p; p = p->FParent)
        if (p == item.get()) throw EDocumentError("A group cannot hold itself");
    TModelLinks::Link({FLayer, this}, std::move(item), FMembers.size());
    // A group that is not in a layer yet has no document, so building one up, as CloneItem does,
    // announces nothing.
    if (TDocument* d = Document()) d->Changed();
}

TDocument* TPageItem::Document() const {
    return FLayer ? FLayer->Document() : nullptr;
}

// Selection is inherited downwards: a member counts as selected when any enclosing group is.
// Upwards it carries only for compound paths, which count as selected when one of their paths is;
// a group does not. For a path, one selected point is enough.
bool TPageItem::IsSelected() const {
    for (const TPageItem* p = this; p; p = p->FParent)
        if (p->Selected) return true;
    if (IsPath())
        for (const TPathPoint& pt : Points)
            if (pt.Selection != psNone) return true;
    if (Kind == TItemKind::CompoundPath)
        for (auto& m : FMembers)
            if (m->IsSelected()) return true;
    return false;
}

std::vector<TCubic> PathSegments(const TPageItem& path) {
    std::vector<TCubic> out;
    const auto& p = path.Points;
    if (p.size() < 2) return out;
    // A closed path has one more segment, from the last point back to the first through the modulo
    // below. Four points give 4 segments closed and 3 open; fewer than two points give none, even
    // when closed.
    std::size_t n = p.size(), count = path.Closed ? n : n - 1;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const TPathPoint& a = p[i];
        const TPathPoint& b = p[(i + 1) % n];
        out.push_back({a.Anchor, a.RightDirection, b.LeftDirection, b.Anchor});
    }
    return out;
}

// Bounds of the bare geometry: stroke width is not added, and hidden members count like the
// others. A path without points yields the rectangle as it was constructed.
TRectD GeometricBounds(const TPageItem& item) {
    TRectD r;
    switch (item.Kind) {
    case TItemKind::Path: {
        // The anchors first; a curve reaches beyond them only where a handle lies outside.
        const auto& p = item.Points;
        for (const TPathPoint& pt : p) r.Include(pt.Anchor);
        const std::size_t n = p.size(), segments = n < 2 ? 0 : item.Closed ? n : n - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const TPathPoint& a = p[i];
            const TPathPoint& b = p[(i + 1) % n];
            // A cubic curve lies within the hull of its four control points. With both anchors
            // already included, a segment whose handles are inside the box cannot leave it, so the
            // costlier search for extremes is skipped.
            if (!r.Contains(a.RightDirection) || !r.Contains(b.LeftDirection))
                TCubic{a.Anchor, a.RightDirection, b.LeftDirection, b.Anchor}.IncludeExtremes(r);
        }
        break;
    }
    case TItemKind::Group:
    case TItemKind::CompoundPath:
        for (auto& m : item.Members()) r.Include(GeometricBounds(*m));
        break;
    default:
        r = item.Box;
        break;
    }
    return r;
}

double PathLength(const TPageItem& path) {
    double total = 0;
    for (const TCubic& c : PathSegments(path)) total += c.Length();
    return total;
}

// Changes geometry in place, down through all members, and announces nothing. The caller calls
// Changed on the document afterwards.
void TransformItem(TPageItem& item, const TMatrix& m) {
    switch (item.Kind) {
    case TItemKind::Path:
        for (TPathPoint& p : item.Points) {
            p.Anchor = m.Apply(p.Anchor);
            p.LeftDirection = m.Apply(p.LeftDirection);
            p.RightDirection = m.Apply(p.RightDirection);
        }
        break;
    case TItemKind::Group:
    case TItemKind::CompoundPath:
        for (auto& member : item.Members()) TransformItem(*member, m);
        break;
    default:
        // A box stays upright, so its four corners are transformed and a new box is drawn round
        // them. A 100 by 100 box turned by 45 degrees becomes about 141.4 by 141.4.
        if (!item.Box.Empty) {
            const TRectD b = item.Box;
            TRectD r;
            r.Include(m.Apply({b.Left, b.Top}));
            r.Include(m.Apply({b.Right, b.Top}));
            r.Include(m.Apply({b.Right, b.Bottom}));
            r.Include(m.Apply({b.Left, b.Bottom}));
            item.Box = r;
        }
        break;
    }
}

void TranslateItem(TPageItem& item, double dx, double dy) {
    TransformItem(item, TMatrix::Translation(dx, dy));
}

// Gives a loose deep copy, with no parent, layer or document until it is linked. The selection is
// left behind: Selected is not copied and the point marks are reset.
std::shared_ptr<TPageItem> CloneItem(const TPageItem& item) {
    auto c = std::make_shared<TPageItem>(item.Kind);
    c->Name = item.Name;
    c->Hidden = item.Hidden;
    c->Filled = item.Filled;
    c->Stroked = item.Stroked;
    c->FillColor = item.FillColor;
    c->StrokeColor = item.StrokeColor;
    c->StrokeWidth = item.StrokeWidth;
    c->Points = item.Points;
    for (TPathPoint& p : c->Points) p.Selection = psNone;
    c->Closed = item.Closed;
    c->Evenodd = item.Evenodd;
    c->Clipping = item.Clipping;
    c->Box = item.Box;
    c->File = item.File;
    c->Picture = item.Picture;
    c->Contents = item.Contents;
    // AddMember sets each copied member's parent and index, so the copy has a consistent tree of
    // its own.
    for (auto& m : item.Members()) c->AddMember(CloneItem(*m));
    return c;
}

// --- layers -----------------------------------------------------------------------------------------

TLayer::~TLayer() {
    // Items held elsewhere survive the layer, and their layer and parent pointers must not outlive
    // what they point to.
    for (auto& item : FItems) TModelLinks::Orphan(*item);
}

// Appends at the end of the layer's list. Whether the layer is locked or hidden is not looked at
// here; TDocument tests that in CheckEditable before calling.
void TLayer::AddItem(std::shared_ptr<TPageItem> item) {
    if (FDeleted) throw EDocumentError("The layer has been deleted");
    TModelLinks::Link({this, nullptr}, std::move(item), FItems.size());
    if (FDocument) FDocument->Changed();
}

// --- documents --------------------------------------------------------------------------------------

TDocument::TDocument(double width, double height, int32_t colorSpace) : ColorSpace(colorSpace) {
    TArtboard board;
    board.Name = u"Artboard 1";
    // The bottom left corner of the page is the origin and y runs up, so top is the height and
    // bottom is 0.
    board.Rect = TRectD::Of(0, height, width, 0);
    Artboards.push_back(board);
    Views.push_back(TView{board.Rect.Centre(), 1});
    AddLayer(u"Layer 1");
    // Has to come last, because AddLayer calls Changed, which sets the flag; a new document starts
    // unmodified.
    FModified = false;
}

TDocument::~TDocument() {
    for (auto& layer : FLayers) {
        layer->FDeleted = true;
        // Layers may still be held by others after the document is gone, so their raw pointer back
        // to it is cleared.
        layer->FDocument = nullptr;
        for (auto& item : layer->FItems) TModelLinks::MarkDeleted(*item);
    }
}

// The new layer also becomes the current one. The returned reference stays valid when more layers
// are added, since the list holds pointers and the layer itself does not move.
TLayer& TDocument::AddLayer(const UnicodeString& name) {
    auto layer = std::make_shared<TLayer>(name);
    layer->FDocument = this;
    FLayers.push_back(layer);
    FCurrentLayer = layer.get();
    Changed();
    return *layer;
}

// Must follow every change to the tree: without a new revision number, AllItems goes on returning
// its old list.
void TDocument::Changed() {
    ++FRevision;
    FModified = true;
    if (OnChange) OnChange();
}

void TDocument::ViewChanged() {
    if (OnChange) OnChange();
}

void TDocument::SetCurrentLayer(TLayer& layer) {
    if (layer.Document() != this || layer.IsDeleted())
        throw EDocumentError("The layer is not in this document");
    FCurrentLayer = &layer;
}

// Drops the first layer only if it is empty, still has its initial name and is not the sole layer,
// so a document never loses its last layer here.
void TDocument::RemoveEmptyDefaultLayer() {
    if (FLayers.size() < 2 || !FLayers.front()->Items().empty() || FLayers.front()->Name != u"Layer 1")
        return;
    FLayers.front()->FDeleted = true;
    FLayers.front()->FDocument = nullptr;
    // Done before the erase, which may destroy the layer the raw pointer refers to.
    if (FCurrentLayer == FLayers.front().get()) FCurrentLayer = FLayers.back().get();
    FLayers.erase(FLayers.begin());
    Changed();
}

// Lists parents before their members: a layer with A, a group G holding B, and C gives A, G, B, C.
// The result is a reference to the cache, so its contents are replaced by the first call after a
// change; copy it before editing the document while looping.
const std::vector<std::shared_ptr<TPageItem>>& TDocument::AllItems() const {
    if (FAllItemsRevision != FRevision) {
        FAllItems.clear();
        // Depth first without recursion: documents read from files may nest deeply.
        struct Frame {
            const std::vector<std::shared_ptr<TPageItem>>* Items;
            std::size_t Next;
        };
        std::vector<Frame> frames;
        for (auto& layer : FLayers) {
            frames.push_back({&layer->Items(), 0});
            while (!frames.empty()) {
                Frame& f = frames.back();
                if (f.Next == f.Items->size()) {
                    frames.pop_back();
                    continue;
                }
                const auto& item = (*f.Items)[f.Next++];
                FAllItems.push_back(item);
                // The push may move the frames and leave f dangling, so f is not used after it.
                // item refers into the model's own list and is unaffected.
                if (!item->Members().empty()) frames.push_back({&item->Members(), 0});
            }
        }
        FAllItemsRevision = FRevision;
    }
    return FAllItems;
}

// Returns the outermost selected items. A selected group stands for its members, which are not
// listed as well; an unselected group is searched instead. A compound path is never searched, as
// IsSelected already reports it whole when one of its paths is selected.
std::vector<std::shared_ptr<TPageItem>> TDocument::Selection() const {
    std::vector<std::shared_ptr<TPageItem>> out;
    struct Walk {
        std::vector<std::shared_ptr<TPageItem>>& Out;
        void Visit(const std::shared_ptr<TPageItem>& item, int depth) {
            if (item->IsSelected()) {
                Out.push_back(item);
                return;
            }
            // The depth limit bounds the recursion; selected items nested deeper than that are not
            // reported.
            if (item->Kind == TItemKind::Group && depth < 1000)
                for (auto& m : item->Members()) Visit(m, depth + 1);
        }
    } walk{out};
    for (auto& layer : FLayers)
        for (auto& item : layer->Items()) walk.Visit(item, 0);
    return out;
}

void TDocument::SetSelected(TPageItem& item, bool selected) {
    item.Selected = selected;
    if (item.IsPath())
        for (TPathPoint& p : item.Points) p.Selection = selected ? psAnchor : psNone;
    // Only deselecting goes down to the members. Selecting a group needs no marks on them, because
    // IsSelected looks up through the parents.
    if (!selected)
        for (auto& m : item.Members()) SetSelected(*m, false);
    ViewChanged();
}

// Goes through the complete item list, nested members included, and notifies once at the end
// rather than once per item.
void TDocument::DeselectAll() {
    for (auto& item : AllItems()) {
        item->Selected = false;
        for (TPathPoint& p : item->Points) p.Selection = psNone;
    }
    ViewChanged();
}

// The gate for adding items: the layer must belong to this open document and be neither deleted,
// locked nor hidden.
void TDocument::CheckEditable(const TLayer& layer) const {
    if (FClosed || layer.Document() != this || layer.IsDeleted())
        throw EDocumentError("The layer is not in an open document");
    if (layer.Locked || !layer.Visible) throw EDocumentError("Target layer cannot be modified");
}

std::shared_ptr<TPageItem> TDocument::AddNewPath(TLayer& layer, std::vector<TPathPoint> points) {
    CheckEditable(layer);
    auto path = TPageItem::NewPath(std::move(points), true);
    path->Filled = path->Stroked = true;
    // Colour space 2 means CMYK here, anything else RGB. Either way a new path gets a white fill
    // and a black stroke of width 1.
    path->FillColor = ColorSpace == 2 ? TColorValue::CMYK(0, 0, 0, 0) : TColorValue::RGB(255, 255, 255);
    path->StrokeColor = ColorSpace == 2 ? TColorValue::CMYK(0, 0, 0, 100) : TColorValue::RGB(0, 0, 0);
    path->StrokeWidth = 1;
    layer.AddItem(path);
    return path;
}

namespace {

// Clockwise (y up) unless reversed; a reversed path runs the other way with its handles swapped.
std::vector<TPathPoint> Oriented(std::vector<TPathPoint> points, bool reversed) {
    if (reversed) {
        // The first point stays the start: 0, 1, 2, 3 becomes 0, 3, 2, 1. The handles are swapped
        // because the side on which the curve arrived is now the one it leaves by. The list must
        // hold at least one point.
        std::reverse(points.begin() + 1, points.end());
        for (TPathPoint& p : points) std::swap(p.LeftDirection, p.RightDirection);
    }
    return points;
}

// Refuses NaN and infinities before they reach the coordinates, where they would spoil every later
// bound.
void CheckFinite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) throw EDocumentError("A number is out of range");
}

} // namespace

std::vector<TPathPoint> EllipseOutline(double top, double left, double width, double height, bool reversed,
                                       bool inscribed) {
    CheckFinite({top, left, width, height});
    double rx = width / 2, ry = height / 2;
    const double cx = left + rx, cy = top - ry;
    // Not inscribed means the ellipse goes round the box, through its corners. For a 100 by 100
    // box the radius grows from 50 to about 70.7, the distance from centre to corner.
    if (!inscribed) rx *= std::numbers::sqrt2, ry *= std::numbers::sqrt2;
    const double hx = rx * kCircleHandle, hy = ry * kCircleHandle;
    // Starts at the leftmost point and goes on through top, right and bottom.
    return Oriented({TPathPoint::Smooth({cx - rx, cy}, {cx - rx, cy - hy}, {cx - rx, cy + hy}),
                     TPathPoint::Smooth({cx, cy + ry}, {cx - hx, cy + ry}, {cx + hx, cy + ry}),
                     TPathPoint::Smooth({cx + rx, cy}, {cx + rx, cy + hy}, {cx + rx, cy - hy}),
                     TPathPoint::Smooth({cx, cy - ry}, {cx + hx, cy - ry}, {cx - hx, cy - ry})},
                    reversed);
}

std::vector<TPathPoint> StarOutline(double centreX, double centreY, double radius, double innerRadius,
                                    int32_t points, bool reversed) {
    CheckFinite({centreX, centreY, radius, innerRadius});
    if (points < 2 || points > 1000) throw EDocumentError("A star has 2 to 1000 points");
    std::vector<TPathPoint> anchors;
    for (int32_t i = 0; i < 2 * points; ++i) {
        // Starts straight up and steps clockwise by half a point's angle, alternating outer and
        // inner radius. A star of 5 points has 10 anchors, 36 degrees apart.
        double a = std::numbers::pi / 2 - i * std::numbers::pi / points;
        double r = i % 2 ? innerRadius : radius;
        anchors.push_back(TPathPoint::Corner({centreX + r * std::cos(a), centreY + r * std::sin(a)}));
    }
    return Oriented(std::move(anchors), reversed);
}

std::vector<TPathPoint> RectangleOutline(double top, double left, double width, double height,
                                         bool reversed) {
    CheckFinite({top, left, width, height});
    // Starts at the top left corner. Height is measured downwards, so top 100 with height 20 puts
    // the bottom edge at 80.
    return Oriented({TPathPoint::Corner({left, top}), TPathPoint::Corner({left + width, top}),
                     TPathPoint::Corner({left + width, top - height}),
                     TPathPoint::Corner({left, top - height})},
                    reversed);
}

std::shared_ptr<TPageItem> TDocument::AddEllipse(TLayer& layer, double top, double left, double width,
                                                 double height, bool reversed, bool inscribed) {
    return AddNewPath(layer, EllipseOutline(top, left, width, height, reversed, inscribed));
}

std::shared_ptr<TPageItem> TDocument::AddStar(TLayer& layer, double centreX, double centreY, double radius,
                                              double innerRadius, int32_t points, bool reversed) {
    return AddNewPath(layer, StarOutline(centreX, centreY, radius, innerRadius, points, reversed));
}

std::shared_ptr<TPageItem> TDocument::AddRectangle(TLayer& layer, double top, double left, double width,
                                                   double height, bool reversed) {
    return AddNewPath(layer, RectangleOutline(top, left, width, height, reversed));
}

// A group takes precedence over a layer, and the group's own layer is the one checked, so a loose
// group is refused. The announcement comes from AddMember or AddItem.
void TDocument::Insert(const TContainerRef& target, std::shared_ptr<TPageItem> item) {
    TLayer* layer = target.Group ? target.Group->Layer() : target.Layer;
    if (!layer) throw EDocumentError("The target is not in a document");
    CheckEditable(*layer);
    if (target.Group) {
        target.Group->AddMember(std::move(item));
    } else {
        layer->AddItem(std::move(item));
    }
}

void TDocument::Delete(TPageItem& item) {
    if (item.Document() != this) throw EDocumentError("The object is not in this document");
    // This may release the last reference to the item and also clears its link to the document, so
    // nothing after it touches the item.
    TModelLinks::Unlink(item);
    Changed();
}

// With a target, the copy is appended there. With an empty one, it goes into the list that holds
// the original, at the index its ZOrderPosition gives.
std::shared_ptr<TPageItem> TDocument::Duplicate(TPageItem& item, const TContainerRef& target) {
    if (item.Document() != this) throw EDocumentError("The object is not in this document");
    auto copy = CloneItem(item);
    if (target.Layer || target.Group) {
        Insert(target, copy);
    } else {
        TContainerRef own = TModelLinks::ContainerOf(item);
        CheckEditable(*item.Layer());
        TModelLinks::Link(own, copy, static_cast<std::size_t>(item.ZOrderPosition()));
        // Link does not announce the change, unlike Insert in the other branch.
        Changed();
    }
    return copy;
}

void TDocument::Rotate(TPageItem& item, double degrees, int32_t about) {
    if (!std::isfinite(degrees)) throw EDocumentError("The angle is out of range");
    TRectD b = GeometricBounds(item);
    // An item without extent is left alone before the code for the point is examined, so a bad
    // code raises no error for it.
    if (b.Empty) return;
    // Codes 2 to 10 run down the box's columns: left (top, middle, bottom), middle, right.
    TPointD origin;
    if (about == 1) {
        origin = {0, 0};
    } else if (about >= 2 && about <= 10) {
        const int k = about - 2;
        // The integer division k / 3 picks the column and k % 3 the row, each worth half the box.
        // Code 6 gives k = 4, column 1, row 1: the centre. Code 9 gives k = 7, column 2, row 1:
        // the middle of the right edge.
        origin = {b.Left + b.Width() * (k / 3) / 2, b.Top - b.Height() * (k % 3) / 2};
    } else {
        throw EDocumentError("The point to rotate about is out of range");
    }
    TransformItem(item, TMatrix::Rotation(degrees, origin));
    Changed();
}

void TDocument::SetPosition(TPageItem& item, double left, double top) {
    CheckFinite({left, top});
    TRectD b = GeometricBounds(item);
    if (b.Empty) return;
    // Moves by the difference to the current top left corner of the bounds: with the left edge at
    // 30, a request for 10 shifts the item by -20.
    TranslateItem(item, left - b.Left, top - b.Top);
    Changed();
}

// A second call does nothing. Layers and items stay in their lists but are marked deleted, so
// references held outside can tell, and CheckEditable refuses any further additions.
void TDocument::Close() {
    if (FClosed) return;
    FClosed = true;
    for (auto& layer : FLayers) {
        layer->FDeleted = true;
        for (auto& item : layer->Items()) TModelLinks::MarkDeleted(*item);
    }
    Changed();
}

} // namespace illustrator
