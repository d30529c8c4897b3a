/*
 * Turns a picture into stones by walking one grid twice: the first walk appends a stone per node
 * to StonesToDraw, the second gives each stone the size or colour of the pixel sampled for its
 * node. The run options and StoneFilter are globals that must be set before a run.
 * ApplyPictureFill checks the node count, clears the old list and calls FillFromImage;
 * FillDotsFromImage goes the same way with a temporary StoneFilter of dots. The result is copied
 * to ImageStones, from which SendImageStonesToPreview later refills StonesToDraw.
 */
#include "tools/picture/GL2FBMPFormFill.h"

#include "rtl/SysUtils.h"
#include "ui/UnitGlobal.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

constinit double GridStepX = 0, GridStepY = 0;
constinit int32_t GridKind = 0;
constinit int32_t StoneMode = 0;
constinit bool InvertColours = false;
constinit bool UseTransparentColour = false;
constinit int32_t TransparentColour = 0;
constinit int32_t ColourTolerance = 0;
constinit bool DotsMode = false;
KESP_UNIT_GLOBAL(TAllStonesToDraw, ImageStones, GL2FBMPForm);

// Clamping matters because the sampled picture is only as wide as the last row walked, and with
// shifted rows other rows can hold one node more. With Width 2, column index 2 reads pixel 1.
int32_t TPixelGrid::At(int32_t x, int32_t y) const {
    if (Width <= 0 || Height <= 0) return 0;
    x = std::clamp(x, 0, Width - 1);
    y = std::clamp(y, 0, Height - 1);
    return Pixel[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)];
}

namespace {

int32_t Channel(int32_t colour, int shift) {
    return (colour >> shift) & 0xFF;
}

bool IsOdd(double value) {
    return (rtl::Round(value) & 1) != 0;
}

// How many of start, start + step, start + 2 step, ... lie below end, summed as the walk sums
// them; past the limit, where the exact number no longer matters, reckoned from the length.
double NodesBelow(double start, double end, double step) {
    int64_t n = 0;
    // Repeated addition, not a division, so that rounding errors put the last node on the same
    // side of end as in WalkPictureGrid. Start 0, end 10 and step 4 give 0, 4, 8, so 3.
    for (double v = start; v < end; v += step)
        if (++n > PictureGridNodeLimit)
            return std::max(static_cast<double>(n), std::ceil((end - start) / step));
    return static_cast<double>(n);
}

// The lines of the walk that start at 0 and those that start half a step in (the odd ones).
void CountLines(double length, double step, bool shift, double& plain, double& shifted) {
    plain = shifted = 0;
    int64_t n = 0;
    for (double v = 0; v < length; v += step) {
        if (++n > PictureGridNodeLimit) {
            const double lines = std::max(static_cast<double>(n), std::ceil(length / step));
            shifted = shift ? std::floor(lines / 2) : 0;
            plain = lines - shifted;
            return;
        }
        (shift && IsOdd(v / step) ? shifted : plain) += 1;
    }
}

// The radius of the largest chosen stone, which the grid's steps add to the gaps.
double RunMaxRadius() {
    // Takes the last entry, which relies on StoneFilter being ordered from small to large. With no
    // stone chosen the steps are the bare gaps.
    return StoneFilter.Count > 0 ? StoneFilter.Stone[StoneFilter.Count - 1].R : 0;
}

// The nodes of the run's grid, with the run's options and chosen stones.
int64_t RunNodeCount(double W, double H) {
    const double Rmax = RunMaxRadius();
    return PictureGridNodeCount(W, H, GridStepX + 2 * Rmax, GridStepY + 2 * Rmax, GridKind);
}

} // namespace

// Multiplies lines by nodes per line, separately for plain and shifted lines. For 10 × 10 mm,
// steps 4 and 3 and kind 1, rows lie at 0, 3, 6 and 9: two plain rows with nodes at 0, 4, 8 and
// two shifted ones with nodes at 2, 6, giving 2 × 3 + 2 × 2 = 10. A kind outside 0 to 2 counts 0,
// as the walk visits nothing for it.
int64_t PictureGridNodeCount(double W, double H, double stepX, double stepY, int32_t kind) {
    if (!(stepX > 0) || !(stepY > 0) || kind < 0 || kind > 2) return 0;
    // Columns shifted are rows shifted turned on their side.
    const bool columns = kind == 2;
    const double lineStep = columns ? stepX : stepY, nodeStep = columns ? stepY : stepX;
    const double lineLength = columns ? H : W;
    double plain, shifted;
    CountLines(columns ? W : H, lineStep, kind != 0, plain, shifted);
    // Without the test, zero lines times an endless line length would give NaN, which the check
    // below takes for a grid beyond the limit.
    double nodes = plain > 0 ? plain * NodesBelow(0, lineLength, nodeStep) : 0;
    if (shifted > 0) nodes += shifted * NodesBelow(nodeStep / 2, lineLength, nodeStep);
    // Beyond any limit, and for sizes without end.
    if (!(nodes < 9.0e18)) return INT64_MAX;
    return static_cast<int64_t>(nodes);
}

rtl::UnicodeString PictureGridTooLargeText(int64_t nodes) {
    return u"The grid has " + rtl::IntToStr(nodes) + u" stones; at most " +
           rtl::IntToStr(PictureGridNodeLimit) + u" can be laid. Choose larger gaps or a smaller true size.";
}

void WalkPictureGrid(double W, double H, double stepX, double stepY, int32_t kind,
                     const std::function<void(int32_t, int32_t, double, double)>& visit, int32_t& rows,
                     int32_t& cols) {
    rows = cols = 0;
    if (!(stepX > 0) || !(stepY > 0)) return;
    if (kind == 0 || kind == 1) {
        int32_t row = 0;
        for (double y = 0; y < H; y += stepY) {
            ++row;
            const double start = kind == 1 && IsOdd(y / stepY) ? stepX / 2 : 0;
            int32_t col = 0;
            for (double x = start; x < W; x += stepX) visit(row, ++col, x, y);
            rows = row;
            cols = col;
        }
    } else if (kind == 2) {
        int32_t col = 0;
        for (double x = 0; x < W; x += stepX) {
            ++col;
            const double start = IsOdd(x / stepX) ? stepY / 2 : 0;
            int32_t row = 0;
            for (double y = start; y < H; y += stepY) visit(++row, col, x, y);
            cols = col;
            rows = row;
        }
    }
}

// Weighs squared channel differences, so 10 steps off in green cost 5900 and in blue 1100. An
// empty StoneFilter also gives 0, so callers must check Count before using the index.
int32_t NearestStoneColour(int32_t colour) {
    int32_t best = 2147483647, index = 0;
    for (int32_t i = 0; i < StoneFilter.Count; ++i) {
        const int32_t s = StoneFilter.Stone[i].Color;
        const int32_t dr = Channel(s, 0) - Channel(colour, 0), dg = Channel(s, 8) - Channel(colour, 8),
                      db = Channel(s, 16) - Channel(colour, 16);
        const int32_t e = 30 * dr * dr + 59 * dg * dg + 11 * db * db;
        if (e < best) {
            best = e;
            index = i;
        }
    }
    return index;
}

TPixelGrid& InvertBitmap(TPixelGrid& B) {
    for (int32_t& p : B.Pixel) p = ~p & 0xFFFFFF;
    return B;
}

TFilterStones CopyStoneFilter(const TFilterStones& filter) {
    return filter;
}

TPictureRun FillFromImage(double W, double H, const TPictureSampler& sample) {
    const double Rmax = RunMaxRadius();
    // Steps run from centre to centre: a gap of 1 with a largest radius of 1.5 gives 4, so even
    // two of the largest stones side by side keep the gap.
    const double stepX = GridStepX + 2 * Rmax, stepY = GridStepY + 2 * Rmax;
    TPictureRun run;
    // Counted before a node is made: a grid too large to hold leaves the last run as it was.
    run.Nodes = PictureGridNodeCount(W, H, stepX, stepY, GridKind);
    if (run.Nodes > PictureGridNodeLimit) return run;
    run.Laid = true;
    StonesToDraw.count = 0;
    StonesToDraw.Stone.clear();
    StonesToDraw.Path = TOneShapeData();

    int32_t rows = 0, cols = 0;
    try {
        WalkPictureGrid(
            W, H, stepX, stepY, GridKind,
            [](int32_t, int32_t, double x, double y) {
                AddStoneToDraw(x, y, 0, 1, 1.0, 0, true, true, true);
            },
            rows, cols);
    } catch (...) {
    }
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);

    TPixelGrid B;
    // Without a chosen stone there is nothing to match the picture to.
    if (StoneFilter.Count > 0 && sample && sample(cols, rows, B) && B.Width > 0 && B.Height > 0) {
        try {
            // Unticked, the darkest parts get the largest stones.
            bool invert = InvertColours;
            // Size mode gives brighter pixels larger stones, so the picture is inverted unless the
            // option is ticked: a black pixel becomes 255 and lands on the last, largest stone.
            if (StoneMode != 1) invert = !invert;
            if (invert) InvertBitmap(B);

            int32_t lo = 255, hi = 0;
            if (StoneMode != 1) {
                for (int32_t p : B.Pixel) {
                    lo = std::min(lo, Channel(p, 0));
                    hi = std::max(hi, Channel(p, 0));
                }
                // A picture of one tone would divide by zero below; widening the range gives f = 0
                // and the first stone throughout.
                if (lo == hi) hi = hi + 1;
            }

            int32_t s = 0, dummyRows = 0, dummyCols = 0;
            // Must repeat the first walk with the same arguments, because s pairs the nth visit
            // with the nth stone appended.
            WalkPictureGrid(
                W, H, stepX, stepY, GridKind,
                [&](int32_t i, int32_t j, double, double) {
                    if (s >= StonesToDraw.count) return;
                    // Grid rows count upward from y = 0 while pixel row 0 is the top, so row 1 of
                    // a picture 10 high reads pixel row 9.
                    const int32_t p = B.At(j - 1, B.Height - i);
                    TOneStoneToDraw& stone = StonesToDraw.Stone[s];
                    if (StoneMode != 1) {
                        // Stretches the tones found in the picture over the chosen stones. With lo
                        // 50, hi 250 and 4 stones, tone 150 gives 0.5 and index 2; tone 250 gives
                        // 4, which the clamp brings back to 3.
                        const double f = static_cast<double>(Channel(p, 0) - lo) / (hi - lo);
                        const int64_t k =
                            std::clamp<int64_t>(rtl::Trunc(f * StoneFilter.Count), 0, StoneFilter.Count - 1);
                        const TFilterOneStone& chosen = StoneFilter.Stone[k];
                        stone.R = chosen.R;
                        stone.Color = chosen.Color;
                        stone.ID = chosen.ID;
                        stone.UseColor = stone.UseSize = true;
                    } else if (!DotsMode) {
                        const TFilterOneStone& chosen = StoneFilter.Stone[NearestStoneColour(p)];
                        stone.R = chosen.R;
                        stone.Color = chosen.Color;
                        stone.ID = chosen.ID;
                        stone.UseColor = stone.UseSize = true;
                    } else {
                        // In colour mode FillDotsFromImage supplies a single dot, so index 0 gives
                        // the size and the pixel itself the colour.
                        stone.R = StoneFilter.Stone[0].R;
                        stone.ID = StoneFilter.Stone[0].ID;
                        stone.Color = p;
                        stone.UseColor = false;
                        stone.UseSize = true;
                    }
                    ++s;
                },
                dummyRows, dummyCols);

            if (UseTransparentColour) {
                int32_t t[3];
                for (int c = 0; c < 3; ++c) {
                    t[c] = Channel(TransparentColour, 8 * c);
                    if (invert) t[c] = 255 - t[c];
                }
                for (int32_t k = 0; k < StonesToDraw.count; ++k) {
                    TOneStoneToDraw& stone = StonesToDraw.Stone[k];
                    // All three channels must differ by less than the tolerance: at 10 a
                    // difference of 9 matches and 10 does not, and at 0 nothing matches. A match
                    // is only disabled, so the list keeps its order and count.
                    bool near = true;
                    for (int c = 0; c < 3; ++c)
                        if (!(std::abs(Channel(stone.Color, 8 * c) - t[c]) < ColourTolerance)) near = false;
                    if (near) stone.Enable = false;
                }
            }
        } catch (...) {
        }
    }

    ImageStones.count = StonesToDraw.count;
    ImageStones.Stone = StonesToDraw.Stone;
    ImageStones.Path = TOneShapeData();
    return run;
}

TPictureRun ApplyPictureFill(double W, double H, const TPictureSampler& sample) {
    TPictureRun run;
    // Counted before ClearStonesList, so that a refused grid leaves the earlier result untouched.
    run.Nodes = RunNodeCount(W, H);
    if (run.Nodes > PictureGridNodeLimit) return run;
    ClearStonesList();
    PreviewCollect = true;
    return FillFromImage(W, H, sample);
}

TPictureRun FillDotsFromImage(int32_t n, double circleMin, double circleMax, double W, double H,
                              const TPictureSampler& sample) {
    DotsMode = true;
    double dmin = std::min(circleMin, circleMax), dmax = std::max(circleMin, circleMax);
    if (StoneMode == 1) {
        n = 1;
        dmin = dmax = circleMin;
    }
    n = std::max(n, 1);
    // The run reads its stones from the global StoneFilter, so the dots take its place meanwhile
    // and the saved copy goes back on both ways out.
    const TFilterStones saved = CopyStoneFilter(StoneFilter);
    StoneFilter.Count = n;
    StoneFilter.Stone.assign(static_cast<std::size_t>(n), TFilterOneStone());
    for (int32_t i = 0; i < n; ++i) {
        TFilterOneStone& dot = StoneFilter.Stone[i];
        dot.ID = 1;
        // Spreads the diameters evenly and upward, the order RunMaxRadius and the size choice rely
        // on: 4 dots from 1 to 4 get 1, 2, 3 and 4. A single dot divides 0 by 1 and gets dmin.
        dot.D = dmin + i * (dmax - dmin) / std::max(n - 1, 1);
        dot.R = dot.D / 2;
        dot.Color = 0xFFFFFF;
    }
    TPictureRun run;
    try {
        run = ApplyPictureFill(W, H, sample);
        // Dots are not catalog stones.
        if (run.Laid)
            for (int32_t k = 0; k < ImageStones.count; ++k)
                ImageStones.Stone[k].UseColor = ImageStones.Stone[k].UseSize = false;
    } catch (...) {
        StoneFilter = saved;
        throw;
    }
    StoneFilter = saved;
    return run;
}

void SendImageStonesToPreview() {
    ClearStonesList();
    PreviewCollect = true;
    // Disabled stones go along too; the preview skips them when drawing, counting and creating.
    StonesToDraw.count = ImageStones.count;
    StonesToDraw.Stone = ImageStones.Stone;
    StonesToDraw.Path = TOneShapeData();
    AppendToStonesList(StonesToDraw);
    AddListToPreview(u"BM3F");
}

void GL2FBMPFormFillReset() {
    GridStepX = GridStepY = 0;
    GridKind = StoneMode = 0;
    InvertColours = UseTransparentColour = false;
    TransparentColour = ColourTolerance = 0;
    DotsMode = false;
    UnitGlobalCreate(ImageStonesSlot);
}

void GL2FBMPFormFillFinalization() {
    // The reset creates ImageStones anew, so the destroy has to follow it. After this ImageStones
    // must not be touched until the next reset.
    GL2FBMPFormFillReset();
    UnitGlobalDestroy(ImageStonesSlot);
}
