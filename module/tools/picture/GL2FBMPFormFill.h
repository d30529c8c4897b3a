// Picture to stones, the plain part: a regular grid of nodes over the picture's true size, each node
// sampling the picture scaled to one pixel per node and taking either a stone size by brightness or
// the chosen stone of nearest colour. The window (GL2FBMPForm.h) supplies the scaled picture.
#pragma once

#include "tools/design-state/GL2Vars.h"

#include <cstdint>
#include <functional>
#include <vector>

// Run options, copied from the window before every run.
extern double GridStepX, GridStepY; // gaps between stones across and between rows (mm)
extern int32_t GridKind;            // 0 grid, 1 rows shifted, 2 columns shifted
extern int32_t StoneMode;           // 0 change size, 1 change colour
extern bool InvertColours;
extern bool UseTransparentColour;
extern int32_t TransparentColour; // red in the low byte
extern int32_t ColourTolerance;   // 0 .. 255
// The run in progress lays white dots of graded sizes instead of catalog stones.
extern bool DotsMode;
// The stones of the last run, in the order made.
extern TAllStonesToDraw& ImageStones;

// The picture scaled to one pixel per node: colour values, row 0 at the top.
struct TPixelGrid {
    int32_t Width = 0, Height = 0;
    std::vector<int32_t> Pixel; // Width × Height, row by row
    // A pixel beyond the grid reads as the nearest one on its edge.
    int32_t At(int32_t x, int32_t y) const;
};

// The scaled picture of cols × rows pixels, into B; false when there is none to read.
using TPictureSampler = std::function<bool(int32_t cols, int32_t rows, TPixelGrid& B)>;

// Visits the nodes of the grid over W × H mm in walk order with their row and column (from 1) and
// position; rows and cols come back as the walk counts them (kinds 0 and 1: the rows and the nodes
// of the last row; kind 2: the columns and the nodes of the last column). A step that is not
// positive makes no node.
void WalkPictureGrid(double W, double H, double stepX, double stepY, int32_t kind,
                     const std::function<void(int32_t row, int32_t col, double x, double y)>& visit,
                     int32_t& rows, int32_t& cols);

// The index of the chosen stone whose colour is nearest by the weights 30, 59, 11; the first of equals.
int32_t NearestStoneColour(int32_t colour);
// Every channel of every pixel replaced by its complement.
TPixelGrid& InvertBitmap(TPixelGrid& B);
TFilterStones CopyStoneFilter(const TFilterStones& filter);

// The most nodes a grid may have. Every node is a stone record and a pixel of the sampled picture;
// a few million of them fit easily in memory, a true size of metres with dots of a millimetre does
// not.
inline constexpr int64_t PictureGridNodeLimit = 4000000;
// The nodes that WalkPictureGrid visits over W × H mm with these steps and kind, counted without
// visiting them; a count above PictureGridNodeLimit may be reckoned from the steps alone.
int64_t PictureGridNodeCount(double W, double H, double stepX, double stepY, int32_t kind);
// What a run did with its grid: laid it, or refused it for having more than PictureGridNodeLimit
// nodes, which changes nothing.
struct TPictureRun {
    bool Laid = false;
    int64_t Nodes = 0;
};
// The message that refuses a grid of this many nodes.
rtl::UnicodeString PictureGridTooLargeText(int64_t nodes);

// Lays the grid over W × H mm into StonesToDraw and ImageStones, sampling the picture through
// `sample` (the stones keep ID 1, R 1.0 and black when it gives no picture). Reads StoneFilter and
// the run options.
TPictureRun FillFromImage(double W, double H, const TPictureSampler& sample);
// "Apply": the last run's result cleared, the result collected for the preview, and the grid laid
// by FillFromImage; a refused grid clears nothing.
TPictureRun ApplyPictureFill(double W, double H, const TPictureSampler& sample);
// "Apply DOTs": n white dots of diameters from the smaller to the larger of the two (one dot of
// circleMin in the colour mode, which keeps the picture's colours), laid as ApplyPictureFill lays
// stones; StoneFilter is the same afterwards.
TPictureRun FillDotsFromImage(int32_t n, double circleMin, double circleMax, double W, double H,
                              const TPictureSampler& sample);
// The last run's stones as one preview entry "BM3F".
void SendImageStonesToPreview();

// Back to no options and no stones.
void GL2FBMPFormFillReset();
// The unload's end of the fill's state; GL2FBMPFormFillReset makes it again.
void GL2FBMPFormFillFinalization();
