// Decodes the JPEG and PNG resources of a library into RGB pixels, to look at what they show.
#pragma once

#include <cstdint>
#include <vector>

namespace factorytest {

struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels; // R, G, B per pixel, rows top to bottom

    const uint8_t* At(int x, int y) const { return &Pixels[(std::size_t(y) * Width + x) * 3]; }
};

// Raise std::runtime_error on data that is not a picture of the kind.
Picture DecodeJpeg(const std::vector<uint8_t>& bytes);
Picture DecodePng(const std::vector<uint8_t>& bytes);

} // namespace factorytest
