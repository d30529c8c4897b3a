// Plane geometry of the drawing application: points in points (1/72 inch) with y up, boxes, affine
// transformations, and the cubic Bezier segments paths are made of.
#pragma once

#include <cmath>
#include <vector>

namespace illustrator {

struct TPointD {
    double X = 0;
    double Y = 0;
    friend bool operator==(const TPointD&, const TPointD&) = default;
};

inline TPointD operator+(TPointD a, TPointD b) {
    return {a.X + b.X, a.Y + b.Y};
}
inline TPointD operator-(TPointD a, TPointD b) {
    return {a.X - b.X, a.Y - b.Y};
}
inline TPointD operator*(TPointD a, double k) {
    return {a.X * k, a.Y * k};
}
inline double Distance(TPointD a, TPointD b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

// A box with y up: Top >= Bottom. An empty box has no extent at all (not even a point).
struct TRectD {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
    bool Empty = true;

    bool Contains(TPointD p) const {
        return !Empty && p.X >= Left && p.X <= Right && p.Y >= Bottom && p.Y <= Top;
    }

    static TRectD Of(double left, double top, double right, double bottom) {
        return {left, top, right, bottom, false};
    }
    double Width() const { return Empty ? 0 : Right - Left; }
    double Height() const { return Empty ? 0 : Top - Bottom; }
    TPointD Centre() const { return {(Left + Right) / 2, (Top + Bottom) / 2}; }
    void Include(TPointD p);
    void Include(const TRectD& r);
};

// x' = A x + C y + E, y' = B x + D y + F.
struct TMatrix {
    double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;

    static TMatrix Translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static TMatrix Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise by `degrees` (y up) about `centre`.
    static TMatrix Rotation(double degrees, TPointD centre);
    TPointD Apply(TPointD p) const { return {A * p.X + C * p.Y + E, B * p.X + D * p.Y + F}; }
    // This transformation after `first`.
    TMatrix After(const TMatrix& first) const;
};

// One cubic segment: start, its two control points, end.
struct TCubic {
    TPointD P0, P1, P2, P3;
    TPointD At(double t) const;
    // The exact box of the curve (extremes from the derivative's roots).
    TRectD Bounds() const;
    // Adds the curve's extremes inside the segment to a box that holds its ends.
    void IncludeExtremes(TRectD& box) const;
    double Length() const;
    // Appends points of the curve (not P0) so that the polyline stays within `tolerance`.
    void Flatten(double tolerance, std::vector<TPointD>& out) const;
};

// Control points of a quarter circle and of arcs: the handle length of a circular quarter arc of
// radius 1.
constexpr double kCircleHandle = 0.5522847498307936;

} // namespace illustrator
