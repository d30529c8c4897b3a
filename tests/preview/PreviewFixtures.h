// Preview entries built in code, and the set-up of the window tests: the design state, the preview
// window and the offset viewer loaded fresh for every case.
#pragma once

#include "tools/design-state/GL2Vars.h"
#include "tools/preview/GL2PreviewForm.h"

#include <QImage>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace previewtest {

TOneStoneToDraw Stone(double x, double y, double r, int32_t color, bool enable = true);
// One stone list with the outline it was laid for (SbpCount 0: none).
TAllStonesToDraw StoneList(std::vector<TOneStoneToDraw> stones, TOneShapeData path = TOneShapeData());
// Appends an entry to PreviewList, checked, as AddListToPreview does.
void AddEntry(const rtl::UnicodeString& caption, std::vector<TAllStonesToDraw> lists);
// An outline of one open polyline.
TOneShapeData Outline(std::initializer_list<std::pair<double, double>> nodes);

// The colour of a pixel of an image, as the platform's colour value.
vcl::TColor PixelAt(const QImage& image, int x, int y);
// How many pixels of the image have the colour.
int CountColour(const QImage& image, vcl::TColor color);

class PreviewTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Runs the event loop for a moment.
void Settle();
// What the preview window's picture shows now.
QImage PreviewPicture();

} // namespace previewtest
