/*
 * Runs the modal dialogs that add or edit a series, a size or a colour of the stone catalog, and
 * holds the helpers that read, copy and delete colour pictures. One form carries a group box for
 * each kind; an entry function builds it through TDialogRun, shows one group, fills the fields,
 * and writes to StonesLib only after OK with usable input. While a colour is edited, the handlers
 * collect the colour and picture name in the shared EditedColor. The picture folder page changes
 * the disk at once, whatever button closes the dialog. No entry calls SortCatalog, so lookups by
 * ID need it afterwards.
 */
#include "catalog/GL2UserCatAddForm.h"

#include "bridge/ProgressWindow.h"
#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "ui/KespDialogs.h"
#include "ui/ParametersLoader.h"
#include "ui/TranslateForm.h"
#include "ui/UnitGlobal.h"
#include "vcl/WinApi.h"
#include "win/FileUtils.h"
#include "win/Paths.h"
#include "win/Windows.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

using rtl::UnicodeString;
using namespace vcl;

// Null whenever no dialog is running. Constant initialization makes it null before any start-up
// code runs, so FreeAndNil on it is harmless even if no dialog was ever opened.
constinit TGL2UserCatAddFm* GL2UserCatAddFm = nullptr;
// The working record of the colour dialog. The hex field's handler writes Color and the two
// picture lists write JPGName, while AddColorDialog and EditColorDialog preset it and read the
// result. It exists only between GL2UserCatAddFormInitialization and
// GL2UserCatAddFormFinalization.
KESP_UNIT_GLOBAL(TOneColor, EditedColor, GL2UserCatAddForm);

namespace {

// The size of both the chart bitmap and the HSVImage control, so one chart pixel takes one control
// pixel.
constexpr int32_t ChartWidth = 340;
constexpr int32_t ChartHeight = 240;
constexpr TColor FolderMaskColor = 16711680; // pure blue: the folder icons' transparent pixels

// The factory catalog library, loaded for one read and released however the read ends.
class TFactoryPictures {
public:
    // A failed load leaves FModule null instead of throwing. Users of the class check Loaded
    // before they call String or Read, since Windows takes a null module to mean the running
    // program itself.
    TFactoryPictures() : FModule(win::LoadLibraryW(GL2FactoryLibraryFile)) {}
    ~TFactoryPictures() {
        if (FModule) win::FreeLibrary(FModule);
    }
    // A copy would hold the same module handle and release it a second time.
    TFactoryPictures(const TFactoryPictures&) = delete;
    TFactoryPictures& operator=(const TFactoryPictures&) = delete;

    bool Loaded() const { return FModule != nullptr; }
    UnicodeString String(uint32_t id) const { return win::LoadStringText(FModule, id); }
    // Returns false both for a name the library does not hold and for data that does not decode as
    // a JPEG, so callers can skip the picture without handling exceptions.
    bool Read(const UnicodeString& name, TJPEGImage& picture) const {
        try {
            win::TResourceStream stream(FModule, name);
            picture.LoadFromStream(stream);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

private:
    win::HMODULE FModule;
};

// Hue from left to right, black towards the top edge, white towards the bottom edge.
void DrawColorChart(TBitmap& chart) {
    chart.SetSize(ChartWidth, ChartHeight);
    chart.SetPixelFormat(pf24bit);
    // The upper half raises value from 0 to 1 at full saturation, the lower half lowers saturation
    // at full value. With a middle of 120, row 60 has value 0.5 and saturation 1, row 120 has both
    // at 1, and row 180 has value 1 and saturation 0.5.
    const double middle = ChartHeight / 2.0;
    for (int32_t y = 0; y < ChartHeight; ++y) {
        uint8_t* row = chart.ScanLine(y);
        const double value = y < middle ? y / middle : 1.0;
        const double saturation = y < middle ? 1.0 : 1.0 - (y - middle) / middle;
        for (int32_t x = 0; x < ChartWidth; ++x) {
            // Hue as a position on six sectors. x stays below ChartWidth, so h stays below 6:
            // column 85 gives h = 1.5, that is sector 1 with f = 0.5.
            const double h = 6.0 * x / ChartWidth;
            const double f = h - std::floor(h);
            const double p = value * (1 - saturation), q = value * (1 - saturation * f),
                         t = value * (1 - saturation * (1 - f));
            double r = 0, g = 0, b = 0;
            // In each sector one channel holds value, one holds p and one moves between them as f
            // grows. Column 85 in row 120 has p = 0 and q = 0.5, so sector 1 gives r = 0.5, g = 1,
            // b = 0, a yellow-green.
            switch (static_cast<int>(h) % 6) {
            case 0:
                r = value, g = t, b = p;
                break;
            case 1:
                r = q, g = value, b = p;
                break;
            case 2:
                r = p, g = value, b = t;
                break;
            case 3:
                r = p, g = q, b = value;
                break;
            case 4:
                r = t, g = p, b = value;
                break;
            default:
                r = value, g = p, b = q;
                break;
            }
            // A 24-bit bitmap row stores blue, green, red in that order. The example above is
            // written as the bytes 0, 255, 128.
            row[3 * x] = static_cast<uint8_t>(std::lround(b * 255));
            row[3 * x + 1] = static_cast<uint8_t>(std::lround(g * 255));
            row[3 * x + 2] = static_cast<uint8_t>(std::lround(r * 255));
        }
    }
}

// A 16 x 16 folder on pure blue; the open one shows its front flap tilted.
void DrawFolderIcon(TBitmap& icon, bool open) {
    icon.SetSize(16, 16);
    TCanvas* c = icon.Canvas();
    // Whatever the folder shapes leave uncovered keeps this colour and turns transparent when
    // FormCreate adds the icon with AddMasked, so the shapes themselves must not use it.
    c->Brush.Color = FolderMaskColor;
    c->FillRect(Rect(0, 0, 16, 16));
    c->Pen.Color = RGBColor(128, 96, 0);
    c->Brush.Color = RGBColor(230, 190, 60);
    c->Polygon({{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 13}, {1, 13}});
    c->Brush.Color = RGBColor(255, 220, 100);
    if (open)
        c->Polygon({{3, 7}, {15, 7}, {13, 13}, {1, 13}});
    else
        c->Rectangle(1, 7, 15, 14);
}

// Runs the entry's dialog: a new one each time, translated, freed when the entry ends.
struct TDialogRun {
    // Frees a form left in the global before making the new one, so only one run may be alive at a
    // time. Translation comes before the entries fill in the fields, which keeps catalog names out
    // of its reach.
    TDialogRun() {
        FreeAndNil(GL2UserCatAddFm);
        GL2UserCatAddFm = new TGL2UserCatAddFm(nullptr);
        TranslateFormTexts(GL2UserCatAddFm);
    }
    ~TDialogRun() { FreeAndNil(GL2UserCatAddFm); }
    TDialogRun(const TDialogRun&) = delete;
    TDialogRun& operator=(const TDialogRun&) = delete;
    TGL2UserCatAddFm* operator->() const { return GL2UserCatAddFm; }
    // Blocks until the dialog closes. Fields must be filled before this call, and their values
    // read while the TDialogRun is still in scope, because its destructor frees the form.
    bool Confirmed() const { return GL2UserCatAddFm->ShowModal() == mrOk; }
};

UnicodeString Wide(const rtl::ShortString& s) {
    return s.ToUnicode();
}

// Catalog names are stored in the ANSI code page, so a typed character which that page lacks does
// not survive into the record.
rtl::ShortString Short(const UnicodeString& s) {
    return rtl::ShortString::FromUnicode(s);
}

} // namespace

// --- colour pictures ------------------------------------------------------------------------------

bool IsFactoryPictureName(const UnicodeString& name) {
    // The prefix has 8 characters and must be followed by something: "JpgImage_1" passes,
    // "JpgImage" alone does not. The comparison is case-sensitive.
    return name.size() > 8 && name.compare(0, 8, u"JpgImage") == 0;
}

// Loads and releases the library for a single picture. FillPictureLists keeps one TFactoryPictures
// open for its whole loop instead, which spares a load for each row.
bool ReadFactoryPicture(const UnicodeString& resourceName, TJPEGImage& picture) {
    if (!win::FileExists(GL2FactoryLibraryFile)) return false;
    TFactoryPictures library;
    return library.Loaded() && library.Read(resourceName, picture);
}

// The name goes through PictureFolderFile first, so one that leads out of the picture folder gives
// an empty path and reads nothing. An absent or undecodable file also returns false.
bool ReadFolderPicture(const UnicodeString& relativeName, TJPEGImage& picture) {
    const UnicodeString path = PictureFolderFile(relativeName);
    if (path.empty() || !win::FileExists(path)) return false;
    try {
        picture.LoadFromFile(path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Scales the picture to the control's full size without keeping its proportions. The result is
// drawn into a bitmap first, so the image holds pixels of its own size.
void StretchOnto(TImage* image, const TGraphic& picture) {
    TBitmap bitmap(image->Width(), image->Height());
    bitmap.Canvas()->StretchDraw(Rect(0, 0, image->Width(), image->Height()), &picture);
    image->Picture()->SetGraphic(&bitmap);
}

void CopyFileWithDate(const UnicodeString& source, const UnicodeString& destination) {
    // A file copied onto itself would be emptied by the create below.
    std::error_code same;
    // With an error code the comparison does not throw; when the destination does not exist yet it
    // yields false, and the copy goes ahead.
    if (std::filesystem::equivalent(win::ToNativePath(source), win::ToNativePath(destination), same)) return;
    rtl::TFileStream in(source, rtl::fmOpenRead);
    {
        // A copy that fails leaves a picture of that name as it was.
        rtl::TReplacingFileStream out(destination);
        out.CopyFrom(in, 0);
        out.Commit();
    }
    // Set after the inner block has ended, since only then is the destination the new file and its
    // output stream closed.
    win::FileSetDate(destination, win::FileAgeDateTime(source));
}

// A link is removed itself and never followed: what it leads to may lie anywhere, outside the
// picture folder too.
bool RemoveLink(const UnicodeString& path, uint32_t attributes) {
    // A link to a directory is itself a directory entry, which DeleteFile refuses, so the
    // attribute bit decides which call removes it.
    return attributes & win::faDirectory ? win::RemoveDirectoryW(path) : win::DeleteFile(path);
}

// Deletes a folder with its contents, depth first. A file that cannot be deleted is reported and
// the walk goes on; the folders above it then stay, because RemoveDirectoryW removes only empty
// ones.
void DeleteFolderTree(const UnicodeString& folder) {
    const UnicodeString dir = win::IncludeTrailingPathDelimiter(folder);
    const win::DWORD self = win::GetFileAttributesW(win::ExcludeTrailingPathDelimiter(dir));
    // The starting folder may be a link too. Searching it with a trailing separator would list
    // what it leads to, so it is removed here before any search begins.
    if (self != win::INVALID_FILE_ATTRIBUTES && (self & win::FILE_ATTRIBUTE_REPARSE_POINT)) {
        RemoveLink(win::ExcludeTrailingPathDelimiter(dir), self);
        return;
    }
    win::TSearchRec rec;
    if (win::FindFirst(dir + u"*.*", win::faAnyFile, rec) == 0) {
        do {
            if (rec.Name == u"." || rec.Name == u"..") continue;
            // Tested before the directory bit: a link to a folder carries both, and the recursive
            // branch is meant for real folders.
            if (rec.Attr & win::faSymLink) {
                if (!RemoveLink(dir + rec.Name, static_cast<uint32_t>(rec.Attr)))
                    DialogMessage(u"Could NOT delete " + dir + rec.Name);
                continue;
            }
            if (rec.Attr & win::faDirectory) {
                DeleteFolderTree(dir + rec.Name);
                continue;
            }
            const UnicodeString file = dir + rec.Name;
            // Windows refuses to delete a read-only file, so any attributes other than plain
            // archive are reset first.
            if (rec.Attr != win::faArchive) win::SetFileAttributesW(file, win::FILE_ATTRIBUTE_ARCHIVE);
            if (!win::DeleteFile(file)) DialogMessage(u"Could NOT delete " + file);
        } while (win::FindNext(rec) == 0);
    }
    // The search keeps a handle on the folder while it is open, so it has to be closed before the
    // folder can be removed.
    win::FindClose(rec);
    win::RemoveDirectoryW(win::ExcludeTrailingPathDelimiter(dir));
}

// --- icon buttons -----------------------------------------------------------------------------------

void DrawCatalogGlyph(TBitmap* glyph, TCatalogGlyph kind) {
    TBitmap b(16, 16);
    TCanvas* c = b.Canvas();
    // Fuchsia marks the transparent part. VCL takes the transparent colour from the bottom-left
    // pixel, which none of the shapes below covers.
    c->Brush.Color = clFuchsia;
    c->FillRect(Rect(0, 0, 16, 16));
    switch (kind) {
    case TCatalogGlyph::Add:
        c->Brush.Color = RGBColor(40, 150, 40);
        c->FillRect(Rect(7, 2, 10, 15));
        c->FillRect(Rect(2, 7, 15, 10));
        break;
    case TCatalogGlyph::Remove:
        c->Brush.Color = RGBColor(200, 40, 40);
        c->FillRect(Rect(2, 7, 15, 10));
        break;
    case TCatalogGlyph::Edit:
        c->Pen.Color = RGBColor(40, 60, 160);
        c->Brush.Color = RGBColor(240, 200, 80);
        c->Polygon({{3, 11}, {11, 3}, {13, 5}, {5, 13}, {2, 14}});
        break;
    }
    glyph->Assign(b);
}

TSpeedButton* MakeGlyphButton(TComponent* owner, TWinControl* parent, const char16_t* name, int32_t left,
                              int32_t top, TCatalogGlyph glyph) {
    auto* b = MakeControl<TSpeedButton>(owner, parent, name, left, top, 25, 25);
    DrawCatalogGlyph(b->Glyph(), glyph);
    return b;
}

// --- window building --------------------------------------------------------------------------------

// --- the dialog -------------------------------------------------------------------------------------

TGL2UserCatAddFm::TGL2UserCatAddFm(TComponent* AOwner) : TForm(AOwner) {
    // The three group boxes are built hidden, and ShowGroup later reveals one and shrinks the
    // window around it. The line and the buttons are anchored to the bottom edge, so they follow
    // that change of size.
    ToolWindowLook(*this, u"Glintor", 744, 525);

    Bevel1 = MakeControl<TBevel>(this, this, u"Bevel1", 6, 484, 732, 2);
    Bevel1->SetShape(bsTopLine);
    Bevel1->SetAnchors(akLeft | akRight | akBottom);
    Button1 = MakeControl<TButton>(this, this, u"Button1", 582, 494, 75, 25);
    Button1->SetCaption(u"OK");
    Button1->SetModalResult(mrOk);
    Button1->SetAnchors(akRight | akBottom);
    Button2 = MakeControl<TButton>(this, this, u"Button2", 663, 494, 75, 25);
    Button2->SetCaption(u"Cancel");
    Button2->SetModalResult(mrCancel);
    Button2->SetAnchors(akRight | akBottom);

    SeriesGroupBox = MakeControl<TGroupBox>(this, this, u"SeriesGroupBox", 6, 6, 243, 84);
    SeriesGroupBox->SetCaption(u"Add series");
    SeriesGroupBox->Hide();
    Label1 = MakeCaptioned<TLabel>(this, SeriesGroupBox, u"Label1", u"Name", 10, 24, 40, 13);
    SeriesName = MakeControl<TEdit>(this, SeriesGroupBox, u"SeriesName", 56, 20, 175, 21);
    SeriesName->SetText(u"New Series");
    Label2 = MakeCaptioned<TLabel>(this, SeriesGroupBox, u"Label2", u"Type", 10, 52, 40, 13);
    SeriesType = MakeControl<TComboBox>(this, SeriesGroupBox, u"SeriesType", 56, 48, 175, 21);
    SeriesType->SetStyle(csDropDownList);
    // The position in this list is stored as the series' Type_ (0 circle, 1 star, 2 square, 3
    // custom shape), so the order must not change and new entries can only go at the end.
    SeriesType->Items()->AddStrings({u"Circle", u"Start", u"Square", u"Custom"});
    SeriesType->SetItemIndex(0);

    SizeGroupBox = MakeControl<TGroupBox>(this, this, u"SizeGroupBox", 6, 6, 243, 84);
    SizeGroupBox->SetCaption(u"Add size");
    SizeGroupBox->Hide();
    Label3 = MakeCaptioned<TLabel>(this, SizeGroupBox, u"Label3", u"Name", 10, 24, 40, 13);
    SizeName = MakeControl<TEdit>(this, SizeGroupBox, u"SizeName", 56, 20, 175, 21);
    SizeName->SetText(u"New size");
    Label4 = MakeCaptioned<TLabel>(this, SizeGroupBox, u"Label4", u"Size", 10, 52, 40, 13);
    SizeD = MakeControl<TKespNumericEdit>(this, SizeGroupBox, u"SizeD", 56, 48, 175, 21);
    SizeD->SetValueType(vtFloat);
    SizeD->SetDecmail(2);
    SizeD->SetKoef(1);
    SizeD->SetMinValue(0);
    SizeD->SetMaxValue(1000);
    SizeD->SetValue(2.0);

    ColorGroupBox = MakeControl<TGroupBox>(this, this, u"ColorGroupBox", 6, 6, 674, 263);
    ColorGroupBox->SetCaption(u"Add color");
    ColorGroupBox->Hide();
    Label5 = MakeCaptioned<TLabel>(this, ColorGroupBox, u"Label5", u"Name", 10, 24, 40, 13);
    ColorName = MakeControl<TEdit>(this, ColorGroupBox, u"ColorName", 56, 20, 170, 21);
    ColorName->SetText(u"New Color");
    Label6 = MakeCaptioned<TLabel>(this, ColorGroupBox, u"Label6", u"Color", 10, 52, 40, 13);
    ColColor = MakeControl<TImage>(this, ColorGroupBox, u"ColColor", 56, 48, 50, 21);
    ColColorHex = MakeControl<TEdit>(this, ColorGroupBox, u"ColColorHex", 110, 48, 65, 21);
    Button3 = MakeControl<TButton>(this, ColorGroupBox, u"Button3", 179, 47, 47, 23);
    Button3->SetCaption(u"Select");
    Label7 = MakeCaptioned<TLabel>(this, ColorGroupBox, u"Label7", u"Image", 10, 80, 40, 13);
    Image1 = MakeControl<TImage>(this, ColorGroupBox, u"Image1", 56, 80, 120, 120);

    PageControl1 = MakeControl<TPageControl>(this, ColorGroupBox, u"PageControl1", 237, 18, 431, 238);
    TabSheet1 = new TTabSheet(this);
    TabSheet1->SetName(u"TabSheet1");
    TabSheet1->SetPageControl(PageControl1);
    TabSheet1->SetCaption(u"Glintor library");
    ImageList1 = new TImageList(this);
    ImageList1->SetName(u"ImageList1");
    ImageList1->SetWidth(32);
    ImageList1->SetHeight(32);
    ListView1 = MakeControl<TListView>(this, TabSheet1, u"ListView1", 0, 0, 423, 210);
    ListView1->SetAlign(alClient);
    ListView1->SetViewStyle(vsIcon);
    ListView1->SetReadOnly(true);
    ListView1->SetLargeImages(ImageList1);

    TabSheet2 = new TTabSheet(this);
    TabSheet2->SetName(u"TabSheet2");
    TabSheet2->SetPageControl(PageControl1);
    TabSheet2->SetCaption(u"C:\\kesp\\ini\\Glintor\\img");
    ImageList3 = new TImageList(this);
    ImageList3->SetName(u"ImageList3");
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(u"PopupMenu1");
    Addcatalog1 = new TMenuItem(this);
    Addcatalog1->SetName(u"Addcatalog1");
    Addcatalog1->SetCaption(u"Add folder");
    PopupMenu1->Items()->Add(Addcatalog1);
    Removefolder1 = new TMenuItem(this);
    Removefolder1->SetName(u"Removefolder1");
    Removefolder1->SetCaption(u"Remove folder");
    PopupMenu1->Items()->Add(Removefolder1);
    TreeView1 = MakeControl<TTreeView>(this, TabSheet2, u"TreeView1", 0, 0, 152, 210);
    TreeView1->SetAlign(alLeft);
    TreeView1->SetReadOnly(true);
    TreeView1->SetImages(ImageList3);
    TreeView1->SetPopupMenu(PopupMenu1);
    ImageList2 = new TImageList(this);
    ImageList2->SetName(u"ImageList2");
    ImageList2->SetWidth(32);
    ImageList2->SetHeight(32);
    ListView2 = MakeControl<TListView>(this, TabSheet2, u"ListView2", 154, 0, 231, 210);
    ListView2->SetAnchors(akLeft | akTop | akBottom);
    ListView2->SetViewStyle(vsIcon);
    ListView2->SetReadOnly(true);
    ListView2->SetLargeImages(ImageList2);
    AddImg = MakeGlyphButton(this, TabSheet2, u"AddImg", 392, 4, TCatalogGlyph::Add);
    AddImg->SetAnchors(akTop | akRight);
    RemImg = MakeGlyphButton(this, TabSheet2, u"RemImg", 392, 32, TCatalogGlyph::Remove);
    RemImg->SetAnchors(akTop | akRight);
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName(u"OpenDialog1");
    PageControl1->SetActivePage(TabSheet2);

    // Shares its top left corner with PageControl1. Just one of the two is visible at a time:
    // Button3Click brings up the chart, HSVImageClick brings back the pages.
    HSVImage = MakeControl<TImage>(this, ColorGroupBox, u"HSVImage", 237, 18, ChartWidth, ChartHeight);
    HSVImage->SetCursor(crCross);
    HSVImage->Hide();
    {
        TBitmap chart;
        DrawColorChart(chart);
        HSVImage->Picture()->SetGraphic(&chart);
    }

    // Handlers are connected once the controls exist, and DoCreate comes last because it raises
    // OnCreate: FormCreate already needs ImageList3 and TreeView1.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnKeyPress = [this](TObject* s, char16_t& k) { FormKeyPress(s, k); };
    ColColorHex->OnChange = [this](TObject* s) { ColColorHexChange(s); };
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };
    HSVImage->OnMouseMove = [this](TObject* s, TShiftState sh, int32_t x, int32_t y) {
        HSVImageMouseMove(s, sh, x, y);
    };
    HSVImage->OnClick = [this](TObject* s) { HSVImageClick(s); };
    ListView1->OnClick = [this](TObject* s) { ListView1Click(s); };
    TreeView1->OnExpanding = [this](TObject* s, TTreeNode* n, bool& a) { TreeView1Expanding(s, n, a); };
    TreeView1->OnClick = [this](TObject* s) { TreeView1Click(s); };
    ListView2->OnClick = [this](TObject* s) { ListView2Click(s); };
    AddImg->OnClick = [this](TObject* s) { AddImgClick(s); };
    RemImg->OnClick = [this](TObject* s) { RemImgClick(s); };
    Addcatalog1->OnClick = [this](TObject* s) { Addcatalog1Click(s); };
    Removefolder1->OnClick = [this](TObject* s) { Removefolder1Click(s); };
    DoCreate();
}

TGL2UserCatAddFm::~TGL2UserCatAddFm() = default;

void TGL2UserCatAddFm::FormCreate(TObject*) {
    ProgressWindowCreate(*this);
    TBitmap icon;
    // The order of the two additions fixes the image numbers that the tree nodes use: 0 is the
    // closed folder, 1 the open one.
    DrawFolderIcon(icon, false);
    ImageList3->AddMasked(&icon, FolderMaskColor);
    DrawFolderIcon(icon, true);
    ImageList3->AddMasked(&icon, FolderMaskColor);
    TTreeNode* root = TreeView1->Items()->Add(nullptr, u"USER");
    root->SetImageIndex(0);
    root->SetSelectedIndex(0);
    // Shows the expand mark although no child has been read yet. Expanding the node then reads its
    // folders through TreeView1Expanding.
    root->SetHasChildren(true);
}

void TGL2UserCatAddFm::FormKeyPress(TObject*, char16_t& Key) {
    // 27 is Escape. The dialog closes without mrOk, so the entry that opened it stores nothing.
    if (Key == 27) Close();
}

// Moves the group to the corner and fits the window to it: 6 pixels of margin on either side, and
// 55 in height for that margin, the line and the buttons. The 243 x 84 size group gives a client
// area of 255 x 139.
void TGL2UserCatAddFm::ShowGroup(TGroupBox* group) {
    group->SetBounds(6, 6, group->Width(), group->Height());
    group->Show();
    SetClientWidth(group->Width() + 12);
    SetClientHeight(group->Height() + 55);
}

void TGL2UserCatAddFm::ColColorHexChange(TObject*) {
    int32_t value = 0;
    // The "$" prefix makes the text parse as hexadecimal, and text that does not parse counts as
    // white. The digits are in the order blue, green, red, as in TOneColor.Color: "0000FF" is red,
    // "FF0000" is blue.
    if (!rtl::TryStrToInt(u"$" + ColColorHex->Text(), value)) value = 16777215;
    TCanvas* c = ColColor->Canvas();
    c->Brush.Style = bsSolid;
    c->Brush.Color = value & 0xFFFFFF;
    c->Pen.Style = psSolid;
    c->Pen.Color = clBlack;
    c->Rectangle(0, 0, ColColor->Width(), ColColor->Height());
    EditedColor.Color = value;
}

void TGL2UserCatAddFm::Button3Click(TObject*) {
    PageControl1->Hide();
    HSVImage->Show();
}

// Takes the colour from the screen under the cursor and not from the event's coordinates. Setting
// the hex text passes it on, since the change handler paints the sample and updates EditedColor.
void TGL2UserCatAddFm::HSVImageMouseMove(TObject*, TShiftState, int32_t, int32_t) {
    TPoint p;
    if (!GetCursorPos(&p)) return;
    HDC dc = GetDC(nullptr);
    const COLORREF color = GetPixel(dc, p.X, p.Y);
    // Released before the result is checked, so a failed read does not leave the screen's device
    // context held.
    ReleaseDC(nullptr, dc);
    if (color == CLR_INVALID) return;
    // A COLORREF has the same byte order as the hex field, so nothing is swapped: pure red,
    // 0x0000FF, appears as "0000FF".
    ColColorHex->SetText(rtl::IntToHex(static_cast<int32_t>(color), 6));
}

// Only switches back to the pages; the colour was already taken by the last mouse move.
void TGL2UserCatAddFm::HSVImageClick(TObject*) {
    HSVImage->Hide();
    PageControl1->Show();
}

void TGL2UserCatAddFm::ListView1Click(TObject*) {
    if (ListView1->SelCount() != 1) return;
    // The sub-item holds the resource name, while the caption is merely the display text.
    // EditedColor takes the name only after the picture was read, so a broken entry leaves the
    // earlier choice in place.
    const UnicodeString name = ListView1->Selected()->SubItems[0];
    TJPEGImage picture;
    if (!ReadFactoryPicture(name, picture)) return;
    StretchOnto(Image1, picture);
    EditedColor.JPGName = Short(name);
}

void TGL2UserCatAddFm::FillPictureLists() {
    ImageList1->Clear();
    ImageList2->Clear();
    ListView1->Items()->Clear();
    ListView2->Items()->Clear();
    if (win::FileExists(GL2FactoryLibraryFile)) {
        TFactoryPictures library;
        if (library.Loaded()) {
            // String 11000 is the number of pictures, 11001 + i the caption and 12001 + i the
            // resource name of picture i. A missing or non-numeric count becomes -1, and the loop
            // does not run.
            const int32_t n = rtl::StrToIntDef(library.String(11000), -1);
            // A picture that cannot be read leaves the previous row's thumbnail in place.
            TBitmap thumbnail(32, 32);
            for (int32_t i = 0; i < n; ++i) {
                const UnicodeString name = library.String(12001 + static_cast<uint32_t>(i));
                TJPEGImage picture;
                if (library.Read(name, picture))
                    thumbnail.Canvas()->StretchDraw(Rect(0, 0, 32, 32), &picture);
                // Added even when the picture could not be read, so that image i keeps belonging
                // to row i.
                ImageList1->Add(&thumbnail, nullptr);
                TListItem* row = ListView1->Items()->Add();
                row->Caption = library.String(11001 + static_cast<uint32_t>(i));
                row->SubItems.Add(name);
                row->ImageIndex = i;
            }
        }
    }
    // Fills the second list from the selected folder. The handler ignores its sender, so null will
    // do.
    TreeView1Click(nullptr);
}

// --- the picture folder page ------------------------------------------------------------------------

UnicodeString TGL2UserCatAddFm::SelectedFolderPath() const {
    UnicodeString path;
    for (TTreeNode* n = TreeView1->Selected(); n && n->Parent(); n = n->Parent())
        path = n->Text() + u"\\" + path;
    return path;
}

namespace {

// The folder must end in a separator. The directory flag passed to the search does not exclude
// plain files, so each entry's attributes are tested as well; the loop stops at the first real
// subfolder.
bool HasSubFolder(const UnicodeString& folder) {
    win::TSearchRec rec;
    bool found = false;
    if (win::FindFirst(folder + u"*.*", win::faDirectory, rec) == 0) {
        do found = (rec.Attr & win::faDirectory) && rec.Name != u"." && rec.Name != u"..";
        while (!found && win::FindNext(rec) == 0);
    }
    win::FindClose(rec);
    return found;
}

} // namespace

// Reads one level only. Each child gets an expand mark if it has subfolders itself, and its own
// children are read when it is expanded. The root node stands for GL2PictureFolder, so its label
// does not enter the path.
void TGL2UserCatAddFm::FillFolderNode(TTreeNode* Node) {
    UnicodeString folder;
    for (TTreeNode* n = Node; n; n = n->Parent())
        folder = (n->Parent() ? n->Text() + u"\\" : GL2PictureFolder) + folder;
    win::TSearchRec rec;
    if (win::FindFirst(folder + u"*.*", win::faDirectory, rec) != 0) {
        Node->SetHasChildren(false);
        return;
    }
    do {
        if (!(rec.Attr & win::faDirectory) || rec.Name == u"." || rec.Name == u"..") continue;
        TTreeNode* child = TreeView1->Items()->AddChild(Node, rec.Name);
        child->SetImageIndex(0);
        child->SetSelectedIndex(1);
        child->SetHasChildren(HasSubFolder(folder + rec.Name + u"\\"));
    } while (win::FindNext(rec) == 0);
    win::FindClose(rec);
}

void TGL2UserCatAddFm::TreeView1Expanding(TObject*, TTreeNode* Node, bool&) {
    TreeView1->Items()->BeginUpdate();
    // Old children go first: otherwise each further expansion would list the folders again, and
    // folders deleted on disk would stay.
    Node->DeleteChildren();
    FillFolderNode(Node);
    TreeView1->Items()->EndUpdate();
}

void TGL2UserCatAddFm::TreeView1Click(TObject*) {
    const UnicodeString path = SelectedFolderPath();
    const UnicodeString folder = GL2PictureFolder + path;
    ImageList2->Clear();
    ListView2->Items()->Clear();
    win::TSearchRec rec;
    int32_t n = 0;
    if (win::FindFirst(folder + u"*.*", win::faAnyFile, rec) == 0) {
        do {
            if (rec.Name == u"." || rec.Name == u".." ||
                rtl::UpperCase(win::ExtractFileExt(rec.Name)) != u".JPG")
                continue;
            TJPEGImage picture;
            try {
                // A file that does not decode gets neither an image nor a row. n grows only after
                // both were added, so ImageIndex stays in step with ImageList2.
                picture.LoadFromFile(folder + rec.Name);
            } catch (const std::exception&) {
                continue;
            }
            TBitmap thumbnail(32, 32);
            thumbnail.Canvas()->StretchDraw(Rect(0, 0, 32, 32), &picture);
            ImageList2->Add(&thumbnail, nullptr);
            TListItem* row = ListView2->Items()->Add();
            row->Caption = rec.Name;
            row->ImageIndex = n++;
            // The path already ends in a separator, so "a.jpg" in "stones" is kept with a doubled
            // one, and in the root with a leading one. PictureFolderFile collapses these, but
            // RemImgClick compares the text exactly, so the form stored here and in JPGName must
            // stay the same.
            row->SubItems.Add(path + u"\\" + rec.Name);
        } while (win::FindNext(rec) == 0);
    }
    win::FindClose(rec);
}

void TGL2UserCatAddFm::ListView2Click(TObject*) {
    if (ListView2->SelCount() != 1) return;
    const UnicodeString relative = ListView2->Selected()->SubItems[0];
    TJPEGImage picture;
    if (!ReadFolderPicture(relative, picture)) return;
    StretchOnto(Image1, picture);
    EditedColor.JPGName = Short(relative);
}

void TGL2UserCatAddFm::AddImgClick(TObject*) {
    Hide();
    try {
        OpenDialog1->SetFilter(u"JPG image|*.jpg");
        if (OpenDialog1->Execute()) {
            const UnicodeString name = win::ExtractFileName(OpenDialog1->FileName());
            const UnicodeString folder = SelectedFolderPath();
            // Applies the same folder rule as reading does. With "stones" selected, a picked
            // D:\pics\a.jpg goes to the file a.jpg in "stones"; a picture already there under that
            // name is replaced.
            const UnicodeString target = PictureFolderFile(folder + name);
            if (!name.empty() && !target.empty()) {
                CopyFileWithDate(OpenDialog1->FileName(), target);
                FillPictureLists();
            }
        }
    } catch (const std::exception&) {
        // A failed copy leaves the lists as they were; the dialog comes back all the same.
    }
    Show();
}

void TGL2UserCatAddFm::RemImgClick(TObject*) {
    TListItem* row = ListView2->Selected();
    if (!row) return;
    // The row's own name: the tree's selection may have moved since the list was filled.
    const UnicodeString relative = row->SubItems[0];
    const UnicodeString path = PictureFolderFile(relative);
    if (path.empty() || !win::FileExists(path)) return;
    bool used = false;
    for (int32_t i = 0; i < StonesLib->ColorsCount() && !used; ++i) {
        const UnicodeString picture = Wide(StonesLib->GetColor(i).JPGName);
        // A colour counts as using the file if its stored name equals the row's text, separators
        // included, or is the bare file name. The search stops at the first match.
        used = picture == relative || picture == row->Caption;
    }
    // The question appears only for a picture in use. After a yes the file goes, but the colours
    // keep its name.
    if (used && DialogAsk(ProgressCaptions[32][22], u"Glintor", 2) != mrYes) return;
    if (!win::DeleteFile(path)) {
        DialogMessage(u"Could NOT delete " + path);
        return;
    }
    // Only the row is removed. Its thumbnail stays in ImageList2, because taking it out would
    // shift the image numbers of the rows after it.
    ListView2->Items()->Delete(row->Index());
}

void TGL2UserCatAddFm::Addcatalog1Click(TObject*) {
    const UnicodeString answer = DialogInput(u"Glintor", u"Input folder name", u"New Folder");
    if (answer.empty()) return;
    // An answer such as ".." or one with a drive colon gives an empty path and is refused. With
    // nothing selected, the folder is made directly below the picture folder.
    const UnicodeString folder = PictureFolderPath(SelectedFolderPath() + answer);
    if (folder.empty()) {
        DialogMessage(u"Folders can only be made inside the picture folder: " + answer);
        return;
    }
    try {
        ForceDirectoryChain(folder);
    } catch (const std::exception&) {
    }
    if (TTreeNode* node = TreeView1->Selected()) node->Expand(false);
}

void TGL2UserCatAddFm::Removefolder1Click(TObject*) {
    const UnicodeString path = SelectedFolderPath();
    // Empty for the root or no selection, so this command cannot delete the picture folder itself.
    if (path.empty()) return;
    if (DialogAsk(ProgressCaptions[32][24], u"Glintor", 2) == mrYes) {
        try {
            DeleteFolderTree(GL2PictureFolder + path);
        } catch (const std::exception&) {
        }
    }
    // The parent is expanded because its list of children is the one that changed, and expanding
    // is what rereads a node from disk.
    if (TTreeNode* node = TreeView1->Selected(); node && node->Parent()) node->Parent()->Expand(false);
}

// --- entries ----------------------------------------------------------------------------------------

void AddSeriesDialog() {
    TDialogRun dialog;
    dialog->ShowGroup(dialog->SeriesGroupBox);
    if (!dialog.Confirmed() || dialog->SeriesName->Text().empty()) return;
    TOneSeries series;
    // Removals do not lower the highest ID, so the next number is one that no earlier series had,
    // and stones that still refer to a removed series do not attach to this one.
    series.ID = StonesLib->SeriesListMaxID() + 1;
    series.Name = Short(dialog->SeriesName->Text());
    // ItemIndex is -1 when nothing is chosen; that is stored as 0, a circle.
    series.Type_ = std::max(0, dialog->SeriesType->ItemIndex());
    StonesLib->AddSeries(series);
}

// Searches the list by ID without the order arrays, so it also works before SortCatalog. An
// unknown ID returns before any dialog is built.
void EditSeriesDialog(int32_t seriesID) {
    int32_t index = -1;
    for (int32_t i = 0; i < StonesLib->SeriesCount(); ++i)
        if (StonesLib->GetSeries(i).ID == seriesID) index = i;
    if (index < 0) return;
    TOneSeries series = StonesLib->GetSeries(index);
    TDialogRun dialog;
    dialog->ShowGroup(dialog->SeriesGroupBox);
    dialog->SeriesName->SetText(Wide(series.Name));
    dialog->SeriesType->SetItemIndex(series.Type_);
    if (!dialog.Confirmed() || dialog->SeriesName->Text().empty()) return;
    series.Name = Short(dialog->SeriesName->Text());
    series.Type_ = std::max(0, dialog->SeriesType->ItemIndex());
    StonesLib->SetSeries(index, series);
}

void AddSizeDialog(int32_t seriesID) {
    TDialogRun dialog;
    dialog->ShowGroup(dialog->SizeGroupBox);
    // The field accepts 0, so a size without a positive diameter is turned away here and nothing
    // is added. Written as a negated comparison, the test also rejects a value that is not a
    // number.
    if (!dialog.Confirmed() || dialog->SizeName->Text().empty() || !(dialog->SizeD->Value() > 0)) return;
    TOneSize size;
    size.ID = StonesLib->SizesListMaxID() + 1;
    size.SeriesID = seriesID;
    size.Name = Short(dialog->SizeName->Text());
    size.D = dialog->SizeD->Value();
    StonesLib->AddSize(size);
}

// Takes a list index, not an ID. An index out of range raises rtl::EListError here, before a
// dialog exists. The record is edited as a copy, so ID and SeriesID are written back unchanged.
void EditSizeDialog(int32_t sizeIndex) {
    TOneSize size = StonesLib->GetSize(sizeIndex);
    TDialogRun dialog;
    dialog->ShowGroup(dialog->SizeGroupBox);
    dialog->SizeName->SetText(Wide(size.Name));
    dialog->SizeD->SetValue(size.D);
    if (!dialog.Confirmed() || dialog->SizeName->Text().empty() || !(dialog->SizeD->Value() > 0)) return;
    size.Name = Short(dialog->SizeName->Text());
    size.D = dialog->SizeD->Value();
    StonesLib->SetSize(sizeIndex, size);
}

void AddColorDialog(int32_t seriesID) {
    TDialogRun dialog;
    dialog->ShowGroup(dialog->ColorGroupBox);
    dialog->FillPictureLists();
    dialog->ColColorHex->SetText(u"FFFFFF");
    dialog->ColorName->SetText(u"New Color");
    EditedColor.Color = 16777215;
    // Called directly so that the sample is painted even if setting the text raised no change
    // event.
    dialog->ColColorHexChange(nullptr);
    // The fallback picture name. It stands when the factory list has fewer than two rows or its
    // second picture cannot be read; otherwise the click below replaces it.
    EditedColor.JPGName = rtl::ShortString("JpgImage_1");
    if (dialog->ListView1->Items()->Count() > 1) {
        dialog->ListView1->SetItemIndex(1);
        dialog->ListView1Click(nullptr);
    }
    if (!dialog.Confirmed() || dialog->ColorName->Text().empty()) return;
    // Starts from what the handlers collected; the assignments below replace the ID, series, name
    // and flag that EditedColor may still carry from an earlier dialog.
    TOneColor color = EditedColor;
    color.ID = StonesLib->ColorsListMaxID() + 1;
    color.SeriesID = seriesID;
    color.Name = Short(dialog->ColorName->Text());
    color.UseToGetColor = true;
    StonesLib->AddColor(color);
}

void EditColorDialog(int32_t colorIndex) {
    TDialogRun dialog;
    dialog->ShowGroup(dialog->ColorGroupBox);
    dialog->FillPictureLists();
    EditedColor = StonesLib->GetColor(colorIndex);
    dialog->ColColorHex->SetText(rtl::IntToHex(EditedColor.Color, 6));
    dialog->ColorName->SetText(Wide(EditedColor.Name));
    dialog->ColColorHexChange(nullptr);
    const UnicodeString picture = Wide(EditedColor.JPGName);
    // A factory picture is found by its resource name and selected as if clicked. The row has to
    // be selected first, because the handler reads the selection.
    for (int32_t i = 0; i < dialog->ListView1->Items()->Count(); ++i)
        if (dialog->ListView1->Items()->Item(i)->SubItems[0] == picture) {
            dialog->ListView1->SetItemIndex(i);
            dialog->ListView1Click(nullptr);
            break;
        }
    TJPEGImage file;
    // Covers names that are files in the picture folder. For any other name the read fails, and
    // the preview chosen above remains.
    if (ReadFolderPicture(picture, file)) StretchOnto(dialog->Image1, file);
    if (!dialog.Confirmed() || dialog->ColorName->Text().empty()) return;
    EditedColor.Name = Short(dialog->ColorName->Text());
    // EditedColor was loaded from this index, so fields the dialog does not offer, such as ID and
    // SeriesID, return as they were. After Cancel it may hold changes, but the catalog does not.
    StonesLib->SetColor(colorIndex, EditedColor);
}

void GL2UserCatAddFormInitialization() {
    UnitGlobalCreate(EditedColorSlot);
}

void GL2UserCatAddFormFinalization() {
    // The form goes before EditedColor, since its handlers write to that record.
    FreeAndNil(GL2UserCatAddFm);
    UnitGlobalDestroy(EditedColorSlot);
}
