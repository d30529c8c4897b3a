// SVG files: the drawing as SVG 1.1 with one top-level group per layer, object names as their
// labels ("aria-label"), paths, groups, clipping groups (clipPath), text frames (text) and the
// basic shapes. Reading takes SVG as other programs write it: path data with every command (arcs
// become curves), the basic shapes, use and symbol, style sheets and style attributes in SVG's
// cascade, inherited paint, clip paths; paint the model cannot hold becomes the nearest solid paint
// (SvgReaderPaint.cpp). What the format cannot say of a document (CMYK colours, the kinds of items
// that are not paths) goes into data attributes that other readers ignore.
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
