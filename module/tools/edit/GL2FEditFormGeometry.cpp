// Geometry of the edit tools: overlapping stones, the guide of connect stones, and where the
// alignment moves the stones it captured.
#include "tools/edit/GL2FEditForm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

// --- overlap removal ----------------------------------------------------------------------------

namespace {

// The decision of one pair, written as the pairwise search writes it so that both searches agree
// to the last bit: i is the earlier stone, which stays.
inline bool Overlaps(const TNode& i, const TNode& j, double distance) {
    // Evaluated in this exact order, since regrouping the sums could change the last bit and make
    // the two searches disagree.
    const double d = std::sqrt((i.x - j.x) * (i.x - j.x) + (i.y - j.y) * (i.y - j.y));
    // Strictly less, so stones that just touch both stay: with distance 0, offsets of 1.5 each and
    // centres 3 apart, 3 < 3 is false.
    return d < distance + j.offset + i.offset;
}

// Reports progress only when the shown value changes, so a long loop does not pump the message
// queue once per stone.
class TProgressSteps {
public:
    explicit TProgressSteps(const TProgressProc& proc) : FProc(proc) {}
    void Report(int32_t percent) {
        if (!FProc || percent == FLast) return;
        FLast = percent;
        FProc(percent);
    }

private:
    // Held by reference, so the callback must outlive this object.
    const TProgressProc& FProc;
    // Starts at a value no percentage takes, so a first report of 0 still gets through.
    int32_t FLast = -1;
};

// Cells beyond this index share the border cell: far-off stones then meet more candidates, never
// fewer.
constexpr double MaxCellIndex = 4503599627370496.0; // 2^52

int64_t CellIndex(double v, double cell) {
    // Rounding down rather than towards zero keeps the cells equally wide on both sides of the
    // origin: -0.5 falls in cell -1, not 0.
    const double c = std::floor(v / cell);
    // Clamped before the cast, because converting a double outside the int64 range is undefined.
    // NaN would pass through the clamp, so callers filter with Participates first.
    return static_cast<int64_t>(std::clamp(c, -MaxCellIndex, MaxCellIndex));
}

// The stones grouped by grid cell, each cell's stones in collection order. Cells over a compact
// area are one array indexed by cell; a sparse layout (stones far apart) uses an open-addressing
// table from a cell to its run of stones instead.
class TStoneGrid {
public:
    struct TEntry {
        int64_t X, Y;
        int32_t Index; // the stone
    };

    // Entries in collection order.
    explicit TStoneGrid(std::vector<TEntry> entries) {
        if (entries.empty()) return;
        int64_t minX = entries[0].X, maxX = minX, minY = entries[0].Y, maxY = minY;
        for (const TEntry& e : entries) {
            minX = std::min(minX, e.X), maxX = std::max(maxX, e.X);
            minY = std::min(minY, e.Y), maxY = std::max(maxY, e.Y);
        }
        // Four cells per stone, but at least 1024, bound the memory of the array: 100 stones may
        // span 1024 cells, 1000 stones 4000.
        const uint64_t limit = std::max<uint64_t>(4 * entries.size(), 1024);
        // Both ends count, so cells -2 to 3 give a width of 6. The clamp in CellIndex keeps the
        // subtraction far from overflow.
        const uint64_t width = static_cast<uint64_t>(maxX - minX) + 1, height = static_cast<uint64_t>(maxY - minY) + 1;
        // Each side is tested alone first, so the product is not formed for a hugely stretched
        // layout.
        if (width <= limit && height <= limit && width * height <= limit)
            BuildDense(std::move(entries), minX, minY, width, height);
        else
            BuildSparse(std::move(entries));
    }

    // The stones of one cell, [first, end) of Entries(); empty when the cell holds none.
    std::pair<int32_t, int32_t> Cell(int64_t x, int64_t y) const {
        if (FDense) {
            // Must come before the unsigned subtraction below, where a smaller index would wrap.
            // The search does ask for cells just outside the grid, as the neighbours of border
            // stones.
            if (x < FMinX || y < FMinY) return {0, 0};
            const uint64_t cx = static_cast<uint64_t>(x - FMinX), cy = static_cast<uint64_t>(y - FMinY);
            if (cx >= FWidth || cy >= FHeight) return {0, 0};
            const size_t cell = static_cast<size_t>(cy * FWidth + cx);
            // FStart has one element more than there are cells, so the last cell has an end too.
            return {FStart[cell], FStart[cell + 1]};
        }
        if (FSlots.empty()) return {0, 0};
        // Linear probing: a run that found its slot taken was put in the next free one. The loop
        // ends because at least half the slots stay free.
        for (size_t slot = Hash(x, y) & FMask;; slot = (slot + 1) & FMask) {
            const TSlot& s = FSlots[slot];
            // A free slot ends the search, which is valid only because nothing is removed from the
            // table.
            if (s.First < 0) return {0, 0};
            if (s.X == x && s.Y == y) return {s.First, s.End};
        }
    }
    const std::vector<TEntry>& Entries() const { return FEntries; }

private:
    struct TSlot {
        int64_t X, Y;
        int32_t First, End;
    };

    static uint64_t Hash(int64_t x, int64_t y) {
        const uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full;
        // Folds the high bits into the low ones, which are all that FMask lets through.
        return h ^ (h >> 31);
    }

    // A counting sort by cell keeps each cell's stones in collection order.
    void BuildDense(std::vector<TEntry> entries, int64_t minX, int64_t minY, uint64_t width, uint64_t height) {
        FDense = true;
        FMinX = minX, FMinY = minY, FWidth = width, FHeight = height;
        FStart.assign(static_cast<size_t>(width * height) + 1, 0);
        auto cellOf = [&](const TEntry& e) {
            return static_cast<size_t>(static_cast<uint64_t>(e.Y - minY) * width + static_cast<uint64_t>(e.X - minX));
        };
        // Counted one place further on, so that the running sum turns counts into starts: cells
        // holding 2, 0 and 3 stones give 0, 2, 2, 5, and the third cell is [2, 5).
        for (const TEntry& e : entries) ++FStart[cellOf(e) + 1];
        for (size_t k = 1; k < FStart.size(); ++k) FStart[k] += FStart[k - 1];
        // The next free place of each cell. It is a copy because FStart must keep the starts for
        // Cell.
        std::vector<int32_t> fill(FStart.begin(), FStart.end() - 1);
        FEntries.resize(entries.size());
        for (const TEntry& e : entries) FEntries[fill[cellOf(e)]++] = e;
    }

    void BuildSparse(std::vector<TEntry> entries) {
        FEntries = std::move(entries);
        // Brings each cell's stones together as one run. The sort must be stable: the overlap
        // search stops at the first stone of a cell that is not earlier than its own.
        std::stable_sort(FEntries.begin(), FEntries.end(),
                         [](const TEntry& a, const TEntry& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
        size_t slots = 16;
        while (slots < 2 * FEntries.size()) slots *= 2;
        // The slot count is a power of two, so the mask can stand in for a modulo: 20 stones need
        // 40 slots, get 64, and the mask is 63.
        FMask = slots - 1;
        // A negative First marks a free slot.
        FSlots.assign(slots, {0, 0, -1, 0});
        for (size_t k = 0; k < FEntries.size();) {
            size_t e = k + 1;
            while (e < FEntries.size() && FEntries[e].X == FEntries[k].X && FEntries[e].Y == FEntries[k].Y) ++e;
            size_t slot = Hash(FEntries[k].X, FEntries[k].Y) & FMask;
            while (FSlots[slot].First >= 0) slot = (slot + 1) & FMask;
            FSlots[slot] = {FEntries[k].X, FEntries[k].Y, static_cast<int32_t>(k), static_cast<int32_t>(e)};
            k = e;
        }
    }

    std::vector<TEntry> FEntries;
    // Chooses the lookup: FStart with the FMin and size fields when set, otherwise FSlots with
    // FMask. FEntries serves both.
    bool FDense = false;
    int64_t FMinX = 0, FMinY = 0;
    uint64_t FWidth = 0, FHeight = 0;
    // Start of each cell's run in FEntries, row by row, with the total as the last element.
    std::vector<int32_t> FStart;
    std::vector<TSlot> FSlots;
    size_t FMask = 0;
};

bool Participates(const TNode& node) {
    return node.key && std::isfinite(node.x) && std::isfinite(node.y) && std::isfinite(node.offset);
}

} // namespace

// Clears the key of each stone overlapped by an earlier one that stays. A dropped stone drops
// nothing itself: with centres at 0, 2 and 4 and a needed spacing of 3, the first drops the second
// and the third stays.
void FindOverlappingStonesPairwise(std::vector<TNode>& nodes, double distance) {
    const size_t n = nodes.size();
    // Written as i + 1 < n because n - 1 would wrap for an empty list.
    for (size_t i = 0; i + 1 < n; ++i) {
        if (!nodes[i].key) continue;
        for (size_t j = i + 1; j < n; ++j)
            if (nodes[j].key && Overlaps(nodes[i], nodes[j], distance)) nodes[j].key = false;
    }
}

// Gives the result of the pairwise search but compares each stone only with those in nearby cells.
// On entry key marks the stones that take part, on return the ones that stay.
void FindOverlappingStones(std::vector<TNode>& nodes, double distance, const TProgressProc& progress) {
    const size_t n = nodes.size();
    TProgressSteps steps(progress);
    // A stone stays unless an earlier stone that stays overlaps it (the earlier one's own key is
    // settled by then), so one pass in order over a grid of the stones kept so far decides all.
    double maxOffset = -std::numeric_limits<double>::infinity();
    bool unbounded = !std::isfinite(distance);
    for (const TNode& node : nodes) {
        if (std::isinf(node.offset)) unbounded = true;
        if (Participates(node)) maxOffset = std::max(maxOffset, node.offset);
    }
    if (unbounded) {
        // An infinite reach makes every pair a candidate.
        FindOverlappingStonesPairwise(nodes, distance);
        steps.Report(100);
        return;
    }
    // The largest value the right side of Overlaps can take for any pair; a distance of 0.2 and a
    // largest offset of 1.5 give 3.2.
    const double reach = distance + 2 * maxOffset;
    // Also true when no stone takes part, since maxOffset is then still minus infinity.
    if (!(reach > 0)) {
        steps.Report(100); // no two centres can come that close
        return;
    }
    // Slightly wider than the reach, so rounding in the division cannot put an overlapping pair
    // two cells apart.
    const double cell = reach * (1 + 1e-9);
    std::vector<TStoneGrid::TEntry> entries;
    entries.reserve(n);
    // Stones are added by ascending index, the order that both grid layouts preserve within a
    // cell.
    for (size_t j = 0; j < n; ++j)
        if (Participates(nodes[j]))
            entries.push_back({CellIndex(nodes[j].x, cell), CellIndex(nodes[j].y, cell), static_cast<int32_t>(j)});
    const TStoneGrid grid(std::move(entries));
    const std::vector<TStoneGrid::TEntry>& cells = grid.Entries();
    for (size_t j = 0; j < n; ++j) {
        // Runs through the upper half of the scale only: with three stones it shows 50, 62 and 75
        // before the final 100.
        steps.Report(static_cast<int32_t>(static_cast<double>(j) * 50 / (static_cast<double>(n) + 1) + 50));
        TNode& stone = nodes[j];
        if (!Participates(stone)) continue; // a NaN or infinite position overlaps nothing
        const int64_t cx = CellIndex(stone.x, cell);
        const int64_t cy = CellIndex(stone.y, cell);
        bool dropped = false;
        // A cell is at least as wide as the reach, so an overlapping stone lies in the same cell
        // or a direct neighbour: nine cells are enough.
        for (int64_t gx = cx - 1; gx <= cx + 1 && !dropped; ++gx) {
            for (int64_t gy = cy - 1; gy <= cy + 1 && !dropped; ++gy) {
                const auto [first, end] = grid.Cell(gx, gy);
                // Earlier stones only: their keys are settled.
                for (int32_t k = first; k < end && cells[k].Index < static_cast<int32_t>(j); ++k) {
                    const TNode& earlier = nodes[cells[k].Index];
                    if (earlier.key && Overlaps(earlier, stone, distance)) {
                        dropped = true;
                        break;
                    }
                }
            }
        }
        // Later stones read this key, so it has to be settled before the loop moves on.
        if (dropped) stone.key = false;
    }
    steps.Report(100);
}

// --- connect stones -----------------------------------------------------------------------------

TOneShapeData ConnectStonesPath(double c1x, double c1y, double c2x, double c2y, double r1, double r2,
                                double gap, double rMax) {
    const double a = Angle(c1x, c1y, c2x, c2y);
    const double pi = 3.141592653589793;
    // Each end of the path keeps this far from its stone's centre. For centres 20 apart, radii of
    // 2, gap 0.5 and rMax 1.5, both distances are 4 and the path runs from 4 to 16.
    const double d1 = r1 + gap + rMax;
    const double d2 = r2 + gap + rMax;
    const double p1x = c1x + d1 * std::cos(a), p1y = c1y + d1 * std::sin(a);
    // The second end is measured back from the second centre, hence the half turn.
    const double p2x = c2x + d2 * std::cos(a + pi), p2y = c2y + d2 * std::sin(a + pi);

    TSbpData sbp;
    // Inner nodes at 30 % and 60 % of the way. The last node is added separately, so it is exactly
    // p2 and not a rounded sum.
    for (double f : {0.0, 0.3, 0.6}) sbp.Node.push_back({p1x + f * (p2x - p1x), p1y + f * (p2y - p1y), false, 0});
    sbp.Node.push_back({p2x, p2y, false, 0});
    sbp.NodeCount = 4;
    sbp.BoundBox = EmptyBoundRect();
    for (const TNodeData& node : sbp.Node) UnionBoundRect(sbp.BoundBox, node.X, node.Y);

    TOneShapeData shape;
    shape.SbpCount = 1;
    shape.Sbp.push_back(std::move(sbp));
    // Read from the stored subpath, as sbp has been moved from.
    shape.BoundBox = shape.Sbp[0].BoundBox;
    shape.Enabled = true;
    return shape;
}

// --- align stones -------------------------------------------------------------------------------

TXYPoint PointAtFraction(const TSbpData& subpath, double t) {
    // Walks the polyline until the segment holding the fraction t of Length. For (0,0), (10,0),
    // (10,10) with Length 20, t = 0.75 means 15 along: 10 are used up, f is 0.5 and the point is
    // (10,5).
    const int32_t count = std::min<int32_t>(subpath.NodeCount, static_cast<int32_t>(subpath.Node.size()));
    if (count <= 0) return {};
    const double length = subpath.Length;
    TXYPoint result{subpath.Node[0].X, subpath.Node[0].Y};
    double acc = 0;
    for (int32_t i = 0; i + 1 < count; ++i) {
        const TNodeData& a = subpath.Node[i];
        const TNodeData& b = subpath.Node[i + 1];
        const double g = Distance(a.X, a.Y, b.X, b.Y);
        // The half-open range never matches a segment of zero length, so the division by g is
        // sound where nodes coincide.
        if (acc / length <= t && t < (acc + g) / length) {
            const double f = (t * length - acc) / g;
            return {a.X + (b.X - a.X) * f, a.Y + (b.Y - a.Y) * f};
        }
        result = {b.X, b.Y};
        acc += g;
    }
    // The last node, reached when no segment holds t. That includes a negative t, not just one
    // past the end.
    return result;
}

TXYPoint PointAtFraction(int32_t subpathIndex, double t) {
    // Works on the first collected shape; at() throws if the shape or the subpath does not exist.
    return PointAtFraction(ShapeData.Shape.at(0).Sbp.at(subpathIndex), t);
}

int32_t CaptureSubpath(int32_t shapeIndex, double cx, double cy, double capture, TNearestPoint& nearest) {
    const TOneShapeData& guide = ShapeData.Shape.at(shapeIndex);
    const int32_t count = std::min<int32_t>(guide.SbpCount, static_cast<int32_t>(guide.Sbp.size()));
    for (int32_t s = 0; s < count; ++s) {
        const TNearestPoint q = NearestPointOnSubpath(shapeIndex, s, cx, cy);
        // The first subpath within reach wins, not the nearest: with capture 5 and distances 4 and
        // 1, the one at 4 is taken. If none is, nearest stays untouched.
        if (q.Distance < capture) {
            nearest = q;
            return s;
        }
    }
    return -1;
}

// Finds the distances along the polyline to the first two selected anchors. With only one
// selected, start has already been overwritten when false is returned.
bool SelectedAnchorSpan(const TSbpData& subpath, double& start, double& end) {
    const int32_t count = std::min<int32_t>(subpath.NodeCount, static_cast<int32_t>(subpath.Node.size()));
    const int32_t bezierCount = std::min<int32_t>(subpath.BezierCount, static_cast<int32_t>(subpath.Bezier.size()));
    double acc = 0;
    bool haveStart = false;
    for (int32_t j = 0; j < count; ++j) {
        const TNodeData& node = subpath.Node[j];
        const bool selected =
            node.ParentIndex >= 0 && node.ParentIndex < bezierCount && subpath.Bezier[node.ParentIndex].Selected == 2;
        if (selected) {
            if (haveStart) {
                end = acc;
                return true;
            }
            start = acc;
            haveStart = true;
        }
        if (j + 1 < count) acc += Distance(node.X, node.Y, subpath.Node[j + 1].X, subpath.Node[j + 1].Y);
    }
    return false;
}

std::vector<TXYPoint> SpreadCentres(const TSbpData& subpath, const std::vector<double>& diameters, double start,
                                    double span, bool closed) {
    const size_t n = diameters.size();
    std::vector<TXYPoint> centres;
    if (n == 0) return centres;
    double free = span;
    for (double d : diameters) free -= d;
    // On an open span the first and last centres sit on its ends, so half of each of these stones
    // lies outside and takes no room.
    if (n > 1 && !closed) free += diameters[0] / 2 + diameters[n - 1] / 2;
    // The gap between neighbouring edges. Three stones of 4 on an open span of 20 leave 8 + 4 =
    // 12, so the gap is 6 and the centres fall at 0, 10 and 20. Closed, there are three gaps of
    // 8/3. If the stones do not fit, the gap is negative and they overlap evenly.
    const double step = closed ? free / static_cast<double>(n) : free / static_cast<double>(std::max<size_t>(n - 1, 1));

    const double length = subpath.Length;
    double pos = start;
    centres.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        // Also keeps a subpath of zero length away from the division below.
        if (length > pos) {
            // Kept just short of the end: the fraction 1 may lie past the polyline's own length.
            const double t = std::max(std::min(pos, length - 0.01), 0.0);
            centres.push_back(PointAtFraction(subpath, t / length));
        } else {
            centres.push_back(PointAtFraction(subpath, 1));
        }
        // From centre to centre: half of this stone, the gap, then half of the next.
        pos += diameters[k] / 2 + step;
        if (k + 1 < n) pos += diameters[k + 1] / 2;
    }
    return centres;
}

// Returns moves that name stones by their index in the list. The two spreading modes also clear
// Enable on the stones they take and record their offset and subpath.
std::vector<TStoneMove> PlanAlignMoves(int32_t mode, const TOneShapeData& guide, std::vector<TOneStoneP>& stones) {
    std::vector<TStoneMove> moves;
    if (mode == AlignToPath) {
        for (size_t k = 0; k < stones.size(); ++k)
            moves.push_back({static_cast<int32_t>(k), stones[k].x_curve, stones[k].y_curve});
        return moves;
    }
    if (mode != AlignAlongCurve && mode != AlignBetweenNodes) return moves;

    const int32_t subpaths = std::min<int32_t>(guide.SbpCount, static_cast<int32_t>(guide.Sbp.size()));
    for (int32_t s = 0; s < subpaths; ++s) {
        const TSbpData& subpath = guide.Sbp[s];
        double start = 0, end = subpath.Length;
        // Along the curve the whole subpath is used and the anchors are not looked up; otherwise
        // the call fills in start and end.
        const bool spanFound = mode == AlignAlongCurve || SelectedAnchorSpan(subpath, start, end);
        // The subpath's stones are taken either way, so no later pass moves them.
        std::vector<int32_t> list;
        for (size_t k = 0; k < stones.size(); ++k) {
            TOneStoneP& stone = stones[k];
            if (!stone.Enable || stone.i_curve != s) continue;
            stone.Enable = false;
            stone.offset = stone.o_curve;
            stone.SbpIndex = s;
            if (!spanFound) continue;
            // A stone counts if its edge reaches the span: with start 10 and D 4, offsets from 8
            // on are accepted.
            if (mode == AlignBetweenNodes && !(start - stone.D / 2 <= stone.offset && stone.offset <= end + stone.D / 2))
                continue;
            list.push_back(static_cast<int32_t>(k));
        }
        if (list.empty()) continue;
        // Stones keep their present order along the curve, so none jumps over another.
        std::stable_sort(list.begin(), list.end(),
                         [&](int32_t a, int32_t b) { return stones[a].offset < stones[b].offset; });
        std::vector<double> diameters;
        for (int32_t k : list) diameters.push_back(stones[k].D);
        // Between two anchors the span is open even on a closed subpath, so the outer stones land
        // on the anchors.
        const std::vector<TXYPoint> centres =
            mode == AlignAlongCurve ? SpreadCentres(subpath, diameters, 0, subpath.Length, subpath.Closed)
                                    : SpreadCentres(subpath, diameters, start, end - start, false);
        // SpreadCentres returns one centre per diameter in the same order, so k fits both lists.
        for (size_t k = 0; k < list.size(); ++k) moves.push_back({list[k], centres[k].X, centres[k].Y});
    }
    return moves;
}
