// The picture of a stone colour: a round faceted stone seen from above, in the colour, with a
// highlight, on a white ground.
#pragma once

#include "pictures/Raster.h"

#include <cstdint>

namespace factorypictures {

// colorValue is laid out as the catalog keeps colours: 0x00BBGGRR.
RgbImage DrawStone(uint32_t colorValue, int size);

} // namespace factorypictures
