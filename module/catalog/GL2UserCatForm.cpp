#include "catalog/GL2UserCatForm.h"

#include "bridge/ProgressWindow.h"
#include "catalog/GL2UserCatAddForm.h"
#include "rtl/SysUtils.h"
#include "ui/KespDialogs.h"
#include "ui/TranslateForm.h"
#include "ui/UnitGlobal.h"
#include "vcl/Jpeg.h"
#include "vcl/WinApi.h"

#include <algorithm>
#include <memory>

using rtl::UnicodeString;
using namespace vcl;

constinit TGL2UserCatFm* GL2UserCatFm = nullptr;
KESP_UNIT_GLOBAL(std::vector<int32_t>, SelSeriesIDs, GL2UserCatForm);
KESP_UNIT_GLOBAL(std::vector<int32_t>, SelSizesIDs, GL2UserCatForm);
KESP_UNIT_GLOBAL(std::vector<int32_t>, SelColorsIDs, GL2UserCatForm);
KESP_UNIT_GLOBAL(std::vector<int32_t>, SelStonesIDs, GL2UserCatForm);
constinit int32_t CurrentStoneID = 0;

namespace {

// The built-in series: adding to it, editing it and removing from it are refused with message 16.
// The property inputs and the show and hide menu items do not test for it.
constexpr int32_t MainSeriesID = 1;

// Texts come from row 32 of the caption table. The handlers use 15 for not exactly one series, 16
// for the protected series, 17 and 18 for not exactly one size or colour, and 19 for an empty
// selection in one of the three lists.
UnicodeString Message(int32_t entry) {
    return ProgressCaptions[32][static_cast<std::size_t>(entry)];
}

// Returns void, so a handler can show the message and leave in one statement, as in "return
// Refuse(15)".
void Refuse(int32_t entry) {
    DialogMessage(Message(entry));
}

UnicodeString Wide(const rtl::ShortString& s) {
    return s.ToUnicode();
}

// The type cell as the series list shows it, and as an edit refreshes it.
const char16_t* ListTypeText(int32_t type) {
    return SeriesTypeText(type);
}

const char16_t* EditedTypeText(int32_t type) {
    // Indexed by type, 0 to 3. Another value, such as 4, gives nullptr, and EdtSerBtnClick then
    // leaves the cell's text as it is.
    static const char16_t* const texts[] = {u"circle", u"star", u"square", u"user"};
    return type >= 0 && type <= 3 ? texts[type] : nullptr;
}

// The IDs in sub-item `cell` of the selected rows, in row order; -1 for a cell that is no number.
std::vector<int32_t> SelectedIDs(TListView* list, int32_t cell) {
    std::vector<int32_t> ids;
    ids.reserve(static_cast<std::size_t>(list->SelCount()));
    for (int32_t i = 0; i < list->Items()->Count(); ++i) {
        if (!list->RowSelected(i)) continue;
        const TStringsList& cells = list->Items()->Item(i)->SubItems;
        // A bad cell still yields an entry, so the result has one element per selected row and a
        // test such as size() != 1 really counts rows. Callers that loop over the IDs have to
        // expect -1.
        ids.push_back(cell < cells.Count() ? rtl::StrToIntDef(cells.Strings(cell), -1) : -1);
    }
    return ids;
}

int32_t FirstSelectedRow(TListView* list) {
    return list->ItemIndex();
}

TListItem* SelectedRow(TListView* list) {
    TListItem* row = list->Selected();
    // The edit handlers call this after their dialog has closed, when the selection may have gone.
    // Throwing here saves them from writing through a null row.
    if (!row) throw rtl::EListError(u"No row selected");
    return row;
}

bool Contains(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TListView* MakeList(TComponent* owner, TWinControl* parent, const char16_t* name, int32_t width,
                    int32_t height) {
    auto* list = MakeControl<TListView>(owner, parent, name, 8, 18, width, height);
    list->SetAnchors(akLeft | akTop | akRight | akBottom);
    list->SetViewStyle(vsReport);
    list->SetRowSelect(true);
    list->SetReadOnly(true);
    list->SetGridLines(true);
    return list;
}

void AddColumn(TListView* list, const char16_t* caption, int32_t width) {
    TListColumn* column = list->Columns()->Add();
    column->SetCaption(caption);
    column->SetWidth(width);
}

// Removes every stone for which `match` holds, re-examining each position after a removal.
template <class Match> void RemoveStonesWhere(Match&& match) {
    // The count is read again on each pass because a removal shrinks the library. With stones A,
    // B, C and a match on B, C moves to position 1 and is tested there next.
    for (int32_t i = 0; i < StonesLib->StonesCount();) {
        if (match(StonesLib->GetStone(i)))
            StonesLib->RemoveStone(i);
        else
            ++i;
    }
}

} // namespace

TGL2UserCatFm::TGL2UserCatFm(TComponent* AOwner) : TForm(AOwner) {
    // The order matters in this constructor: controls first, then their handlers, and DoCreate
    // last.
    ToolWindowLook(*this, u"Glintor", 625, 600);

    ImageList1 = new TImageList(this);
    ImageList1->SetName(u"ImageList1");
    ImageList1->SetWidth(12);
    ImageList1->SetHeight(12);

    GroupBox1 = MakeCaptioned<TGroupBox>(this, this, u"GroupBox1", u"Series", 6, 4, 300, 160);
    // Just name and type get columns. The ID is added as a further sub-item without a column, so
    // it stays out of sight but can be read by SelectedIDs; the other lists do the same.
    FSeries = MakeList(this, GroupBox1, u"FSeries", 254, 134);
    AddColumn(FSeries, u"Name", 100);
    AddColumn(FSeries, u"Type", 120);
    AddSerBtn = MakeGlyphButton(this, GroupBox1, u"AddSerBtn", 268, 18, TCatalogGlyph::Add);
    RemSerBtn = MakeGlyphButton(this, GroupBox1, u"RemSerBtn", 268, 44, TCatalogGlyph::Remove);
    EdtSerBtn = MakeGlyphButton(this, GroupBox1, u"EdtSerBtn", 268, 70, TCatalogGlyph::Edit);

    GroupBox2 = MakeCaptioned<TGroupBox>(this, this, u"GroupBox2", u"Size", 6, 168, 300, 180);
    FSizes = MakeList(this, GroupBox2, u"FSizes", 254, 154);
    FSizes->SetMultiSelect(true);
    AddColumn(FSizes, u"Name", 100);
    AddColumn(FSizes, u"Size", 120);
    AddSizBtn = MakeGlyphButton(this, GroupBox2, u"AddSizBtn", 268, 18, TCatalogGlyph::Add);
    RemSizBtn = MakeGlyphButton(this, GroupBox2, u"RemSizBtn", 268, 44, TCatalogGlyph::Remove);
    EdtSizBtn = MakeGlyphButton(this, GroupBox2, u"EdtSizBtn", 268, 70, TCatalogGlyph::Edit);

    GroupBox3 = MakeCaptioned<TGroupBox>(this, this, u"GroupBox3", u"Color", 6, 352, 300, 204);
    FColors = MakeList(this, GroupBox3, u"FColors", 254, 178);
    FColors->SetMultiSelect(true);
    FColors->SetHotTrack(true);
    FColors->SetSmallImages(ImageList1);
    AddColumn(FColors, u"Color", 160);
    AddColBtn = MakeGlyphButton(this, GroupBox3, u"AddColBtn", 268, 18, TCatalogGlyph::Add);
    RemColBtn = MakeGlyphButton(this, GroupBox3, u"RemColBtn", 268, 44, TCatalogGlyph::Remove);
    EdtColBtn = MakeGlyphButton(this, GroupBox3, u"EdtColBtn", 268, 70, TCatalogGlyph::Edit);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(u"PopupMenu1");
    const auto addItem = [this](TMenuItem*& item, const char16_t* name, const char16_t* caption) {
        item = new TMenuItem(this);
        item->SetName(name);
        item->SetCaption(caption);
        PopupMenu1->Items()->Add(item);
    };
    addItem(N1, u"N1", u"Select all");
    addItem(N2, u"N2", u"Hide in catalog");
    addItem(N3, u"N3", u"Show in catalog");

    GroupBox4 = MakeCaptioned<TGroupBox>(this, this, u"GroupBox4", u"Stones", 312, 4, 307, 392);
    FList = MakeList(this, GroupBox4, u"FList", 261, 366);
    // An owner-data list holds a row count and no texts. It asks FListData for a row when it needs
    // one, so StoneRows must stay valid while the count is above zero.
    FList->SetOwnerData(true);
    FList->SetMultiSelect(true);
    FList->SetSmallImages(ImageList1);
    FList->SetPopupMenu(PopupMenu1);
    AddColumn(FList, u"Name", 220);
    AddStnBtn = MakeGlyphButton(this, GroupBox4, u"AddStnBtn", 275, 18, TCatalogGlyph::Add);
    RemStnBtn = MakeGlyphButton(this, GroupBox4, u"RemStnBtn", 275, 44, TCatalogGlyph::Remove);

    GroupBox5 = MakeCaptioned<TGroupBox>(this, this, u"GroupBox5", u"Stone property", 312, 400, 307, 156);
    Label1 = MakeCaptioned<TLabel>(this, GroupBox5, u"Label1", u"Cost", 10, 24, 30, 13);
    IPrice = MakeControl<TKespNumericEdit>(this, GroupBox5, u"IPrice", 50, 20, 90, 21);
    IPrice->SetValueType(vtFloat);
    IPrice->SetDecmail(3);
    IPrice->SetKoef(1);
    IPrice->SetMinValue(0);
    IPrice->SetMaxValue(1000);
    // The three inputs start disabled, and UpdatePropertyInputs enables them while exactly one
    // stone is selected.
    IPrice->SetEnabled(false);
    Label2 = MakeCaptioned<TLabel>(this, GroupBox5, u"Label2", u"Memo", 10, 52, 30, 13);
    IMemo = MakeControl<TEdit>(this, GroupBox5, u"IMemo", 50, 48, 135, 21);
    IMemo->SetEnabled(false);
    IShowInCatalog = MakeControl<TCheckBox>(this, GroupBox5, u"IShowInCatalog", 10, 80, 175, 17);
    IShowInCatalog->SetCaption(u"Show in catalog");
    IShowInCatalog->SetEnabled(false);
    Panel1 = MakeControl<TPanel>(this, GroupBox5, u"Panel1", 196, 18, 102, 102);
    Panel1->SetBevelOuter(bvLowered);
    // The panel is 102 pixels wide and high, so a 100 pixel image at (1, 1) leaves one pixel on
    // each side for the lowered bevel.
    Image2 = MakeControl<TImage>(this, Panel1, u"Image2", 1, 1, 100, 100);

    Bevel1 = MakeControl<TBevel>(this, this, u"Bevel1", 6, 562, 613, 2);
    Bevel1->SetShape(bsTopLine);
    Bevel1->SetAnchors(akLeft | akRight | akBottom);
    Button1 = MakeControl<TButton>(this, this, u"Button1", 544, 569, 75, 25);
    Button1->SetAnchors(akRight | akBottom);
    Button1->SetCaption(u"Close");
    // The modal result ends ShowModal after the click, while the click handler does the saving.
    Button1->SetModalResult(mrOk);

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnKeyPress = [this](TObject* s, char16_t& k) { FormKeyPress(s, k); };
    FSeries->OnChange = [this](TObject* s, TListItem* i, TItemChange c) { FSeriesChange(s, i, c); };
    // Sizes and colours share their handlers, since a new selection in either one means the same
    // thing: filter the stones again.
    for (TListView* list : {FSizes, FColors}) {
        list->OnClick = [this](TObject* s) { FSizesClick(s); };
        list->OnKeyPress = [this](TObject* s, char16_t& k) { FSizesKeyPress(s, k); };
    }
    FSizes->OnDblClick = [this](TObject* s) { EdtSizBtnClick(s); };
    FColors->OnDblClick = [this](TObject* s) { EdtColBtnClick(s); };
    FList->OnChange = [this](TObject* s, TListItem* i, TItemChange c) { FListChange(s, i, c); };
    FList->OnData = [this](TObject* s, TListItem* i) { FListData(s, i); };
    AddSerBtn->OnClick = [this](TObject* s) { AddSerBtnClick(s); };
    EdtSerBtn->OnClick = [this](TObject* s) { EdtSerBtnClick(s); };
    RemSerBtn->OnClick = [this](TObject* s) { RemSerBtnClick(s); };
    AddSizBtn->OnClick = [this](TObject* s) { AddSizBtnClick(s); };
    EdtSizBtn->OnClick = [this](TObject* s) { EdtSizBtnClick(s); };
    RemSizBtn->OnClick = [this](TObject* s) { RemSizBtnClick(s); };
    AddColBtn->OnClick = [this](TObject* s) { AddColBtnClick(s); };
    EdtColBtn->OnClick = [this](TObject* s) { EdtColBtnClick(s); };
    RemColBtn->OnClick = [this](TObject* s) { RemColBtnClick(s); };
    AddStnBtn->OnClick = [this](TObject* s) { AddStnBtnClick(s); };
    RemStnBtn->OnClick = [this](TObject* s) { RemStnBtnClick(s); };
    IPrice->OnChange = [this](TObject* s) { IPriceChange(s); };
    IMemo->OnExit = [this](TObject* s) { IMemoExit(s); };
    IShowInCatalog->OnClick = [this](TObject* s) { IShowInCatalogClick(s); };
    N1->OnClick = [this](TObject* s) { N1Click(s); };
    N2->OnClick = [this](TObject* s) { N2Click(s); };
    N3->OnClick = [this](TObject* s) { N3Click(s); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    // Fires OnCreate, and FormCreate fills the series list. It has to follow the wiring above, or
    // the handler would not be set yet and the list would open empty.
    DoCreate();
}

TGL2UserCatFm::~TGL2UserCatFm() {
    // The comparison keeps the destruction of one instance from clearing a pointer that already
    // names another.
    if (GL2UserCatFm == this) GL2UserCatFm = nullptr;
}

void TGL2UserCatFm::FormCreate(TObject*) {
    ProgressWindowCreate(*this);
    FSizes->Items()->Clear();
    FColors->Items()->Clear();
    FList->Items()->Clear();
    FSeries->Items()->Clear();
    FillSeriesList();
}

void TGL2UserCatFm::FormKeyPress(TObject*, char16_t& Key) {
    // 27 is Escape. This way out does not pass through Button1Click, so nothing is saved to the
    // file here, although the changes already made remain in StonesLib.
    if (Key == 27) Close();
}

// --- the lists --------------------------------------------------------------------------------------

void TGL2UserCatFm::ReadSelectedIDs() {
    // The cell number is the ID's place among the sub-items: 1 where another cell comes first
    // (type, size value or SubItem1), 0 for colours, which have no other cell. Adding a sub-item
    // before the ID means changing these numbers and the other SelectedIDs calls.
    SelSeriesIDs = SelectedIDs(FSeries, 1);
    SelSizesIDs = SelectedIDs(FSizes, 1);
    SelColorsIDs = SelectedIDs(FColors, 0);
    SelStonesIDs = SelectedIDs(FList, 1);
}

// Adds one row per series in library order without skipping any, so a row's index equals the
// series' library index. EdtSerBtnClick relies on this.
void TGL2UserCatFm::FillSeriesList() {
    FSeries->Items()->Clear();
    for (int32_t i = 0; i < StonesLib->SeriesCount(); ++i) {
        const TOneSeries series = StonesLib->GetSeries(i);
        TListItem* row = FSeries->Items()->Add();
        row->Caption = Wide(series.Name);
        // An unknown type gets an empty cell, so that the ID stays in the cell it is read from.
        row->SubItems.Add(ListTypeText(series.Type_));
        row->SubItems.Add(rtl::IntToStr(series.ID));
    }
}

void TGL2UserCatFm::AddSizeRow(const TOneSize& size, bool selected) {
    TListItem* row = FSizes->Items()->Add();
    row->Caption = Wide(size.Name);
    row->SubItems.Add(rtl::FloatToStr(size.D));
    row->SubItems.Add(rtl::IntToStr(size.ID));
    if (selected) row->SetSelected(true);
}

void TGL2UserCatFm::AddColorRow(const TOneColor& color, bool selected) {
    TListItem* row = FColors->Items()->Add();
    row->Caption = Wide(color.Name);
    row->SubItems.Add(rtl::IntToStr(color.ID));
    // Right only when the swatches are appended in the same order as the rows, starting from an
    // emptied ImageList1. The third colour row gets image 2, which is the third swatch.
    row->ImageIndex = row->Index();
    if (selected) row->SetSelected(true);
}

// Draws over the whole 12 x 12 bitmap, so callers can reuse one bitmap for a run of colours
// without traces of the previous one. The size must match ImageList1.
void TGL2UserCatFm::AppendSwatch(TBitmap& swatch, int32_t color) {
    TCanvas* c = swatch.Canvas();
    c->Pen.Color = clBlack;
    c->Brush.Style = bsSolid;
    // Keeps the low 24 bits, which hold the colour channels, and drops the top byte: 0x020000FF
    // becomes 0x0000FF.
    c->Brush.Color = color & 0xFFFFFF;
    c->Rectangle(0, 0, 12, 12);
    ImageList1->Add(&swatch, nullptr);
}

// Returns whether exactly one stone is selected, which FListChange uses to decide whether to load
// the inputs. With none or several, the picture is cleared because it would belong to no single
// stone.
bool TGL2UserCatFm::UpdatePropertyInputs() {
    const bool one = FList->SelCount() == 1;
    IPrice->SetEnabled(one);
    IMemo->SetEnabled(one);
    IShowInCatalog->SetEnabled(one);
    if (!one) Image2->Picture()->Clear();
    return one;
}

void TGL2UserCatFm::FillSizesList() {
    // The rows come back unselected, unlike in FSeriesChange, so callers pick a row afterwards
    // through SelectRowAfterChange. The stone rows go too, as they depended on the old size
    // selection.
    FSizes->Items()->Clear();
    FList->Items()->Clear();
    for (int32_t seriesID : SelectedIDs(FSeries, 1))
        for (int32_t i = 0; i < StonesLib->SizesCount(); ++i) {
            const TOneSize size = StonesLib->GetSize(i);
            if (size.SeriesID == seriesID) AddSizeRow(size, false);
        }
}

// With swatchesOnly set, the rows stay, and with them their selection and image numbers; only the
// images are rebuilt. This works because both modes walk the selected series and the library in
// the same order.
void TGL2UserCatFm::FillColorsList(bool swatchesOnly) {
    TBitmap swatch(12, 12);
    ImageList1->Clear();
    if (!swatchesOnly) {
        FColors->Items()->Clear();
        FList->Items()->Clear();
        UpdatePropertyInputs();
    }
    for (int32_t seriesID : SelectedIDs(FSeries, 1))
        for (int32_t i = 0; i < StonesLib->ColorsCount(); ++i) {
            const TOneColor color = StonesLib->GetColor(i);
            if (color.SeriesID != seriesID) continue;
            if (!swatchesOnly) AddColorRow(color, false);
            AppendSwatch(swatch, color.Color);
        }
    FColors->Invalidate();
}

void TGL2UserCatFm::FSeriesChange(TObject*, TListItem*, TItemChange) {
    // Also called directly with a null item, so it takes the selection from the list and ignores
    // its arguments. With no series selected, the loop does nothing and all three dependent lists
    // stay empty.
    TBitmap swatch(12, 12);
    ImageList1->Clear();
    FSizes->Items()->Clear();
    FColors->Items()->Clear();
    FList->Items()->Clear();
    UpdatePropertyInputs();
    for (int32_t seriesID : SelectedIDs(FSeries, 1)) {
        for (int32_t i = 0; i < StonesLib->SizesCount(); ++i) {
            const TOneSize size = StonesLib->GetSize(i);
            // New rows are selected at once, here and for the colours below, so that FSizesClick
            // at the end lists the stones of all these sizes and colours without another click.
            if (size.SeriesID == seriesID) AddSizeRow(size, true);
        }
        for (int32_t i = 0; i < StonesLib->ColorsCount(); ++i) {
            const TOneColor color = StonesLib->GetColor(i);
            if (color.SeriesID != seriesID) continue;
            AddColorRow(color, true);
            AppendSwatch(swatch, color.Color);
        }
    }
    FSizesClick(nullptr);
}

void TGL2UserCatFm::FSizesClick(TObject*) {
    FList->Items()->Clear();
    UpdatePropertyInputs();
    if (FSizes->SelCount() == 0 || FColors->SelCount() == 0 || FSeries->SelCount() == 0) return;
    const std::vector<int32_t> series = SelectedIDs(FSeries, 1);
    const std::vector<int32_t> sizes = SelectedIDs(FSizes, 1);
    // Each selected colour with its row, whose swatch the stone rows show.
    std::vector<std::pair<int32_t, int32_t>> colors;
    for (int32_t i = 0; i < FColors->Items()->Count(); ++i)
        if (FColors->RowSelected(i))
            colors.emplace_back(rtl::StrToIntDef(FColors->Items()->Item(i)->SubItems[0], -1), i);
    // One row per listed stone: the highest stone ID says nothing about how many there are.
    StoneRows.clear();
    for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) {
        const TOneStone stone = StonesLib->GetStone(i);
        if (!Contains(series, stone.SeriesID) || !Contains(sizes, stone.SizesID)) continue;
        auto color = std::find_if(colors.begin(), colors.end(),
                                  [&](const auto& c) { return c.first == stone.ColorsID; });
        if (color == colors.end()) continue;
        TLI& row = StoneRows.emplace_back();
        row.Caption = stone.Name;
        row.SubItem2 = rtl::IntToStr(stone.ID);
        row.ImageID = color->second;
    }
    FList->Items()->SetCount(static_cast<int32_t>(StoneRows.size()));
}

void TGL2UserCatFm::FSizesKeyPress(TObject* Sender, char16_t& Key) {
    // 13 is Enter, which applies a selection made with the keyboard.
    if (Key == 13) FSizesClick(Sender);
}

void TGL2UserCatFm::FListData(TObject*, TListItem* Item) {
    const std::size_t i = static_cast<std::size_t>(Item->Index());
    // A request beyond the prepared rows leaves the item blank instead of reading past the vector.
    if (i >= StoneRows.size()) return;
    const TLI& row = StoneRows[i];
    Item->ImageIndex = row.ImageIndex;
    Item->Caption = row.Caption;
    // FSizesClick does not fill this cell, but it has to be added: it puts the ID into cell 1,
    // where SelectedIDs looks for it.
    Item->SubItems.Add(row.SubItem1);
    Item->SubItems.Add(row.SubItem2);
    Item->ImageIndex = row.ImageID;
}

void TGL2UserCatFm::FListChange(TObject*, TListItem*, TItemChange) {
    if (!UpdatePropertyInputs()) return;
    ReadSelectedIDs();
    CurrentStoneID = SelStonesIDs.front();
    if (!StonesLib->IsStoneExistsByStoneID(CurrentStoneID)) return;
    const TOneStone stone = StonesLib->GetStonebyID(CurrentStoneID);
    ShowingStone = true;
    try {
        IPrice->SetValue(stone.Price);
    } catch (...) {
        ShowingStone = false;
        throw;
    }
    ShowingStone = false;
    ShownPriceText = IPrice->Text();
    PriceEntered = false;
    IMemo->SetText(Wide(stone.Memo));
    IShowInCatalog->SetChecked(stone.ShowInCatalog);
    for (int32_t i = 0; i < StonesLib->ColorsCount(); ++i) {
        const TOneColor color = StonesLib->GetColor(i);
        if (color.ID == stone.ColorsID) {
            ShowStonePicture(Wide(color.JPGName));
            break;
        }
    }
}

void TGL2UserCatFm::ShowStonePicture(const UnicodeString& pictureName) {
    TJPEGImage picture;
    // The name alone decides the source: a factory name is read from the resource library, any
    // other from the picture folder. When reading fails, nothing is drawn.
    const bool read = IsFactoryPictureName(pictureName) ? ReadFactoryPicture(pictureName, picture)
                                                        : ReadFolderPicture(pictureName, picture);
    if (read) StretchOnto(Image2, picture);
}

// --- stone properties -------------------------------------------------------------------------------

namespace {

// Takes a copy of the stone, lets the caller alter one field and stores the copy back under its
// ID, so the other fields keep their library values. It does nothing unless one row is selected
// and the stone still exists.
template <class Change> void ChangeCurrentStone(TListView* list, Change&& change) {
    if (list->SelCount() != 1 || !StonesLib->IsStoneExistsByStoneID(CurrentStoneID)) return;
    TOneStone stone = StonesLib->GetStonebyID(CurrentStoneID);
    change(stone);
    StonesLib->SetStonebyID(CurrentStoneID, stone);
}

} // namespace

void TGL2UserCatFm::IPriceChange(TObject*) {
    // A price outside the field's range is shown held to it, and a finer one snapped to the shown
    // decimals when the field loses the focus: neither is the user's, so the stone keeps its own
    // until the text is changed.
    if (ShowingStone) return;
    if (!PriceEntered && IPrice->Text() == ShownPriceText) return;
    PriceEntered = true;
    ChangeCurrentStone(FList, [this](TOneStone& s) { s.Price = IPrice->Value(); });
}

void TGL2UserCatFm::IMemoExit(TObject*) {
    // The memo is stored when the field loses the focus, whereas the price is stored on each
    // change.
    ChangeCurrentStone(FList,
                       [this](TOneStone& s) { s.Memo = rtl::ShortString::FromUnicode(IMemo->Text()); });
}

void TGL2UserCatFm::IShowInCatalogClick(TObject*) {
    ChangeCurrentStone(FList, [this](TOneStone& s) { s.ShowInCatalog = IShowInCatalog->Checked(); });
}

void TGL2UserCatFm::N1Click(TObject*) {
    FList->SelectAll();
}

void TGL2UserCatFm::SetSelectedStonesInCatalog(bool show) {
    // The IDs are collected before the first change, so the loop does not depend on the list. Rows
    // without a readable ID are skipped.
    for (int32_t id : SelectedIDs(FList, 1)) {
        if (id < 0 || !StonesLib->IsStoneExistsByStoneID(id)) continue;
        TOneStone stone = StonesLib->GetStonebyID(id);
        stone.ShowInCatalog = show;
        StonesLib->SetStonebyID(id, stone);
    }
}

void TGL2UserCatFm::N2Click(TObject*) {
    SetSelectedStonesInCatalog(false);
}

void TGL2UserCatFm::N3Click(TObject*) {
    SetSelectedStonesInCatalog(true);
}

// --- series -----------------------------------------------------------------------------------------

void TGL2UserCatFm::AddSerBtnClick(TObject*) {
    AddSeriesDialog();
    // Runs after a cancel as well, which merely rebuilds the same rows. The rebuilt rows are
    // unselected.
    FillSeriesList();
}

void TGL2UserCatFm::EdtSerBtnClick(TObject*) {
    ReadSelectedIDs();
    if (SelSeriesIDs.size() != 1) return Refuse(15);
    const int32_t id = SelSeriesIDs.front();
    // ID 0 is refused along with the built-in series.
    if (id == MainSeriesID || id == 0) return Refuse(16);
    EditSeriesDialog(id);
    try {
        TListItem* row = SelectedRow(FSeries);
        // Row index and library index agree here, as FillSeriesList sets them. Updating just this
        // row keeps the selection, and so the size and colour lists; a full refill is the fallback
        // when the row cannot be updated.
        const TOneSeries series = StonesLib->GetSeries(row->Index());
        row->Caption = Wide(series.Name);
        if (const char16_t* type = EditedTypeText(series.Type_)) row->SubItems.SetStrings(0, type);
        row->Update();
    } catch (const std::exception&) {
        FillSeriesList();
    }
}

void TGL2UserCatFm::RemSerBtnClick(TObject*) {
    ReadSelectedIDs();
    for (int32_t id : SelSeriesIDs) {
        if (id == MainSeriesID) {
            Refuse(16);
            continue;
        }
        StonesLib->RemoveSeriesBySeriesID(id);
        // The index advances only past colours of other series, because after a removal the next
        // colour takes the same position. The size loop below works the same way.
        for (int32_t i = 0; i < StonesLib->ColorsCount();) {
            const TOneColor color = StonesLib->GetColor(i);
            if (color.SeriesID != id) {
                ++i;
                continue;
            }
            // The stones go together with the colour they use. The test needs color.ID, which
            // comes from the local copy and not from the library entry.
            RemoveStonesWhere([&](const TOneStone& s) { return s.SeriesID == id && s.ColorsID == color.ID; });
            StonesLib->RemoveColor(i);
        }
        for (int32_t i = 0; i < StonesLib->SizesCount();) {
            const TOneSize size = StonesLib->GetSize(i);
            if (size.SeriesID != id) {
                ++i;
                continue;
            }
            RemoveStonesWhere([&](const TOneStone& s) { return s.SeriesID == id && s.SizesID == size.ID; });
            StonesLib->RemoveSize(i);
        }
        // A stone of the series made of other series' sizes and colours would name a series that
        // is gone; the catalog's name rebuild needs every stone's series.
        RemoveStonesWhere([&](const TOneStone& s) { return s.SeriesID == id; });
    }
    // Sorted once after all removals, when no stone of a removed series is left.
    StonesLib->SortCatalog();
    FillSeriesList();
    // Nothing is selected now: the lists of the removed series go with it.
    FSeriesChange(FSeries, nullptr, ctState);
}

// --- sizes and colours ------------------------------------------------------------------------------

void TGL2UserCatFm::SelectRowAfterChange(TListView* list, int32_t row) {
    const int32_t count = list->Items()->Count();
    if (count == 0) return;
    // Clamps the wanted row to the rows that exist. If row 4 of five was removed, four remain and
    // row 3 is selected; -1, meaning no row, becomes 0.
    list->SetItemIndex(std::max(0, std::min(row, count - 1)));
    // Called explicitly so that the stone list follows the row chosen here without waiting for a
    // click.
    FSizesClick(list);
}

void TGL2UserCatFm::AddSizBtnClick(TObject*) {
    ReadSelectedIDs();
    if (SelSeriesIDs.size() != 1) return Refuse(15);
    if (SelSeriesIDs.front() == MainSeriesID) return Refuse(16);
    AddSizeDialog(SelSeriesIDs.front());
    FillSizesList();
    // Selects the last row, so with five sizes this is index 4. It does so after a cancelled
    // dialog too.
    SelectRowAfterChange(FSizes, FSizes->Items()->Count() - 1);
}

void TGL2UserCatFm::AddColBtnClick(TObject*) {
    ReadSelectedIDs();
    if (SelSeriesIDs.size() != 1) return Refuse(15);
    if (SelSeriesIDs.front() == MainSeriesID) return Refuse(16);
    // The editor is out of the way while the colour dialog runs. Both the normal path and the
    // catch block show it again, so an exception cannot leave it hidden.
    Hide();
    try {
        AddColorDialog(SelSeriesIDs.front());
    } catch (...) {
        Show();
        throw;
    }
    Show();
    FillColorsList(false);
    SelectRowAfterChange(FColors, FColors->Items()->Count() - 1);
}

void TGL2UserCatFm::EdtSizBtnClick(TObject*) {
    ReadSelectedIDs();
    if (SelSizesIDs.size() != 1) return Refuse(17);
    int32_t index = -1;
    // Searches by ID because the list shows just the selected series' sizes, so a row number is
    // not a library index. The loop stops at the first match.
    for (int32_t i = 0; i < StonesLib->SizesCount() && index < 0; ++i)
        if (StonesLib->GetSize(i).ID == SelSizesIDs.front()) index = i;
    if (index < 0) return;
    if (StonesLib->GetSize(index).SeriesID == MainSeriesID) return Refuse(16);
    EditSizeDialog(index);
    try {
        TListItem* row = SelectedRow(FSizes);
        const TOneSize size = StonesLib->GetSize(index);
        row->Caption = Wide(size.Name);
        row->SubItems.SetStrings(0, rtl::FloatToStr(size.D));
        row->Update();
    } catch (const std::exception&) {
        FillSizesList();
    }
}

void TGL2UserCatFm::EdtColBtnClick(TObject*) {
    ReadSelectedIDs();
    if (SelColorsIDs.size() != 1) return Refuse(18);
    int32_t index = -1;
    for (int32_t i = 0; i < StonesLib->ColorsCount() && index < 0; ++i)
        if (StonesLib->GetColor(i).ID == SelColorsIDs.front()) index = i;
    if (index < 0) return;
    if (StonesLib->GetColor(index).SeriesID == MainSeriesID) return Refuse(16);
    EditColorDialog(index);
    try {
        // The edit may have changed the colour value, so the swatches are redrawn. The rows are
        // kept because SelectedRow below needs the selection.
        FillColorsList(true);
        TListItem* row = SelectedRow(FColors);
        row->Caption = Wide(StonesLib->GetColor(index).Name);
        row->Update();
    } catch (const std::exception&) {
        FillColorsList(false);
    }
}

void TGL2UserCatFm::RemoveSizesOrColors(bool sizes) {
    ReadSelectedIDs();
    TListView* list = sizes ? FSizes : FColors;
    // A reference to the shared list, which FListChange can overwrite through ReadSelectedIDs. The
    // list controls are therefore refilled only after the loop over it has ended.
    const std::vector<int32_t>& ids = sizes ? SelSizesIDs : SelColorsIDs;
    if (ids.empty()) return;
    // Read before the refill, which drops the selection, so that a row near the removed ones can
    // be selected afterwards.
    const int32_t first = FirstSelectedRow(list);
    // A function rather than a stored number, since the count shrinks as entries are removed.
    const auto count = [sizes] { return sizes ? StonesLib->SizesCount() : StonesLib->ColorsCount(); };
    const auto itemAt = [sizes](int32_t i) {
        if (sizes) {
            const TOneSize s = StonesLib->GetSize(i);
            return std::pair(s.ID, s.SeriesID);
        }
        const TOneColor c = StonesLib->GetColor(i);
        return std::pair(c.ID, c.SeriesID);
    };
    // Limits the protected-series message to one per click, however many of the selected entries
    // belong to it.
    bool refused = false;
    for (int32_t id : ids) {
        if (id < 0) continue;
        int32_t series = -1;
        bool found = false;
        for (int32_t i = 0; i < count(); ++i)
            if (const auto [itemID, itemSeries] = itemAt(i); itemID == id) {
                series = itemSeries;
                found = true;
            }
        if (!found) continue;
        for (int32_t i = 0; i < count();) {
            const auto [itemID, itemSeries] = itemAt(i);
            if (itemID != id) {
                ++i;
                continue;
            }
            if (itemSeries == MainSeriesID) {
                if (!refused) Refuse(16);
                refused = true;
                ++i;
                continue;
            }
            RemoveStonesWhere([&](const TOneStone& s) {
                // Both parts must match. When size 7 of series 3 is removed, a stone of series 3
                // with size 7 goes, while a stone of series 4 with size 7 stays.
                return s.SeriesID == series && (sizes ? s.SizesID : s.ColorsID) == id;
            });
            if (sizes)
                StonesLib->RemoveSize(i);
            else
                StonesLib->RemoveColor(i);
        }
    }
    StonesLib->SortCatalog();
    if (sizes)
        FillSizesList();
    else
        FillColorsList(false);
    SelectRowAfterChange(list, first);
}

void TGL2UserCatFm::RemSizBtnClick(TObject*) {
    RemoveSizesOrColors(true);
}

void TGL2UserCatFm::RemColBtnClick(TObject*) {
    RemoveSizesOrColors(false);
}

// --- stones -----------------------------------------------------------------------------------------

void TGL2UserCatFm::AddStnBtnClick(TObject*) {
    ReadSelectedIDs();
    if (SelSeriesIDs.empty() || SelSizesIDs.empty() || SelColorsIDs.empty()) return Refuse(19);
    // One protected series in the selection refuses the whole request, before the first stone is
    // added.
    if (Contains(SelSeriesIDs, MainSeriesID)) return Refuse(16);
    // Makes a stone for each combination that does not exist yet. One series, three sizes and four
    // colours give 12 combinations; if five are present, seven stones are added.
    for (int32_t s : SelSeriesIDs)
        for (int32_t z : SelSizesIDs)
            for (int32_t c : SelColorsIDs) {
                if (s < 0 || z < 0 || c < 0) continue;
                bool exists = false;
                for (int32_t i = 0; i < StonesLib->StonesCount() && !exists; ++i) {
                    const TOneStone stone = StonesLib->GetStone(i);
                    exists = stone.SeriesID == s && stone.ColorsID == c && stone.SizesID == z;
                }
                if (exists) continue;
                TOneStone stone;
                // Worked out again for each stone, because the one just added may have raised the
                // highest ID: after 41 the next stones get 42 and 43.
                stone.ID = StonesLib->StonesListMaxID() + 1;
                stone.ShowInCatalog = true;
                stone.ShowInFavorite = false;
                stone.SeriesID = s;
                stone.ColorsID = c;
                stone.SizesID = z;
                stone.Price = 0;
                StonesLib->AddStone(stone);
            }
    StonesLib->SortCatalog();
    FSizesClick(nullptr);
}

void TGL2UserCatFm::RemStnBtnClick(TObject*) {
    ReadSelectedIDs();
    if (SelStonesIDs.empty()) return;
    const int32_t first = FirstSelectedRow(FList);
    bool refused = false;
    for (int32_t id : SelStonesIDs) {
        if (id < 0) continue;
        for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) {
            if (StonesLib->GetStone(i).ID != id) continue;
            if (StonesLib->GetStone(i).SeriesID != MainSeriesID) {
                StonesLib->RemoveStone(i);
            } else {
                if (!refused) Refuse(16);
                refused = true;
            }
            // Stops at the first stone with this ID. If two selected rows share an ID, it occurs
            // twice in the list, so each pass removes one of the two.
            break;
        }
    }
    StonesLib->SortCatalog();
    FSizesClick(nullptr);
    const int32_t count = FList->Items()->Count();
    if (count == 0) return;
    // Keeps the position rather than the stone: after removing rows 2 and 3 of six, row 2 is
    // selected again and shows what was row 4.
    FList->SetItemIndex(std::max(0, std::min(first, count - 1)));
    // Loads the inputs for the newly selected stone; FSizesClick above had disabled them.
    FListChange(FList, nullptr, ctState);
}

void TGL2UserCatFm::Button1Click(TObject*) {
    StonesLib->SaveToFile();
}

// --- opening ----------------------------------------------------------------------------------------

int32_t ShowCatalogEditor() {
    // Destroys an editor left from an earlier call before the pointer is overwritten.
    FreeAndNil(GL2UserCatFm);
    GL2UserCatFm = new TGL2UserCatFm(nullptr);
    // Owns the form from here on, so it is destroyed on return and also when translating or
    // showing it throws. Its destructor then clears the global pointer.
    std::unique_ptr<TGL2UserCatFm> editor(GL2UserCatFm);
    // Has to come after construction, when the controls and their captions exist, and before the
    // window is shown.
    TranslateFormTexts(editor.get());
    return editor->ShowModal();
}

void GL2UserCatFormInitialization() {
    // Creates the storage behind the four ID lists. ReadSelectedIDs assigns to them, so this must
    // come before the first editor is opened.
    UnitGlobalCreate(SelSeriesIDsSlot);
    UnitGlobalCreate(SelSizesIDsSlot);
    UnitGlobalCreate(SelColorsIDsSlot);
    UnitGlobalCreate(SelStonesIDsSlot);
}

void GL2UserCatFormFinalization() {
    // The form goes first, while the lists its handlers use still exist.
    FreeAndNil(GL2UserCatFm);
    UnitGlobalDestroy(SelSeriesIDsSlot);
    UnitGlobalDestroy(SelSizesIDsSlot);
    UnitGlobalDestroy(SelColorsIDsSlot);
    UnitGlobalDestroy(SelStonesIDsSlot);
    CurrentStoneID = 0;
}
