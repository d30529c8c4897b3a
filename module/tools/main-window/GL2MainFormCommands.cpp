// The main window's tool commands: the tools panel's buttons and menus, the stone lists' double
// click and context menu, and the toolbar.
#include "tools/main-window/GL2MainForm.h"

#include "catalog/GL2LibClass.h"
#include "catalog/GL2UserCatForm.h"
#include "rtl/IniFiles.h"
#include "rtl/SysUtils.h"
#include "tools/along-curve/GL2FLineForm.h"
#include "tools/design-state/GL2Vars.h"
#include "tools/edit/GL2FEditForm.h"
#include "tools/fill/GL2FFillForm.h"
#include "tools/main-window/GL2MainFormTools.h"
#include "tools/master-shape/GL2ReplaceFormWindow.h"
#include "tools/models/GL2ModelForm.h"
#include "tools/models/GL2TextureForm.h"
#include "tools/picture/GL2FBMPForm.h"
#include "tools/preview/GL2PreviewForm.h"
#include "tools/select/GL2FSelForm.h"
#include "tools/series-shape/GL2FSetShapeFormWindow.h"
#include "ui/KespConfig.h"
#include "ui/KespDialogs.h"
#include "ui/TranslateForm.h"
#include "vcl/WinApi.h"
#include "win/FileUtils.h"

#include <exception>

using rtl::UnicodeString;
using namespace vcl;

namespace {

// Wraps the flag in a function because the tool table holds function pointers fixed at compile
// time, while the flag changes as the picture window opens and closes.
bool IsPictureWindowOpen() {
    return PictureWindowOpen;
}

// The tools the module holds; an empty entry makes its command do nothing.
constexpr TGL2MainToolEntries ConnectedTools() {
    // The braces set every entry to null first, so an entry that gets no assignment below stays
    // empty and Run skips it. Being constexpr lets the table be ready at load without any start-up
    // code.
    TGL2MainToolEntries e{};
    e.AlongCurve = AlongCurve;
    e.FillShapes = FillShapes;
    e.SetFillMasterShape = SetFillMasterShape;
    e.ShowPreview = ShowPreview;
    e.OpenImageFill = OpenImageFill;
    e.PictureWindowOpen = IsPictureWindowOpen;
    e.ConvertToStones = ConvertToStones;
    e.ConvertToPrimitives = ConvertToPrimitives;
    e.RemoveIntersections = RemoveIntersections;
    e.ConnectStones = ConnectStones;
    e.AlignStones = AlignStones;
    e.ReplaceStones = ReplaceStones;
    e.ReplaceStoneColor = ReplaceStoneColor;
    e.ReplaceStoneSize = ReplaceStoneSize;
    e.SelectStonesUnder = SelectStonesUnder;
    e.SetMasterShape = SetMasterShape;
    e.ReplaceWithMasterShape = ReplaceWithMasterShape;
    e.ReplaceShapesWithStones = ReplaceShapesWithStones;
    e.MakeStencil = MakeStencil;
    e.SearchStones = SearchStones;
    e.PlaceOneStone = PlaceOneStone;
    e.ShowCatalogEditor = ShowCatalogEditor;
    e.SetSeriesShape = SetSeriesShape;
    e.ExportSeries = ExportSeries;
    e.ImportSeries = ImportSeries;
    e.ExportPricesCsv = ExportPricesCsv;
    e.ImportPricesCsv = ImportPricesCsv;
    e.ImportTexture = ImportTexture;
    e.OpenApparelModel = OpenApparelModel;
    return e;
}

} // namespace

// The defaults stay constant; the commands call through GL2MainTools, which is empty until the
// initialisation copies this table in. Until then each command that goes through Run does nothing.
constinit const TGL2MainToolEntries GL2MainToolsDefault = ConnectedTools();
// GL2MainFormInitialization copies the default entries in.
constinit TGL2MainToolEntries GL2MainTools = {};

namespace {

// Calls a tool if its entry is set and drops whatever it returns. The arguments are evaluated by
// the caller even for an empty entry, and an exception from the tool passes straight on to the
// click handler.
template <class Entry, class... Args> void Run(Entry entry, Args... args) {
    if (entry) entry(args...);
}

const char16_t* const HelpDocument = u"C:\\kesp\\help\\gl2Help.pdf";
const char16_t* const DefaultHelpServer = u"https://www.example.com/kesp";
// Begins with the slash that joins it to the server, which is why OnlineHelpAddress strips slashes
// from the server's end.
const char16_t* const HelpPage = u"/index.php?view=function&functionid=19";

// Only web addresses go to the shell: a setting must not make the help item start a program.
bool IsWebAddress(const UnicodeString& address) {
    // The prefix is tested on a lower-case copy, so HTTPS in capitals is accepted too. Searching
    // backwards from position 0 can match at the very start alone, so an address with the prefix
    // further in is refused.
    const UnicodeString lower = rtl::LowerCase(address);
    if (lower.rfind(u"https://", 0) != 0 && lower.rfind(u"http://", 0) != 0) return false;
    // Refuses the space, every control character below it (tab and line breaks included) and the
    // double quote, so the setting reaches the shell as one unbroken word.
    for (char16_t c : address)
        if (c <= u' ' || c == u'"') return false;
    return true;
}

// Deleting the pictures the catalog editor left in the temp folder: any error ends it silently.
void DeleteTempPictures() {
    try {
        win::TSearchRec rec;
        const UnicodeString folder = u"C:\\kesp\\temp\\";
        // A result other than 0 means that nothing matched or the folder is missing; there is no
        // search to close then, so the early return skips FindClose.
        if (win::FindFirst(folder + u"*.jpg", win::faAnyFile, rec) != 0) return;
        do {
            // In a do-while loop, continue jumps to the condition, so FindNext still moves on past
            // a skipped folder.
            if ((rec.Attr & win::faDirectory) || rec.Name == u"." || rec.Name == u"..") continue;
            // The first picture that cannot be deleted ends the clean-up, and those after it stay
            // until the next call.
            if (!win::DeleteFileW(folder + rec.Name)) break;
        } while (win::FindNext(rec) == 0);
        // The break above lands here as well, so the search is closed after a refused delete too.
        win::FindClose(rec);
    } catch (...) {
    }
}

} // namespace

UnicodeString OnlineHelpAddress() {
    // The built-in server stands unless the setting passes IsWebAddress. A missing setting reads
    // as empty text and fails that check, and an error while reading Conf.ini leaves the default
    // in place.
    UnicodeString server = DefaultHelpServer;
    try {
        const UnicodeString stored =
            rtl::TIniFile(ConfFileName).ReadString(u"About", u"HelpServer", UnicodeString());
        if (IsWebAddress(stored)) server = stored;
    } catch (...) {
    }
    while (!server.empty() && server.back() == u'/') server.pop_back();
    // All slashes at the server's end are gone by now, so a setting that ends in none, one or two
    // of them gives the same address, with one slash before the page.
    return server + HelpPage;
}

bool TGL2MainFm::StonesChosen() {
    // Looks at the shared StoneFilter as the last ReadStoneFilter left it; called without that
    // read, it would judge an earlier selection.
    if (StoneFilter.Count >= 1) return true;
    DialogMessage(ProgressCaptions[32][5]);
    return false;
}

void TGL2MainFm::PopAtCursor(TPopupMenu* menu) {
    // The cursor position and Popup both count in screen coordinates, so no conversion to the
    // window is needed. The menu opens at the mouse, wherever the button itself stands.
    vcl::TPoint p;
    GetCursorPos(&p);
    menu->Popup(p.X, p.Y);
}

// --- tools panel -------------------------------------------------------------------------------------

void TGL2MainFm::ACF_ApplyButtonClick(TObject*) {
    ReadStoneFilter();
    // Set before the tool runs and read again after it: the preview opens if the flag is still set
    // by then, so a tool that clears it keeps the preview shut.
    PreviewCollect = true;
    if (!StonesChosen()) return;
    // Keep the arguments in the order of the AlongCurve entry: neighbouring numbers and check
    // marks convert into each other without a compile error if swapped. The cast drops any
    // fraction of the step count, so 2.9 runs as 2.
    Run(GL2MainTools.AlongCurve, ACF_dx->Value(), ACF_gap->Value(), ACF_dy->Value(), ACF_FirstP->Checked(),
        ACF_EndP->Checked(), ACF_Sharp->Checked(), ACF_StoneOnLine->Checked(),
        ACF_ContourDirection->ItemIndex(), static_cast<int32_t>(ACF_ContourSteps->Value()),
        ACF_ContourCorner->ItemIndex(), ACF_OrderInside->Checked());
    if (PreviewCollect) Run(GL2MainTools.ShowPreview);
}

void TGL2MainFm::ACF_StoneOnLineClick(TObject*) {
    // The contour fields apply when the stones do not lie on the line itself. Disabled fields keep
    // their values, and ACF_ApplyButtonClick passes them along regardless, so the tool must go by
    // the check mark. ShowMainWindow calls this after restoring the settings so that the fields
    // match the restored mark.
    const bool contours = !ACF_StoneOnLine->Checked();
    for (TControl* c :
         {static_cast<TControl*>(ACF_ContourDirection), static_cast<TControl*>(ACF_ContourCorner),
          static_cast<TControl*>(ACF_ContourSteps), static_cast<TControl*>(ACF_OrderInside),
          static_cast<TControl*>(ACF_gap), static_cast<TControl*>(ACF_dy)})
        c->SetEnabled(contours);
}

void TGL2MainFm::FLF_ApplyButtonClick(TObject*) {
    ReadStoneFilter();
    PreviewCollect = true;
    if (!StonesChosen()) return;
    // The method counts the visible pages only.
    int32_t method = 0;
    // With the second page hidden and the fourth active, pages one and three are counted and the
    // method is 2, not 3. Hiding a page therefore renumbers the ones behind it, and FillShapes has
    // to read the numbers the same way.
    for (int32_t i = 0; i < FLF_PageControl->PageCount(); ++i) {
        TTabSheet* page = FLF_PageControl->Pages(i);
        if (page == FLF_PageControl->ActivePage()) break;
        if (page->TabVisible()) ++method;
    }
    // The fields of all seven pages are passed whichever page is active; the method number tells
    // the tool which of them matter. The order must follow the entry's parameters, since a swap of
    // two numbers would still compile.
    Run(GL2MainTools.FillShapes, method, FL1F_Gap->Value(), FL1F_dx->Value(), FL1F_dy->Value(),
        FL1F_Angle->Value(), FL1F_AutoMatch->Checked(), FL2F_Gap->Value(), FL2F_dx->Value(), FL2F_dy->Value(),
        FL2F_Angle->Checked(), FL3F_Gap->Value(), FL3F_dx->Value(), FL3F_dy->Value(),
        FL3F_ContourCorners->ItemIndex(), FL4F_dx->Value(), FL4F_WithFill->Checked(), FL5F_dx->Value(),
        FL5F_Style1->Checked(), FL5F_Style2->Checked(), FL5F_ContourSteps->Value(), FL5F_Sharp->Checked(),
        FL6F_dx->Value(), FL6F_dy->Value(), FL6F_gap->Value(), FL6F_Method->ItemIndex(),
        FL6F_MethodParameter->Value(), FL6F_Sharp->Checked(), FL6F_CenterOnRotation->Checked(),
        FL7F_Gap->Value(), FL7F_RandomStonesCount->Value());
    if (PreviewCollect) Run(GL2MainTools.ShowPreview);
}

void TGL2MainFm::FL6F_SetMasterShapeClick(TObject*) {
    Run(GL2MainTools.SetFillMasterShape);
}

void TGL2MainFm::FL6F_MethodChange(TObject*) {
    // The chosen method is not read: each call sets the same pictures and fields. ShowMainWindow
    // calls it at opening so that the page starts in this state.
    FL6F_i3->SetVisible(false);
    FL6F_i4->SetVisible(false);
    FL6F_i5->SetVisible(false);
    FL6F_i6->SetVisible(true);
    FL6F_SetMasterShape->SetVisible(true);
    FL6F_MethodParameter->SetVisible(true);
}

void TGL2MainFm::BMF_StartMasterClick(TObject*) {
    ReadStoneFilter();
    // Sets the flag but does not open the preview from here, and there is no stone check either:
    // the picture window opens with an empty filter too.
    PreviewCollect = true;
    Run(GL2MainTools.OpenImageFill, erUnits->ItemIndex());
}

void TGL2MainFm::EDF_SetStonesClick(TObject*) {
    // Without a StonesChosen check the tool runs even when no stone is selected, so it must cope
    // with an empty StoneFilter. The same holds for the other commands that read the filter and go
    // straight to Run.
    ReadStoneFilter();
    Run(GL2MainTools.ConvertToStones);
}

void TGL2MainFm::EDF_SetCirclesClick(TObject*) {
    ReadStoneFilter();
    Run(GL2MainTools.ConvertToPrimitives);
}

void TGL2MainFm::EDF_RemoveIntersectionsClick(TObject*) {
    // The button merely opens the menu. The filter is read later, by the handler of the item
    // chosen, so it reflects the selection at that moment.
    PopAtCursor(PopupMenuEditDeleteStones);
}

void TGL2MainFm::EDF_ReplaceShapeWithMasterShapeClick(TObject*) {
    PopAtCursor(PopupMenuEditSetMasterShape);
}

void TGL2MainFm::EDF_SetSpacingClick(TObject*) {
    PopAtCursor(PopupMenuEditSpacingStones);
}

void TGL2MainFm::EDF_ReplaceShapeWithStoneClick(TObject*) {
    ReadStoneFilter();
    Run(GL2MainTools.ReplaceShapesWithStones);
}

// The row goes to the preview like every laid layout; "Create stones and close window" there makes
// it into stone objects.
void TGL2MainFm::EDF_ConnectStonesClick(TObject*) {
    ReadStoneFilter();
    PreviewCollect = true;
    if (!StonesChosen()) return;
    // The distance comes from the ACF_dx field of the along-curve page; the edit page has no field
    // of its own for it.
    Run(GL2MainTools.ConnectStones, ACF_dx->Value());
    if (PreviewCollect) Run(GL2MainTools.ShowPreview);
}

void TGL2MainFm::SRF_SelAllStonesClick(TObject*) {
    ReadStoneFilter();
    // The select buttons share one tool and differ by its number: 3 for all stones, 0 by colour, 1
    // by size, 2 for similar ones. The statistics button uses -1.
    Run(GL2MainTools.SearchStones, 3);
}

void TGL2MainFm::SRF_SelByColorClick(TObject*) {
    ReadStoneFilter();
    Run(GL2MainTools.SearchStones, 0);
}

void TGL2MainFm::SRF_SelBySizeClick(TObject*) {
    ReadStoneFilter();
    Run(GL2MainTools.SearchStones, 1);
}

void TGL2MainFm::SRF_SelSimilarStonesClick(TObject*) {
    ReadStoneFilter();
    Run(GL2MainTools.SearchStones, 2);
}

void TGL2MainFm::EDF_ReplaceStonesClick(TObject*) {
    ReadStoneFilter();
    // The check must come first, because Stone[0] holds a chosen stone only when the count is at
    // least 1. With several stones selected, the first one is the replacement and the rest are
    // ignored; the colour and size commands work alike.
    if (StonesChosen()) Run(GL2MainTools.ReplaceStones, StoneFilter.Stone[0].ID);
}

void TGL2MainFm::EDF_ReplaceColorClick(TObject*) {
    ReadStoneFilter();
    if (StonesChosen()) Run(GL2MainTools.ReplaceStoneColor, StoneFilter.Stone[0].ID);
}

void TGL2MainFm::EDF_ReplaceSizeClick(TObject*) {
    ReadStoneFilter();
    if (StonesChosen()) Run(GL2MainTools.ReplaceStoneSize, StoneFilter.Stone[0].ID);
}

void TGL2MainFm::EDF_ReplaceUnderOutlineClick(TObject*) {
    ReadStoneFilter();
    // 0 asks for the stones under the outline, 1 in the next handler for those under the fill.
    Run(GL2MainTools.SelectStonesUnder, 0);
}

void TGL2MainFm::EDF_ReplaceUnderFillClick(TObject*) {
    ReadStoneFilter();
    Run(GL2MainTools.SelectStonesUnder, 1);
}

void TGL2MainFm::N13Click(TObject*) {
    ReadStoneFilter();
    // The three removal items pass 1, 2 and 0 in the order N13, N14, N15, so the number does not
    // follow the item order. All of them send the value field along.
    Run(GL2MainTools.RemoveIntersections, 1, EDF_RemoveIntersectionsValue->Value());
}

void TGL2MainFm::N14Click(TObject*) {
    ReadStoneFilter();
    Run(GL2MainTools.RemoveIntersections, 2, EDF_RemoveIntersectionsValue->Value());
}

void TGL2MainFm::N15Click(TObject*) {
    ReadStoneFilter();
    Run(GL2MainTools.RemoveIntersections, 0, EDF_RemoveIntersectionsValue->Value());
}

void TGL2MainFm::MenuItem1Click(TObject*) {
    ReadStoneFilter();
    Run(GL2MainTools.SetMasterShape);
}

void TGL2MainFm::N16Click(TObject*) {
    ReadStoneFilter();
    Run(GL2MainTools.ReplaceWithMasterShape);
}

void TGL2MainFm::N1Click(TObject*) {
    ReadStoneFilter();
    // The three spacing items differ by this number alone: 0 for N1, 1 for MenuItem2 and 2 for
    // N12.
    Run(GL2MainTools.AlignStones, 0);
}

void TGL2MainFm::MenuItem2Click(TObject*) {
    ReadStoneFilter();
    Run(GL2MainTools.AlignStones, 1);
}

void TGL2MainFm::N12Click(TObject*) {
    ReadStoneFilter();
    Run(GL2MainTools.AlignStones, 2);
}

// --- stone lists -------------------------------------------------------------------------------------

void TGL2MainFm::FListDblClick(TObject*) {
    ReadStoneFilter();
    // Exactly one stone is required here, unlike the commands that take the first of several. With
    // none or more than one the double click does nothing and shows no message.
    if (StoneFilter.Count == 1) Run(GL2MainTools.PlaceOneStone, StoneFilter.Stone[0].ID);
}

void TGL2MainFm::PopupMenuFListRightClickPopup(TObject*) {
    // One menu serves both lists, so both items are shown again first; otherwise the item hidden
    // at the last opening would stay hidden on the other page.
    FList_AddToFav->SetVisible(true);
    FList_RemFromFav->SetVisible(true);
    if (PageControl3->ActivePage() == TabFavoriteStones)
        FList_AddToFav->SetVisible(false);
    else
        FList_RemFromFav->SetVisible(false);
}

void TGL2MainFm::MenuItem3Click(TObject*) {
    ActiveStoneList()->SelectAll();
}

void TGL2MainFm::SetFavorites(bool value) {
    // The selection is copied into StoneFilter before anything changes, so rebuilding the
    // favourites list at the end cannot disturb the loop.
    ReadStoneFilter();
    if (!StonesLib) return;
    for (int32_t i = 0; i < StoneFilter.Count; ++i) {
        const int32_t id = StoneFilter.Stone[i].ID;
        // The try stands inside the loop so that a stone the catalog cannot find or store is
        // passed over and the others are still marked.
        try {
            TOneStone stone = StonesLib->GetStonebyID(id);
            stone.ShowInFavorite = value;
            // The stone above is a local copy, so the mark reaches the catalog through this call.
            // Favorite.cat is not touched here; SaveFavorites writes it when the window closes.
            StonesLib->SetStonebyID(id, stone);
        } catch (...) {
        }
    }
    FillFavoriteRows();
}

void TGL2MainFm::FList_AddToFavClick(TObject*) {
    SetFavorites(true);
}

void TGL2MainFm::FList_RemFromFavClick(TObject*) {
    SetFavorites(false);
}

// --- toolbar -----------------------------------------------------------------------------------------

void TGL2MainFm::ToolButton_CatalogClick(TObject*) {
    DeleteTempPictures();
    // Tested here instead of through Run, because without an editor the refilling below must be
    // skipped as well.
    if (!GL2MainTools.ShowCatalogEditor) return;
    // The refilling that follows counts on this call returning after the editing is finished.
    GL2MainTools.ShowCatalogEditor();
    // The boxes keep their choices by their texts: the editor may have removed or added entries
    // before them, and an index would then name another series, size or colour.
    FillFilterBoxes();
    // List rows name their swatch by the colour's catalog index, so the pictures have to be
    // rebuilt once the editor may have added or removed colours.
    BuildColorSwatches();
    // Favourites the editor removed from the catalog must not stay choosable.
    FillFavoriteRows();
    if (FList->Items()->Count() > 0) FList->SetItemIndex(0);
    Show();
    FSeriesChange(FSeries);
}

void TGL2MainFm::Setshape1Click(TObject*) {
    Run(GL2MainTools.SetSeriesShape);
}

UnicodeString TGL2MainFm::AskFileName(bool save, const char16_t* filter, const char16_t* extension) {
    TOpenDialog* dialog = save ? SaveDialog1 : OpenDialog1;
    dialog->SetFilter(filter);
    // The same two dialogs serve the price lists and the series files, so the name left from the
    // last use is cleared.
    dialog->SetFileName(UnicodeString());
    const bool chosen = save ? SaveDialog1->Execute() : OpenDialog1->Execute();
    UnicodeString name = chosen ? dialog->FileName() : UnicodeString();
    // The ending is compared without regard to case and added when it differs: "prices" becomes
    // "prices.csv", "prices.CSV" stays, and "prices.txt" becomes "prices.txt.csv". Names for
    // opening are left as chosen.
    if (save && !name.empty() && rtl::UpperCase(win::ExtractFileExt(name)) != rtl::UpperCase(extension))
        name += extension;
    return name;
}

void TGL2MainFm::Catalog_CSVExportClick(TObject*) {
    const UnicodeString name = AskFileName(true, u"CSV|*.csv", u".csv");
    if (!name.empty()) Run(GL2MainTools.ExportPricesCsv, name);
}

void TGL2MainFm::Catalog_CSVImportClick(TObject*) {
    const UnicodeString name = AskFileName(false, u"CSV|*.csv", u".csv");
    if (!name.empty()) Run(GL2MainTools.ImportPricesCsv, name);
}

void TGL2MainFm::Catalog_SeriesExportClick(TObject*) {
    const UnicodeString name = AskFileName(true, u"Glintor catalog|*.glc", u".glc");
    // The series is named by its position in the FSeries box, so the box has to keep the order by
    // which ExportSeries counts.
    if (!name.empty()) Run(GL2MainTools.ExportSeries, FSeries->ItemIndex(), name);
}

void TGL2MainFm::Catalog_SeriesImportClick(TObject*) {
    const UnicodeString name = AskFileName(false, u"Glintor catalog|*.glc", u".glc");
    if (name.empty()) return;
    // A failed save of the catalog is reported after the window shows what the catalog now holds.
    std::exception_ptr failure;
    try {
        Run(GL2MainTools.ImportSeries, name);
    } catch (...) {
        // Holds any exception with its type intact, so that it can outlive this handler while the
        // window is refreshed.
        failure = std::current_exception();
    }
    // The boxes and lists follow the catalog at once: the imported series, its colours and their
    // swatches. The choices stay by their texts (the series change fills the boxes).
    BuildColorSwatches();
    FSeriesChange(FSeries);
    // Comes last on purpose: thrown any earlier, it would leave the boxes and swatches showing the
    // catalog as it was before the import.
    if (failure) std::rethrow_exception(failure);
}

void TGL2MainFm::ToolButton_StencilClick(TObject*) {
    PopAtCursor(PopupMenuStencil);
}

void TGL2MainFm::Stencil_MakeStencilClick(TObject*) {
    ReadStoneFilter();
    Run(GL2MainTools.MakeStencil);
}

void TGL2MainFm::ToolButton_ToolsClick(TObject*) {
    PopAtCursor(PopupMenuTools);
}

void TGL2MainFm::Tools_SetTextureClick(TObject*) {
    Run(GL2MainTools.ImportTexture);
}

void TGL2MainFm::Tools_ImportShirtClick(TObject*) {
    Run(GL2MainTools.OpenApparelModel);
}

void TGL2MainFm::ToolButton_StatisticsClick(TObject*) {
    // The filter is not read first, so StoneFilter still holds the selection of an earlier command
    // when the tool starts.
    Run(GL2MainTools.SearchStones, -1);
}

void TGL2MainFm::ToolbButton_ShowPreviewWindowClick(TObject*) {
    // Opens the preview without running a tool first, and leaves PreviewCollect as it is.
    Run(GL2MainTools.ShowPreview);
}

void TGL2MainFm::ToolButton_AboutClick(TObject*) {
    ShowAbout();
}

void TGL2MainFm::About_HelpClick(TObject*) {
    // When the document is missing the item does nothing and shows no message.
    if (win::FileExists(HelpDocument)) win::ShellExecuteW(u"open", HelpDocument);
}

void TGL2MainFm::Helponline1Click(TObject*) {
    // Keep going through OnlineHelpAddress: it is what holds the HelpServer setting to web
    // addresses before the shell sees it.
    win::ShellExecuteW(u"open", OnlineHelpAddress());
}

// --- wiring ------------------------------------------------------------------------------------------

void TGL2MainFm::ConnectCommands() {
    // The controls must exist before this method runs, as each is dereferenced here. The inner
    // lambda captures the handler by value, because it is called long after this method has
    // returned and a reference would dangle.
    auto on = [this](TControl* c, void (TGL2MainFm::*handler)(TObject*)) {
        c->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
    };
    // Menu items need a helper of their own since TMenuItem is not a TControl.
    auto item = [this](TMenuItem* m, void (TGL2MainFm::*handler)(TObject*)) {
        m->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
    };
    on(ACF_ApplyButton, &TGL2MainFm::ACF_ApplyButtonClick);
    // The apply and preview buttons share one handler, here and on the fill page, so both run the
    // tool in the same way.
    on(ACF_ApplyButtonPreview, &TGL2MainFm::ACF_ApplyButtonClick);
    on(FLF_ApplyButton, &TGL2MainFm::FLF_ApplyButtonClick);
    on(FLF_ApplyButtonPreview, &TGL2MainFm::FLF_ApplyButtonClick);
    on(FL6F_SetMasterShape, &TGL2MainFm::FL6F_SetMasterShapeClick);
    on(BMF_StartMaster, &TGL2MainFm::BMF_StartMasterClick);
    on(EDF_SetStones, &TGL2MainFm::EDF_SetStonesClick);
    on(EDF_SetCircles, &TGL2MainFm::EDF_SetCirclesClick);
    on(EDF_RemoveIntersections, &TGL2MainFm::EDF_RemoveIntersectionsClick);
    on(EDF_ReplaceShapeWithStone, &TGL2MainFm::EDF_ReplaceShapeWithStoneClick);
    on(EDF_ReplaceShapeWithMasterShape, &TGL2MainFm::EDF_ReplaceShapeWithMasterShapeClick);
    on(EDF_SetSpacing, &TGL2MainFm::EDF_SetSpacingClick);
    on(EDF_ConnectStones, &TGL2MainFm::EDF_ConnectStonesClick);
    on(SRF_SelAllStones, &TGL2MainFm::SRF_SelAllStonesClick);
    on(SRF_SelBySize, &TGL2MainFm::SRF_SelBySizeClick);
    on(SRF_SelByColor, &TGL2MainFm::SRF_SelByColorClick);
    on(SRF_SelSimilarStones, &TGL2MainFm::SRF_SelSimilarStonesClick);
    on(EDF_ReplaceStones, &TGL2MainFm::EDF_ReplaceStonesClick);
    on(EDF_ReplaceColor, &TGL2MainFm::EDF_ReplaceColorClick);
    on(EDF_ReplaceSize, &TGL2MainFm::EDF_ReplaceSizeClick);
    on(EDF_ReplaceUnderOutline, &TGL2MainFm::EDF_ReplaceUnderOutlineClick);
    on(EDF_ReplaceUnderFill, &TGL2MainFm::EDF_ReplaceUnderFillClick);
    item(N13, &TGL2MainFm::N13Click);
    item(N14, &TGL2MainFm::N14Click);
    item(N15, &TGL2MainFm::N15Click);
    item(MenuItem1, &TGL2MainFm::MenuItem1Click);
    item(N16, &TGL2MainFm::N16Click);
    item(N1, &TGL2MainFm::N1Click);
    item(MenuItem2, &TGL2MainFm::MenuItem2Click);
    item(N12, &TGL2MainFm::N12Click);

    FList->OnDblClick = [this](TObject* s) { FListDblClick(s); };
    // Both lists use the same double-click handler, which works from StoneFilter and not from the
    // sender.
    FavList->OnDblClick = [this](TObject* s) { FListDblClick(s); };
    PopupMenuFListRightClick->OnPopup = [this](TObject* s) { PopupMenuFListRightClickPopup(s); };
    item(MenuItem3, &TGL2MainFm::MenuItem3Click);
    // These three context menu items run the handlers of the replace buttons, so a change to those
    // handlers shows in both places.
    item(MenuItem4, &TGL2MainFm::EDF_ReplaceStonesClick);
    item(MenuItem5, &TGL2MainFm::EDF_ReplaceColorClick);
    item(MenuItem6, &TGL2MainFm::EDF_ReplaceSizeClick);
    item(FList_AddToFav, &TGL2MainFm::FList_AddToFavClick);
    item(FList_RemFromFav, &TGL2MainFm::FList_RemFromFavClick);

    // The toolbar button opens the editor directly, as its menu item does; the stencil and tools
    // buttons open a menu instead.
    on(ToolButton_Catalog, &TGL2MainFm::ToolButton_CatalogClick);
    item(Catalog_Editor, &TGL2MainFm::ToolButton_CatalogClick);
    item(Setshape1, &TGL2MainFm::Setshape1Click);
    item(Catalog_CSVExport, &TGL2MainFm::Catalog_CSVExportClick);
    item(Catalog_CSVImport, &TGL2MainFm::Catalog_CSVImportClick);
    item(Catalog_SeriesExport, &TGL2MainFm::Catalog_SeriesExportClick);
    item(Catalog_SeriesImport, &TGL2MainFm::Catalog_SeriesImportClick);
    on(ToolButton_Stencil, &TGL2MainFm::ToolButton_StencilClick);
    item(Stencil_MakeStencil, &TGL2MainFm::Stencil_MakeStencilClick);
    on(ToolButton_Tools, &TGL2MainFm::ToolButton_ToolsClick);
    item(Tools_SetTexture, &TGL2MainFm::Tools_SetTextureClick);
    item(Tools_ImportShirt, &TGL2MainFm::Tools_ImportShirtClick);
    on(ToolButton_Statistics, &TGL2MainFm::ToolButton_StatisticsClick);
    item(ToolbButton_ShowPreviewWindow, &TGL2MainFm::ToolbButton_ShowPreviewWindowClick);
    on(ToolButton_About, &TGL2MainFm::ToolButton_AboutClick);
    item(About_Help, &TGL2MainFm::About_HelpClick);
    item(Helponline1, &TGL2MainFm::Helponline1Click);
}
