/*
 * Compares catalog items field by field and checks a catalog's lookups by ID against its own
 * lists. The list readers copy items out by index through one shared template. CheckLookups builds
 * its expected answers from those copies, then asks the library for the same IDs and compares with
 * SameStored.
 */
#include "FuzzCatalog.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace kespfuzz {

namespace {

// Compares representations, not values: a NaN equals an identical NaN, which == would deny, while
// 0.0 and -0.0 differ.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// count must be the total belonging to the same list as get, since indices 0 to count - 1 are all
// read.
template <class T>
std::vector<T> All(int32_t count, T (TGlintorLib::*get)(int32_t) const, const TGlintorLib& lib) {
    std::vector<T> items;
    items.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) items.push_back((lib.*get)(i));
    return items;
}

} // namespace

bool SameStored(const TOneSeries& a, const TOneSeries& b) {
    return a == b;
}

bool SameStored(const TOneSize& a, const TOneSize& b) {
    return a.ID == b.ID && a.SeriesID == b.SeriesID && a.Name == b.Name && SameBits(a.D, b.D);
}

bool SameStored(const TOneColor& a, const TOneColor& b) {
    return a.ID == b.ID && a.SeriesID == b.SeriesID && a.Name == b.Name && a.Color == b.Color &&
           a.JPGName == b.JPGName && a.UseToGetColor == b.UseToGetColor;
}

// Name is not compared here; CheckLookups does that separately.
bool SameStored(const TOneStone& a, const TOneStone& b) {
    return a.ID == b.ID && a.ShowInCatalog == b.ShowInCatalog && a.ShowInFavorite == b.ShowInFavorite &&
           a.SeriesID == b.SeriesID && a.ColorsID == b.ColorsID && a.SizesID == b.SizesID &&
           a.Memo == b.Memo && SameBits(a.Price, b.Price);
}

std::vector<TOneSeries> AllSeries(const TGlintorLib& lib) {
    return All(lib.SeriesCount(), &TGlintorLib::GetSeries, lib);
}
std::vector<TOneSize> AllSizes(const TGlintorLib& lib) {
    return All(lib.SizesCount(), &TGlintorLib::GetSize, lib);
}
std::vector<TOneColor> AllColors(const TGlintorLib& lib) {
    return All(lib.ColorsCount(), &TGlintorLib::GetColor, lib);
}
std::vector<TOneStone> AllStones(const TGlintorLib& lib) {
    return All(lib.StonesCount(), &TGlintorLib::GetStone, lib);
}

void CheckLookups(const TGlintorLib& lib) {
    // The last item of an ID is the one its order entry names.
    std::map<int32_t, TOneStone> stones;
    // Assignment overwrites, so of two stones sharing an ID the later one stays.
    for (const TOneStone& stone : AllStones(lib)) stones[stone.ID] = stone;
    for (const auto& [id, stone] : stones) {
        // An ID outside this range must be reported as absent even though the list holds it, for
        // example a stone with ID -1.
        const bool covered = id >= 0 && id <= std::min(lib.StonesListMaxID(), GL2MaxCatalogID);
        KESP_FUZZ_CHECK(lib.IsStoneExistsByStoneID(id) == covered, "stone " + std::to_string(id));
        if (covered) {
            const TOneStone found = lib.GetStonebyID(id);
            KESP_FUZZ_CHECK(SameStored(found, stone) && found.Name == stone.Name,
                            "stone " + std::to_string(id));
        }
    }
    // Colours get no existence check; IDs out of range are skipped.
    std::map<int32_t, TOneColor> colors;
    for (const TOneColor& color : AllColors(lib)) colors[color.ID] = color;
    for (const auto& [id, color] : colors)
        if (id >= 0 && id <= std::min(lib.ColorsListMaxID(), GL2MaxCatalogID))
            KESP_FUZZ_CHECK(SameStored(lib.GetColorByID(id), color), "colour " + std::to_string(id));
}

} // namespace kespfuzz
