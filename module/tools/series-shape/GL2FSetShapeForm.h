// Series shape capture: the one selected path, normalised so that the larger side of its box is
// 10, written as the outline of a stone series into c:\kesp\ini\Glintor\shape\<series name>.shp.
// Nothing in the module reads these files back.
#pragma once

#include "bridge/CollectorForm.h"
#include "rtl/System.h"

#include <cstdint>
#include <string>

inline constexpr char16_t GL2SeriesShapeFolder[] = u"c:\\kesp\\ini\\Glintor\\shape";

// Exactly one collected item with exactly one subpath.
bool SeriesShapeUsable(const TShapeData& data);
// Divides the subpath's control polygon (BezierORDERED) and the selection's box by a tenth of the
// box's larger side (at least 0.0001), so that side becomes 10.
void NormaliseSeriesShape(TShapeData& data);
// The file's bytes: the subpath count, then per subpath the point count and the X, Y pairs, every
// number a little-endian signed 32-bit integer; points relative to the box's centre times 1000,
// truncated toward zero.
std::string SeriesShapeBytes(const TShapeData& data);
// The shape file of a series, or empty when the name cannot be a file name inside the shape folder
// (empty, ".", "..", or with a path separator, a drive colon or a control character).
rtl::UnicodeString SeriesShapeFileName(const rtl::ShortString& seriesName);
// Writes the bytes to the series' file, replacing it; the folder must exist. Raises
// rtl::EInOutError when the name is not usable or the file cannot be written.
void WriteSeriesShapeFile(const TShapeData& data, const rtl::ShortString& seriesName);
