#include "tools/GL2Vars.h"

TFilterStones StoneFilter;
TAllStonesToDraw StonesToDraw;
TListOfStonesToDraw StonesList;
TPreviewList PreviewList;
bool PreviewCollect = false;

void AddStoneToDraw(double x, double y, double offset, int32_t ID, double R, int32_t Color, bool UseColor,
                    bool UseSize, bool Enable) {
    // A count lowered by a tool drops the stones beyond it here.
    ++StonesToDraw.count;
    StonesToDraw.Stone.resize(StonesToDraw.count);
    TOneStoneToDraw& s = StonesToDraw.Stone.back();
    s = TOneStoneToDraw();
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
    ++StonesList.count;
    StonesList.StonesItem.resize(StonesList.count);
    StonesList.StonesItem.back() = stones;
}

void AddListToPreview(const rtl::UnicodeString& caption) {
    if (!PreviewCollect) return;
    ++PreviewList.Count;
    PreviewList.List.resize(PreviewList.Count);
    TOnePreviewList& entry = PreviewList.List.back();
    entry.Stones = StonesList;
    entry.Enabled = true;
    entry.Caption = caption;
}

void ClearPreviewList() {
    PreviewList.Count = 0;
    PreviewList.List.clear();
}

void GL2VarsInitialization() {
    StoneFilter = TFilterStones();
    StonesToDraw = TAllStonesToDraw();
    StonesList = TListOfStonesToDraw();
    PreviewList = TPreviewList();
    PreviewCollect = false;
}

void GL2VarsFinalization() {
    // Fresh values release the arrays and the automation references the outlines may hold.
    GL2VarsInitialization();
}
