// SVG files: the drawing as SVG 1.1 with one top-level group per layer, object names as their
// labels ("aria-label"), paths, groups and the basic shapes. Reading takes a plain, robust subset:
// path data with every command (arcs become curves), rect, circle, ellipse, line, polyline,
// polygon, image and text, transforms, paint from attributes and style properties, inherited as
// SVG inherits it. What the format cannot say of a document (CMYK colours, the kinds of items that
// are not paths) goes into data attributes that other readers ignore.
#pragma once

#include "illustrator/Document.h"

#include <memory>
#include <string>
#include <string_view>

namespace illustrator {

std::string WriteSvg(const TDocument& document);
void SaveSvgFile(const TDocument& document, const UnicodeString& path);

// True when the bytes hold an SVG document (an "<svg" element near the start).
bool IsSvgData(std::string_view bytes);
// Raises EFileFormatError when the bytes hold no SVG document; anything it cannot read is skipped.
std::shared_ptr<TDocument> ReadSvg(std::string_view bytes);

} // namespace illustrator
