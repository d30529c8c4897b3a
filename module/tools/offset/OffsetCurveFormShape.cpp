/*
 * Forwards an offset request to MakeOffset or to the installed viewer, and copies subpaths without
 * the item's other fields.
 */
#include "tools/offset/OffsetCurveForm.h"

#include "tools/offset/OffsetCurveMaker.h"

#include <algorithm>
#include <cstddef>
#include <utility>

// Constant initialization puts the null in place before any dynamic initializer runs, so it cannot
// overwrite a pointer installed during start-up.
constinit TOffsetViewerProc OffsetViewerProc = nullptr;

// The by-value shape lets a caller pass one record as both input and result, though MakeOffset
// clears result first.
void OffsetShape(TOneShapeData& result, TOneShapeData shape, double distance, bool showViewer) {
    if (!showViewer) {
        MakeOffset(std::move(shape), distance, result);
        return;
    }
    if (OffsetViewerProc) OffsetViewerProc(shape);
}

TOneShapeData OffsetShape(const TOneShapeData& shape, double distance, bool showViewer) {
    TOneShapeData result;
    OffsetShape(result, shape, distance, showViewer);
    return result;
}

TOneShapeData CopySubpaths(const TOneShapeData& shape) {
    TOneShapeData copy;
    copy.SbpCount = shape.SbpCount;
    // Bounds the copy by both counts: SbpCount 5 over 3 records copies 3, and -1 copies none.
    const std::size_t n = std::min(shape.Sbp.size(), static_cast<std::size_t>(std::max(shape.SbpCount, 0)));
    copy.Sbp.assign(shape.Sbp.begin(), shape.Sbp.begin() + static_cast<std::ptrdiff_t>(n));
    return copy;
}
