// The statistics count: stones by catalog stone, and their prices.
#include "tools/statistics/GL2StatForm.h"

#include "bridge/CollectorForm.h"
#include "catalog/GL2LibClass.h"
#include "ui/UnitGlobal.h"

#include <algorithm>

KESP_UNIT_GLOBAL(std::vector<int32_t>, StatStoneIds, GL2StatForm);
KESP_UNIT_GLOBAL(std::vector<TListData>, StatRows, GL2StatForm);
constinit int32_t StatStoneCount = 0;

void CountStatisticsStones(const TProgressProc& progress) {
    // Takes the smaller of the stated count and the real list size, so the loop can't index past
    // the end of Shape.
    const int32_t count = std::min<int32_t>(ShapeData.count, static_cast<int32_t>(ShapeData.Shape.size()));
    StatStoneIds.clear();
    StatStoneIds.reserve(count);
    int32_t last = -1;
    for (int32_t i = 0; i < count; ++i) {
        // The 64-bit product can't overflow for long lists, and count can't be 0 inside the loop.
        const int32_t percent = static_cast<int32_t>(static_cast<int64_t>(i) * 100 / count);
        if (progress && percent != last) progress(last = percent);
        TStoneTag tag;
        if (!IsStoneTag(ShapeData.Shape[i].Name, tag)) continue;
        // Only a stone of the catalog's size and colour is that catalog stone.
        StatStoneIds.push_back(tag.Flags == StoneFlagCatalogSize + StoneFlagCatalogColor ? tag.ID : 0);
    }
    StatStoneCount = static_cast<int32_t>(StatStoneIds.size());
    // Sorting puts equal IDs side by side, so one pass can group them: 7, 0, 7 becomes 0, 7, 7 and
    // then the rows 0 (one stone) and 7 (two stones).
    std::sort(StatStoneIds.begin(), StatStoneIds.end());

    StatRows.clear();
    for (int32_t id : StatStoneIds) {
        if (!StatRows.empty() && StatRows.back().ID == id) {
            ++StatRows.back().Count;
            continue;
        }
        TListData row;
        row.ID = id;
        row.Count = 1;
        // Stones without a catalog entry start at price 0 until the user enters one.
        row.Price = id > 0 && StoneInCatalog(id) ? StonesLib->GetStonebyID(id).Price : 0;
        StatRows.push_back(row);
    }
}

// Four stones at 2.5 with a mark-up of 20 cost 2.5 * 4 * 120 / 100 = 12.
double StatStonesCost(double markUpPercent) {
    double cost = 0;
    for (const TListData& row : StatRows) cost += row.Price * row.Count * (markUpPercent + 100) / 100;
    return cost;
}

// Labour is charged for every counted stone, including those whose price is 0.
double StatTotalPrice(double stonesCost, double laborPerStone, double designPrice) {
    return stonesCost + StatStoneCount * laborPerStone + designPrice;
}

void GL2StatFormInitialization() {
    UnitGlobalCreate(StatStoneIdsSlot);
    UnitGlobalCreate(StatRowsSlot);
    StatStoneCount = 0;
}

void GL2StatFormFinalization() {
    UnitGlobalDestroy(StatStoneIdsSlot);
    UnitGlobalDestroy(StatRowsSlot);
    StatStoneCount = 0;
}
