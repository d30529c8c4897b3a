// A plain 8-bit RGB picture, rows top to bottom, for the pictures of the factory catalog.
#pragma once

#include <cstdint>
#include <vector>

namespace factorypictures {

struct Rgb {
    double R = 0, G = 0, B = 0; // 0..255
};

struct RgbImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels; // R, G, B per pixel

    RgbImage(int width, int height) : Width(width), Height(height), Pixels(std::size_t(width) * height * 3) {}
    void Set(int x, int y, Rgb c);
};

// Renders a picture by averaging `samples` x `samples` points of `shade` in every pixel; shade
// takes coordinates in pixels (pixel x covers x .. x + 1).
template <class Shade> RgbImage Render(int width, int height, int samples, Shade shade) {
    RgbImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb sum;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    Rgb c = shade(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples);
                    sum.R += c.R, sum.G += c.G, sum.B += c.B;
                }
            const double n = double(samples) * samples;
            image.Set(x, y, {sum.R / n, sum.G / n, sum.B / n});
        }
    return image;
}

} // namespace factorypictures
