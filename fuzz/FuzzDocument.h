// The host's documents for the fuzz targets of its files: what a document holds, as one text, so
// that two documents compare in one step.
#pragma once

#include "illustrator/Document.h"

#include <string>

namespace kespfuzz {

struct TDescribed {
    bool Names = true; // the names of layers and items
    // A closed path counts its points as drawn: without those at its end that repeat its first
    // anchor (to the four decimals of the files).
    bool DrawnPoints = false;
};

// The layers (visible, locked) with their items: kind, nesting, name, hidden, and for paths their
// points, closing and paint.
std::string Describe(const illustrator::TDocument& doc, const TDescribed& what);
// The points of a path as drawn, as above.
std::size_t DrawnPoints(const illustrator::TPageItem& path);

} // namespace kespfuzz
