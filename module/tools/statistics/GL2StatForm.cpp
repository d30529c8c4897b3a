// The statistics count run from the selection window, and the statistics window.
#include "tools/statistics/GL2StatForm.h"

#include "bridge/CollectorForm.h"
#include "bridge/ProgressWindow.h"
#include "catalog/GL2LibClass.h"
#include "rtl/SysUtils.h"
#include "tools/design-state/GL2Vars.h"
#include "tools/select/GL2FSelFormWindow.h"
#include "tools/statistics/GL2StatFormWindow.h"
#include "ui/ParametersLoader.h"
#include "ui/TranslateForm.h"
#include "vcl/Jpeg.h"
#include "vcl/WinApi.h"
#include "win/FileUtils.h"
#include "win/Windows.h"

#include <memory>

using rtl::UnicodeString;
using namespace vcl;

// Points into the unique_ptr held by StatisticsCount and owns nothing. It is set before the window
// is filled and goes back to null before the window is destroyed.
constinit TGL2StatFm* GL2StatFm = nullptr;

namespace {

constexpr char16_t StatisticsSection[] = u"Statistics";
constexpr char16_t PictureFolder[] = u"C:\\Kesp\\ini\\Glintor\\img\\";
constexpr char16_t CR[] = u"\r";

TKespNumericEdit* PriceEdit(TWinControl* parent, const UnicodeString& name, int32_t left, int32_t top,
                            TKespValueType type, double minValue, double maxValue) {
    // The owner is the parent's owner, which for the option page and the price panel is the form
    // itself.
    TKespNumericEdit* edit = new TKespNumericEdit(parent->Owner());
    edit->SetName(name);
    edit->SetParent(parent);
    edit->SetBounds(left, top, 75, 21);
    edit->SetValueType(type);
    edit->SetMinValue(minValue);
    edit->SetMaxValue(maxValue);
    edit->SetEnableConvert(true);
    // SetKoef comes last because it rewrites the text with the type and range set above: a float
    // field then starts as a zero with two decimals, a whole-number field as a plain 0.
    edit->SetKoef(1);
    return edit;
}

TLabel* NewLabel(TWinControl* parent, const UnicodeString& name, const UnicodeString& text, int32_t left, int32_t top,
                int32_t width, int32_t height) {
    TLabel* label = new TLabel(parent->Owner());
    label->SetName(name);
    label->SetParent(parent);
    label->SetBounds(left, top, width, height);
    label->SetCaption(text);
    return label;
}

TButton* Button(TWinControl* parent, const UnicodeString& name, const UnicodeString& text, int32_t left, int32_t top,
                int32_t width, int32_t height) {
    TButton* button = new TButton(parent->Owner());
    button->SetName(name);
    button->SetParent(parent);
    button->SetBounds(left, top, width, height);
    button->SetCaption(text);
    return button;
}

} // namespace

// Creates the controls, then connects the handlers, and runs DoCreate at the very end because
// FormCreate needs both the labels and an assigned OnCreate. Saved options, swatches and the row
// count are not set here but by StatisticsCount.
TGL2StatFm::TGL2StatFm(TComponent* AOwner) : TForm(AOwner) {
    SetName(u"GL2StatFm");
    ToolWindowLook(*this, u"Glintor", 406, 264);

    ImageList1 = new TImageList(this);
    ImageList1->SetName(u"ImageList1");
    // BuildSwatches takes its bitmap size from these two values, so a new swatch size needs a
    // change only here.
    ImageList1->SetWidth(12);
    ImageList1->SetHeight(12);

    PageControl1 = new TPageControl(this);
    PageControl1->SetName(u"PageControl1");
    PageControl1->SetParent(this);
    PageControl1->SetBounds(6, 6, 394, 166);
    PageControl1->SetStyle(tsFlatButtons);
    PageControl1->SetAnchors(akLeft | akTop | akRight | akBottom);

    TabSheet1 = new TTabSheet(this);
    TabSheet1->SetName(u"TabSheet1");
    TabSheet1->SetPageControl(PageControl1);
    TabSheet1->SetCaption(u"Main");
    ListView1 = new TListView(this);
    ListView1->SetName(u"ListView1");
    ListView1->SetParent(TabSheet1);
    ListView1->SetBounds(6, 6, 374, 123);
    ListView1->SetAnchors(akLeft | akTop | akRight | akBottom);
    // The list stores no rows. It asks ListView1Data for each row it draws, so StatisticsCount
    // sets just the number of rows, and a change in StatRows shows after the row is redrawn.
    ListView1->SetOwnerData(true);
    ListView1->SetViewStyle(vsReport);
    ListView1->SetRowSelect(true);
    ListView1->SetReadOnly(true);
    ListView1->SetSmallImages(ImageList1);
    // The order must match ListView1Data: the first column is the item's caption, the other five
    // are its sub-items in the order they are added.
    for (const char16_t* column : {u"N", u"Series", u"Size", u"Color", u"Price", u"Count"}) {
        TListColumn* c = ListView1->Columns()->Add();
        c->SetCaption(column);
        if (UnicodeString(column) == u"Color") c->SetWidth(100);
    }

    TabSheet2 = new TTabSheet(this);
    TabSheet2->SetName(u"TabSheet2");
    TabSheet2->SetPageControl(PageControl1);
    TabSheet2->SetCaption(u"Options");
    Label3 = NewLabel(TabSheet2, u"Label3", u"Stones price mark-up percent", 8, 11, 220, 13);
    Label5 = NewLabel(TabSheet2, u"Label5", u"Labor per Stone", 8, 38, 220, 13);
    Label6 = NewLabel(TabSheet2, u"Label6", u"Fixed Design price", 8, 65, 220, 13);
    // At the lower bound of -100 the stones cost nothing, as the factor is (-100 + 100) / 100 = 0,
    // so a discount can't turn the cost negative. At 1000 the factor is 11.
    MarkUp = PriceEdit(TabSheet2, u"MarkUp", 305, 8, vtInteger, -100, 1000);
    MarkUp->SetText(u"0");
    LaborPrice = PriceEdit(TabSheet2, u"LaborPrice", 305, 35, vtFloat, 0, 10000);
    DesignPrice = PriceEdit(TabSheet2, u"DesignPrice", 305, 62, vtFloat, 0, 10000);
    Button2 = Button(TabSheet2, u"Button2", u"Update", 305, 100, 75, 25);

    Bevel1 = new TBevel(this);
    Bevel1->SetName(u"Bevel1");
    Bevel1->SetParent(this);
    Bevel1->SetBounds(6, 180, 394, 2);
    Bevel1->SetShape(bsTopLine);
    Label1 = NewLabel(this, u"Label1", u"", 6, 188, 103, 52);
    Label2 = NewLabel(this, u"Label2", u"", 133, 188, 266, 52);
    Button1 = Button(this, u"Button1", u"OK", 324, 232, 75, 25);
    // A nonzero modal result ends ShowModal when the button is clicked.
    Button1->SetModalResult(1);

    Panel1 = new TPanel(this);
    Panel1->SetName(u"Panel1");
    // The parent is the form and not the list's page, so the panel stays usable while
    // ListView1DblClick has PageControl1 disabled.
    Panel1->SetParent(this);
    Panel1->SetBounds(117, 81, 185, 59);
    Panel1->SetVisible(false);
    Label4 = NewLabel(Panel1, u"Label4", u"Cost", 8, 8, 60, 13);
    LPrice = PriceEdit(Panel1, u"LPrice", 8, 27, vtFloat, 0, 10000);
    // SetDecmail does not redraw the field; the third decimal appears with the next SetValue,
    // which ListView1DblClick makes before the user sees the panel.
    LPrice->SetDecmail(3);
    Button3 = Button(Panel1, u"Button3", u"OK", 100, 25, 75, 25);

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };
    ListView1->OnData = [this](TObject* s, TListItem* i) { ListView1Data(s, i); };
    ListView1->OnDblClick = [this](TObject* s) { ListView1DblClick(s); };
    ListView1->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { ListView1KeyDown(s, k, sh); };
    LPrice->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { LPriceKeyDown(s, k, sh); };
    DoCreate();
}

void TGL2StatFm::FormCreate(TObject*) {
    ProgressWindowCreate(*this); // the same tool-window style, one pixel higher, key preview
    // The three captions stand beside the three lines UpdateTotals writes into Label2: stone
    // count, stones' cost, total. Both labels must keep the same line order.
    Label1->SetCaption(ProgressCaptions[32][9] + CR + ProgressCaptions[32][11] + CR + ProgressCaptions[32][10]);
}

// Prices the current StatRows again with the three option fields. Two stones at 10 with a mark-up
// of 10, labour of 1 and a design price of 5 give a cost of 22 and a total of 22 + 2 + 5 = 29. The
// option fields have no change handler, so a new option counts from the next call.
void TGL2StatFm::UpdateTotals() {
    const double cost = StatStonesCost(MarkUp->Value());
    const double total = StatTotalPrice(cost, LaborPrice->Value(), DesignPrice->Value());
    Label2->SetCaption(rtl::IntToStr(StatStoneCount) + CR + rtl::FloatToStr(cost) + CR + rtl::FloatToStr(total));
}

// The first totals are made here and not in FormCreate, since StatisticsCount loads the saved
// options after the constructor has finished.
void TGL2StatFm::FormActivate(TObject*) {
    UpdateTotals();
}

void TGL2StatFm::Button2Click(TObject*) {
    UpdateTotals();
}

void TGL2StatFm::FormKeyDown(TObject*, uint16_t& Key, TShiftState) {
    if (Key == VK_ESCAPE) Close();
}

void TGL2StatFm::ListView1Data(TObject*, TListItem* Item) {
    const int32_t r = Item->Index();
    if (r < 0 || r >= static_cast<int32_t>(StatRows.size())) return;
    const TListData& row = StatRows[r];
    Item->Caption = rtl::IntToStr(r + 1);
    Item->SubItems.Clear();
    // Both branches add exactly three texts, which keeps price and count under their own columns.
    // A row with ID 0, or with an ID the catalog lacks, gets dashes and no swatch.
    if (row.ID < 1 || !StoneInCatalog(row.ID)) {
        for (int k = 0; k < 3; ++k) Item->SubItems.Add(u"---");
    } else {
        const TOneColor colour = StonesLib->GetColorByStoneID(row.ID);
        // The colour's index is used directly as the image number, which relies on BuildSwatches
        // adding one image per colour in list order.
        Item->ImageIndex = colour.Index;
        Item->SubItems.Add(StonesLib->GetSeriesByStoneID(row.ID).Name.ToUnicode());
        Item->SubItems.Add(StonesLib->GetSizeByStoneID(row.ID).Name.ToUnicode());
        Item->SubItems.Add(colour.Name.ToUnicode());
    }
    Item->SubItems.Add(rtl::FloatToStr(row.Price));
    Item->SubItems.Add(rtl::IntToStr(row.Count));
}

void TGL2StatFm::ListView1DblClick(TObject*) {
    if (ListView1->SelCount() != 1 || !ListView1->Selected()) return;
    // Button3Click writes the new price to this row, so the index is kept here and the list is
    // disabled while the panel is open.
    FEditedRow = ListView1->Selected()->Index();
    if (FEditedRow < 0 || FEditedRow >= static_cast<int32_t>(StatRows.size())) return;
    PageControl1->SetEnabled(false);
    Panel1->SetVisible(true);
    // The row's shown price, as the user reads it.
    double price = 0;
    // The price goes through its own display text, so editing starts from the number in the list.
    // LPrice then clamps it to 0 to 10000.
    if (!rtl::TryStrToFloat(rtl::FloatToStr(StatRows[FEditedRow].Price), price)) price = 0;
    LPrice->SetValue(price);
    LPrice->SetFocus();
}

void TGL2StatFm::ListView1KeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
    if (Key == VK_RETURN) ListView1DblClick(Sender);
}

void TGL2StatFm::Button3Click(TObject*) {
    // The pages are enabled before the list gets the focus below, because a disabled control can't
    // take it.
    PageControl1->SetEnabled(true);
    Panel1->SetVisible(false);
    if (FEditedRow >= 0 && FEditedRow < static_cast<int32_t>(StatRows.size())) {
        // The price is changed only in StatRows, not in the catalog, and the next count replaces
        // it.
        StatRows[FEditedRow].Price = LPrice->Value();
        // Makes the list ask ListView1Data for this one row again.
        ListView1->UpdateItems(FEditedRow, FEditedRow);
    }
    ListView1->SetFocus();
    UpdateTotals();
}

void TGL2StatFm::LPriceKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
    if (Key == VK_RETURN) Button3Click(Sender);
}

// Fills the image list with one picture per catalog colour, taken from the library's resources or
// the picture folder. Without a catalog the list ends up empty.
void TGL2StatFm::BuildSwatches() {
    const win::HMODULE library = win::LoadLibraryW(GL2FactoryLibraryFile);
    auto picture = std::make_unique<TJPEGImage>();
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(ImageList1->Width(), ImageList1->Height());
    ImageList1->Clear();
    const int32_t colours = StonesLib ? StonesLib->ColorsCount() : 0;
    for (int32_t i = 0; i < colours; ++i) {
        const TRect whole{0, 0, bitmap->Width(), bitmap->Height()};
        // The bitmap is reused for every colour, so it is painted white first; otherwise a colour
        // without a picture would show the swatch of the one before it.
        bitmap->Canvas()->Brush.Color = clWhite;
        bitmap->Canvas()->Brush.Style = bsSolid;
        bitmap->Canvas()->Rectangle(whole);
        // The try block is inside the loop, so a picture that can't be read costs only its own
        // swatch.
        try {
            const UnicodeString name = StonesLib->GetColor(i).JPGName.ToUnicode();
            bool loaded = false;
            // Only a name longer than the prefix is a resource: "JpgImage12" is read from the
            // library, while "JpgImage" alone is looked up as a file.
            if (name.size() > 8 && name.compare(0, 8, u"JpgImage") == 0) {
                win::TResourceStream stream(library, name);
                picture->LoadFromStream(stream);
                loaded = true;
            } else if (win::FileExists(PictureFolder + name)) {
                picture->LoadFromFile(PictureFolder + name);
                loaded = true;
            }
            if (loaded) bitmap->Canvas()->StretchDraw(whole, picture.get());
        } catch (...) {
            // The white square stays.
        }
        // An image is added even when nothing was loaded. Skipping one would shift the images of
        // all later colours.
        ImageList1->Add(bitmap.get(), nullptr);
    }
    if (library) win::FreeLibrary(library);
}

// Collects the selection and counts it, then shows the window if show is 0. Any other value
// refreshes only the count and the rows, without progress or window.
void StatisticsCount(int32_t show) {
    SetCollectorOptions(true, false, false, false, false);
    RunCollector(1);
    CountStatisticsStones([show](int32_t percent) {
        // The selection window may be closed, in which case a null progress bar is passed.
        if (show == 0) SetProgress(GL2FSelFm ? GL2FSelFm->ProgressBar1 : nullptr, percent);
    });
    if (show != 0) return;

    std::unique_ptr<TGL2StatFm> form = std::make_unique<TGL2StatFm>(nullptr);
    GL2StatFm = form.get();
    // Declared after the form and therefore destroyed before it, so the global pointer is cleared
    // while the window still exists, also when an exception leaves the function.
    struct Release {
        ~Release() { GL2StatFm = nullptr; }
    } release;
    TranslateFormTexts(form.get());
    // Must come before ShowModal, so that the first activation already computes with the saved
    // options.
    LoadSaveParameters(form->TabSheet2, ConfFileName, StatisticsSection, false, ParamsLoad);
    form->BuildSwatches();
    form->ListView1->Items()->SetCount(static_cast<int32_t>(StatRows.size()));
    form->ShowModal();
    // Runs however the window was closed, with OK or Escape. Only the option page is passed, so
    // unit prices edited in the list are not saved.
    LoadSaveParameters(form->TabSheet2, ConfFileName, StatisticsSection, false, ParamsSave);
}
