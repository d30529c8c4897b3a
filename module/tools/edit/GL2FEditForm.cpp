// The edit tools window and its workers: overlap removal, connect stones, align stones, select
// stones under a shape and the preview replay; the entries of every edit command. The convert,
// replace and stencil workers are in GL2FEditFormConvert.cpp.
#include "tools/edit/GL2FEditForm.h"

#include "bridge/CollectorForm.h"
#include "bridge/IllustratorTLB.h"
#include "catalog/GL2LibClass.h"
#include "tools/along-curve/GL2FLineForm.h"
#include "tools/design-state/GL2Vars.h"
#include "tools/edit/GL2FEditFormWindow.h"
#include "ui/KespDialogs.h"
#include "ui/TranslateForm.h"

#include <algorithm>
#include <cstdint>

using rtl::UnicodeString;

// The edit commands here store their parameters in these globals, check the document and the
// selection, and open a modal progress window. That window is given RunEditMode as its job, which
// picks a worker from EditMode. The workers read their parameters from the same globals, so these
// must be set before the window is shown and left alone until the worker ends. Selected shapes
// arrive through the shared ShapeData in mm, while page items read directly through automation are
// in points, hence the MMPerPoint conversions.
constinit TGL2FEditFm* GL2FEditFm = nullptr;
constinit int32_t EditMode = 0;
constinit int32_t EditAction = 0;
constinit double EditDistance = 0;
// The entry for each replace command fills just one of these three IDs, and the other two keep the
// values of earlier commands. A reader must pick the one that belongs to EditMode.
constinit int32_t ReplaceStoneId = 0;
constinit int32_t ReplaceColorId = 0;
constinit int32_t ReplaceSizeId = 0;

// --- the window ---------------------------------------------------------------------------------

namespace {

// Declared ahead of its body because FormActivate passes it to the progress window as the job.
void RunEditMode();

// Reports may come while no window exists, so the bar is looked up at each call and passed as null
// in that case.
void Progress(int32_t percent, bool onlyWhenChanged = false) {
    SetProgress(GL2FEditFm ? GL2FEditFm->ProgressBar1 : nullptr, percent, onlyWhenChanged);
}

} // namespace

// Gives workers outside this source the same progress bar, since Progress itself is local to the
// unnamed namespace.
void EditProgress(int32_t percent, bool onlyWhenChanged) {
    Progress(percent, onlyWhenChanged);
}

TGL2FEditFm::TGL2FEditFm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    LayOutProgressWindow(*this, u"GL2FEditFm", u"Glintor", ProgressBar1, Timer1);
    // The handlers are attached before DoCreate runs, so that the creation event finds FormCreate
    // in place.
    OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
    OnActivate = [this](vcl::TObject* s) { FormActivate(s); };
    Timer1->OnTimer = [this](vcl::TObject* s) { Timer1Timer(s); };
    DoCreate();
}

void TGL2FEditFm::FormCreate(vcl::TObject*) {
    ProgressWindowCreate(*this);
}

void TGL2FEditFm::FormActivate(vcl::TObject*) {
    ProgressWindowActivate(*this, *Timer1, CanClose, ProgressJob, RunEditMode);
}

void TGL2FEditFm::Timer1Timer(vcl::TObject*) {
    ProgressWindowTimer(*this, CanClose);
}

void RunEditWindow(int32_t mode) {
    // The mode has to be stored before the window runs, because RunEditMode takes no argument and
    // reads it from here.
    EditMode = mode;
    RunProgressWindow(GL2FEditFm);
}

// --- entries ------------------------------------------------------------------------------------

namespace {

void SelectObjectsMessage() {
    DialogMessage(Errors[1]); // "Select objects!"
}

// Runs the window in mode when at least `needed` objects are selected, else asks for a selection.
void RunWithSelection(int32_t mode, int32_t needed) {
    if (IllustratorState().SelectionCount >= needed)
        RunEditWindow(mode);
    else
        SelectObjectsMessage();
}

// The commands on one guide shape: something selected, and no more than one object.
void RunWithOneShape(int32_t mode) {
    // No selection and too large a selection are tested separately so that each gets its own
    // message; exactly one selected object gets through.
    if (IllustratorState().SelectionCount == 0) {
        SelectObjectsMessage();
        return;
    }
    if (IllustratorState().SelectionCount >= 2) {
        DialogMessage(ProgressCaptions[32][12]); // "Select ONE shape!"
        return;
    }
    RunEditWindow(mode);
}

} // namespace

void RemoveIntersections(int32_t action, double distance) {
    // The parameters are stored even when the selection turns out too small. That does no harm to
    // later commands, as each entry sets the ones it uses before its own window opens.
    EditAction = action;
    EditDistance = distance;
    // At least two objects are needed because a single stone has nothing to overlap.
    RunWithSelection(EditRemoveIntersections, 2);
}

void ReplaceStones(int32_t stoneId) {
    ReplaceStoneId = stoneId;
    RunWithSelection(EditReplaceStones, 1);
}

void ReplaceStoneColor(int32_t stoneId) {
    // The stone only serves to name a colour. The catalog is asked for it only after
    // StoneInCatalog has agreed, which also covers a missing catalog; otherwise the ID becomes 0.
    ReplaceColorId = StoneInCatalog(stoneId) ? StonesLib->GetColorByStoneID(stoneId).ID : 0;
    RunWithSelection(EditReplaceColor, 1);
}

void ReplaceStoneSize(int32_t stoneId) {
    ReplaceSizeId = StoneInCatalog(stoneId) ? StonesLib->GetSizeByStoneID(stoneId).ID : 0;
    RunWithSelection(EditReplaceSize, 1);
}

void ConvertToStones() {
    RunWithSelection(EditConvertToStones, 1);
}

void ConvertToPrimitives() {
    RunWithSelection(EditConvertToPrimitives, 1);
}

void ConnectStones(double gap) {
    EditDistance = gap;
    // Only the document is tested here. The demand for exactly two selected objects is made by
    // ConnectStonesWorker, once the window is running.
    if (IllustratorState().HasDocument)
        RunEditWindow(EditConnect);
    else
        DialogMessage(Errors[0]); // "Create document!"
}

void AlignStones(int32_t mode) {
    EditAction = mode;
    RunWithOneShape(EditAlign);
}

void SelectStonesUnder(int32_t mode) {
    EditAction = mode;
    RunWithOneShape(EditSelectUnder);
}

void ReplaceShapesWithStones() {
    // The tests run from the chosen stone to the document to the selection, and the first one that
    // fails gives the only message.
    if (StoneFilter.Count < 1) {
        DialogMessage(ProgressCaptions[32][5]); // "Select stone!"
        return;
    }
    if (!IllustratorState().HasDocument) {
        DialogMessage(Errors[0]); // "Create document!"
        return;
    }
    RunWithSelection(EditShapesToStones, 1);
}

void MakeStencil() {
    if (!IllustratorState().HasDocument) {
        DialogMessage(Errors[0]); // "Create document!"
        return;
    }
    RunWithSelection(EditStencil, 1);
}

// --- workers ------------------------------------------------------------------------------------

namespace {

constexpr int32_t PathItemKind = 5;

TXYPoint Centre(const TBoundRect& box) {
    return {(box.Left + box.Right) / 2, (box.Bottom + box.Top) / 2};
}

// Overlap removal (mode 0).
void RemoveIntersectionsWorker() {
    SetCollectorOptions(false, false, false, false, false);
    RunCollector(1);
    // Both the reported count and the real array size bound the loops, so an index below count is
    // valid for Shape even if the two differ.
    const int32_t count = std::min<int32_t>(ShapeData.count, static_cast<int32_t>(ShapeData.Shape.size()));
    std::vector<TNode> list;
    for (int32_t i = 0; i < count; ++i) {
        const TOneShapeData& item = ShapeData.Shape[i];
        // A cheap test of length and first two letters skips other objects before progress is
        // reported and the tag is parsed against the catalog.
        if (item.Name.size() != StoneNameTagLength || item.Name.compare(0, 2, u"GL") != 0) continue;
        // Collecting fills the first half of the bar and the overlap search the second. With 99
        // items the last one gives 98 * 50 / 100 = 49. The 64-bit product keeps large counts from
        // overflowing.
        Progress(static_cast<int32_t>(static_cast<int64_t>(i) * 50 / (count + 1)), true);
        TStoneTag tag;
        if (!IsOverlapStoneTag(item.Name, tag)) continue;
        const TXYPoint c = Centre(item.BoundBox);
        // The radius comes from the width of the drawn box, not from the catalog. The last field
        // keeps the index into ShapeData.Shape, through which the document object is found again
        // after the search.
        list.push_back({c.X, c.Y, (item.BoundBox.Right - item.BoundBox.Left) / 2, true, i});
    }
    if (list.size() <= 1) return; // nothing changes, not even the selection

    // Clears key on the stones to drop. With a clearance of 0.5 mm, two stones of radius 2 mm
    // overlap when their centres are less than 4.5 mm apart; the earlier one in the list stays.
    FindOverlappingStones(list, EditDistance, [](int32_t percent) { Progress(percent, true); });

    if (EditAction == 0) {
        // Everything collected is deselected first, including objects that are not stones, so that
        // the final selection holds just the dropped stones.
        for (int32_t i = 0; i < count; ++i) ShapeData.Shape[i].OriginalShape.Put("selected", false);
        for (const TNode& node : list)
            if (!node.key) ShapeData.Shape[node.ID].OriginalShape.Put("Selected", true);
    } else if (EditAction == 1 || EditAction == 2) {
        for (const TNode& node : list)
            if (!node.key) ShapeData.Shape[node.ID].OriginalShape.Call("Delete");
    }
}

// Connect two stones (mode 12): the row goes to StonesList and is handed to the preview.
void ConnectStonesWorker() {
    // The list is emptied before any test, so rows left by an earlier command cannot mix with this
    // one.
    ClearStonesList();
    if (IllustratorState().SelectionCount != 2) {
        DialogMessage(ProgressCaptions[32][3]); // "Select more than one stone"
        return;
    }
    SetCollectorOptions(false, false, false, false, false);
    RunCollector(1);
    try {
        TStoneTag a, b;
        // Both tags must be readable as catalog-size stones before the sizes are looked up, and
        // the filter must hold a stone because its last entry is read below.
        if (ShapeData.count >= 2 && StoneFilter.Count >= 1 &&
            IsCatalogSizeStoneTag(ShapeData.Shape[0].Name, a) &&
            IsCatalogSizeStoneTag(ShapeData.Shape[1].Name, b)) {
            const double r1 = StonesLib->GetSizeByStoneID(a.ID).D / 2;
            const double r2 = StonesLib->GetSizeByStoneID(b.ID).D / 2;
            const TXYPoint c1 = Centre(ShapeData.Shape[0].BoundBox);
            const TXYPoint c2 = Centre(ShapeData.Shape[1].BoundBox);
            const double rMax = StoneFilter.Stone[StoneFilter.Count - 1].R;
            // The guide leaves room at both ends for the existing stone, the gap and a filter
            // stone. For centres 20 mm apart, radii of 2, a gap of 0.5 and rMax of 1, it runs from
            // 3.5 to 16.5 mm along the line between them.
            const TOneShapeData guide = ConnectStonesPath(c1.X, c1.Y, c2.X, c2.Y, r1, r2, EditDistance, rMax);
            AppendToStonesList(
                LayStonesAlongPath(guide, 0, EditDistance, true, true, true, StoneFilter.Tangent, 0, 0));
        }
    } catch (...) {
    }
    // Reached also when the tags did not fit or laying the row failed; the list is then handed
    // over as it stands, possibly empty.
    AddListToPreview(u"Connect stones");
}

// What the walks over all page items read of one item.
struct TItemBox {
    ole::OleVariant Item;
    double Left = 0, Top = 0; // points
    double Width = 0, Height = 0;
};

// Reads Position as left and top, in points, with y growing upwards, so callers get the bottom
// edge by subtracting the height. Failures pass on to the caller.
TItemBox ReadItemBox(const ole::OleVariant& items, int32_t index) {
    TItemBox box;
    box.Item = items.Item(index);
    const ole::OleVariant position = box.Item.Get("Position");
    box.Left = position[0].AsDouble();
    box.Top = position[1].AsDouble();
    box.Width = box.Item.Get("Width").AsDouble();
    box.Height = box.Item.Get("Height").AsDouble();
    return box;
}

// The guide is the item at its stacking position with its box. A stacking position counts within
// the item's own container, so the position alone would also take the first item of any group or
// other layer for the guide.
bool IsGuideItem(const ole::OleVariant& guide, const TItemBox& box) {
    try {
        if (guide.Get("ZOrderPosition").AsInteger() != box.Item.Get("ZOrderPosition").AsInteger())
            return false;
        const ole::OleVariant position = guide.Get("Position");
        // Exact comparison of doubles works here because both sides are the same properties read
        // from the document, with no arithmetic in between.
        return position[0].AsDouble() == box.Left && position[1].AsDouble() == box.Top &&
               guide.Get("Width").AsDouble() == box.Width && guide.Get("Height").AsDouble() == box.Height;
    } catch (...) {
        // An item that lacks one of these properties or fails to answer counts as not being the
        // guide.
        return false;
    }
}

// The guide of align and select under: the one selected item with its lengths and points,
// flattened; ShapeData.Shape[0].
bool CollectGuide() {
    // Returns true only when Shape[0] exists, which both callers rely on. It overwrites ShapeData,
    // so anything kept from an earlier collection is lost.
    SetCollectorOptions(false, true, true, false, false);
    RunCollector(1);
    FlattenShapes(5, 0.001);
    return ShapeData.count >= 1 && !ShapeData.Shape.empty();
}

// Align stones (mode 10).
void AlignStonesWorker() {
    if (!CollectGuide()) return;
    // This is a reference into ShapeData, so the collector must not run again while the guide is
    // in use.
    const TOneShapeData& guide = ShapeData.Shape[0];
    const TBoundRect bounds = ShapeData.BoundBox;

    std::vector<TOneStoneP> captured;
    try {
        const ole::OleVariant items = IllustratorApp.Get("aiAD").Get("caAT");
        int32_t n = items.Get("cnte").AsInteger();
        // The automation collection counts from 1. The item count is read again on each pass, so
        // the loop follows a collection that changes meanwhile.
        for (int32_t i = 1; i <= n; ++i) {
            n = items.Get("cnte").AsInteger();
            Progress(static_cast<int32_t>(static_cast<int64_t>(i) * 100 / (n + 1)));
            const TItemBox box = ReadItemBox(items, i);
            const double x = box.Left * MMPerPoint, y = box.Top * MMPerPoint;
            bool isGuide = false;
            try {
                // The kind is tested first, so that Clipping is asked only of path items. The
                // costlier comparison with the guide comes last.
                isGuide = box.Item.Get("PageItemType").AsInteger() == PathItemKind &&
                          !box.Item.Get("Clipping").AsBoolean() && IsGuideItem(guide.OriginalShape, box);
            } catch (...) {
                isGuide = false;
            }
            if (isGuide) continue;
            const double w = box.Width * MMPerPoint, h = box.Height * MMPerPoint;
            // A coarse filter: the item's top left corner must lie within the guide's bounds
            // widened by the item's own size. It spares distant items the tag check and the search
            // along the path.
            if (!(x <= bounds.Right + w && x >= bounds.Left - w && y <= bounds.Top + h &&
                  y >= bounds.Bottom - h))
                continue;
            TStoneTag tag;
            // Passing this test also guarantees that the stone is in the catalog, which the
            // diameter lookup below needs.
            if (!IsCatalogSizeStoneTag(box.Item.Get("Name").AsText(), tag)) continue;
            const double cx = (box.Left + box.Width / 2) * MMPerPoint;
            const double cy = (box.Top - box.Height / 2) * MMPerPoint;
            // A stone 6 mm across is captured when its centre is less than 2 mm from the path.
            const double capture = std::max(box.Width, box.Height) * MMPerPoint / 3;
            TNearestPoint q;
            const int32_t s = CaptureSubpath(0, cx, cy, capture, q);
            if (s < 0) continue;
            TOneStoneP stone;
            stone.x = cx;
            stone.y = cy;
            stone.ParOffset = capture;
            stone.ID = tag.ID;
            stone.D = StonesLib->GetSizeByStoneID(tag.ID).D;
            // The document object is kept with the stone, so it can be moved later without walking
            // the items again.
            stone.S = box.Item;
            stone.Enable = true;
            stone.x_curve = q.X;
            stone.y_curve = q.Y;
            stone.i_curve = s;
            stone.o_curve = q.Offset;
            captured.push_back(stone);
        }
    } catch (...) {
        // The stones captured so far are still moved.
    }
    // Stones are taken only that close to the path; without a word the command would seem to do
    // nothing at all.
    if (captured.empty()) {
        DialogMessage(u"No stones near the path! A stone is aligned when its centre is closer to the path "
                      u"than a third of its size.");
        return;
    }

    // All positions are planned from the captured data before the first object moves, so one move
    // cannot influence another. PlanAlignMoves also marks the stones in captured, and each move
    // refers to them by index.
    for (const TStoneMove& move : PlanAlignMoves(EditAction, guide, captured)) {
        const ole::OleVariant& object = captured[move.Stone].S;
        const double w = object.Get("Width").AsDouble(), h = object.Get("Height").AsDouble();
        // Turns the planned centre into the top left corner that Position expects. For a centre at
        // (100, 200) points and a 10 by 10 object this gives (95, 205).
        object.Put("Position",
                   ole::OleVariant::Array({move.X / MMPerPoint - w / 2, move.Y / MMPerPoint + h / 2}));
    }
}

// Select stones under a shape (mode 9).
void SelectStonesUnderWorker() {
    if (!CollectGuide()) return;
    const TOneShapeData& guide = ShapeData.Shape[0];
    const TBoundRect bounds = ShapeData.BoundBox;
    const int32_t subpaths = std::min<int32_t>(guide.SbpCount, static_cast<int32_t>(guide.Sbp.size()));

    const ole::OleVariant items = IllustratorApp.Get("aiAD").Get("caAT");
    int32_t n = items.Get("cnte").AsInteger();
    for (int32_t i = 1; i <= n; ++i) {
        n = items.Get("cnte").AsInteger();
        // The guard avoids a division by zero should the collection become empty during the walk.
        Progress(n > 0 ? static_cast<int32_t>(static_cast<int64_t>(i) * 100 / n) : 100);
        const TItemBox box = ReadItemBox(items, i);
        const double left = box.Left * MMPerPoint, right = (box.Left + box.Width) * MMPerPoint;
        const double top = box.Top * MMPerPoint, bottom = (box.Top - box.Height) * MMPerPoint;
        const double cx = (left + right) / 2, cy = (bottom + top) / 2;
        const double w = right - left, h = top - bottom;
        if (IsGuideItem(guide.OriginalShape, box)) continue; // the guide itself
        if (!HasStoneTagPrefix(box.Item.Get("name").AsText())) continue;
        // The boxes must truly overlap: the comparisons are strict, so a stone that merely touches
        // the guide's bounds is passed over before the finer tests.
        if (!(right > bounds.Left && bounds.Right > left && top > bounds.Bottom && bounds.Top > bottom))
            continue;
        bool under = false;
        if (EditAction == 0) {
            for (int32_t s = 0; s < subpaths && !under; ++s)
                under = NearestPointOnSubpath(0, s, cx, cy).Distance < (w + h) / 2;
        } else if (EditAction == 1) {
            // Only the centre counts in this mode; a stone that reaches into the shape with its
            // edge alone is not selected.
            under = PointInShape(0, cx, cy);
        }
        // Stones are only added to the selection. Nothing is deselected, so the guide stays
        // selected too.
        if (under) box.Item.Put("Selected", true);
    }
}

// Hands every enabled preview entry over, one by one (mode 11).
void PlacePreviewWorker() {
    PreviewCollect = false;
    // The count is taken once, so entries added during the loop are not handed over, and the
    // second loop condition guards against a list that is shorter than its count.
    const int32_t count = PreviewList.Count;
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(PreviewList.List.size()); ++i) {
        if (!PreviewList.List[i].Enabled) continue;
        // A failure costs just the entry at hand; the next enabled one replaces StonesList and
        // goes on.
        try {
            // AddListToPreview receives only a caption, so the entry's stones have to be in the
            // global StonesList before the call. The list is cleared afterwards.
            StonesList = PreviewList.List[i].Stones;
            AddListToPreview(PreviewList.List[i].Caption);
            ClearStonesList();
            Progress(static_cast<int32_t>(static_cast<int64_t>(i) * 100 / std::max(count, 1)));
        } catch (...) {
        }
    }
}

void RunEditMode() {
    switch (EditMode) {
    case EditRemoveIntersections:
        RemoveIntersectionsWorker();
        break;
    case EditSelectUnder:
        SelectStonesUnderWorker();
        break;
    case EditAlign:
        AlignStonesWorker();
        break;
    case EditPlacePreview:
        PlacePreviewWorker();
        break;
    case EditConnect:
        ConnectStonesWorker();
        break;
    case EditConvertToStones:
        ConvertToStonesWorker();
        break;
    case EditConvertToPrimitives:
        ConvertToPrimitivesWorker();
        break;
    case EditReplaceStones:
    case EditReplaceColor:
    case EditReplaceSize:
        // The three replace modes share one worker, which is told the mode so that it can tell
        // them apart.
        ReplaceStonesWorker(EditMode);
        break;
    case EditShapesToStones:
        ShapesToStonesWorker();
        break;
    case EditStencil:
        StencilWorker();
        break;
    // A mode without a worker is ignored, and the command ends with the document unchanged.
    default:
        break;
    }
}

} // namespace

void GL2FEditFormInitialization() {
    // Sets the same values as the definitions at the top, so that a repeated initialization also
    // starts without a window or leftover parameters.
    GL2FEditFm = nullptr;
    EditMode = 0;
    EditAction = 0;
    EditDistance = 0;
    ReplaceStoneId = ReplaceColorId = ReplaceSizeId = 0;
}

void GL2FEditFormFinalization() {
    // The window lives only while it is shown; nothing of it outlasts a command.
    GL2FEditFm = nullptr;
}
