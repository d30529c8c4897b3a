// The five fill methods, the inset of the selection and the master shape: plain geometry on
// ShapeData, StoneFilter and the catalog.
#include "catalog/GL2LibClass.h"
#include "rtl/System.h"
#include "tools/along-curve/GL2FLineForm.h"
#include "tools/fill/GL2FFillForm.h"
#include "tools/offset/OffsetCurveForm.h"
#include "ui/UnitGlobal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <unordered_map>

constinit TFillParameters FillParameters;
KESP_UNIT_GLOBAL(TOneShapeData, FillMasterShape, GL2FFillForm);

const char16_t* const FillCaptions[5] = {u"Fill Grid", u"Fill Grid Shift", u"Fill Island", u"Fill w/Shape",
                                         u"Fill Random"};

namespace {

// The catalog values of a chosen stone that the grid methods lay.
struct TCatalogStone {
    int32_t ID = 0;
    double R = 0;
    int32_t Color = 0;
};

TCatalogStone CatalogStone(int32_t stoneID) {
    if (!StonesLib) throw std::logic_error("fill: no stone catalog");
    return {stoneID, StonesLib->GetSizeByStoneID(stoneID).D / 2, StonesLib->GetColorByStoneID(stoneID).Color};
}

const TFilterOneStone& ChosenStone(int32_t index) {
    if (index < 0 || index >= StoneFilter.Count) throw std::out_of_range("fill: no such chosen stone");
    return StoneFilter.Stone.at(index);
}
const TFilterOneStone& SmallestStone() {
    return ChosenStone(0);
}
const TFilterOneStone& LargestStone() {
    return ChosenStone(StoneFilter.Count - 1);
}

int32_t ItemCount(const TShapeData& data) {
    return std::min<int32_t>(data.count, static_cast<int32_t>(data.Shape.size()));
}

void Report(const TFillProgress& progress, int32_t percent) {
    if (progress) progress(percent);
}

// Trunc of a value that must fit: out of range (or NaN) is an error, as the conversion is in the
// host language, and the caller's guard skips what it was computing.
int32_t TruncChecked(double value) {
    const double t = std::trunc(value);
    if (!(t >= std::numeric_limits<int32_t>::min() && t <= std::numeric_limits<int32_t>::max()))
        throw std::range_error("fill: value out of range");
    return static_cast<int32_t>(t);
}

// An odd lattice index, negative ones included.
bool OddIndex(double position, double step) {
    return std::fmod(std::nearbyint(position / step), 2.0) != 0;
}

TOneShapeData Offset(const TOneShapeData& shape, double distance) {
    return OffsetShape(shape, distance, false);
}

enum class TLattice { Plain, ShiftRows, ShiftColumns };

// Walks a lattice from start while below end; a step that is not positive or too small to move
// the position on gives nothing, where the loop would never end.
template <class F> void Walk(double start, double end, double step, F&& visit) {
    if (!(step > 0)) return;
    for (double v = start; v < end;) {
        visit(v);
        const double next = v + step;
        if (!(next > v)) return;
        v = next;
    }
}

// The grid and the shifted grid: one lattice anchored at the document origin and shared by every
// item, its points kept where they fall inside the item (after the inset).
TFillOutcome FillLattice(double gap, double dx, double dy, TLattice kind, const char16_t* caption,
                         const TFillProgress& progress) {
    if (StoneFilter.Count != 1) return TFillOutcome::NeedOneStone;
    try {
        const TCatalogStone stone = CatalogStone(SmallestStone().ID);
        const TShapeData copy = CopyShapeDataNodes(ShapeData);
        if (gap > 0) InsetShapes(gap + stone.R);
        const double sx = dx + 2 * stone.R, sy = dy + 2 * stone.R;
        const int32_t count = ItemCount(ShapeData);
        for (int32_t i = 0; i < count; ++i) {
            try {
                Report(progress, TruncChecked(i * 100.0 / (count + 1)));
                const TBoundRect box = ShapeData.BoundBox;
                const double x0 = std::trunc(box.Left / sx) * sx - 2 * sx;
                const double y0 = std::trunc(box.Bottom / sy) * sy - 2 * sy;
                const double xEnd = box.Right + 2 * sx, yEnd = box.Top + 2 * sy;
                StonesToDraw.count = 0;
                auto tryPoint = [&](double x, double y) {
                    if (box.Bottom <= y && y <= box.Top && box.Left <= x && x <= box.Right &&
                        PointInShape(i, x, y))
                        AddStoneToDraw(x, y, 0, stone.ID, stone.R, stone.Color, true, true, true);
                };
                if (kind == TLattice::ShiftColumns) {
                    Walk(x0, xEnd, sx, [&](double x) {
                        const double start = OddIndex(x, sx) ? y0 + sy / 2 : y0;
                        Walk(start, yEnd, sy, [&](double y) { tryPoint(x, y); });
                    });
                } else {
                    Walk(y0, yEnd, sy, [&](double y) {
                        const double start =
                            kind == TLattice::ShiftRows && OddIndex(y, sy) ? x0 + sx / 2 : x0;
                        Walk(start, xEnd, sx, [&](double x) { tryPoint(x, y); });
                    });
                }
                StonesToDraw.Path = CopyShapeNodes(copy.Shape.at(i));
                AppendToStonesList(StonesToDraw);
            } catch (...) {
                // The failing item is left out; the others are still filled.
            }
        }
    } catch (...) {
        // A failing inset ends the method with what it made.
    }
    AddListToPreview(caption);
    return TFillOutcome::Done;
}

// Lays a row on every subpath of a ring shape; the entries carry no outline.
void LayRing(const TOneShapeData& ring, double spacing, bool sharp) {
    for (int32_t k = 0; k < std::min<int32_t>(ring.SbpCount, static_cast<int32_t>(ring.Sbp.size())); ++k) {
        TAllStonesToDraw row =
            LayStonesAlongPath(ring, k, spacing, sharp, true, true, StoneFilter.Tangent, -1, -1);
        row.Path = TOneShapeData();
        AppendToStonesList(row);
    }
}

// Every subpath's polyline of every item, in item and subpath order, as one shape.
TOneShapeData AllOutlines(const TShapeData& data) {
    TOneShapeData all;
    for (int32_t i = 0; i < ItemCount(data); ++i) {
        const TOneShapeData& item = data.Shape[i];
        for (int32_t k = 0; k < std::min<int32_t>(item.SbpCount, static_cast<int32_t>(item.Sbp.size()));
             ++k) {
            TSbpData s;
            s.NodeCount = item.Sbp[k].NodeCount;
            s.Node = item.Sbp[k].Node;
            all.Sbp.push_back(std::move(s));
        }
    }
    all.SbpCount = static_cast<int32_t>(all.Sbp.size());
    return all;
}

// Stones that can overlap others, for the neighbour search: finite centres only (a distance with
// an infinite or undefined coordinate is never below a radius sum).
bool FiniteCentre(const TOneStoneToDraw& s) {
    return std::isfinite(s.x) && std::isfinite(s.y);
}

bool Overlap(const TOneStoneToDraw& p, const TOneStoneToDraw& q) {
    return Distance(p.x, p.y, q.x, q.y) < q.R + p.R;
}

void HideOverlapsByPairs(const std::vector<TOneStoneToDraw*>& order) {
    for (std::size_t p = 0; p < order.size(); ++p) {
        if (!order[p]->Enable) continue;
        for (std::size_t q = 0; q < order.size(); ++q)
            if (q != p && order[q]->Enable && Overlap(*order[p], *order[q])) order[q]->Enable = false;
    }
}

} // namespace

int32_t TruncCount(double value) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    if (t <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (t >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(t);
}

void StoreFillParameters(const TFillParameters& parameters) {
    FillParameters = parameters;
}

void CaptureFillMasterShape() {
    FillMasterShape = TOneShapeData();
    if (ItemCount(ShapeData) != 1) return;
    const TOneShapeData& item = ShapeData.Shape[0];
    TOneShapeData master;
    master.BoundBox = item.BoundBox;
    for (int32_t k = 0; k < std::min<int32_t>(item.SbpCount, static_cast<int32_t>(item.Sbp.size())); ++k) {
        const TSbpData& from = item.Sbp[k];
        TSbpData s;
        s.Closed = from.Closed;
        s.IsCurve = from.IsCurve;
        s.IsOutside = from.IsOutside;
        s.BezierCount = from.BezierCount;
        s.Bezier = from.Bezier;
        s.BoundBox = from.BoundBox;
        s.NodeCount = from.NodeCount;
        s.Node = from.Node;
        master.Sbp.push_back(std::move(s));
    }
    master.SbpCount = static_cast<int32_t>(master.Sbp.size());
    FillMasterShape = std::move(master);
}

void InsetShapes(double g) {
    for (int32_t i = 0; i < ItemCount(ShapeData); ++i) {
        TOneShapeData& item = ShapeData.Shape[i];
        const TOneShapeData inset = Offset(item, -g);
        const int32_t n = std::min<int32_t>(inset.SbpCount, static_cast<int32_t>(inset.Sbp.size()));
        item.SbpCount = n > 0 ? n : 0;
        if (n <= 0) continue;
        item.Sbp.resize(n);
        for (int32_t k = 0; k < n; ++k) {
            const TSbpData& from = inset.Sbp[k];
            TSbpData& s = item.Sbp[k];
            s.IsCurve = true;
            s.BezierCount = std::min<int32_t>(from.NodeCount, static_cast<int32_t>(from.Node.size()));
            s.Bezier.resize(s.BezierCount);
            for (int32_t j = 0; j < s.BezierCount; ++j) {
                const double x = from.Node[j].X, y = from.Node[j].Y;
                s.Bezier[j] = TBezierNodeData{x, y, x, y, x, y, 0, 0};
            }
        }
    }
    // Straight segments: the polylines come back with their anchors only, boxes rebuilt.
    FlattenShapes(1, 0.001);
}

void HideOverlappingStones(const std::vector<TOneStoneToDraw*>& order) {
    // Small sets, and radii the neighbour search cannot bound, go pair by pair.
    double largest = 0;
    bool bounded = true;
    for (const TOneStoneToDraw* s : order) {
        if (!std::isfinite(s->R))
            bounded = false;
        else if (s->R > largest)
            largest = s->R;
    }
    if (!bounded || order.size() < 64) {
        HideOverlapsByPairs(order);
        return;
    }
    if (!(largest > 0)) return; // no radius sum is above a distance
    // Overlapping centres lie nearer than twice the largest radius, so in the same or a neighbouring
    // cell; the margin keeps that true through the rounding of the cell numbers.
    const double cell = 2 * largest * (1 + 1e-9);
    constexpr double FarCell = 1e12;
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells;
    std::vector<int64_t> cx(order.size()), cy(order.size());
    auto key = [](int64_t x, int64_t y) {
        return (static_cast<uint64_t>(x) << 32) ^ (static_cast<uint64_t>(y) & 0xFFFFFFFFu);
    };
    for (std::size_t k = 0; k < order.size(); ++k) {
        const TOneStoneToDraw& s = *order[k];
        if (!FiniteCentre(s)) continue;
        const double fx = std::floor(s.x / cell), fy = std::floor(s.y / cell);
        if (std::fabs(fx) > FarCell || std::fabs(fy) > FarCell) {
            HideOverlapsByPairs(order);
            return;
        }
        cx[k] = static_cast<int64_t>(fx);
        cy[k] = static_cast<int64_t>(fy);
        cells[key(cx[k], cy[k])].push_back(static_cast<uint32_t>(k));
    }
    for (std::size_t p = 0; p < order.size(); ++p) {
        TOneStoneToDraw& s = *order[p];
        if (!s.Enable || !FiniteCentre(s)) continue;
        for (int64_t ox = -1; ox <= 1; ++ox)
            for (int64_t oy = -1; oy <= 1; ++oy) {
                const auto found = cells.find(key(cx[p] + ox, cy[p] + oy));
                if (found == cells.end()) continue;
                for (uint32_t q : found->second) {
                    TOneStoneToDraw& t = *order[q];
                    if (q != p && t.Enable && Overlap(s, t)) t.Enable = false;
                }
            }
    }
}

TFillOutcome FillGrid(const TFillProgress& progress) {
    const TFillParameters& p = FillParameters;
    return FillLattice(p.FL1F_Gap, p.FL1F_dx, p.FL1F_dy, TLattice::Plain, FillCaptions[0], progress);
}

TFillOutcome FillGridShift(const TFillProgress& progress) {
    const TFillParameters& p = FillParameters;
    return FillLattice(p.FL2F_Gap, p.FL2F_dx, p.FL2F_dy,
                       p.FL2F_Angle ? TLattice::ShiftColumns : TLattice::ShiftRows, FillCaptions[1],
                       progress);
}

TFillOutcome FillIsland() {
    if (StoneFilter.Count != 1) return TFillOutcome::NeedOneStone;
    const TFillParameters& p = FillParameters;
    try {
        const double D = SmallestStone().D;
        for (int32_t i = 0; i < ItemCount(ShapeData); ++i) {
            const TOneShapeData& item = ShapeData.Shape[i];
            double d = 0;
            for (int32_t j = 0; j <= 100; ++j) {
                d = j == 0 ? p.FL3F_Gap : d + p.FL3F_dy + D;
                const TOneShapeData ring = d > 0 ? Offset(item, -d) : CopyShapeNodes(item);
                const int32_t n = std::min<int32_t>(ring.SbpCount, static_cast<int32_t>(ring.Sbp.size()));
                if (n <= 0) break;
                for (int32_t k = 0; k < n; ++k) {
                    TAllStonesToDraw row =
                        LayStonesAlongPath(ring, k, p.FL3F_dx, true, true, true, StoneFilter.Tangent, 0, 0);
                    row.Path = j == 1 ? CopyShapeNodes(item) : TOneShapeData();
                    AppendToStonesList(row);
                }
            }
        }
    } catch (...) {
        // A failure ends the method with what it made.
    }
    AddListToPreview(FillCaptions[2]);
    return TFillOutcome::Done;
}

TFillOutcome FillWithShape() {
    if (FillMasterShape.SbpCount <= 0) return TFillOutcome::NeedMasterShape;
    const TFillParameters& p = FillParameters;
    try {
        // Rings centred on the master shape: its outline, n outward and n inward.
        const int32_t n = TruncChecked(p.FL6F_MethodParameter);
        const double step = 2 * LargestStone().R + p.FL6F_dy;
        for (int32_t i = 0; i <= n; ++i)
            LayRing(i == 0 ? CopyShapeNodes(FillMasterShape) : Offset(FillMasterShape, i * step), p.FL6F_dx,
                    p.FL6F_Sharp);
        for (int32_t i = 1; i <= n; ++i) LayRing(Offset(FillMasterShape, -i * step), p.FL6F_dx, p.FL6F_Sharp);

        // Clipped to the selection, after its inset.
        const TShapeData copy = CopyShapeDataNodes(ShapeData);
        if (p.FL6F_gap > 0) InsetShapes(p.FL6F_gap + SmallestStone().D);
        for (TAllStonesToDraw& entry : StonesList.StonesItem)
            for (TOneStoneToDraw& s : entry.Stone) s.Enable = false;
        for (int32_t i = 0; i < ItemCount(ShapeData); ++i)
            for (int32_t a = 0; a < StonesList.count; ++a) {
                TAllStonesToDraw& entry = StonesList.StonesItem[a];
                for (int32_t s = 0; s < entry.count; ++s) {
                    TOneStoneToDraw& stone = entry.Stone[s];
                    if (!stone.Enable && PointInShape(i, stone.x, stone.y)) stone.Enable = true;
                }
            }
        if (StonesList.count >= 1) StonesList.StonesItem[0].Path = AllOutlines(copy);
    } catch (...) {
        // A failure ends the laying; the overlaps of what was laid are still hidden.
    }
    if (StoneFilter.FixIntersections) {
        // Of two overlapping stones the one later in the lists stays.
        std::vector<TOneStoneToDraw*> order;
        for (int32_t a = StonesList.count - 1; a >= 0; --a) {
            TAllStonesToDraw& entry = StonesList.StonesItem[a];
            for (int32_t s = entry.count - 1; s >= 0; --s) order.push_back(&entry.Stone[s]);
        }
        HideOverlappingStones(order);
    }
    AddListToPreview(FillCaptions[3]);
    return TFillOutcome::Done;
}

TFillOutcome FillRandom(const TFillProgress& progress) {
    const TFillParameters& p = FillParameters;
    try {
        const TShapeData copy = CopyShapeDataNodes(ShapeData);
        const double g = p.FL7F_Gap, rMax = LargestStone().R;
        if (g > 0) InsetShapes(g + rMax);
        const double m = g + rMax;
        const int32_t count = ItemCount(ShapeData);
        for (int32_t i = 0; i < count; ++i) {
            try {
                StonesToDraw.count = 0;
                Report(progress, TruncChecked(i * 100.0 / (count + 1)));
                const TBoundRect box = ShapeData.BoundBox;
                for (int32_t t = 0; t < p.FL7F_RandomStonesCount; ++t) {
                    // Positions on a 0.01 mm lattice; x is drawn first.
                    const double x = box.Left + m +
                                     rtl::Random(TruncChecked((box.Right - box.Left - 2 * m) * 100)) / 100.0;
                    const double y = box.Bottom + m +
                                     rtl::Random(TruncChecked((box.Top - box.Bottom - 2 * m) * 100)) / 100.0;
                    if (!PointInShape(i, x, y)) continue;
                    const TFilterOneStone& s = ChosenStone(rtl::Random(StoneFilter.Count));
                    AddStoneToDraw(x, y, 0, s.ID, s.R, s.Color, true, true, true);
                }
                if (StoneFilter.FixIntersections) {
                    // Of two overlapping stones the one drawn first stays.
                    std::vector<TOneStoneToDraw*> order;
                    for (int32_t k = 0; k < StonesToDraw.count; ++k) order.push_back(&StonesToDraw.Stone[k]);
                    HideOverlappingStones(order);
                }
                StonesToDraw.Path = CopyShapeNodes(copy.Shape.at(i));
                AppendToStonesList(StonesToDraw);
            } catch (...) {
                // The failing item is left out; the others are still filled.
            }
        }
    } catch (...) {
        // A failing inset ends the method with what it made.
    }
    AddListToPreview(FillCaptions[4]);
    return TFillOutcome::Done;
}

TFillOutcome RunFillMethod(int32_t method, const TFillProgress& progress) {
    try {
        switch (method) {
        case 0:
            return FillGrid(progress);
        case 1:
            return FillGridShift(progress);
        case 2:
            return FillIsland();
        case 3:
            return FillWithShape();
        case 4:
            return FillRandom(progress);
        default:
            break;
        }
    } catch (...) {
        // A method's failure ends it silently.
    }
    return TFillOutcome::Done;
}

void GL2FFillFormInitialization() {
    FillParameters = TFillParameters();
    UnitGlobalCreate(FillMasterShapeSlot);
}

void GL2FFillFormFinalization() {
    FillParameters = TFillParameters();
    UnitGlobalDestroy(FillMasterShapeSlot);
}
