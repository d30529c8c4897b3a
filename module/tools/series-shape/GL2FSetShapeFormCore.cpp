/*
 * Checks, scales and serialises a captured path and writes it to the file of its series. The data
 * must be normalised before the bytes are made, because SeriesShapeBytes only centres the points
 * and multiplies by 1000. WriteSeriesShapeFile settles the file name and the shape's usability
 * before it builds any bytes, so a refused call leaves an existing file alone.
 */
#include "tools/series-shape/GL2FSetShapeForm.h"

#include "rtl/Classes.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

bool SeriesShapeUsable(const TShapeData& data) {
    // The stored counts must agree with the vector sizes; the size test comes first, so front() is
    // never called on an empty vector.
    return data.Shape.size() == 1 && data.count == 1 && data.Shape.front().Sbp.size() == 1 &&
           data.Shape.front().SbpCount == 1;
}

void NormaliseSeriesShape(TShapeData& data) {
    TBoundRect& box = data.BoundBox;
    double s = std::max(box.Right - box.Left, box.Top - box.Bottom);
    // Keeps the divisor above zero for a box without extent, such as a single point.
    if (s < 0.0001) s = 0.0001;
    // A box of 40 by 20 gives k = 4 and becomes 10 by 5, so the proportions are kept.
    const double k = s / 10;
    for (TOneShapeData& shape : data.Shape)
        for (TSbpData& sbp : shape.Sbp) {
            // A negative count is taken as 0 and one beyond the vector is cut to its size.
            const std::size_t n = std::min<std::size_t>(std::max(0, sbp.BezierORDEREDCount), sbp.BezierORDERED.size());
            for (std::size_t i = 0; i < n; ++i) {
                sbp.BezierORDERED[i].x /= k;
                sbp.BezierORDERED[i].y /= k;
            }
        }
    box.Left /= k;
    box.Right /= k;
    box.Bottom /= k;
    box.Top /= k;
}

namespace {

void PutI32(std::string& out, int32_t v) {
    // The shifts work on the unsigned value, so negative numbers keep their bit pattern; 1000 is
    // written as the bytes E8 03 00 00.
    const auto u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((u >> shift) & 0xFF));
}

// Truncation toward zero, held within the 32-bit range (a handle far outside the box).
int32_t Truncated(double v) {
    // Only NaN differs from itself; it becomes 0, since clamping would pass it on to a cast with
    // no defined result.
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

} // namespace

std::string SeriesShapeBytes(const TShapeData& data) {
    const TBoundRect& box = data.BoundBox;
    // Measured from the left and bottom edges, then half the side taken off: a point on an edge
    // then lands on -5000 or 5000 exactly, which a rounded centre would miss by one unit.
    const double halfWidth = (box.Right - box.Left) / 2;
    const double halfHeight = (box.Top - box.Bottom) / 2;
    std::string out;
    // Needs at least one shape, which WriteSeriesShapeFile ensures through SeriesShapeUsable.
    const TOneShapeData& shape = data.Shape.front();
    PutI32(out, shape.SbpCount);
    for (int32_t j = 0; j < shape.SbpCount && j < static_cast<int32_t>(shape.Sbp.size()); ++j) {
        const TSbpData& sbp = shape.Sbp[static_cast<std::size_t>(j)];
        const int32_t n = std::min<int32_t>(std::max(0, sbp.BezierORDEREDCount),
                                            static_cast<int32_t>(sbp.BezierORDERED.size()));
        PutI32(out, n);
        for (int32_t i = 0; i < n; ++i) {
            const TBezierNodeData& p = sbp.BezierORDERED[static_cast<std::size_t>(i)];
            // With Left 2 and Right 12 the half width is 5, so x = 2 gives -5000, x = 12 gives
            // 5000 and x = 7 gives 0.
            PutI32(out, Truncated((p.x - box.Left - halfWidth) * 1000));
            PutI32(out, Truncated((p.y - box.Bottom - halfHeight) * 1000));
        }
    }
    return out;
}

rtl::UnicodeString SeriesShapeFileName(const rtl::ShortString& seriesName) {
    const rtl::UnicodeString name = seriesName.ToUnicode();
    if (name.empty() || name == u"." || name == u"..") return {};
    for (char16_t c : name)
        if (c < 32 || c == u'\\' || c == u'/' || c == u':') return {};
    return rtl::UnicodeString(GL2SeriesShapeFolder) + u"\\" + name + u".shp";
}

void WriteSeriesShapeFile(const TShapeData& data, const rtl::ShortString& seriesName) {
    const rtl::UnicodeString path = SeriesShapeFileName(seriesName);
    if (path.empty()) throw rtl::EInOutError(u"The series name cannot be a file name");
    if (!SeriesShapeUsable(data)) throw rtl::EInOutError(u"No single path to write");
    const std::string bytes = SeriesShapeBytes(data);
    rtl::SaveBytesToFile(path, bytes.data(), bytes.size());
}
