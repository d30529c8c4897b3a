// The main window's stone panel: the catalog filter, the stone and favourites lists with their
// rows, the colour swatches and the stone picture, the unit box, and the chosen stones that every
// tool command reads.
#include "tools/main-window/GL2MainForm.h"

#include "catalog/GL2LibClass.h"
#include "catalog/GL2UserCatAddForm.h"
#include "rtl/SysUtils.h"
#include "tools/design-state/GL2Vars.h"
#include "tools/main-window/GL2MainFormTools.h"
#include "ui/ConvertUnits.h"
#include "win/FileUtils.h"

#include <functional>
#include <utility>

using rtl::UnicodeString;
using namespace vcl;

namespace {

// The loaded factory catalog library for its pictures, freed when done.
class FactoryPictures {
public:
    // A failed load leaves the handle null. The destructor then skips FreeLibrary, and
    // LoadColorPicture returns false for factory pictures.
    FactoryPictures() : FLibrary(win::LoadLibraryW(GL2FactoryLibraryFile)) {}
    ~FactoryPictures() {
        if (FLibrary) win::FreeLibrary(FLibrary);
    }
    // Copying is barred because two owners of one handle would free the library twice.
    FactoryPictures(const FactoryPictures&) = delete;
    FactoryPictures& operator=(const FactoryPictures&) = delete;
    win::HMODULE Library() const { return FLibrary; }

private:
    win::HMODULE FLibrary;
};

// Returns 0 when no catalog is loaded or the lookup throws, so callers can sort and fill rows
// without handling errors themselves. In ReadStoneFilter such a stone sorts ahead of those with a
// positive diameter.
double StoneDiameter(int32_t stoneID) {
    if (!StonesLib) return 0;
    try {
        return StonesLib->GetSizeByStoneID(stoneID).D;
    } catch (...) {
        return 0;
    }
}

// The rows of every catalog stone that `take` accepts, in list order; returns the row count.
int32_t BuildRows(std::vector<TLI>& rows, const std::function<bool(const TOneStone&)>& take) {
    rows.clear();
    if (!StonesLib) return 0;
    // Stone IDs are distinct, so the catalog's stone count bounds the rows.
    rows.resize(static_cast<std::size_t>(StonesLib->StonesCount()));
    // Rows are packed from the front, so `count` is the number filled and may be less than
    // rows.size(). With 10 stones and 3 accepted, rows 0 to 2 are filled and 7 blank ones follow;
    // the list must be given the returned count, not the vector's size.
    int32_t count = 0;
    for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) {
        TOneStone stone = StonesLib->GetStone(i);
        if (!take(stone)) continue;
        TLI& row = rows[static_cast<std::size_t>(count++)];
        try {
            // The image index refers to ImageList4, which BuildColorSwatches fills; a stone whose
            // colour lookup throws gets -1 but still keeps its row.
            row.ImageIndex = StonesLib->GetColorByStoneID(stone.ID).Index;
        } catch (...) {
            row.ImageIndex = -1;
        }
        row.Caption = stone.Name;
        row.SubItem1 = rtl::FloatToStr(StoneDiameter(stone.ID));
        // The ID is kept as text here, and both ShowStonePicture and ReadStoneFilter parse it back
        // to find the stone. Changing what this column holds breaks them.
        row.SubItem2 = rtl::IntToStr(stone.ID);
    }
    return count;
}

// Answers a list's request for one row's data. An index past the stored rows leaves the item
// untouched.
void CopyRow(const std::vector<TLI>& rows, TListItem* item) {
    const auto i = static_cast<std::size_t>(item->Index());
    if (i >= rows.size()) return;
    const TLI& row = rows[i];
    item->ImageIndex = row.ImageIndex;
    item->Caption = row.Caption;
    item->SubItems.Add(row.SubItem1);
    item->SubItems.Add(row.SubItem2);
}

// The ID of the catalog size (or colour) at `index` among those of the series; -1 when none.
template <class Get> int32_t FilterID(int32_t index, int32_t count, int32_t seriesID, Get get) {
    // Counting starts at 1 because entry 0 in the boxes is "All". For series 7 and sizes whose
    // series are 7, 3, 7, index 2 skips the middle one and returns the third size's ID. This
    // relies on FillFilterBoxes adding entries in the same catalog order with the same series
    // test.
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        auto item = get(i);
        if (item.SeriesID != seriesID) continue;
        if (++n == index) return item.ID;
    }
    return -1;
}

} // namespace

// Loads a colour's picture either from the resources of `library` or through ReadFolderPicture,
// depending on its name. Every exception becomes false, and the contents of `picture` should be
// used only when the result is true.
bool LoadColorPicture(win::HMODULE library, const TOneColor& color, TJPEGImage& picture) {
    try {
        const UnicodeString name = color.JPGName.ToUnicode();
        if (IsFactoryPictureName(name)) {
            if (!library) return false;
            win::TResourceStream stream(library, name);
            picture.LoadFromStream(stream);
            return !picture.Empty();
        }
        return ReadFolderPicture(name, picture) && !picture.Empty();
    } catch (...) {
        return false;
    }
}

TListView* TGL2MainFm::ActiveStoneList() const {
    return PageControl3->ActivePage() == TabStones ? FList : FavList;
}

// Attaches or detaches the change handlers of the three filter boxes together. Size and colour
// share one handler, since either change only rebuilds the stone list, while a series change must
// refill the other two boxes first.
void TGL2MainFm::SetFilterHandlers(bool attached) {
    if (!attached) {
        FSeries->OnChange = nullptr;
        FSizes->OnChange = nullptr;
        FColors->OnChange = nullptr;
        return;
    }
    FSeries->OnChange = [this](TObject* s) { FSeriesChange(s); };
    FSizes->OnChange = [this](TObject* s) { FSizesChange(s); };
    FColors->OnChange = [this](TObject* s) { FSizesChange(s); };
}

void TGL2MainFm::FillFilterBoxes() {
    if (!StonesLib) return;
    // The destructor clears the flag even if filling throws; a flag left set would make
    // FSeriesChange ignore every later change.
    struct Filling {
        Filling() { GL2MainFilling = true; }
        ~Filling() { GL2MainFilling = false; }
    } filling;

    // The selection is remembered by text, not by index, because positions can shift when the box
    // is refilled. If the text is gone, the first entry is taken.
    const UnicodeString seriesText = FSeries->Text();
    FSeries->Items()->Clear();
    for (int32_t i = 0; i < StonesLib->SeriesCount(); ++i)
        FSeries->Items()->Add(StonesLib->GetSeries(i).Name.ToUnicode());
    int32_t index = FSeries->Items()->IndexOf(seriesText);
    FSeries->SetItemIndex(index >= 0 ? index : 0);

    const int32_t series = FSeries->ItemIndex();
    // With an empty catalog the series index is out of range, so -1 stands for "no series" when
    // sizes and colours are matched below.
    const int32_t seriesID =
        series >= 0 && series < StonesLib->SeriesCount() ? StonesLib->GetSeries(series).ID : -1;

    const UnicodeString sizeText = FSizes->Text();
    FSizes->Items()->Clear();
    // "All" must stay first: FSizesChange treats index 0 as no filter, and FilterID counts the
    // real entries from 1.
    FSizes->Items()->Add(u"All");
    for (int32_t i = 0; i < StonesLib->SizesCount(); ++i) {
        TOneSize size = StonesLib->GetSize(i);
        if (size.SeriesID == seriesID)
            FSizes->Items()->Add(size.Name.ToUnicode() + u" , " + rtl::FloatToStr(size.D));
    }
    index = FSizes->Items()->IndexOf(sizeText);
    FSizes->SetItemIndex(index >= 0 ? index : 0);

    const int32_t colorIndex = FColors->ItemIndex();
    const UnicodeString colorText = colorIndex >= 0 && colorIndex < FColors->Items()->Count()
                                        ? FColors->Items()->Strings(colorIndex)
                                        : UnicodeString();
    FColors->Items()->Clear();
    FColors->AddColor(u"All", clWhite);
    for (int32_t i = 0; i < StonesLib->ColorsCount(); ++i) {
        TOneColor color = StonesLib->GetColor(i);
        if (color.SeriesID == seriesID) FColors->AddColor(color.Name.ToUnicode(), color.Color);
    }
    index = FColors->Items()->IndexOf(colorText);
    FColors->SetItemIndex(index >= 0 ? index : 0);
}

void TGL2MainFm::FSeriesChange(TObject*) {
    if (GL2MainFilling) return;
    // Handlers are detached while the boxes are refilled, so the list is rebuilt once by the
    // explicit call at the end and not for each box. They are reattached on the exception path
    // too, before the error is passed on.
    SetFilterHandlers(false);
    try {
        FillFilterBoxes();
    } catch (...) {
        SetFilterHandlers(true);
        throw;
    }
    SetFilterHandlers(true);
    FSizesChange(FSizes);
}

void TGL2MainFm::FSizesChange(TObject*) {
    FList->ClearSelection();
    // The list is emptied before its rows are rebuilt, so it cannot ask for a row that is being
    // replaced.
    FList->Items()->SetCount(0);
    if (!StonesLib) return;
    const int32_t series = FSeries->ItemIndex();
    if (series < 0 || series >= StonesLib->SeriesCount()) {
        FListRows.clear();
        return;
    }
    const int32_t seriesID = StonesLib->GetSeries(series).ID;
    // Index 0 is "All"; a typed text that is no entry (index -1) matches no size or colour.
    const int32_t sizeIndex = FSizes->ItemIndex();
    const int32_t colorIndex = FColors->ItemIndex();
    const bool bySize = sizeIndex != 0, byColor = colorIndex != 0;
    const int32_t sizeID = bySize ? FilterID(sizeIndex, StonesLib->SizesCount(), seriesID,
                                             [](int32_t i) { return StonesLib->GetSize(i); })
                                  : -1;
    const int32_t colorID = byColor ? FilterID(colorIndex, StonesLib->ColorsCount(), seriesID,
                                               [](int32_t i) { return StonesLib->GetColor(i); })
                                    : -1;
    const int32_t count = BuildRows(FListRows, [&](const TOneStone& s) {
        return s.ShowInCatalog && s.SeriesID == seriesID && (!bySize || s.SizesID == sizeID) &&
               (!byColor || s.ColorsID == colorID);
    });
    FList->Items()->SetCount(count);
}

// Favourites are taken from the whole catalog by their own flag; the series, size and colour boxes
// and ShowInCatalog play no part.
void TGL2MainFm::FillFavoriteRows() {
    FavList->ClearSelection();
    const int32_t count = BuildRows(FavListRows, [](const TOneStone& s) { return s.ShowInFavorite; });
    FavList->Items()->SetCount(count);
}

void TGL2MainFm::BuildColorSwatches() {
    if (!StonesLib) return;
    try {
        FactoryPictures pictures;
        ImageList4->Clear();
        TBitmap swatch(ImageList4->Width(), ImageList4->Height());
        TCanvas* c = swatch.Canvas();
        for (int32_t i = 0; i < StonesLib->ColorsCount(); ++i) {
            // One bitmap serves all colours, so each pass first repaints it as a white box with a
            // black border. That wipes the previous picture and is what remains when a colour has
            // none.
            c->Brush.Color = 0xFFFFFF;
            c->Brush.Style = bsSolid;
            c->Pen.Color = clBlack;
            c->Rectangle(0, 0, swatch.Width(), swatch.Height());
            TJPEGImage picture;
            if (LoadColorPicture(pictures.Library(), StonesLib->GetColor(i), picture)) {
                try {
                    c->StretchDraw(TRect{0, 0, swatch.Width(), swatch.Height()}, &picture);
                } catch (...) {
                }
            }
            // A swatch is added even when the picture failed to load or draw. Skipping one would
            // shift all later swatches, and rows would show the wrong colour.
            ImageList4->Add(&swatch, nullptr);
        }
    } catch (...) {
    }
    FList->Invalidate();
    FavList->Invalidate();
}

void TGL2MainFm::FListData(TObject*, TListItem* Item) {
    CopyRow(FListRows, Item);
}

void TGL2MainFm::FavListData(TObject*, TListItem* Item) {
    CopyRow(FavListRows, Item);
}

void TGL2MainFm::FListChange(TObject*, TListItem*, TItemChange) {
    F_Order->SetEnabled(FList->SelCount() >= 2 && PageControl3->ActivePage() == TabStones);
    // The hook may be unset, so it is tested before the call. The chosen stones are re-read on
    // each selection change only while the picture window is open.
    if (GL2MainTools.PictureWindowOpen && GL2MainTools.PictureWindowOpen()) ReadStoneFilter();
    if (FList->SelCount() == 1)
        ShowStonePicture();
    else
        Image4->Picture()->Clear();
}

void TGL2MainFm::ShowStonePicture() {
    try {
        // With no selected row, an ItemIndex of -1 becomes a huge unsigned value, so the single
        // bounds check below rejects it as well.
        const auto row = static_cast<std::size_t>(FList->ItemIndex());
        if (row >= FListRows.size() || !StonesLib) return;
        TOneColor color = StonesLib->GetColorByStoneID(rtl::StrToIntDef(FListRows[row].SubItem2, 0));
        FactoryPictures pictures;
        TJPEGImage picture;
        if (!LoadColorPicture(pictures.Library(), color, picture)) return;
        // The size is held to at least 1 by 1, so a collapsed image control does not lead to an
        // empty bitmap.
        TBitmap bmp(std::max(1, Image4->Width()), std::max(1, Image4->Height()));
        bmp.Canvas()->StretchDraw(TRect{0, 0, bmp.Width(), bmp.Height()}, &picture);
        Image4->Picture()->SetGraphic(&bmp);
    } catch (...) {
    }
}

void TGL2MainFm::FavListChange(TObject*, TListItem*, TItemChange) {
    F_Order->SetEnabled(FavList->SelCount() > 1 && PageControl3->ActivePage() == TabFavoriteStones);
    if (GL2MainTools.PictureWindowOpen && GL2MainTools.PictureWindowOpen()) ReadStoneFilter();
}

void TGL2MainFm::erUnitsChange(TObject*) {
    switch (erUnits->ItemIndex()) {
    case 0:
        SetFormUnits(this, ctMM, 2);
        break;
    case 1:
        SetFormUnits(this, ctM, 2);
        break;
    case 2:
        SetFormUnits(this, ctInch, 2);
        break;
    default:
        break;
    }
}

void TGL2MainFm::ReadStoneFilter() {
    PreviewCollect = false;
    TFilterStones& f = StoneFilter;
    const int32_t order = F_Order->ItemIndex();
    // An index outside 0 to 4, including -1 for no choice, falls back to order 0.
    f.Order = static_cast<uint8_t>(order >= 0 && order <= 4 ? order : 0);
    f.DrawStones = F_DrawStones->Checked();
    f.Rotate90 = F_Rotate90->Checked();
    f.FixIntersections = F_FixIntersections->Checked();
    f.Tangent = F_RotateAlongCurve->Checked();
    f.RandomAngle = F_RandomAngle->Checked();

    TListView* list = ActiveStoneList();
    // The rows must belong to the same list as the selection, because a row's position is the only
    // link between them.
    const std::vector<TLI>& rows = list == FList ? FListRows : FavListRows;
    f.Count = list->SelCount();
    f.Stone.assign(static_cast<std::size_t>(f.Count), TFilterOneStone());
    int32_t k = 0;
    for (int32_t i = 0; i < list->Items()->Count() && k < f.Count; ++i) {
        if (!list->RowSelected(i)) continue;
        f.Stone[static_cast<std::size_t>(k++)].ID =
            static_cast<std::size_t>(i) < rows.size()
                ? rtl::StrToIntDef(rows[static_cast<std::size_t>(i)].SubItem2, 0)
                : 0;
    }
    // Count is cut to the rows actually found selected, keeping it equal to the size of Stone,
    // which the loops below index by it.
    f.Count = k;
    f.Stone.resize(static_cast<std::size_t>(k));

    // Smallest first; stones of one diameter keep their list order.
    for (int32_t pass = 0; pass < f.Count; ++pass)
        for (int32_t j = 0; j + 1 < f.Count; ++j)
            if (StoneDiameter(f.Stone[j].ID) > StoneDiameter(f.Stone[j + 1].ID))
                std::swap(f.Stone[j], f.Stone[j + 1]);

    // The shuffle depends on the sort above, which puts the largest stone last.
    if (f.Order == 4) {
        // Random: small-BIG-small over a shuffle that never moves the largest stone.
        f.Order = 2;
        if (f.Count > 2)
            for (int32_t i = 0; i <= f.Count - 2; ++i) {
                // With 5 stones, i runs from 0 to 3 and Random(3) gives 0 to 2, so index 4 is
                // never swapped. With 2 stones or fewer the loop is skipped, which also keeps the
                // argument above zero.
                int32_t k2 = rtl::Random(f.Count - 2);
                if (k2 != i) std::swap(f.Stone[i], f.Stone[k2]);
            }
    }

    // Until now the entries carried only IDs. Diameter, radius and colour are filled in once the
    // order is final; a diameter of 2.5 gives a radius of 1.25, and a failed colour lookup gives 0
    // without dropping the stone.
    for (TFilterOneStone& s : f.Stone) {
        s.D = StoneDiameter(s.ID);
        s.R = s.D / 2;
        try {
            s.Color = StonesLib ? StonesLib->GetColorByStoneID(s.ID).Color : 0;
        } catch (...) {
            s.Color = 0;
        }
    }
}
