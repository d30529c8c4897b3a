/*
 * Grows boxes, builds and combines affine matrices, and evaluates, bounds, measures and flattens
 * cubic segments. At is the shared step: IncludeExtremes calls it at the roots of the derivative,
 * and Flatten at evenly spaced parameters. Bounds puts in both ends before the extremes, because
 * IncludeExtremes adds interior points alone. Nothing here keeps state between calls.
 */
#include "illustrator/Geometry.h"

#include <algorithm>
#include <numbers>

namespace illustrator {

void TRectD::Include(TPointD p) {
    if (Empty) {
        *this = Of(p.X, p.Y, p.X, p.Y);
        return;
    }
    Left = std::min(Left, p.X);
    Right = std::max(Right, p.X);
    Bottom = std::min(Bottom, p.Y);
    Top = std::max(Top, p.Y);
}

void TRectD::Include(const TRectD& r) {
    // An empty box still holds zeros, so including its corners would wrongly pull the origin in.
    if (r.Empty) return;
    Include(TPointD{r.Left, r.Top});
    Include(TPointD{r.Right, r.Bottom});
}

TMatrix TMatrix::Rotation(double degrees, TPointD centre) {
    double a = degrees * std::numbers::pi / 180;
    double c = std::cos(a), s = std::sin(a);
    // Exact quarter turns keep axis-parallel shapes exact.
    if (std::fmod(degrees, 90.0) == 0) {
        c = std::round(c);
        s = std::round(s);
    }
    TMatrix r{c, s, -s, c, 0, 0};
    // E and F are solved so that the centre maps to itself. Turning 90 degrees about (10, 0) gives
    // E = 10 and F = -10, and (10, 0) stays at (10, 0).
    r.E = centre.X - (c * centre.X - s * centre.Y);
    r.F = centre.Y - (s * centre.X + c * centre.Y);
    return r;
}

TMatrix TMatrix::After(const TMatrix& m) const {
    // The matrix product with m on the right, so a point goes through m first and then through
    // this one.
    return {A * m.A + C * m.B, B * m.A + D * m.B,     A * m.C + C * m.D,
            B * m.C + D * m.D, A * m.E + C * m.F + E, B * m.E + D * m.F + F};
}

TPointD TCubic::At(double t) const {
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * P0.X + b * P1.X + c * P2.X + d * P3.X, a * P0.Y + b * P1.Y + c * P2.Y + d * P3.Y};
}

namespace {

// Roots in (0, 1) of the derivative of one coordinate of the cubic.
// Roots go to out from `count` on; at most two per call.
void DerivativeRoots(double p0, double p1, double p2, double p3, double* out, int& count) {
    double a = -p0 + 3 * p1 - 3 * p2 + p3;
    double b = 2 * (p0 - 2 * p1 + p2);
    double c = p1 - p0;
    auto keep = [&](double t) {
        if (t > 0 && t < 1) out[count++] = t;
    };
    // With no quadratic term left the derivative is a line, and dividing by 2a would blow up. If b
    // vanishes too, there is no single turning point to report.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12) keep(-c / b);
        return;
    }
    double disc = b * b - 4 * a * c;
    if (disc < 0) return;
    double s = std::sqrt(disc);
    keep((-b + s) / (2 * a));
    keep((-b - s) / (2 * a));
}

} // namespace

TRectD TCubic::Bounds() const {
    TRectD r;
    r.Include(P0);
    r.Include(P3);
    IncludeExtremes(r);
    return r;
}

void TCubic::IncludeExtremes(TRectD& r) const {
    // Two roots for x and two for y at most.
    double ts[4];
    int n = 0;
    DerivativeRoots(P0.X, P1.X, P2.X, P3.X, ts, n);
    DerivativeRoots(P0.Y, P1.Y, P2.Y, P3.Y, ts, n);
    for (int i = 0; i < n; ++i) r.Include(At(ts[i]));
}

double TCubic::Length() const {
    // Gauss-Legendre on the speed, over pieces small enough for the curvature of drawing paths.
    static const double x[5] = {-0.9061798459386640, -0.5384693101056831, 0, 0.5384693101056831,
                                0.9061798459386640};
    static const double w[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                0.4786286704993665, 0.2369268850561891};
    // Handles resting on their ends make a straight segment, so the distance is exact and needs no
    // integration.
    if (P0 == P1 && P2 == P3) return Distance(P0, P3);
    const int pieces = 8;
    double total = 0;
    for (int k = 0; k < pieces; ++k) {
        double t0 = double(k) / pieces, t1 = double(k + 1) / pieces;
        double half = (t1 - t0) / 2, mid = (t0 + t1) / 2;
        for (int i = 0; i < 5; ++i) {
            double t = mid + half * x[i], u = 1 - t;
            double dx = 3 * u * u * (P1.X - P0.X) + 6 * u * t * (P2.X - P1.X) + 3 * t * t * (P3.X - P2.X);
            double dy = 3 * u * u * (P1.Y - P0.Y) + 6 * u * t * (P2.Y - P1.Y) + 3 * t * t * (P3.Y - P2.Y);
            total += w[i] * half * std::hypot(dx, dy);
        }
    }
    return total;
}

void TCubic::Flatten(double tolerance, std::vector<TPointD>& out) const {
    // The control polygon's deviation bounds the curve's; split until it is flat enough.
    double dev = std::max(Distance(P1, P0 * (2.0 / 3) + P3 * (1.0 / 3)),
                          Distance(P2, P0 * (1.0 / 3) + P3 * (2.0 / 3)));
    // The step count grows with the square root of the deviation: a deviation of 9 at tolerance 1
    // gives 3 * 2 = 6 steps. The cap allows 256, and a deviation that is not finite gives one
    // step.
    int steps = 1;
    if (std::isfinite(dev) && dev > tolerance)
        steps = static_cast<int>(std::min(128.0, std::ceil(std::sqrt(dev / tolerance)))) * 2;
    for (int i = 1; i <= steps; ++i) out.push_back(At(double(i) / steps));
}

} // namespace illustrator
