// The along-curve worker: rows on the selected paths, between two selected anchors, or on contours
// inside and outside them. Plain geometry on ShapeData and StoneFilter.
#include "tools/along-curve/GL2FLineForm.h"
#include "tools/offset/OffsetCurveForm.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

constinit TAlongCurveParameters AlongCurveParameters;
constinit double AlongCurveDistance = 0;

namespace {

int32_t Used(int32_t count, std::size_t size) {
    return std::clamp<int32_t>(count, 0, static_cast<int32_t>(std::min<std::size_t>(size, INT32_MAX)));
}

TOneShapeData Offset(const TOneShapeData& shape, double distance) {
    return OffsetShape(shape, distance, false);
}

// The radius of the last stone of the current filter: the contour's stone when the sizes change
// from contour to contour, else the largest chosen.
double LastStoneR() {
    if (StoneFilter.Count < 1) throw std::out_of_range("along curve: no stone chosen");
    return StoneFilter.Stone.at(StoneFilter.Count - 1).R;
}

// The next contour's stone: Order 0 and 1 cycle up or down, 2 and 3 bounce between the ends
// (2 going up first, 3 down first).
void NextContourStone(uint8_t order, int32_t count, int32_t& i, bool& up) {
    switch (order) {
    case 1:
        if (--i < 0) i = count - 1;
        break;
    case 2:
        i += up ? 1 : -1;
        if (i == count - 1) up = false;
        if (i == 0) up = true;
        break;
    case 3:
        i += up ? -1 : 1;
        if (i == count - 1) up = true;
        if (i == 0) up = false;
        break;
    default:
        if (++i > count - 1) i = 0;
        break;
    }
}

// One side of the contours of an item: pass 0 inside (outside for direction 1), pass 1 outside.
template <class Append>
void ContourPass(const TOneShapeData& item, int32_t pass, const TFilterStones& kept, Append&& append) {
    const TAlongCurveParameters& p = AlongCurveParameters;
    const bool outward = p.direction == 1 || (p.direction == 2 && pass == 1);
    int32_t i = 0;
    bool up = true;
    if (p.orderInside && (kept.Order == 1 || kept.Order == 3)) i = kept.Count - 1;
    double& dist = AlongCurveDistance;
    dist = 0;
    for (int32_t s = 1; s <= p.steps; ++s) {
        if (p.orderInside && kept.Count > 1) {
            StoneFilter = kept;
            StoneFilter.Stone = {kept.Stone.at(i)};
            StoneFilter.Count = 1;
            NextContourStone(kept.Order, kept.Count, i, up);
        }
        const double R = LastStoneR();
        dist = s == 1 ? p.gap : dist + p.dy + R;
        if (pass == 1 && dist == 0) {
            // The path itself, laid in pass 0 already.
            dist = dist + R;
            continue;
        }
        const TOneShapeData contour = dist > 0 ? Offset(item, outward ? dist : -dist) : CopyShapeNodes(item);
        dist = dist + R;
        for (int32_t k = 0; k < Used(contour.SbpCount, contour.Sbp.size()); ++k)
            append(LayStonesAlongPath(contour, k, p.dx, p.sharpNodes, p.startAtFirst, p.finishAtLast,
                                      p.tangent, -1, -1));
    }
}

} // namespace

TSelectedAnchors FindSelectedAnchors() {
    try {
        if (Used(ShapeData.count, ShapeData.Shape.size()) != 1) return {};
        const TOneShapeData& item = ShapeData.Shape[0];
        // Node indices of the selected anchors, per subpath.
        std::vector<std::vector<int32_t>> selected(Used(item.SbpCount, item.Sbp.size()));
        std::size_t total = 0;
        for (std::size_t j = 0; j < selected.size(); ++j) {
            const TSbpData& s = item.Sbp[j];
            const int32_t bezierCount = Used(s.BezierCount, s.Bezier.size());
            for (int32_t n = 0; n < Used(s.NodeCount, s.Node.size()); ++n) {
                const TNodeData& node = s.Node[n];
                if (!node.Key) continue;
                if (node.ParentIndex < 0 || node.ParentIndex >= bezierCount)
                    throw std::out_of_range("along curve: anchor without its point");
                if (s.Bezier[node.ParentIndex].Selected == 2) {
                    selected[j].push_back(n);
                    ++total;
                }
            }
        }
        if (total != 2) return {};
        for (std::size_t j = 0; j < selected.size(); ++j)
            if (selected[j].size() == 2)
                return {true, static_cast<int32_t>(j), selected[j][0], selected[j][1]};
    } catch (...) {
        // Anything unreadable counts as no anchors: every subpath gets its whole row.
    }
    return {};
}

void AlongCurveWorker(const TLineProgress& progress) {
    const TAlongCurveParameters& p = AlongCurveParameters;
    const TFilterStones kept = StoneFilter; // the contours may narrow the global to one stone
    const TSelectedAnchors anchors = FindSelectedAnchors();
    try {
        const int32_t count = Used(ShapeData.count, ShapeData.Shape.size());
        for (int32_t l = 0; l < count; ++l) {
            const TOneShapeData& item = ShapeData.Shape[l];
            if (p.stonesOnLine) {
                try {
                    for (int32_t j = 0; j < Used(item.SbpCount, item.Sbp.size()); ++j) {
                        if (anchors.Found && j != anchors.Subpath) continue;
                        AppendToStonesList(LayStonesAlongPath(
                            item, j, p.dx, p.sharpNodes, p.startAtFirst, p.finishAtLast, p.tangent,
                            anchors.Found ? anchors.First + 1 : -1, anchors.Found ? anchors.Second : -1));
                    }
                } catch (...) {
                    // The rest of the item is left out.
                }
            } else {
                // Only the item's first row carries its outline.
                bool outlined = false;
                auto append = [&](TAllStonesToDraw row) {
                    row.Path = outlined ? TOneShapeData() : CopyShapeNodes(item);
                    outlined = true;
                    AppendToStonesList(row);
                };
                for (int32_t pass = 0; pass <= (p.direction == 2 ? 1 : 0); ++pass) {
                    try {
                        ContourPass(item, pass, kept, append);
                    } catch (...) {
                        // The rest of this side's contours is left out.
                    }
                }
            }
            if (progress) progress(static_cast<int32_t>(std::nearbyint(static_cast<double>(l) / (count + 1) * 100)));
        }
    } catch (...) {
        // The rest of the run is left out; what was laid still reaches the preview.
    }
    AddListToPreview(u"AlongCurve");
}

void GL2FLineFormInitialization() {
    AlongCurveParameters = TAlongCurveParameters();
    AlongCurveDistance = 0;
}

void GL2FLineFormFinalization() {
    GL2FLineFormInitialization();
}
