// svg_corpus roundtrip IN.svg OUT.svg   reads a file with the SVG reader and writes it again
// svg_corpus size PICTURE.png           prints the picture's width and height
// svg_corpus pair A.png B.png OUT.png   puts both pictures side by side over white, to look at
// svg_corpus compare A.png B.png        prints how far B differs from A, as two fractions:
//   silhouette: the pixels inked (at least half opaque) in one picture with no ink within one pixel
//   in the other, over those inked in either;
//   colour: the mean difference of the pictures laid over white (mean of the three channels, 0 to 1)
//   over the pixels inked in either;
//   and the same over every pixel drawn at all in either (faint tints too). Ink is counted against at
//   least a hundredth of the picture.
// Exit codes: 0 done, 1 usage or unreadable picture, 2 the SVG reader refused the file.
#include "illustrator/SvgFile.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TPicture {
    int Width = 0, Height = 0;
    std::vector<unsigned char> Rgba;
};

bool ReadPng(const char* path, TPicture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGBA;
    picture.Width = static_cast<int>(image.width);
    picture.Height = static_cast<int>(image.height);
    picture.Rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.Rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

int RoundTrip(const char* in, const char* out) {
    std::ifstream file(in, std::ios::binary);
    if (!file) {
        std::cerr << "cannot open " << in << "\n";
        return 1;
    }
    std::stringstream bytes;
    bytes << file.rdbuf();
    try {
        auto doc = illustrator::ReadSvg(bytes.str());
        std::ofstream(out, std::ios::binary) << illustrator::WriteSvg(*doc);
    } catch (const std::exception& e) {
        std::cerr << in << ": " << e.what() << "\n";
        return 2;
    }
    return 0;
}

int Compare(const char* a, const char* b) {
    TPicture pa, pb;
    if (!ReadPng(a, pa) || !ReadPng(b, pb)) {
        std::cerr << "cannot read the pictures\n";
        return 1;
    }
    const int w = std::max(pa.Width, pb.Width), h = std::max(pa.Height, pb.Height);
    auto alpha = [](const TPicture& p, int x, int y) {
        if (x < 0 || y < 0 || x >= p.Width || y >= p.Height) return 0;
        return static_cast<int>(p.Rgba[(static_cast<std::size_t>(y) * p.Width + x) * 4 + 3]);
    };
    auto overWhite = [](const TPicture& p, int x, int y, double(&rgb)[3]) {
        rgb[0] = rgb[1] = rgb[2] = 255;
        if (x >= p.Width || y >= p.Height) return;
        const unsigned char* q = &p.Rgba[(static_cast<std::size_t>(y) * p.Width + x) * 4];
        for (int k = 0; k < 3; ++k) rgb[k] = (q[k] * q[3] + 255.0 * (255 - q[3])) / 255;
    };
    auto inked = [&](const TPicture& p, int x, int y) { return alpha(p, x, y) >= 128; };
    // Ink within one pixel, so that a line drawn a pixel aside still matches.
    auto near = [&](const TPicture& p, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (inked(p, x + dx, y + dy)) return true;
        return false;
    };
    long inkedEither = 0, inkedOne = 0, drawn = 0;
    double colour = 0, inkColour = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool ia = inked(pa, x, y), ib = inked(pb, x, y);
            inkedEither += ia || ib;
            inkedOne += (ia && !near(pb, x, y)) || (ib && !near(pa, x, y));
            double ca[3], cb[3];
            overWhite(pa, x, y, ca);
            overWhite(pb, x, y, cb);
            const double d =
                (std::fabs(ca[0] - cb[0]) + std::fabs(ca[1] - cb[1]) + std::fabs(ca[2] - cb[2])) / (3 * 255);
            if (ia || ib) inkColour += d;
            if (alpha(pa, x, y) > 0 || alpha(pb, x, y) > 0) {
                ++drawn;
                colour += d;
            }
        }
    // A picture with almost no ink (hairlines) counts against a hundredth of its area, so that a few
    // pixels do not make a large share.
    const double inkArea = std::max<double>(inkedEither, w * h / 100.0);
    std::printf("%.4f %.4f %.4f\n", inkArea > 0 ? inkedOne / inkArea : 0.0,
                inkArea > 0 ? inkColour / inkArea : 0.0, drawn ? colour / drawn : 0.0);
    return 0;
}

int Pair(const char* a, const char* b, const char* out) {
    TPicture pa, pb;
    if (!ReadPng(a, pa) || !ReadPng(b, pb)) return 1;
    const int gap = 8, w = pa.Width + gap + pb.Width, h = std::max(pa.Height, pb.Height);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3, 255);
    auto put = [&](const TPicture& p, int left) {
        for (int y = 0; y < p.Height; ++y)
            for (int x = 0; x < p.Width; ++x) {
                const unsigned char* q = &p.Rgba[(static_cast<std::size_t>(y) * p.Width + x) * 4];
                unsigned char* o = &rgb[(static_cast<std::size_t>(y) * w + left + x) * 3];
                for (int k = 0; k < 3; ++k)
                    o[k] = static_cast<unsigned char>((q[k] * q[3] + 255 * (255 - q[3])) / 255);
            }
    };
    put(pa, 0);
    put(pb, pa.Width + gap);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, out, 0, rgb.data(), 0, nullptr) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "roundtrip" && argc == 4) return RoundTrip(argv[2], argv[3]);
    if (verb == "pair" && argc == 5) return Pair(argv[2], argv[3], argv[4]);
    if (verb == "compare" && argc == 4) return Compare(argv[2], argv[3]);
    if (verb == "size" && argc == 3) {
        TPicture p;
        if (!ReadPng(argv[2], p)) return 1;
        std::printf("%d %d\n", p.Width, p.Height);
        return 0;
    }
    std::cerr << "usage: svg_corpus roundtrip IN.svg OUT.svg | size PICTURE.png | compare A.png B.png | pair "
                 "A.png B.png "
                 "OUT.png\n";
    return 1;
}
