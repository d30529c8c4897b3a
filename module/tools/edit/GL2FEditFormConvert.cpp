// The edit tools that turn selected objects into stones and back, replace the stone, colour or size
// of placed stones, and cut a stencil for them. Each works on the selection as the collector reads
// it (boxes, names, colours; no path points) and goes item by item: a failure on one item leaves
// that item as it was and the rest are still done.
#include "bridge/CollectorForm.h"
#include "bridge/IllustratorTLB.h"
#include "catalog/GL2LibClass.h"
#include "tools/design-state/GL2Vars.h"
#include "tools/edit/GL2FEditForm.h"
#include "tools/edit/GL2FEditFormWindow.h"
#include "ui/KespDialogs.h"
#include "ui/TranslateForm.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int32_t CompoundPathKind = 1;
constexpr int32_t PathItemKind = 5;
// A primitive counts as stone-shaped when its box is this near to a square: circles and squares,
// and five-pointed stars, whose box is about 5 % narrower than high.
constexpr double StoneShapeTolerance = 0.1;

double BoxWidth(const TBoundRect& box) {
    return box.Right - box.Left;
}

double BoxHeight(const TBoundRect& box) {
    return box.Top - box.Bottom;
}

double BoxDiameter(const TBoundRect& box) {
    return std::max(BoxWidth(box), BoxHeight(box));
}

TXYPoint BoxCentre(const TBoundRect& box) {
    return {(box.Left + box.Right) / 2, (box.Bottom + box.Top) / 2};
}

int32_t ItemKind(const ole::OleVariant& item) {
    return item.Get("PageItemType").AsInteger();
}

bool IsClosedPath(const ole::OleVariant& item) {
    return ItemKind(item) == PathItemKind && item.Get("Closed").AsBoolean();
}

// Reads the selection into ShapeData and calls `each` for every item, with progress; an item whose
// work fails is left as it is.
void ForEachSelected(const std::function<void(const TOneShapeData&)>& each) {
    SetCollectorOptions(false, false, false, false, false);
    RunCollector(1);
    const int32_t count = std::min<int32_t>(ShapeData.count, static_cast<int32_t>(ShapeData.Shape.size()));
    for (int32_t i = 0; i < count; ++i) {
        EditProgress(static_cast<int32_t>(static_cast<int64_t>(i + 1) * 100 / (count + 1)));
        try {
            each(ShapeData.Shape[i]);
        } catch (...) {
        }
    }
}

bool IsStone(const TOneShapeData& item, TStoneTag& tag) {
    return IsStoneTag(item.Name, tag);
}

// The diameter a placed stone stands for: its catalog size when its tag says so, else its box.
double StoneDiameter(const TOneShapeData& item, const TStoneTag& tag) {
    if ((tag.Flags & StoneFlagCatalogSize) != 0 && StoneInCatalog(tag.ID))
        return StonesLib->GetSizeByStoneID(tag.ID).D;
    return BoxDiameter(item.BoundBox);
}

} // namespace

// Stone-shaped primitives (closed paths whose box is nearly square) become the catalog stone
// nearest their diameter, keeping their centre and colour (mode 2).
void ConvertToStonesWorker() {
    const std::vector<int32_t> candidates = ConversionCandidates();
    ForEachSelected([&](const TOneShapeData& item) {
        TStoneTag tag;
        if (IsStone(item, tag) || !IsClosedPath(item.OriginalShape)) return;
        const double w = BoxWidth(item.BoundBox), h = BoxHeight(item.BoundBox), d = std::max(w, h);
        if (!(w > 0 && h > 0) || std::fabs(w - h) > StoneShapeTolerance * d) return;
        const int32_t id = NearestStoneByDiameter(candidates, d, item.Color);
        if (id < 0) return;
        TStoneLook look = CatalogStoneLook(id);
        look.CatalogColor = look.Color == item.Color;
        look.Color = item.Color;
        const TXYPoint c = BoxCentre(item.BoundBox);
        ReplaceWithStone(item.OriginalShape, c.X, c.Y, look);
    });
}

// Stone objects lose their tag and stay as the plain paths they are (mode 3).
void ConvertToPrimitivesWorker() {
    ForEachSelected([](const TOneShapeData& item) {
        TStoneTag tag;
        if (IsStone(item, tag)) item.OriginalShape.Put("Name", rtl::UnicodeString());
    });
}

// The stone, colour or size of the selected stones by the chosen stone, centres kept (modes 4-6).
void ReplaceStonesWorker(int32_t mode) {
    const int32_t chosen = mode == EditReplaceColor  ? ReplaceColorId
                           : mode == EditReplaceSize ? ReplaceSizeId
                                                     : ReplaceStoneId;
    ForEachSelected([mode, chosen](const TOneShapeData& item) {
        TStoneTag tag;
        if (!IsStone(item, tag)) return;
        TStoneLook look;
        if (!ReplacedStoneLook(mode, chosen, tag, BoxDiameter(item.BoundBox), item.Color, look)) return;
        const TXYPoint c = BoxCentre(item.BoundBox);
        ReplaceWithStone(item.OriginalShape, c.X, c.Y, look);
    });
}

// Each closed shape that is not a stone becomes the chosen stone nearest its size (mode 13).
void ShapesToStonesWorker() {
    const std::vector<int32_t> candidates = ConversionCandidates();
    ForEachSelected([&](const TOneShapeData& item) {
        TStoneTag tag;
        if (IsStone(item, tag)) return;
        if (ItemKind(item.OriginalShape) != CompoundPathKind && !IsClosedPath(item.OriginalShape)) return;
        const int32_t id = NearestStoneByDiameter(candidates, BoxDiameter(item.BoundBox), item.Color);
        if (id < 0) return;
        const TXYPoint c = BoxCentre(item.BoundBox);
        ReplaceWithStone(item.OriginalShape, c.X, c.Y, CatalogStoneLook(id));
    });
}

// One cutting circle per selected stone on a new layer "Stencil" (mode 14).
void StencilWorker() {
    struct THole {
        TXYPoint Centre;
        double D = 0;
    };
    std::vector<THole> holes;
    ForEachSelected([&](const TOneShapeData& item) {
        TStoneTag tag;
        if (IsStone(item, tag)) holes.push_back({BoxCentre(item.BoundBox), StoneDiameter(item, tag)});
    });
    if (holes.empty()) {
        DialogMessage(Errors[1]); // "Select objects!": there is nothing to cut
        return;
    }
    const ole::OleVariant doc = IllustratorApp.Get("aiAD");
    const ole::OleVariant designLayer = doc.Get("aiCL");
    const ole::OleVariant layer = doc.Get("Layers").Call("Add");
    layer.Put("Name", rtl::UnicodeString(StencilLayerName));
    // Stones placed later still go to the layer the designer works on.
    doc.Put("aiCL", designLayer);
    const ole::OleVariant paths = layer.Get("caPA");
    const ole::OleVariant black = ole::CreateComObject(CLASS_RGBColor);
    PutRGB(black, 0);
    for (const THole& hole : holes) {
        const double R = (hole.D + StencilClearance) / 2 / MMPerPoint;
        const ole::OleVariant circle =
            AddCirclePath(paths, hole.Centre.X / MMPerPoint, hole.Centre.Y / MMPerPoint, R);
        circle.Put("filled", false);
        circle.Put("stroked", true);
        circle.Put("StrokeColor", black);
        circle.Put("StrokeWidth", StencilStrokeWidth);
    }
}
