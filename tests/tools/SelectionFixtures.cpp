/*
 * Builds vector paths in memory, makes them the current selection and reads stones back out of a
 * result. The square and the circle go through BezierPath, which closes the path and sets its
 * count; PathItem wraps paths into an item. SelectItems replaces the global ShapeData and flattens
 * it, so it has to run before code that needs the flattened points.
 */
#include "SelectionFixtures.h"

#include <utility>

namespace tools {

TSbpData BezierPath(std::vector<TBezierNodeData> points, bool closed) {
    TSbpData s;
    s.IsCurve = true;
    s.Closed = closed;
    if (closed && !points.empty()) points.push_back(points.front());
    s.Bezier = std::move(points);
    // Counted after the first point was repeated: a closed square has 4 corners and a count of 5.
    s.BezierCount = static_cast<int32_t>(s.Bezier.size());
    return s;
}

TSbpData SquarePath(double left, double bottom, double right, double top) {
    return BezierPath({Corner(left, bottom), Corner(right, bottom), Corner(right, top), Corner(left, top)},
                      true);
}

TSbpData CirclePath(double cx, double cy, double r) {
    // The factor is 4/3 * (sqrt(2) - 1); a radius of 10 gives handles of about 5.52.
    const double k = 0.5522847498 * r; // handle length of a quarter circle
    return BezierPath({Smooth(cx + r, cy, cx + r, cy - k, cx + r, cy + k),
                       Smooth(cx, cy + r, cx + k, cy + r, cx - k, cy + r),
                       Smooth(cx - r, cy, cx - r, cy + k, cx - r, cy - k),
                       Smooth(cx, cy - r, cx - k, cy - r, cx + k, cy - r)},
                      true);
}

TOneShapeData PathItem(std::vector<TSbpData> paths) {
    TOneShapeData item;
    item.Sbp = std::move(paths);
    item.SbpCount = static_cast<int32_t>(item.Sbp.size());
    item.Enabled = true;
    return item;
}

void SelectItems(std::vector<TOneShapeData> items) {
    CollectorFormInitialization();
    ShapeData.Shape = std::move(items);
    ShapeData.count = static_cast<int32_t>(ShapeData.Shape.size());
    // Flattening works on ShapeData, so the items and their count have to be in place.
    FlattenShapes(5, 0.001);
}

std::vector<TXY> StoneCentres(const TAllStonesToDraw& entry) {
    std::vector<TXY> out;
    for (int32_t k = 0; k < entry.count; ++k) out.push_back({entry.Stone[k].x, entry.Stone[k].y});
    return out;
}

std::vector<TOneStoneToDraw> EnabledStones(const TListOfStonesToDraw& list) {
    std::vector<TOneStoneToDraw> out;
    for (int32_t a = 0; a < list.count; ++a)
        for (int32_t k = 0; k < list.StonesItem[a].count; ++k)
            if (list.StonesItem[a].Stone[k].Enable) out.push_back(list.StonesItem[a].Stone[k]);
    return out;
}

} // namespace tools
