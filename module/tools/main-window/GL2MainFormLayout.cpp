// The main window's controls, their places and their pictures.
#include "tools/main-window/GL2MainForm.h"

#include "ui/FormControls.h"
#include <cmath>

using rtl::UnicodeString;
using namespace vcl;

namespace {

TLabel* MakeLabel(TComponent* owner, TWinControl* parent, const char16_t* name, const char16_t* text,
                  int32_t l, int32_t t) {
    TLabel* label = MakeControl<TLabel>(owner, parent, name, l, t, 0, 13);
    label->SetCaption(text);
    return label;
}

// A page's heading: bold and centred over the page (underlined on the fill sub-pages).
TLabel* Heading(TComponent* owner, TWinControl* parent, const char16_t* name, const char16_t* text,
                int32_t width, TFontStyles style = fsBold) {
    TLabel* label = MakeControl<TLabel>(owner, parent, name, 0, 4, width, 16);
    label->SetAutoSize(false);
    label->SetAlignment(taCenter);
    label->SetParentFont(false);
    label->Font()->SetName(u"Tahoma");
    label->Font()->SetHeight(-11);
    label->Font()->SetStyle(style);
    label->SetCaption(text);
    return label;
}

TCheckBox* Check(TComponent* owner, TWinControl* parent, const char16_t* name, const char16_t* text,
                 int32_t l, int32_t t, bool checked, int32_t w = 200) {
    TCheckBox* box = MakeControl<TCheckBox>(owner, parent, name, l, t, w, 17);
    box->SetCaption(text);
    box->SetChecked(checked);
    return box;
}

TComboBox* Combo(TComponent* owner, TWinControl* parent, const char16_t* name, int32_t l, int32_t t,
                 int32_t w, std::initializer_list<const char16_t*> items) {
    TComboBox* box = MakeControl<TComboBox>(owner, parent, name, l, t, w, 21);
    box->SetStyle(csDropDownList);
    for (const char16_t* item : items) box->Items()->Add(item);
    if (box->Items()->Count() > 0) box->SetItemIndex(0);
    return box;
}

// Lengths: 2 decimals, 0 to 1000 mm, shown in the window's display unit.
TKespNumericEdit* Length(TComponent* owner, TWinControl* parent, const char16_t* name, int32_t l, int32_t t,
                         double value = 2.0) {
    auto* e = MakeControl<TKespNumericEdit>(owner, parent, name, l, t, 64, 21);
    e->SetValueType(vtFloat);
    e->SetDecmail(2);
    e->SetMinValue(0);
    e->SetMaxValue(1000);
    e->SetEnableConvert(true);
    e->SetValue(value);
    return e;
}

TKespNumericEdit* Number(TComponent* owner, TWinControl* parent, const char16_t* name, int32_t l, int32_t t,
                         double min, double max, double value, bool whole) {
    auto* e = MakeControl<TKespNumericEdit>(owner, parent, name, l, t, 64, 21);
    e->SetValueType(whole ? vtInteger : vtFloat);
    e->SetDecmail(whole ? 0 : 2);
    e->SetMinValue(min);
    e->SetMaxValue(max);
    e->SetValue(value);
    return e;
}

TMenuItem* Item(TComponent* owner, TMenuItem* parent, const char16_t* name, const char16_t* caption,
                bool visible = true, int32_t image = -1) {
    auto* item = new TMenuItem(owner);
    item->SetName(name);
    item->SetCaption(caption);
    item->SetVisible(visible);
    item->SetImageIndex(image);
    parent->Add(item);
    return item;
}

TPopupMenu* MakeMenu(TComponent* owner, const char16_t* name, TImageList* images) {
    auto* menu = new TPopupMenu(owner);
    menu->SetName(name);
    menu->SetImages(images);
    return menu;
}

TImageList* MakeImages(TComponent* owner, const char16_t* name, int32_t w, int32_t h) {
    auto* list = new TImageList(owner);
    list->SetName(name);
    list->SetWidth(w);
    list->SetHeight(h);
    return list;
}

// A page control of flat-button tabs filling a borderless panel.
TPageControl* PagesOn(TComponent* owner, TPanel* panel, const char16_t* name, TImageList* images) {
    panel->SetBevelOuter(bvNone);
    auto* pages = MakeControl<TPageControl>(owner, panel, name, 0, 0, panel->Width(), panel->Height());
    pages->SetAlign(alClient);
    pages->SetStyle(tsFlatButtons);
    pages->SetImages(images);
    return pages;
}

TTabSheet* Page(TComponent* owner, TPageControl* pages, const char16_t* name, const char16_t* caption,
                int32_t image) {
    auto* page = new TTabSheet(owner);
    page->SetName(name);
    page->SetCaption(caption);
    page->SetImageIndex(image);
    page->SetPageControl(pages);
    return page;
}

// --- pictures ----------------------------------------------------------------------------------------

enum Glyph {
    gCatalog,
    gStencil,
    gTools,
    gStatistics,
    gAbout,
    gCollapse,
    gExpand,
    gRow,
    gGrid,
    gShifted,
    gRings,
    gShape,
    gRandom,
    gPicture,
    gEdit,
    gSearch,
    gStones,
    gFavorite,
    gPreview,
    gCircles,
    gDelete,
    gMaster,
    gAlign,
    gConnect,
    gSelect,
    gReplace,
    gUnder
};

constexpr TColor GlyphColors[] = {RGBColor(40, 90, 200), RGBColor(200, 60, 120), RGBColor(60, 150, 70),
                                  RGBColor(220, 140, 30)};

void Dot(TCanvas* c, double x, double y, double r, TColor color) {
    c->Pen.Color = RGBColor(60, 60, 60);
    c->Brush.Color = color;
    c->Ellipse(static_cast<int32_t>(x - r), static_cast<int32_t>(y - r), static_cast<int32_t>(x + r + 1),
               static_cast<int32_t>(y + r + 1));
}

// Small drawings of stones in the arrangement each command makes, on a 16-unit grid around the
// picture's centre.
void DrawGlyph(TCanvas* c, int32_t w, int32_t h, Glyph g) {
    c->Brush.Color = clWhite;
    c->Pen.Color = clWhite;
    c->FillRect(TRect{0, 0, w, h});
    const double cx = w / 2.0, cy = h / 2.0, s = std::min(w, h) / 16.0;
    auto X = [&](double x) { return static_cast<int32_t>(cx + x * s); };
    auto Y = [&](double y) { return static_cast<int32_t>(cy + y * s); };
    auto dot = [&](double x, double y, double r, int k) {
        Dot(c, cx + x * s, cy + y * s, r * s, GlyphColors[k % 4]);
    };
    // Outlined shapes: 'r' a box, 'o' an oval, 'f' a filled box without outline.
    auto shape = [&](char kind, double x1, double y1, double x2, double y2, TColor pen, TColor brush) {
        c->Pen.Color = pen;
        c->Brush.Color = brush;
        if (kind == 'r') c->Rectangle(X(x1), Y(y1), X(x2), Y(y2));
        if (kind == 'o') c->Ellipse(X(x1), Y(y1), X(x2), Y(y2));
        if (kind == 'f') c->FillRect(TRect{X(x1), Y(y1), X(x2), Y(y2)});
    };
    auto line = [&](double x1, double y1, double x2, double y2, TColor pen) {
        c->Pen.Color = pen;
        c->MoveTo(X(x1), Y(y1));
        c->LineTo(X(x2), Y(y2));
    };
    const TColor dark = RGBColor(70, 70, 70);
    auto polygon = [&](const std::vector<std::pair<double, double>>& points, TColor pen, TColor brush) {
        std::vector<TPoint> p;
        for (const auto& [x, y] : points) p.push_back({X(x), Y(y)});
        c->Pen.Color = pen;
        c->Brush.Color = brush;
        c->Polygon(p);
    };
    switch (g) {
    case gCatalog:
        for (int i = 0; i < 9; ++i) dot(-5 + (i % 3) * 5, -5 + (i / 3) * 5, 2, i / 3);
        break;
    case gStencil:
        shape('r', -7, -7, 7, 7, dark, RGBColor(235, 235, 235));
        for (int i = 0; i < 4; ++i) dot(-4.5 + i * 3, 0, 1.2, 3);
        break;
    case gTools:
        line(-6, 6, 4, -4, dark);
        dot(5, -5, 2.5, 2);
        break;
    case gStatistics:
        for (int i = 0; i < 4; ++i)
            shape('f', -7 + i * 4, 4 - i * 3, -4 + i * 4, 7, GlyphColors[i], GlyphColors[i]);
        break;
    case gAbout:
        dot(0, 0, 7, 0);
        shape('f', -1, -2, 1.1, 5, clWhite, clWhite);
        shape('f', -1, -5, 1.1, -3, clWhite, clWhite);
        break;
    case gCollapse:
    case gExpand: {
        const double d = g == gCollapse ? -1 : 1;
        polygon({{-6, -3 * d}, {6, -3 * d}, {0, 4 * d}}, dark, GlyphColors[0]);
        break;
    }
    case gRow:
        for (int i = 0; i < 5; ++i) dot(-6 + i * 3, std::sin(i * 1.2) * 4, 1.5, 0);
        break;
    case gGrid:
    case gShifted:
        for (int i = 0; i < 9; ++i)
            dot(-4.5 + (i % 3) * 4.5 - (g == gShifted) * ((i / 3) % 2 ? -1.2 : 1.2), -4.5 + (i / 3) * 4.5,
                1.8, g == gGrid ? 1 : 2);
        break;
    case gRings:
        for (int i = 0; i < 8; ++i) dot(std::cos(i * 0.785) * 6, std::sin(i * 0.785) * 6, 1.5, 3);
        for (int i = 0; i < 4; ++i) dot(std::cos(i * 1.57) * 2.5, std::sin(i * 1.57) * 2.5, 1.2, 0);
        break;
    case gShape:
        for (int i = 0; i < 5; ++i)
            dot(std::cos(i * 1.2566 - 1.57) * 6, std::sin(i * 1.2566 - 1.57) * 6, 1.8, 1);
        dot(0, 0, 2, 3);
        break;
    case gRandom: {
        const double p[][2] = {{-5, -4}, {2, -6}, {5, 1}, {-2, 2}, {-6, 5}, {3, 6}};
        for (int i = 0; i < 6; ++i) dot(p[i][0], p[i][1], 1.5, i);
        break;
    }
    case gPicture:
        shape('r', -7, -6, 7, 6, dark, RGBColor(180, 220, 250));
        dot(-2, 0, 2.5, 3);
        dot(3, 2, 1.5, 2);
        break;
    case gSearch:
        shape('o', -6, -6, 2, 2, dark, RGBColor(230, 240, 255));
        line(1, 1, 6, 6, dark);
        break;
    case gFavorite: {
        std::vector<std::pair<double, double>> star;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 3 : 7, a = i * 0.6283 - 1.5708;
            star.push_back({std::cos(a) * r, std::sin(a) * r});
        }
        polygon(star, RGBColor(150, 110, 0), GlyphColors[3]);
        break;
    }
    case gPreview:
        shape('o', -7, -4, 7, 4, dark, RGBColor(250, 250, 250));
        dot(0, 0, 2.5, 0);
        break;
    case gCircles:
    case gSelect:
        for (int i = 0; i < 3; ++i) dot(-5 + i * 5, 0, 2, g == gCircles ? 2 : (i == 1 ? 3 : 0));
        break;
    case gEdit:
    case gStones:
    case gDelete:
    case gReplace:
    case gMaster: {
        // Two stones: where they sit and how big they are tells the commands apart.
        const double pairs[][6] = {{-3, 0, 3, 4, 0, 2},
                                   {-3, -2, 3, 3, 3, 2.5},
                                   {-2, 0, 3, 2, 0, 3},
                                   {-4, 0, 2.5, 4, 0, 2.5},
                                   {0, 0, 6, 0, 0, 2}};
        const double* p = pairs[g == gEdit ? 0 : g == gStones ? 1 : g == gDelete ? 2 : g == gReplace ? 3 : 4];
        dot(p[0], p[1], p[2], g == gMaster ? 3 : 0);
        dot(p[3], p[4], p[5], g == gMaster ? 0 : 1);
        break;
    }
    case gAlign:
        line(-7, 3, 7, 3, RGBColor(120, 120, 120));
        for (int i = 0; i < 4; ++i) dot(-5 + i * 3.3, 0, 1.5, 0);
        break;
    case gConnect:
        dot(-5, 3, 2, 1);
        dot(5, -3, 2, 1);
        for (int i = 1; i < 4; ++i) dot(-5 + i * 2.5, 3 - i * 1.5, 0.9, 2);
        break;
    case gUnder:
        shape('o', -7, -6, 7, 6, dark, RGBColor(220, 235, 220));
        dot(-2, 0, 1.5, 0);
        dot(2, 1, 1.5, 0);
        break;
    }
}

void AddGlyph(TImageList* list, Glyph g) {
    TBitmap bmp(list->Width(), list->Height());
    DrawGlyph(bmp.Canvas(), list->Width(), list->Height(), g);
    list->Add(&bmp, nullptr);
}

void SetGlyph(TSpeedButton* button, Glyph g, int32_t w = 24, int32_t h = 16) {
    button->Glyph()->SetSize(w, h);
    DrawGlyph(button->Glyph()->Canvas(), w, h, g);
}

void DrawIntoImage(TImage* image, Glyph g) {
    TBitmap bmp(image->Width(), image->Height());
    DrawGlyph(bmp.Canvas(), image->Width(), image->Height(), g);
    image->Picture()->SetGraphic(&bmp);
}

// One row of an edit page: a flat button across the row with its picture and, beside it, its
// caption, so that a click on the caption presses the button as a click on the picture does.
TSpeedButton* Command(TComponent* owner, TWinControl* parent, const char16_t* name, const char16_t* caption,
                      int32_t row, Glyph g) {
    const int32_t top = 26 + row * 34;
    auto* b = MakeControl<TSpeedButton>(owner, parent, name, 8, top, 266, 28);
    SetGlyph(b, g);
    b->SetFlat(true);
    b->SetCaption(caption);
    return b;
}

} // namespace

TGL2MainFm::TGL2MainFm(TComponent* AOwner) : TForm(AOwner) {
    SetName(u"GL2MainFm");
    SetCaption(u"Glintor for Adobe Illustrator");
    Font()->SetName(u"Tahoma");
    Font()->SetHeight(-11);
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu);
    SetFormStyle(fsStayOnTop);
    SetKeyPreview(true);
    SetPosition(poScreenCenter);

    ImageList0 = MakeImages(this, u"ImageList0", 16, 16);
    for (Glyph g : {gCatalog, gStencil, gTools, gStatistics, gAbout, gCollapse, gExpand, gPreview, gFavorite})
        AddGlyph(ImageList0, g);
    ImageList2 = MakeImages(this, u"ImageList2", 16, 16);
    AddGlyph(ImageList2, gStones);
    AddGlyph(ImageList2, gFavorite);
    ImageListProcedures = MakeImages(this, u"ImageListProcedures", 24, 16);
    for (Glyph g : {gRow, gGrid, gPicture, gEdit, gSearch}) AddGlyph(ImageListProcedures, g);
    ImageListFillType = MakeImages(this, u"ImageListFillType", 24, 16);
    for (Glyph g : {gGrid, gShifted, gRings, gRow, gRow, gShape, gRandom}) AddGlyph(ImageListFillType, g);
    ImageListBMPType = MakeImages(this, u"ImageListBMPType", 24, 16);
    AddGlyph(ImageListBMPType, gPicture);
    ImageListEditSearchButtons = MakeImages(this, u"ImageListEditSearchButtons", 24, 16);
    for (Glyph g : {gDelete, gSelect, gMaster, gReplace, gAlign, gRow, gConnect})
        AddGlyph(ImageListEditSearchButtons, g);
    ImageList4 = MakeImages(this, u"ImageList4", 12, 12);

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName(u"OpenDialog1");
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName(u"SaveDialog1");
    OpenDialog1->SetInitialDir(u"c:\\kesp");
    SaveDialog1->SetInitialDir(u"c:\\kesp");

    CreateMenus();
    CreateToolbar();
    CreateStonePanel();
    CreateToolsPanel();
    CreateOptionsPanel();
    SetClientWidth(582);
    SetClientHeight(415);
    ConnectCommands();

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    OnKeyPress = [this](TObject* s, char16_t& k) { FormKeyPress(s, k); };
    DoCreate();
}

TGL2MainFm::~TGL2MainFm() = default;

void TGL2MainFm::CreateMenus() {
    PopupMenuCatalog = MakeMenu(this, u"PopupMenuCatalog", ImageList0);
    TMenuItem* m = PopupMenuCatalog->Items();
    Catalog_Editor = Item(this, m, u"Catalog_Editor", u"Stones editor", true, 0);
    Setshape1 = Item(this, m, u"Setshape1", u"Set shape to series");
    Catalog_CSVExport = Item(this, m, u"Catalog_CSVExport", u"Export to CSV");
    Catalog_CSVImport = Item(this, m, u"Catalog_CSVImport", u"Import from CSV");
    Catalog_SeriesExport = Item(this, m, u"Catalog_SeriesExport", u"Export series");
    Catalog_SeriesImport = Item(this, m, u"Catalog_SeriesImport", u"Import series");

    PopupMenuStencil = MakeMenu(this, u"PopupMenuStencil", ImageList0);
    m = PopupMenuStencil->Items();
    Stencil_MakeStencil = Item(this, m, u"Stencil_MakeStencil", u"Stencil for cutting", true, 1);
    Stencil_MakePrintout =
        Item(this, m, u"Stencil_MakePrintout", u"DISABLED!!!! Stencil for manual placing", false);

    PopupMenuTools = MakeMenu(this, u"PopupMenuTools", ImageList0);
    m = PopupMenuTools->Items();
    Tools_CenterLine = Item(this, m, u"Tools_CenterLine", u"DISABLED!!! Create center line", false);
    Tools_SetTexture = Item(this, m, u"Tools_SetTexture", u"Import texture");
    Tools_RemoveTexture = Item(this, m, u"Tools_RemoveTexture", u"DISABLED!!! Remove texture", false);
    Tools_ImportShirt = Item(this, m, u"Tools_ImportShirt", u"Open apparel model (in new document)");

    PopupMenuStatistics = MakeMenu(this, u"PopupMenuStatistics", ImageList0);
    ToolbButton_ShowPreviewWindow = Item(this, PopupMenuStatistics->Items(), u"ToolbButton_ShowPreviewWindow",
                                         u"Show preview window", true, 7);

    PopupMenuAbout = MakeMenu(this, u"PopupMenuAbout", ImageList0);
    About_Help = Item(this, PopupMenuAbout->Items(), u"About_Help", u"Help", false);
    Helponline1 = Item(this, PopupMenuAbout->Items(), u"Helponline1", u"Help (online)");

    PopupMenuToggle = MakeMenu(this, u"PopupMenuToggle", ImageList0);
    ToggleVerticalWindow = Item(this, PopupMenuToggle->Items(), u"ToggleVerticalWindow", u"Vertical view");
    ToggleHorizontalWindow =
        Item(this, PopupMenuToggle->Items(), u"ToggleHorizontalWindow", u"Horizontal view");
    ToggleVerticalWindow->OnClick = [this](TObject* s) { ToggleVerticalWindowClick(s); };
    ToggleHorizontalWindow->OnClick = [this](TObject* s) { ToggleHorizontalWindowClick(s); };

    PopupMenuFListRightClick = MakeMenu(this, u"PopupMenuFListRightClick", ImageList0);
    m = PopupMenuFListRightClick->Items();
    MenuItem3 = Item(this, m, u"MenuItem3", u"Select all");
    MenuItem4 = Item(this, m, u"MenuItem4", u"Apply to selected");
    MenuItem5 = Item(this, m, u"MenuItem5", u"Apply colour");
    MenuItem6 = Item(this, m, u"MenuItem6", u"Apply size");
    FList_AddToFav = Item(this, m, u"FList_AddToFav", u"Add to favorite", true, 8);
    FList_RemFromFav = Item(this, m, u"FList_RemFromFav", u"Remove from favorite");

    PopupMenuEditDeleteStones = MakeMenu(this, u"PopupMenuEditDeleteStones", ImageListEditSearchButtons);
    m = PopupMenuEditDeleteStones->Items();
    N13 = Item(this, m, u"N13", u"Delete (using distance)", true, 0);
    N14 = Item(this, m, u"N14", u"DISABLED!!!! Delete and shift", false);
    N15 = Item(this, m, u"N15", u"Select", true, 1);

    PopupMenuEditSetMasterShape = MakeMenu(this, u"PopupMenuEditSetMasterShape", ImageListEditSearchButtons);
    MenuItem1 = Item(this, PopupMenuEditSetMasterShape->Items(), u"MenuItem1", u"Set Master-shape", true, 2);
    N16 = Item(this, PopupMenuEditSetMasterShape->Items(), u"N16", u"Replace with Master-shape", true, 3);

    PopupMenuEditSpacingStones = MakeMenu(this, u"PopupMenuEditSpacingStones", ImageListEditSearchButtons);
    m = PopupMenuEditSpacingStones->Items();
    N1 = Item(this, m, u"N1", u"Align to path", true, 4);
    MenuItem2 = Item(this, m, u"MenuItem2", u"Align along curve", true, 5);
    N12 = Item(this, m, u"N12", u"Align between two nodes", true, 6);
}

void TGL2MainFm::CreateToolbar() {
    ToolBar1 = MakeControl<TToolBar>(this, this, u"ToolBar1", 0, 0, 582, 36);
    ToolBar1->SetButtonWidth(32);
    ToolBar1->SetButtonHeight(32);
    ToolBar1->SetImages(ImageList0);
    ToolBar1->SetShowCaptions(false);
    struct ButtonDef {
        TToolButton** Button;
        const char16_t* Name;
        const char16_t* Hint;
        int32_t Image;
        TPopupMenu* Menu;
    };
    const ButtonDef buttons[] = {
        {&ToolButton_Catalog, u"ToolButton_Catalog", u"Stones catalog", 0, PopupMenuCatalog},
        {&ToolButton_Stencil, u"ToolButton_Stencil", u"Stencil", 1, PopupMenuStencil},
        {&ToolButton_Tools, u"ToolButton_Tools", u"Tools", 2, PopupMenuTools},
        {&ToolButton_Statistics, u"ToolButton_Statistics", u"Statistics", 3, PopupMenuStatistics},
        {&ToolButton_About, u"ToolButton_About", u"About", 4, PopupMenuAbout},
        {&ToolButton7, u"ToolButton7", u"", -1, nullptr},
        {&ToolButton_ToggleWindow, u"ToolButton_ToggleWindow", u"Collapse or expand", 6, PopupMenuToggle},
    };
    for (const ButtonDef& s : buttons) {
        auto* b = new TToolButton(this);
        b->SetName(s.Name);
        b->SetHint(s.Hint);
        b->SetShowHint(true);
        if (s.Menu) {
            b->SetStyle(tbsDropDown);
            b->SetDropdownMenu(s.Menu);
            b->SetImageIndex(s.Image);
        } else {
            b->SetStyle(tbsSeparator);
            b->SetWidth(8);
        }
        b->SetParent(ToolBar1);
        *s.Button = b;
    }
    ToolButton_ToggleWindow->OnClick = [this](TObject* s) { ToolButton_ToggleWindowClick(s); };
}

void TGL2MainFm::CreateStonePanel() {
    Panel1 = MakeControl<TPanel>(this, this, u"Panel1", 0, 38, 290, 260);
    PageControl3 = PagesOn(this, Panel1, u"PageControl3", ImageList2);
    TabStones = Page(this, PageControl3, u"TabStones", u"Stones", 0);
    TabFavoriteStones = Page(this, PageControl3, u"TabFavoriteStones", u"Favorite", 1);

    MakeLabel(this, TabStones, u"Label_Series", u"Series", 8, 7);
    FSeries = MakeControl<TComboBox>(this, TabStones, u"FSeries", 52, 3, 156, 21);
    MakeLabel(this, TabStones, u"Label_Size", u"Size", 8, 31);
    FSizes = MakeControl<TComboBox>(this, TabStones, u"FSizes", 52, 27, 156, 21);
    MakeLabel(this, TabStones, u"Label_Colour", u"Colour", 8, 55);
    FColors = MakeControl<TColorBox>(this, TabStones, u"FColors", 52, 51, 211, 21);
    FColors->SetDropDownCount(25);
    PanelUnderImage1 = MakeControl<TPanel>(this, TabStones, u"PanelUnderImage1", 215, 1, 48, 48);
    PanelUnderImage1->SetBevelOuter(bvLowered);
    Image4 = MakeControl<TImage>(this, PanelUnderImage1, u"Image4", 1, 1, 46, 46);
    Image4->SetStretch(true);

    auto makeList = [this](TTabSheet* page, const char16_t* name, int32_t top, int32_t height) {
        auto* list = MakeControl<TListView>(this, page, name, 8, top, 270, height);
        list->SetViewStyle(vsReport);
        list->SetOwnerData(true);
        list->SetMultiSelect(true);
        list->SetRowSelect(true);
        list->SetReadOnly(true);
        list->SetHideSelection(false);
        list->SetSmallImages(ImageList4);
        TListColumn* name_ = list->Columns()->Add();
        name_->SetCaption(u"Name");
        name_->SetWidth(200);
        TListColumn* d = list->Columns()->Add();
        d->SetCaption(u"D");
        d->SetWidth(35);
        list->SetPopupMenu(PopupMenuFListRightClick);
        return list;
    };
    FList = makeList(TabStones, u"FList", 78, 137);
    FavList = makeList(TabFavoriteStones, u"FavList", 4, 211);
    FList->OnData = [this](TObject* s, TListItem* i) { FListData(s, i); };
    FavList->OnData = [this](TObject* s, TListItem* i) { FavListData(s, i); };
    FList->OnChange = [this](TObject* s, TListItem* i, TItemChange c) { FListChange(s, i, c); };
    FavList->OnChange = [this](TObject* s, TListItem* i, TItemChange c) { FavListChange(s, i, c); };
    SetFilterHandlers(true);
}

void TGL2MainFm::CreateOptionsPanel() {
    Panel3 = MakeControl<TPanel>(this, this, u"Panel3", 0, 300, 290, 115);
    Panel3->SetBevelOuter(bvLowered);
    F_DrawStones = Check(this, Panel3, u"F_DrawStones", u"Draw stones", 8, 8, true, 130);
    F_Rotate90 = Check(this, Panel3, u"F_Rotate90", u"Rotate 90 deg.", 8, 28, false, 130);
    F_RotateAlongCurve = Check(this, Panel3, u"F_RotateAlongCurve", u"Rotate along curve", 8, 48, false, 130);
    F_FixIntersections =
        Check(this, Panel3, u"F_FixIntersections", u"Try fix intersections", 145, 8, true, 140);
    F_RandomAngle = Check(this, Panel3, u"F_RandomAngle", u"Random angle", 145, 28, false, 140);
    MakeLabel(this, Panel3, u"Label_Order", u"Order", 8, 80);
    F_Order = Combo(this, Panel3, u"F_Order", 44, 76, 120,
                    {u"small-BIG", u"BIG-small", u"small-BIG-small", u"BIG-small-BIG", u"Random"});
    F_Order->SetEnabled(false);
    MakeLabel(this, Panel3, u"Label_Units", u"Units", 180, 80);
    erUnits = Combo(this, Panel3, u"erUnits", 212, 76, 66, {u"mm", u"M", u"inch"});
    erUnits->OnChange = [this](TObject* s) { erUnitsChange(s); };
}

void TGL2MainFm::CreateToolsPanel() {
    Panel2 = MakeControl<TPanel>(this, this, u"Panel2", 292, 38, 290, 377);
    PageControl2 = PagesOn(this, Panel2, u"PageControl2", ImageListProcedures);
    PageControl2->SetMultiLine(true);
    // The tabs carry pictures only.
    ACF_Tab = Page(this, PageControl2, u"ACF_Tab", u"", 0);
    FLF_Tab = Page(this, PageControl2, u"FLF_Tab", u"", 1);
    BMF_Tab = Page(this, PageControl2, u"BMF_Tab", u"", 2);
    EDF_Tab = Page(this, PageControl2, u"EDF_Tab", u"", 3);
    SRF_Tab = Page(this, PageControl2, u"SRF_Tab", u"", 4);
    CreateAlongCurvePage();
    CreateFillPage();
    Heading(this, BMF_Tab, u"BMF_Heading", u"Fill Images", 282);
    BMF_StartMaster = MakeControl<TButton>(this, BMF_Tab, u"BMF_StartMaster", 40, 60, 200, 30);
    BMF_StartMaster->SetCaption(u"Start Image-fill Master");
    CreateEditPages();
}

void TGL2MainFm::CreateAlongCurvePage() {
    TTabSheet* p = ACF_Tab;
    Heading(this, p, u"ACF_Heading", u"Align along curve", 282);
    MakeLabel(this, p, u"ACF_Label_dx", u"Distance between stones", 8, 30);
    ACF_dx = Length(this, p, u"ACF_dx", 200, 26);
    MakeLabel(this, p, u"ACF_Label_gap", u"Distance from path", 8, 54);
    ACF_gap = Length(this, p, u"ACF_gap", 200, 50);
    MakeLabel(this, p, u"ACF_Label_dy", u"Distance between rows", 8, 78);
    ACF_dy = Length(this, p, u"ACF_dy", 200, 74);
    ACF_FirstP = Check(this, p, u"ACF_FirstP", u"Start at first point", 8, 104, true);
    ACF_EndP = Check(this, p, u"ACF_EndP", u"Finish at last point", 8, 124, true);
    ACF_Sharp = Check(this, p, u"ACF_Sharp", u"Sharp nodes", 8, 144, true);
    ACF_StoneOnLine = Check(this, p, u"ACF_StoneOnLine", u"Stones on line", 8, 164, false);
    MakeLabel(this, p, u"ACF_Label_Direction", u"Direction", 8, 194);
    ACF_ContourDirection =
        Combo(this, p, u"ACF_ContourDirection", 100, 190, 130, {u"Inside", u"Outside", u"Both directions"});
    MakeLabel(this, p, u"ACF_Label_Steps", u"Steps", 8, 218);
    ACF_ContourSteps = Number(this, p, u"ACF_ContourSteps", 100, 214, 1, 100, 1, true);
    MakeLabel(this, p, u"ACF_Label_Angles", u"Angles", 8, 242);
    ACF_ContourCorner = Combo(this, p, u"ACF_ContourCorner", 100, 238, 130, {u"Miter"});
    ACF_OrderInside = Check(this, p, u"ACF_OrderInside", u"Change order in depth", 8, 268, true);
    ACF_ApplyButton = MakeControl<TButton>(this, p, u"ACF_ApplyButton", 8, 304, 200, 30);
    ACF_ApplyButton->SetCaption(u"Apply");
    ACF_ApplyButtonPreview = MakeControl<TSpeedButton>(this, p, u"ACF_ApplyButtonPreview", 214, 304, 40, 30);
    SetGlyph(ACF_ApplyButtonPreview, gPreview);
    ACF_StoneOnLine->OnClick = [this](TObject* s) { ACF_StoneOnLineClick(s); };
}

void TGL2MainFm::CreateFillPage() {
    TTabSheet* p = FLF_Tab;
    Heading(this, p, u"FLF_Heading", u"Fill shapes", 282);
    FLF_PageControl = MakeControl<TPageControl>(this, p, u"FLF_PageControl", 2, 22, 278, 276);
    FLF_PageControl->SetStyle(tsFlatButtons);
    FLF_PageControl->SetImages(ImageListFillType);
    struct PageDef {
        TTabSheet** Page;
        const char16_t* Name;
        const char16_t* Title;
        bool Visible;
    };
    const PageDef pages[] = {
        {&FL1F_Tab, u"FL1F_Tab", u"Matrix fill", true},
        {&FL2F_Tab, u"FL2F_Tab", u"Matrix fill with shift", true},
        {&FL3F_Tab, u"FL3F_Tab", u"Island fill", true},
        {&FL4F_Tab, u"FL4F_Tab", u"DISABLED!!!! Center line fill", false},
        {&FL5F_Tab, u"FL5F_Tab", u"DISABLED!!!!! Blend fill", false},
        {&FL6F_Tab, u"FL6F_Tab", u"Fill with shape", true},
        {&FL7F_Tab, u"FL7F_Tab", u"Random fill", true},
    };
    int32_t image = 0;
    for (const PageDef& s : pages) {
        TTabSheet* page = Page(this, FLF_PageControl, s.Name, u"", image++);
        page->SetTabVisible(s.Visible);
        Heading(this, page, (UnicodeString(s.Name) + u"_Heading").c_str(), s.Title, 270, fsUnderline);
        *s.Page = page;
    }
    // Gap, then the two spacings, on the pages that have them.
    auto spacing = [this](TTabSheet* page, const char16_t* prefix, TKespNumericEdit** gap,
                          TKespNumericEdit** dx, TKespNumericEdit** dy, const char16_t* gapName,
                          int32_t top) {
        UnicodeString pre = prefix;
        MakeLabel(this, page, (pre + u"_Label_Gap").c_str(), u"Distance from outline", 8, top + 4);
        *gap = Length(this, page, gapName, 196, top);
        MakeLabel(this, page, (pre + u"_Label_dx").c_str(), u"Horizontal distance", 8, top + 28);
        *dx = Length(this, page, (pre + u"_dx").c_str(), 196, top + 24);
        if (!dy) return;
        MakeLabel(this, page, (pre + u"_Label_dy").c_str(), u"Vertical distance", 8, top + 52);
        *dy = Length(this, page, (pre + u"_dy").c_str(), 196, top + 48);
    };
    spacing(FL1F_Tab, u"FL1F", &FL1F_Gap, &FL1F_dx, &FL1F_dy, u"FL1F_Gap", 26);
    MakeLabel(this, FL1F_Tab, u"FL1F_Label_Angle", u"Angle", 8, 104)->SetVisible(false);
    FL1F_Angle = Number(this, FL1F_Tab, u"FL1F_Angle", 196, 100, 0, 90, 0, false);
    FL1F_Angle->SetVisible(false);
    FL1F_AutoMatch = Check(this, FL1F_Tab, u"FL1F_AutoMatch", u"DISABLED Auto fill", 8, 128, false);
    FL1F_AutoMatch->SetVisible(false);
    FL1F_AutoMatch->SetEnabled(false);

    spacing(FL2F_Tab, u"FL2F", &FL2F_Gap, &FL2F_dx, &FL2F_dy, u"FL2F_Gap", 26);
    FL2F_Angle = Check(this, FL2F_Tab, u"FL2F_Angle", u"Vertical", 8, 104, false);

    spacing(FL3F_Tab, u"FL3F", &FL3F_Gap, &FL3F_dx, &FL3F_dy, u"FL3F_Gap", 26);
    MakeLabel(this, FL3F_Tab, u"FL3F_Label_Corners", u"Angle", 8, 104);
    FL3F_ContourCorners = Combo(this, FL3F_Tab, u"FL3F_ContourCorners", 196, 100, 64, {u"Miter"});

    MakeLabel(this, FL4F_Tab, u"FL4F_Label_dx", u"Distance between stones", 8, 30);
    FL4F_dx = Length(this, FL4F_Tab, u"FL4F_dx", 196, 26);
    FL4F_WithFill = Check(this, FL4F_Tab, u"FL4F_WithFill", u"With fill", 8, 56, false);

    MakeLabel(this, FL5F_Tab, u"FL5F_Label_dx", u"Distance between stones", 8, 30);
    FL5F_dx = Length(this, FL5F_Tab, u"FL5F_dx", 196, 26);
    MakeLabel(this, FL5F_Tab, u"FL5F_Label_Steps", u"Steps count", 8, 54);
    FL5F_ContourSteps = Number(this, FL5F_Tab, u"FL5F_ContourSteps", 196, 50, 1, 100, 1, true);
    FL5F_Sharp = Check(this, FL5F_Tab, u"FL5F_Sharp", u"Sharp nodes", 8, 80, true);
    FL5F_Style1 = MakeControl<TRadioButton>(this, FL5F_Tab, u"FL5F_Style1", 8, 102, 100, 17);
    FL5F_Style1->SetCaption(u"Style 1");
    FL5F_Style2 = MakeControl<TRadioButton>(this, FL5F_Tab, u"FL5F_Style2", 120, 102, 100, 17);
    FL5F_Style2->SetCaption(u"Style 2");
    FL5F_Style1->SetChecked(true);

    TTabSheet* f6 = FL6F_Tab;
    MakeLabel(this, f6, u"FL6F_Label_dx", u"Distance between stones", 8, 30);
    FL6F_dx = Length(this, f6, u"FL6F_dx", 196, 26);
    MakeLabel(this, f6, u"FL6F_Label_dy", u"Distance between contours", 8, 54);
    FL6F_dy = Length(this, f6, u"FL6F_dy", 196, 50);
    MakeLabel(this, f6, u"FL6F_Label_gap", u"Distance from outline", 8, 78);
    FL6F_gap = Length(this, f6, u"FL6F_gap", 196, 74);
    MakeLabel(this, f6, u"FL6F_Label_MethodParameter", u"Master-Shape contours", 8, 102);
    FL6F_MethodParameter = Number(this, f6, u"FL6F_MethodParameter", 196, 98, 1, 100, 1, true);
    FL6F_Method =
        Combo(this, f6, u"FL6F_Method", 130, 124, 130, {u"Circle", u"Spiral", u"Start", u"Master-shape"});
    FL6F_Method->SetVisible(false);
    FL6F_Sharp = Check(this, f6, u"FL6F_Sharp", u"Sharp nodes", 8, 126, true, 110);
    FL6F_CenterOnRotation =
        Check(this, f6, u"FL6F_CenterOnRotation", u"Center in rotation point", 8, 146, true);
    FL6F_CenterOnRotation->SetVisible(false);
    FL6F_SetMasterShape = MakeControl<TSpeedButton>(this, f6, u"FL6F_SetMasterShape", 8, 168, 36, 28);
    SetGlyph(FL6F_SetMasterShape, gMaster);
    MakeLabel(this, f6, u"FL6F_Label_SetMasterShape", u"Press to set Master-Shape", 50, 176);
    FL6F_i3 = MakeControl<TImage>(this, f6, u"FL6F_i3", 8, 204, 48, 32);
    FL6F_i4 = MakeControl<TImage>(this, f6, u"FL6F_i4", 60, 204, 48, 32);
    FL6F_i5 = MakeControl<TImage>(this, f6, u"FL6F_i5", 112, 204, 48, 32);
    FL6F_i6 = MakeControl<TImage>(this, f6, u"FL6F_i6", 164, 204, 48, 32);
    DrawIntoImage(FL6F_i3, gRings);
    DrawIntoImage(FL6F_i4, gRow);
    DrawIntoImage(FL6F_i5, gShifted);
    DrawIntoImage(FL6F_i6, gShape);
    FL6F_Method->OnChange = [this](TObject* s) { FL6F_MethodChange(s); };

    MakeLabel(this, FL7F_Tab, u"FL7F_Label_Gap", u"Distance between stones", 8, 30);
    FL7F_Gap = Length(this, FL7F_Tab, u"FL7F_Gap", 196, 26);
    MakeLabel(this, FL7F_Tab, u"FL7F_Label_Count", u"Maximum stones count", 8, 54);
    FL7F_RandomStonesCount = Number(this, FL7F_Tab, u"FL7F_RandomStonesCount", 196, 50, 1, 1000, 1, true);

    FLF_ApplyButton = MakeControl<TButton>(this, p, u"FLF_ApplyButton", 8, 304, 200, 30);
    FLF_ApplyButton->SetCaption(u"Apply");
    FLF_ApplyButtonPreview = MakeControl<TSpeedButton>(this, p, u"FLF_ApplyButtonPreview", 214, 304, 40, 30);
    SetGlyph(FLF_ApplyButtonPreview, gPreview);
}

void TGL2MainFm::CreateEditPages() {
    TTabSheet* e = EDF_Tab;
    Heading(this, e, u"EDF_Heading", u"Editing stones", 282);
    EDF_SetStones = Command(this, e, u"EDF_SetStones", u"Convert to stones", 0, gStones);
    EDF_SetCircles = Command(this, e, u"EDF_SetCircles", u"Convert to primitives", 1, gCircles);
    EDF_RemoveIntersections = Command(this, e, u"EDF_RemoveIntersections", u"Fix intersections", 2, gDelete);
    MakeLabel(this, e, u"EDF_Label_RemoveIntersectionsValue", u"Distance for intersections", 50,
              26 + 3 * 34 + 4);
    EDF_RemoveIntersectionsValue = Length(this, e, u"EDF_RemoveIntersectionsValue", 200, 26 + 3 * 34, 0.0);
    EDF_ReplaceShapeWithStone =
        Command(this, e, u"EDF_ReplaceShapeWithStone", u"Convert shapes to stones", 4, gReplace);
    EDF_ReplaceShapeWithMasterShape =
        Command(this, e, u"EDF_ReplaceShapeWithMasterShape", u"Replace shapes with Master-shape", 5, gMaster);
    EDF_SetSpacing = Command(this, e, u"EDF_SetSpacing", u"Align stones on curve", 6, gAlign);
    EDF_ConnectStones = Command(this, e, u"EDF_ConnectStones", u"Connect two stones", 7, gConnect);

    TTabSheet* s = SRF_Tab;
    Heading(this, s, u"SRF_Heading", u"Search and replace", 282);
    SRF_SelAllStones = Command(this, s, u"SRF_SelAllStones", u"Select all stones", 0, gSelect);
    SRF_SelBySize = Command(this, s, u"SRF_SelBySize", u"Select stones with selected size", 1, gCircles);
    SRF_SelByColor = Command(this, s, u"SRF_SelByColor", u"Select stones with selected colour", 2, gCatalog);
    SRF_SelSimilarStones = Command(this, s, u"SRF_SelSimilarStones", u"Select identical stones", 3, gStones);
    EDF_ReplaceStones =
        Command(this, s, u"EDF_ReplaceStones", u"Replace stones with selected from filter", 4, gReplace);
    EDF_ReplaceColor = Command(this, s, u"EDF_ReplaceColor", u"Change colour of selected stones", 5, gEdit);
    EDF_ReplaceSize = Command(this, s, u"EDF_ReplaceSize", u"Change size of selected stones", 6, gDelete);
    EDF_ReplaceUnderOutline =
        Command(this, s, u"EDF_ReplaceUnderOutline", u"Select stones under object outline", 7, gUnder);
    EDF_ReplaceUnderFill =
        Command(this, s, u"EDF_ReplaceUnderFill", u"Select stones under object fill", 8, gUnder);
}
