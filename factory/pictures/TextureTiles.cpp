#include "pictures/TextureTiles.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace factorypictures {

namespace {

// Offset of v from the nearest multiple of period, in -period/2 .. period/2.
double Wrapped(double v, double period) {
    return v - period * std::round(v / period);
}

// Whether the point (x, y) of a tile of side s is ink; every pattern repeats with a period that
// divides s, which is what makes the tile seamless.
using Pattern = std::function<bool(double x, double y, double s)>;

const std::map<std::string, Pattern>& Patterns() {
    static const std::map<std::string, Pattern> patterns{
        {"dots",
         [](double x, double y, double s) {
             // Staggered: one dot at the quarter points, one at the three-quarter points.
             auto near = [&](double cx, double cy) {
                 return std::hypot(Wrapped(x - cx, s), Wrapped(y - cy, s)) <= 0.16 * s;
             };
             return near(s / 4, s / 4) || near(3 * s / 4, 3 * s / 4);
         }},
        {"diamonds",
         [](double x, double y, double s) {
             return std::abs(Wrapped(x - s / 4, s / 2)) + std::abs(Wrapped(y - s / 4, s / 2)) <= 0.19 * s;
         }},
        {"waves",
         [](double x, double y, double s) {
             const double k = 2 * std::numbers::pi / s, amplitude = 0.1 * s;
             const double line = s / 4 + amplitude * std::sin(k * x);
             const double slope = amplitude * k * std::cos(k * x);
             return std::abs(Wrapped(y - line, s / 2)) / std::sqrt(1 + slope * slope) <= 0.06 * s;
         }},
        {"stripes", [](double x, double y, double s) { return Wrapped(x + y, s / 4) < 0; }},
    };
    return patterns;
}

} // namespace

const std::vector<std::string>& TilePatterns() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& [name, pattern] : Patterns()) v.push_back(name);
        return v;
    }();
    return names;
}

std::optional<RgbImage> DrawTile(const std::string& pattern, int size) {
    auto found = Patterns().find(pattern);
    if (found == Patterns().end()) return std::nullopt;
    const Pattern& ink = found->second;
    const double s = size;
    return Render(size, size, 4, [&](double x, double y) -> Rgb {
        return ink(x, y, s) ? Rgb{45, 45, 50} : Rgb{255, 255, 255};
    });
}

} // namespace factorypictures
