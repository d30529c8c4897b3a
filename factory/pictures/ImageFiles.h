// JPEG (libjpeg) and PNG (libpng) files of RGB pictures. The same picture always gives the same
// bytes: nothing time-dependent is written.
#pragma once

#include "pictures/Raster.h"

#include <string>

namespace factorypictures {

// Both return an empty text on success, else what went wrong; a failed file is removed.
std::string WriteJpegFile(const std::string& path, const RgbImage& image, int quality);
std::string WritePngFile(const std::string& path, const RgbImage& image);

} // namespace factorypictures
