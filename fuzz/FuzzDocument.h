// The host's documents for the fuzz targets of its files: what a document holds, as one text, so
// that two documents compare in one step.
#pragma once

#include "illustrator/Document.h"

#include <string>

namespace kespfuzz {

// What a file format keeps of a document beyond its layers and the kinds, nesting, visibility and
// paint of its items.
struct TDescribed {
    bool Texts = true;   // names, and the file and text of box items
    bool Members = true; // the names, visibility and paint of each path of a compound path
    bool Boxes = true;   // the boxes of box items, to the files' four decimals
    // A closed path counts its points as drawn: without those at its end that repeat its first
    // anchor (to the four decimals).
    bool DrawnPoints = false;
};

std::string Describe(const illustrator::TDocument& doc, const TDescribed& what);
// The points of a path as drawn, as above.
std::size_t DrawnPoints(const illustrator::TPageItem& path);

} // namespace kespfuzz
