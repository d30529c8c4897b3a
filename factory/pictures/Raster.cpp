/*
 * Stores colours as bytes, clamping each channel to 0..255 before rounding it; x and y must lie
 * inside the picture.
 */
#include "pictures/Raster.h"

#include <algorithm>
#include <cmath>

namespace factorypictures {

static uint8_t Channel(double v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

void RgbImage::Set(int x, int y, Rgb c) {
    uint8_t* p = &Pixels[(std::size_t(y) * Width + x) * 3];
    p[0] = Channel(c.R), p[1] = Channel(c.G), p[2] = Channel(c.B);
}

} // namespace factorypictures
