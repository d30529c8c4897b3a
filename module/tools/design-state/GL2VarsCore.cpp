#include "bridge/IllustratorTLB.h"
#include "tools/design-state/GL2Vars.h"
#include "ui/UnitGlobal.h"

// Made by GL2VarsInitialization and ended by GL2VarsFinalization (ui/UnitGlobal.h).
KESP_UNIT_GLOBAL(TFilterStones, StoneFilter, GL2Vars);
KESP_UNIT_GLOBAL(TAllStonesToDraw, StonesToDraw, GL2Vars);
KESP_UNIT_GLOBAL(TListOfStonesToDraw, StonesList, GL2Vars);
KESP_UNIT_GLOBAL(TPreviewList, PreviewList, GL2Vars);
constinit bool PreviewCollect = false;

namespace {

// Appends to a counted array: count + 1, the array's length := count, and the new last element
// fresh. A count lowered by a tool drops the elements beyond it here.
template <class T> T& AppendCounted(int32_t& count, std::vector<T>& items) {
    ++count;
    items.resize(count);
    items.back() = T();
    return items.back();
}

} // namespace

void AddStoneToDraw(double x, double y, double offset, int32_t ID, double R, int32_t Color, bool UseColor,
                    bool UseSize, bool Enable) {
    TOneStoneToDraw& s = AppendCounted(StonesToDraw.count, StonesToDraw.Stone);
    s.x = x;
    s.y = y;
    s.offset = offset;
    s.ID = ID;
    s.R = R;
    s.Color = Color;
    s.UseColor = UseColor;
    s.UseSize = UseSize;
    s.Enable = Enable;
}

void ClearStonesList() {
    StonesList.count = 0;
    StonesList.StonesItem.clear();
}

void AppendToStonesList(const TAllStonesToDraw& stones) {
    TAllStonesToDraw copy = stones; // stones may be an entry of StonesList itself
    AppendCounted(StonesList.count, StonesList.StonesItem) = std::move(copy);
}

void AddListToPreview(const rtl::UnicodeString& caption) {
    if (!PreviewCollect) return;
    TOnePreviewList& entry = AppendCounted(PreviewList.Count, PreviewList.List);
    entry.Stones = StonesList;
    entry.Enabled = true;
    entry.Caption = caption;
    entry.Document = ActiveDocument();
}

void ClearPreviewList() {
    PreviewList.Count = 0;
    PreviewList.List.clear();
}

void GL2VarsInitialization() {
    UnitGlobalCreate(StoneFilterSlot);
    UnitGlobalCreate(StonesToDrawSlot);
    UnitGlobalCreate(StonesListSlot);
    UnitGlobalCreate(PreviewListSlot);
    PreviewCollect = false;
}

void GL2VarsFinalization() {
    // Ending the values releases the arrays and the automation references the outlines may hold.
    UnitGlobalDestroy(StoneFilterSlot);
    UnitGlobalDestroy(StonesToDrawSlot);
    UnitGlobalDestroy(StonesListSlot);
    UnitGlobalDestroy(PreviewListSlot);
    PreviewCollect = false;
}
