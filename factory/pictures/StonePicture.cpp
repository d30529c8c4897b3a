/*
 * Shades a stone sample by sample: DrawStone finds the facet under the point with FacetAt, turns
 * its lean and tilt into a normal, and lights the base colour by the angle to a fixed light. Tint
 * applies that brightness, then two Glint spots are blended in toward white. Render averages 4 x 4
 * samples per pixel, which smooths the facet edges and the rim.
 */
#include "pictures/StonePicture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace factorypictures {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Deg = Pi / 180;

struct Vec {
    double X, Y;
};
double Cross(Vec a, Vec b, Vec p) {
    return (b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X);
}
bool SameSide(Vec a, Vec b, Vec p, Vec q) {
    return Cross(a, b, p) * Cross(a, b, q) >= 0;
}

// The crown of a round brilliant from above: the octagonal table, eight star facets on its
// edges, eight kites reaching the girdle at the table's corners and sixteen upper girdle facets.
struct Facet {
    double Azimuth; // direction the facet leans to, image axes (y down)
    double Tilt;
    int Kind;
};

Facet FacetAt(double dx, double dy, double radius) {
    const double theta = std::atan2(dy, dx);
    // The crown repeats every 45 degrees and each sector is symmetric, so the point is folded into
    // a wedge of 0 to 22.5 degrees and tested there. At 100 degrees the sector is 2, its centre
    // 90, phi 10 and side 1; a kite there leans to 112.5.
    const double sector = std::round(theta / (45 * Deg));
    const double phi = theta - sector * 45 * Deg;
    const double side = phi < 0 ? -1 : 1;
    const double r = std::hypot(dx, dy);
    const Vec p{r * std::cos(std::abs(phi)), r * std::sin(std::abs(phi))};

    const double table = 0.52 * radius, starTip = 0.80 * radius;
    const Vec origin{0, 0};
    const Vec corner{table * std::cos(22.5 * Deg), table * std::sin(22.5 * Deg)};
    const Vec tip{starTip, 0};
    const Vec girdle{radius * std::cos(22.5 * Deg), radius * std::sin(22.5 * Deg)};
    const double centre = sector * 45 * Deg;

    if (p.X <= corner.X) return {0, 0, 0};
    // The order matters: points of the star facet also pass the kite's test below, so they must be
    // taken out first. What fails both is an upper girdle facet.
    if (SameSide(corner, tip, p, origin)) return {centre, 18 * Deg, 1};
    if (SameSide(tip, girdle, p, origin)) return {centre + side * 22.5 * Deg, 32 * Deg, 2};
    return {centre + side * 11 * Deg, 42 * Deg, 3};
}

// Up to 1 the colour is scaled toward black; above 1 it is mixed with white, so even black
// brightens: 1.6 gives a weight of 0.48.
Rgb Tint(Rgb base, double f) {
    if (f <= 1) return {base.R * f, base.G * f, base.B * f};
    const double w = std::min(1.0, (f - 1) * 0.8);
    return {base.R + (255 - base.R) * w, base.G + (255 - base.G) * w, base.B + (255 - base.B) * w};
}

Rgb TowardWhite(Rgb c, double w) {
    return {c.R + (255 - c.R) * w, c.G + (255 - c.G) * w, c.B + (255 - c.B) * w};
}

double Glint(double dx, double dy, double cx, double cy, double radius) {
    const double q = ((dx - cx) * (dx - cx) + (dy - cy) * (dy - cy)) / (radius * radius);
    return q >= 1 ? 0 : (1 - q) * (1 - q);
}

} // namespace

RgbImage DrawStone(uint32_t colorValue, int size) {
    const Rgb base{double(colorValue & 0xFF), double((colorValue >> 8) & 0xFF),
                   double((colorValue >> 16) & 0xFF)};
    // Two pixels stay white around the stone, so a size of 4 or less shows no stone at all.
    const double centre = size / 2.0, radius = size / 2.0 - 2;
    // Light from the upper left, toward the viewer.
    const double lightLen = std::sqrt(0.45 * 0.45 + 0.55 * 0.55 + 0.70 * 0.70);
    const double lx = -0.45 / lightLen, ly = -0.55 / lightLen, lz = 0.70 / lightLen;

    return Render(size, size, 4, [&](double x, double y) -> Rgb {
        const double dx = x - centre, dy = y - centre, r = std::hypot(dx, dy);
        if (r > radius) return {255, 255, 255};
        if (r > radius - 1.0) return Tint(base, 0.45);

        const Facet f = FacetAt(dx, dy, radius);
        const double nx = std::sin(f.Tilt) * std::cos(f.Azimuth), ny = std::sin(f.Tilt) * std::sin(f.Azimuth);
        const double lit = nx * lx + ny * ly + std::cos(f.Tilt) * lz;
        // A little unevenness between facets of a kind, as reflections give a real stone.
        const double sparkle = f.Kind == 0 ? 0 : 0.08 * std::sin(f.Azimuth * 7 + f.Kind * 1.3);
        // Brightness is relative to the flat table, where lit equals lz and sparkle is 0, so the
        // table shows exactly the base colour. Facets leaning to the light go above 1, those
        // leaning away below.
        const double shade = std::clamp(1 + 1.2 * (lit - lz) + sparkle, 0.3, 1.6);

        Rgb c = Tint(base, shade);
        c = TowardWhite(c, 0.9 * Glint(dx, dy, -0.42 * radius, -0.42 * radius, 0.22 * radius));
        c = TowardWhite(c, 0.6 * Glint(dx, dy, 0.36 * radius, 0.30 * radius, 0.08 * radius));
        return c;
    });
}

} // namespace factorypictures
