// The main window's tool commands: what each checks and what it hands to which tool entry.
#include "MainWinFixtures.h"

#include "common/CatalogFixtures.h"
#include "common/ModalHelper.h"
#include "common/TestRoot.h"
#include "rtl/SysUtils.h"
#include "tools/ModuleUnits.h"
#include "tools/design-state/GL2Vars.h"
#include "tools/main-window/GL2MainFormTools.h"
#include "ui/TranslateForm.h"

#include <QFileDialog>
#include <QLineEdit>

#include <filesystem>
#include <sstream>

using namespace mainwintest;
using namespace vcl;

namespace {

// What the recording entries were called with, one line a call.
std::vector<std::string> gCalls;

// The fold expression puts a space before each argument, so a call becomes one line such as
// "RemoveIntersections 1 0.5". The stream keeps its default format: bools come out as 1 or 0, and
// doubles drop trailing zeros, so 2.0 is written as 2. The expected strings in the tests depend on
// this.
template <class... A> void Record(const char* name, A... args) {
    std::ostringstream line;
    line << name;
    ((line << ' ' << args), ...);
    gCalls.push_back(line.str());
}

// SetUp points the global tool table at lambdas that write down their arguments, so a click can be
// checked without running a real tool. ImportSeries and ShowCatalogEditor are not set here; the
// tests that click those commands install their own.
class Commands : public MainWinTest {
protected:
    void SetUp() override {
        MainWinTest::SetUp();
        // gCalls is global and outlives a single test, so lines left by an earlier one must go
        // before the exact comparisons.
        gCalls.clear();
        TGL2MainToolEntries& t = GL2MainTools;
        // PreviewCollect is read at the moment of the call and written last, which shows that the
        // window had already set it when it entered the tool.
        t.AlongCurve = [](double dx, double gap, double dy, bool a, bool b, bool c, bool d, int32_t dir,
                          int32_t steps, int32_t corner, bool inside) {
            Record("AlongCurve", dx, gap, dy, a, b, c, d, dir, steps, corner, inside, PreviewCollect);
        };
        // Of this long parameter list just four values are recorded: the method and the three that
        // the fill test sets in the window. The parameters are matched by position, so a change in
        // the entry's signature must be repeated here exactly.
        t.FillShapes = [](int32_t method, double, double, double, double, bool, double, double, double, bool,
                          double, double, double, int32_t, double, bool, double, bool, bool, double, bool,
                          double fl6dx, double, double, int32_t, double contours, bool, bool, double,
                          double count) { Record("FillShapes", method, fl6dx, contours, count); };
        t.ShowPreview = [] { Record("ShowPreview"); };
        // The current StoneFilter count is recorded too, because this tool takes its stones from
        // the global filter and not from its arguments. The window has to fill the filter before
        // it calls.
        t.OpenImageFill = [](int32_t unit) {
            Record("OpenImageFill", unit, PreviewCollect, StoneFilter.Count);
        };
        t.ConvertToStones = [] { Record("ConvertToStones"); };
        t.ConvertToPrimitives = [] { Record("ConvertToPrimitives"); };
        t.RemoveIntersections = [](int32_t a, double d) { Record("RemoveIntersections", a, d); };
        t.ConnectStones = [](double gap) { Record("ConnectStones", gap); };
        t.AlignStones = [](int32_t m) { Record("AlignStones", m); };
        t.ReplaceStones = [](int32_t id) { Record("ReplaceStones", id); };
        t.ReplaceStoneColor = [](int32_t id) { Record("ReplaceStoneColor", id); };
        t.ReplaceStoneSize = [](int32_t id) { Record("ReplaceStoneSize", id); };
        t.SelectStonesUnder = [](int32_t m) { Record("SelectStonesUnder", m); };
        t.SetMasterShape = [] { Record("SetMasterShape"); };
        t.ReplaceWithMasterShape = [] { Record("ReplaceWithMasterShape"); };
        t.SearchStones = [](int32_t m) { Record("SearchStones", m); };
        t.PlaceOneStone = [](int32_t id) { Record("PlaceOneStone", id); };
        t.SetFillMasterShape = [] { Record("SetFillMasterShape"); };
        // The stream holds narrow characters, so names are converted to UTF-8 before they are
        // recorded.
        t.ExportSeries = [](int32_t i, const rtl::UnicodeString& n) {
            Record("ExportSeries", i, rtl::ToUtf8(n));
        };
        t.ImportPricesCsv = [](const rtl::UnicodeString& n) { Record("ImportPricesCsv", rtl::ToUtf8(n)); };
        t.ImportTexture = [] { Record("ImportTexture"); };
        t.OpenApparelModel = [] { Record("OpenApparelModel"); };
        t.SetSeriesShape = [] { Record("SetSeriesShape"); };
        t.ReplaceShapesWithStones = [] { Record("ReplaceShapesWithStones", StoneFilter.Count); };
        t.MakeStencil = [] { Record("MakeStencil"); };
    }
    // Runs a command that should answer "Select stone!"; returns whether it did.
    static bool AnswersSelectStone(const std::function<void()>& command) {
        std::u16string text;
        // The helper gets its step before the command runs, because the command does not return
        // until its modal message is closed.
        kesptest::ModalHelper modal;
        modal.Then([&](QWidget* w) {
            text = LabelTexts(w);
            kesptest::PressButton(w, "OK");
        });
        command();
        // If no message appears, text stays empty and the comparison fails, so a silent command
        // counts as not answering.
        return modal.Finished() && text == u"Select stone!";
    }
};

} // namespace

TEST_F(Commands, ApplyWithoutAStoneOnlySaysSo) {
    TGL2MainFm* f = Open();
    f->FList->ClearSelection();
    // The casts give the braced list one element type, TControl*, since the buttons may be of
    // different classes.
    for (TControl* c :
         {static_cast<TControl*>(f->ACF_ApplyButton), static_cast<TControl*>(f->ACF_ApplyButtonPreview),
          static_cast<TControl*>(f->FLF_ApplyButton), static_cast<TControl*>(f->EDF_ConnectStones),
          static_cast<TControl*>(f->EDF_ReplaceStones), static_cast<TControl*>(f->EDF_ReplaceColor),
          static_cast<TControl*>(f->EDF_ReplaceSize)})
        EXPECT_TRUE(AnswersSelectStone([c] { c->Click(); })) << rtl::ToUtf8(c->Name());
    // This also rules out ShowPreview: a refused apply must not open the preview either.
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(Commands, AlongCurvePassesMillimetresWhateverTheUnitAndThenPreviews) {
    TGL2MainFm* f = Open();
    SelectRows(f->FList, {0});
    // The unit is switched before the distance is set. The call below still has to carry 25.4
    // unchanged, which shows that the window does not scale the value by the chosen unit.
    f->erUnits->SetItemIndex(2);
    f->erUnits->Change();
    f->ACF_dx->SetValue(25.4);
    f->ACF_ContourSteps->SetValue(3);
    f->ACF_ContourDirection->SetItemIndex(2);
    f->ACF_EndP->SetChecked(false);
    f->ACF_ApplyButton->Click();
    f->ACF_ApplyButtonPreview->Click(); // the same
    // Read in the order of the AlongCurve parameters: dx 25.4, gap 2, dy 2, the four flags 1 0 1
    // 0, direction 2, steps 3, corner 0, inside 1. The last 1 is PreviewCollect. Gap, dy, corner
    // and inside are not set by this test, so they are the values the window opens with.
    const std::string call = "AlongCurve 25.4 2 2 1 0 1 0 2 3 0 1 1";
    EXPECT_EQ(gCalls, (std::vector<std::string>{call, "ShowPreview", call, "ShowPreview"}));

    // A tool that clears PreviewCollect (nothing collected) opens no preview.
    gCalls.clear();
    // The entry is replaced while the window is open and the next click reaches the new one, so
    // the window looks the tool up in the table at the time of the click.
    GL2MainTools.AlongCurve = [](double, double, double, bool, bool, bool, bool, int32_t, int32_t, int32_t,
                                 bool) {
        PreviewCollect = false;
        Record("AlongCurve");
    };
    f->ACF_ApplyButton->Click();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"AlongCurve"}));
}

TEST_F(Commands, FillsCountOnlyTheVisiblePages) {
    TGL2MainFm* f = Open();
    SelectRows(f->FList, {0});
    // These values belong to controls of two different pages and are set once. All four cases
    // expect them in the call, so the window passes them on whichever page is active.
    f->FL6F_dx->SetValue(3.5);
    f->FL6F_MethodParameter->SetValue(4);
    f->FL7F_RandomStonesCount->SetValue(250);
    struct Case {
        TTabSheet* Page;
        int32_t Method;
    };
    // The first element names its type so that the type of the whole list can be deduced; the
    // plain braces after it are then converted to Case. The expected methods are 0, 2, 3 and 4, so
    // a tab's place in this list is not its method number.
    for (const Case& c : {Case{f->FL1F_Tab, 0}, {f->FL3F_Tab, 2}, {f->FL6F_Tab, 3}, {f->FL7F_Tab, 4}}) {
        gCalls.clear();
        f->FLF_PageControl->SetActivePage(c.Page);
        f->FLF_ApplyButtonPreview->Click();
        EXPECT_EQ(gCalls, (std::vector<std::string>{"FillShapes " + std::to_string(c.Method) + " 3.5 4 250",
                                                    "ShowPreview"}));
    }
    gCalls.clear();
    // This button has its own entry, SetFillMasterShape. The similarly named SetMasterShape is
    // reached from MenuItem1 in the next test.
    f->FL6F_SetMasterShape->Click();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"SetFillMasterShape"}));
}

TEST_F(Commands, EditAndSearchButtonsAndMenus) {
    TGL2MainFm* f = Open();
    PickSeries(u"Second");
    SelectRows(f->FList, {0, 1}); // RedBig (3 mm) and RedSmall (2 mm): the smallest is RedSmall
    // The along-curve distance doubles as the gap of the connect command, which is why
    // "ConnectStones 1.25" is expected near the end.
    f->ACF_dx->SetValue(1.25);
    f->EDF_RemoveIntersectionsValue->SetValue(0.5);
    struct Case {
        std::function<void()> Run;
        std::string Call;
    };
    // The commands run one after another on the same window, so the selection and values set above
    // have to survive all of them. The 2 after ReplaceShapesWithStones and the last 2 of
    // OpenImageFill are the number of selected stones, while the replace commands get the ID of
    // the smallest selected one.
    const Case cases[] = {
        {[f] { f->EDF_SetStones->Click(); }, "ConvertToStones"},
        {[f] { f->EDF_SetCircles->Click(); }, "ConvertToPrimitives"},
        {[f] { f->EDF_ReplaceShapeWithStone->Click(); }, "ReplaceShapesWithStones 2"},
        {[f] { f->Stencil_MakeStencil->Click(); }, "MakeStencil"},
        {[f] { f->SRF_SelAllStones->Click(); }, "SearchStones 3"},
        {[f] { f->SRF_SelByColor->Click(); }, "SearchStones 0"},
        {[f] { f->SRF_SelBySize->Click(); }, "SearchStones 1"},
        {[f] { f->SRF_SelSimilarStones->Click(); }, "SearchStones 2"},
        {[f] { f->ToolButton_Statistics->Click(); }, "SearchStones -1"},
        {[f] { f->EDF_ReplaceStones->Click(); }, "ReplaceStones " + std::to_string(RedSmall)},
        {[f] { f->EDF_ReplaceColor->Click(); }, "ReplaceStoneColor " + std::to_string(RedSmall)},
        {[f] { f->EDF_ReplaceSize->Click(); }, "ReplaceStoneSize " + std::to_string(RedSmall)},
        {[f] { f->MenuItem5->Click(); }, "ReplaceStoneColor " + std::to_string(RedSmall)},
        {[f] { f->EDF_ReplaceUnderOutline->Click(); }, "SelectStonesUnder 0"},
        {[f] { f->EDF_ReplaceUnderFill->Click(); }, "SelectStonesUnder 1"},
        {[f] { f->N13->Click(); }, "RemoveIntersections 1 0.5"},
        {[f] { f->N15->Click(); }, "RemoveIntersections 0 0.5"},
        {[f] { f->MenuItem1->Click(); }, "SetMasterShape"},
        {[f] { f->N16->Click(); }, "ReplaceWithMasterShape"},
        {[f] { f->N1->Click(); }, "AlignStones 0"},
        {[f] { f->MenuItem2->Click(); }, "AlignStones 1"},
        {[f] { f->N12->Click(); }, "AlignStones 2"},
        {[f] { f->BMF_StartMaster->Click(); }, "OpenImageFill 0 1 2"},
        {[f] { f->Tools_SetTexture->Click(); }, "ImportTexture"},
        {[f] { f->Tools_ImportShirt->Click(); }, "OpenApparelModel"},
        {[f] { f->Setshape1->Click(); }, "SetSeriesShape"},
        {[f] { f->ToolbButton_ShowPreviewWindow->Click(); }, "ShowPreview"},
    };
    for (const Case& c : cases) {
        gCalls.clear();
        c.Run();
        // The whole list is compared, so a second call, for example an unwanted ShowPreview, fails
        // the case as well.
        EXPECT_EQ(gCalls, (std::vector<std::string>{c.Call}));
    }
    // The connect row goes to the preview, where it is made into stones.
    gCalls.clear();
    f->EDF_ConnectStones->Click();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"ConnectStones 1.25", "ShowPreview"}));
    // These four items exist in the window but must stay hidden.
    EXPECT_FALSE(f->N14->Visible());
    EXPECT_FALSE(f->Stencil_MakePrintout->Visible());
    EXPECT_FALSE(f->Tools_CenterLine->Visible());
    EXPECT_FALSE(f->About_Help->Visible());
}

TEST_F(Commands, DoubleClickPlacesOneStoneOnly) {
    TGL2MainFm* f = Open();
    SelectRows(f->FList, {0, 1});
    f->FList->DblClick();
    // With two rows selected it would be unclear which stone to place, so the double click does
    // nothing.
    EXPECT_TRUE(gCalls.empty());
    SelectRows(f->FList, {2});
    f->FList->DblClick();
    // The tool gets the stone's ID, not its row: row 2, counted from zero, holds stone 3.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"PlaceOneStone 3"}));
}

TEST_F(Commands, ContextMenuOffersOneFavouriteItemAndChangesTheFavourites) {
    TGL2MainFm* f = Open();
    // The popup handler is called directly, which sets the visibility of the items without opening
    // a menu that would wait for input. On the main list it offers adding.
    f->PopupMenuFListRightClickPopup(f->PopupMenuFListRightClick);
    EXPECT_TRUE(f->FList_AddToFav->Visible());
    EXPECT_FALSE(f->FList_RemFromFav->Visible());

    // Rows 1 and 4 hold the stones 2 and 5, the IDs expected in the favourites.
    SelectRows(f->FList, {1, 4});
    f->FList_AddToFav->Click();
    EXPECT_EQ(RowIDs(f->FavList), (std::vector<int32_t>{2, 5}));
    // Adding a favourite changes the list in memory. The file is written when the window closes,
    // as the end of this test shows.
    EXPECT_FALSE(KespPathExists("ini/Glintor/Favorite.cat"));

    // The same menu serves both lists, and the active page decides which one it acts on. The page
    // must therefore be switched before the handler runs again.
    f->PageControl3->SetActivePage(f->TabFavoriteStones);
    f->PopupMenuFListRightClickPopup(f->PopupMenuFListRightClick);
    EXPECT_FALSE(f->FList_AddToFav->Visible());
    EXPECT_TRUE(f->FList_RemFromFav->Visible());
    f->MenuItem3->Click(); // select all of the favourites
    EXPECT_EQ(f->FavList->SelCount(), 2);
    SelectRows(f->FavList, {0});
    f->FList_RemFromFav->Click();
    EXPECT_EQ(RowIDs(f->FavList), (std::vector<int32_t>{5}));
    CloseWindow();
    EXPECT_EQ(ReadKespFile("ini/Glintor/Favorite.cat"), FavoriteBytes({5}));
}

TEST_F(Commands, ExportSeriesNamesEndInGlc) {
    TGL2MainFm* f = Open();
    PickSeries(u"Second");
    // The directory has to exist before the file dialog can be pointed at it.
    std::filesystem::create_directories(kesptest::CaseRoot() + "/out");
    struct Case {
        const char* Typed;
        std::string Call;
    };
    // An ending of .glc in any letter case is kept as typed. Any other ending stays and gets .glc
    // added, so c.txt becomes c.txt.glc. The 1 is the position of the series counted from zero;
    // the ID of "Second" is 2.
    const Case cases[] = {
        {"a.GLC", "ExportSeries 1 c:\\kesp\\out\\a.GLC"},
        {"b.glc", "ExportSeries 1 c:\\kesp\\out\\b.glc"},
        {"c.txt", "ExportSeries 1 c:\\kesp\\out\\c.txt.glc"},
    };
    for (const Case& c : cases) {
        gCalls.clear();
        kesptest::ModalHelper modal;
        modal.Then([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(d, nullptr);
            d->setDirectory(QString::fromStdString(kesptest::CaseRoot() + "/out"));
            // The line edit is found by the object name it has inside Qt's own file dialog. A
            // native system dialog has no such child, so the test relies on the Qt one being
            // shown.
            d->findChild<QLineEdit*>("fileNameEdit")->setText(c.Typed);
            // QFileDialog makes accept() protected, while QDialog has it public. The call is
            // virtual, so the file dialog's own checks still run.
            static_cast<QDialog*>(d)->accept();
        });
        f->Catalog_SeriesExport->Click();
        EXPECT_TRUE(modal.Finished());
        EXPECT_EQ(gCalls, (std::vector<std::string>{c.Call}));
    }
    // Cancelled: nothing.
    gCalls.clear();
    kesptest::ModalHelper modal;
    modal.Then([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    f->Catalog_CSVImport->Click();
    EXPECT_TRUE(modal.Finished());
    EXPECT_TRUE(gCalls.empty());
}

// After Import series the window lists the new series at once; the choices stay.
TEST_F(Commands, ImportSeriesShowsTheImportedSeriesAtOnce) {
    // Does to the catalog what an import would: it adds series 4 with one size, one colour and one
    // stone that refer to each other by ID, then sorts. The window has to pick up the change after
    // the entry returns.
    GL2MainTools.ImportSeries = [](const rtl::UnicodeString& name) {
        Record("ImportSeries", rtl::ToUtf8(name));
        StonesLib->AddSeries(cattest::Series(4, "Pearl"));
        StonesLib->AddSize(cattest::Size(12, 4, "P1", 1.5));
        StonesLib->AddColor(cattest::Color(22, 4, "White", 0xFFFFFF));
        StonesLib->AddStone(cattest::Stone(108, 4, 22, 12));
        StonesLib->SortCatalog();
    };
    // The content does not matter, since the replaced entry uses nothing but the name.
    WriteKespFile("pearl.glc", "glc");
    TGL2MainFm* f = Open();
    PickSeries(u"Second");
    const int32_t seriesBefore = f->FSeries->Items()->Count();
    kesptest::ModalHelper modal;
    modal.Then([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        d->setDirectory(QString::fromStdString(kesptest::CaseRoot()));
        d->findChild<QLineEdit*>("fileNameEdit")->setText("pearl.glc");
        static_cast<QDialog*>(d)->accept();
    });
    f->Catalog_SeriesImport->Click();
    EXPECT_TRUE(modal.Finished());
    EXPECT_EQ(gCalls, (std::vector<std::string>{"ImportSeries c:\\kesp\\pearl.glc"}));
    ASSERT_EQ(f->FSeries->Items()->Count(), seriesBefore + 1);
    // Positions count from zero, so the old count is the index of the entry added at the end.
    EXPECT_EQ(f->FSeries->Items()->Strings(seriesBefore), u"Pearl");
    EXPECT_EQ(f->FSeries->Text(), u"Second");
    EXPECT_EQ(RowIDs(f->FList), (std::vector<int32_t>{RedBig, RedSmall, BlueBig, BlueSmall}));
    // The image list holds one swatch for each colour of the whole catalog, not just for those of
    // the chosen series, so it must grow with the import.
    EXPECT_EQ(f->ImageList4->Count(), StonesLib->ColorsCount());
    PickSeries(u"Pearl");
    EXPECT_EQ(RowIDs(f->FList), (std::vector<int32_t>{108}));
}

TEST_F(Commands, CatalogEditorClearsTempPicturesAndRefillsAfterwards) {
    // Two files should go, one of them with its ending in capitals. The .png and the directory
    // named dir.jpg must stay, so the cleanup has to check for plain files as well as the pattern.
    WriteKespFile("temp/a.jpg", "x");
    WriteKespFile("temp/b.JPG", "x");
    WriteKespFile("temp/keep.png", "x");
    std::filesystem::create_directories(kesptest::CaseRoot() + "/temp/dir.jpg");
    GL2MainTools.ShowCatalogEditor = [] {
        // Records whether the picture still exists when the editor opens. The expected 0 proves
        // that the cleanup comes before the editor and not after it.
        Record("ShowCatalogEditor", KespPathExists("temp/a.jpg"));
        // The editor adds a colour and a stone to the second series.
        StonesLib->AddColor(cattest::Color(22, 2, "Green", 0x00FF00));
        // Stone 107 has colour 20 and size 10. Size 10 is the one chosen in the window below, so
        // the stone must appear in the filtered list after the refill.
        StonesLib->AddStone(cattest::Stone(107, 2, 20, 10));
        StonesLib->SortCatalog();
        return int32_t(1);
    };
    TGL2MainFm* f = Open();
    PickSeries(u"Second");
    // Entry 0 is "All", so 1 is the first real size of the series.
    f->FSizes->SetItemIndex(1);
    f->FSizes->Change();
    SelectRows(f->FList, {1});
    f->ToolButton_Catalog->Click();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"ShowCatalogEditor 0"}));
    EXPECT_FALSE(KespPathExists("temp/a.jpg"));
    EXPECT_FALSE(KespPathExists("temp/b.JPG")) << "the pattern matches in any letter case";
    EXPECT_TRUE(KespPathExists("temp/keep.png"));
    EXPECT_TRUE(KespPathExists("temp/dir.jpg"));
    EXPECT_EQ(f->FSeries->Text(), u"Second");
    EXPECT_EQ(f->FSizes->ItemIndex(), 1);
    EXPECT_EQ(RowIDs(f->FList), (std::vector<int32_t>{RedBig, BlueBig, 107}));
    EXPECT_EQ(f->ImageList4->Count(), StonesLib->ColorsCount()) << "a swatch for the new colour too";
    EXPECT_TRUE(f->Visible());
}

namespace {

// What the stand-in catalog editor changes in StonesLib while it is open.
std::function<void()> gEditorChange;

int32_t EditCatalog() {
    if (gEditorChange) gEditorChange();
    return 1;
}

// Removes the catalog items of this kind and ID (and, for series, sizes and colours, the stones
// that hang on them), then sorts the catalog.
enum class TItem { Series, Size, Color, Stone };
void RemoveFromCatalog(TItem kind, int32_t id) {
    TGlintorLib& lib = *StonesLib;
    // Goes from the end to the start, because removing an item moves the later ones down and a
    // forward loop would skip the next one. The loops below do the same.
    for (int32_t i = lib.StonesCount() - 1; i >= 0; --i) {
        const TOneStone s = lib.GetStone(i);
        // Picks the field to compare with id. For a series, size or colour it is the stone's
        // reference to that item, so all its stones go first and none is left pointing at
        // something removed.
        const int32_t of = kind == TItem::Series  ? s.SeriesID
                           : kind == TItem::Size  ? s.SizesID
                           : kind == TItem::Color ? s.ColorsID
                                                  : s.ID;
        if (of == id) lib.RemoveStone(i);
    }
    if (kind == TItem::Series)
        for (int32_t i = lib.SeriesCount() - 1; i >= 0; --i)
            if (lib.GetSeries(i).ID == id) lib.RemoveSeries(i);
    if (kind == TItem::Size)
        for (int32_t i = lib.SizesCount() - 1; i >= 0; --i)
            if (lib.GetSize(i).ID == id) lib.RemoveSize(i);
    if (kind == TItem::Color)
        for (int32_t i = lib.ColorsCount() - 1; i >= 0; --i)
            if (lib.GetColor(i).ID == id) lib.RemoveColor(i);
    lib.SortCatalog();
}

} // namespace

// The boxes keep their choices by their texts after the editor, whatever it removed before them;
// a choice whose text is gone falls back to the first series or to "All", as on opening.
TEST_F(Commands, TheCatalogEditorKeepsTheChoicesByTheirTexts) {
    const struct {
        const char* what;
        std::function<void()> change;
        std::u16string series, size, color;
        std::vector<int32_t> rows;
    } cases[] = {
        {"nothing", [] {}, u"Second", u"Small , 2", u"Blue", {BlueSmall}},
        {"the first series",
         [] { RemoveFromCatalog(TItem::Series, 1); },
         u"Second",
         u"Small , 2",
         u"Blue",
         {BlueSmall}},
        {"a size and a colour before the chosen ones",
         [] {
             // Without size 10 and colour 20, "Small , 2" and "Blue" move from entry 2 to entry 1.
             // A window that restored the old index instead of the text would lose both choices.
             RemoveFromCatalog(TItem::Size, 10);
             RemoveFromCatalog(TItem::Color, 20);
         },
         u"Second",
         u"Small , 2",
         u"Blue",
         {BlueSmall}},
        {"the chosen colour",
         [] { RemoveFromCatalog(TItem::Color, 21); },
         u"Second",
         u"Small , 2",
         u"All",
         {RedSmall}},
        {"the chosen series", [] { RemoveFromCatalog(TItem::Series, 2); }, u"Main", u"All", u"All", {-1}},
    };
    // {-1}: every stone of the main series that the catalog shows.
    const auto mainSeriesStones = [] {
        // Worked out from the catalog after the editor has run, so the expected rows follow
        // whatever the change left in the main series.
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < StonesLib->StonesCount(); ++i)
            if (const TOneStone s = StonesLib->GetStone(i); s.SeriesID == 1 && s.ShowInCatalog)
                ids.push_back(s.ID);
        return ids;
    };
    GL2MainTools.ShowCatalogEditor = EditCatalog;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restarts the module so that each case begins with a full catalog. Otherwise the items
        // removed by one case would be missing in the next. The second series is not part of that
        // start and has to be added again.
        ModuleUnits::FinalizeModule();
        ModuleUnits::InitializeModule();
        AddSecondSeries();
        GL2MainTools.ShowCatalogEditor = EditCatalog;
        gEditorChange = c.change;
        TGL2MainFm* f = Open();
        PickSeries(u"Second");
        f->FSizes->SetItemIndex(2); // "Small , 2"
        f->FSizes->Change();
        f->FColors->SetItemIndex(2); // "Blue"
        f->FColors->Change();
        // Makes sure that all three choices are in force before the editor opens; if they were
        // not, the checks below would prove nothing.
        ASSERT_EQ(RowIDs(f->FList), (std::vector<int32_t>{BlueSmall}));
        f->ToolButton_Catalog->Click();
        EXPECT_EQ(f->FSeries->Text(), c.series);
        EXPECT_EQ(f->FSizes->Text(), c.size);
        EXPECT_EQ(f->FColors->Items()->Strings(f->FColors->ItemIndex()), c.color);
        EXPECT_EQ(RowIDs(f->FList), c.rows == std::vector<int32_t>{-1} ? mainSeriesStones() : c.rows);
        CloseWindow();
    }
    // The change outlives this test, so it is cleared to keep a later use of EditCatalog from
    // removing items.
    gEditorChange = nullptr;
}

// Favourites that the editor removed from the catalog leave the favourites list, so no tool gets
// a stone that is no longer there.
TEST_F(Commands, TheCatalogEditorRebuildsTheFavourites) {
    const struct {
        std::vector<int32_t> removed, favourites;
    } cases[] = {
        {{}, {RedBig, BlueSmall, HiddenStone}},
        {{RedBig}, {BlueSmall, HiddenStone}},
        {{BlueSmall, HiddenStone}, {RedBig}},
        {{RedBig, BlueSmall, HiddenStone}, {}},
    };
    // Static, so the lambda stored in the global gEditorChange can use it without a capture and
    // does not depend on a local that goes out of scope.
    static std::vector<int32_t> removed;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.removed.size() << " removed");
        ModuleUnits::FinalizeModule();
        ModuleUnits::InitializeModule();
        AddSecondSeries();
        // Has to be written before Open(), because the window loads its favourites when it opens.
        WriteKespFile("ini/Glintor/Favorite.cat", FavoriteBytes({RedBig, BlueSmall, HiddenStone}));
        removed = c.removed;
        gEditorChange = [] {
            for (int32_t id : removed) RemoveFromCatalog(TItem::Stone, id);
        };
        GL2MainTools.ShowCatalogEditor = EditCatalog;
        TGL2MainFm* f = Open();
        ASSERT_EQ(RowIDs(f->FavList), (std::vector<int32_t>{RedBig, BlueSmall, HiddenStone}));
        f->PageControl3->SetActivePage(f->TabFavoriteStones);
        // All favourites are selected before the editor runs, so the selection includes the stones
        // about to be removed.
        SelectRows(f->FavList, {0, 1, 2});
        f->ToolButton_Catalog->Click();
        EXPECT_EQ(RowIDs(f->FavList), c.favourites);
        f->FavList->SelectAll();
        // Fills StoneFilter from the selected rows, as the tools would receive it. The count must
        // match the remaining favourites: with all three removed it is 0 and the loop below has
        // nothing to check.
        f->ReadStoneFilter();
        ASSERT_EQ(StoneFilter.Count, static_cast<int32_t>(c.favourites.size()));
        for (const TFilterOneStone& s : StoneFilter.Stone) {
            EXPECT_TRUE(StonesLib->IsStoneExistsByStoneID(s.ID)) << s.ID;
            EXPECT_GT(s.D, 0) << s.ID;
        }
        CloseWindow();
    }
    gEditorChange = nullptr;
}

TEST_F(Commands, OnlineHelpTakesOnlyWebAddressesFromTheSettings) {
    // No settings have been written yet, so this is the built-in address.
    EXPECT_EQ(OnlineHelpAddress(), u"https://www.example.com/kesp/index.php?view=function&functionid=19");
    WriteKespFile("ini/Glintor/Conf.ini", "[About]\nHelpServer=http://help.example.org/\n");
    // The server in the settings ends with a slash, yet the result has a single one before
    // index.php. The changed result also shows that the settings are read again on each call.
    EXPECT_EQ(OnlineHelpAddress(), u"http://help.example.org/index.php?view=function&functionid=19");
    WriteKespFile("ini/Glintor/Conf.ini", "[About]\nHelpServer=/usr/bin/xterm\n");
    // A value that is a file path and not a web address is ignored, and the built-in address is
    // used again. A program named in the settings is therefore not handed on as the help address.
    EXPECT_EQ(OnlineHelpAddress(), u"https://www.example.com/kesp/index.php?view=function&functionid=19");
}
