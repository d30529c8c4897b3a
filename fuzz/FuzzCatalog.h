// The catalog's records for the fuzz targets of its files: compared as the files keep them, the
// lists of a catalog, and its lookups by ID.
#pragma once

#include "FuzzSupport.h"

#include "catalog/GL2LibClass.h"

#include <vector>

namespace kespfuzz {

// Records as the catalog files and the series exchange file keep them: the work fields Index and
// NewIndex and the stone's derived Name left out, doubles compared bit for bit (a file may hold a
// NaN, which is then kept as it is).
bool SameStored(const TOneSeries& a, const TOneSeries& b);
bool SameStored(const TOneSize& a, const TOneSize& b);
bool SameStored(const TOneColor& a, const TOneColor& b);
bool SameStored(const TOneStone& a, const TOneStone& b);
template <class T> bool SameStored(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameStored(a[i], b[i])) return false;
    return true;
}

// The lists of a catalog, in list order.
std::vector<TOneSeries> AllSeries(const TGlintorLib& lib);
std::vector<TOneSize> AllSizes(const TGlintorLib& lib);
std::vector<TOneColor> AllColors(const TGlintorLib& lib);
std::vector<TOneStone> AllStones(const TGlintorLib& lib);

// After SortCatalog every item with an ID in the range the order arrays cover is found by it.
void CheckLookups(const TGlintorLib& lib);

} // namespace kespfuzz
