// The catalog editor's add and edit dialog: one window with a series, a size and a colour mode.
// The colour mode offers a colour chart to pick from the screen, the factory colour pictures and
// the user's own pictures in the picture folder c:\kesp\ini\Glintor\img\ (its folder tree, its
// pictures, adding and removing both).
#pragma once

#include "catalog/GL2LibClass.h"
#include "ui/FormControls.h"
#include "ui/KespNumericEdit.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Jpeg.h"
#include "vcl/Menus.h"

class TGL2UserCatAddFm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TGL2UserCatAddFm(vcl::TComponent* AOwner);
    ~TGL2UserCatAddFm() override;

    vcl::TBevel* Bevel1;
    vcl::TButton* Button1; // OK
    vcl::TButton* Button2; // Cancel

    vcl::TGroupBox* SeriesGroupBox;
    vcl::TLabel* Label1;
    vcl::TEdit* SeriesName;
    vcl::TLabel* Label2;
    vcl::TComboBox* SeriesType;

    vcl::TGroupBox* SizeGroupBox;
    vcl::TLabel* Label3;
    vcl::TEdit* SizeName;
    vcl::TLabel* Label4;
    TKespNumericEdit* SizeD;

    vcl::TGroupBox* ColorGroupBox;
    vcl::TLabel* Label5;
    vcl::TEdit* ColorName;
    vcl::TLabel* Label6;
    vcl::TImage* ColColor;
    vcl::TEdit* ColColorHex;
    vcl::TButton* Button3; // Select
    vcl::TLabel* Label7;
    vcl::TImage* Image1;
    vcl::TPageControl* PageControl1;
    vcl::TTabSheet* TabSheet1;
    vcl::TListView* ListView1;
    vcl::TTabSheet* TabSheet2;
    vcl::TTreeView* TreeView1;
    vcl::TListView* ListView2;
    vcl::TSpeedButton* AddImg;
    vcl::TSpeedButton* RemImg;
    vcl::TImage* HSVImage;

    vcl::TImageList* ImageList1; // factory pictures, 32 x 32
    vcl::TImageList* ImageList2; // pictures of the selected folder, 32 x 32
    vcl::TImageList* ImageList3; // folder icons of the tree, 16 x 16
    vcl::TPopupMenu* PopupMenu1;
    vcl::TMenuItem* Addcatalog1;
    vcl::TMenuItem* Removefolder1;
    vcl::TOpenDialog* OpenDialog1;

    void FormCreate(vcl::TObject* Sender);
    void FormKeyPress(vcl::TObject* Sender, char16_t& Key);
    void ColColorHexChange(vcl::TObject* Sender);
    void Button3Click(vcl::TObject* Sender);
    void HSVImageMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int32_t X, int32_t Y);
    void HSVImageClick(vcl::TObject* Sender);
    void ListView1Click(vcl::TObject* Sender);
    // The picture folder page.
    void TreeView1Expanding(vcl::TObject* Sender, vcl::TTreeNode* Node, bool& AllowExpansion);
    void TreeView1Click(vcl::TObject* Sender);
    void ListView2Click(vcl::TObject* Sender);
    void AddImgClick(vcl::TObject* Sender);
    void RemImgClick(vcl::TObject* Sender);
    void Addcatalog1Click(vcl::TObject* Sender);
    void Removefolder1Click(vcl::TObject* Sender);

    // Both picture lists from the factory library and the selected folder.
    void FillPictureLists();
    // The selected folder below the picture folder, each level followed by "\"; empty for the
    // root node or no selection.
    rtl::UnicodeString SelectedFolderPath() const;
    // Adds the sub-folders on the disk as the node's children.
    void FillFolderNode(vcl::TTreeNode* Node);
    // Moves a group to (6, 6), shows it and fits the window to it.
    void ShowGroup(vcl::TGroupBox* group);
};

// The dialog of the entry running now (nullptr between entries).
extern TGL2UserCatAddFm* GL2UserCatAddFm;
// The colour being added or edited.
extern TOneColor& EditedColor;

// Entries of the catalog editor; each shows the dialog once and stores into StonesLib on OK.
void AddSeriesDialog();
void EditSeriesDialog(int32_t seriesID);
void AddSizeDialog(int32_t seriesID);
void EditSizeDialog(int32_t sizeIndex);
void AddColorDialog(int32_t seriesID);
void EditColorDialog(int32_t colorIndex);

// --- colour pictures ------------------------------------------------------------------------------

// A JPEG resource of the factory catalog library; false when it cannot be read.
bool ReadFactoryPicture(const rtl::UnicodeString& resourceName, vcl::TJPEGImage& picture);
// A JPEG file below the picture folder; false when it is missing, outside or unreadable.
bool ReadFolderPicture(const rtl::UnicodeString& relativeName, vcl::TJPEGImage& picture);
// Whether a colour's picture name names a factory resource ("JpgImage" and more).
bool IsFactoryPictureName(const rtl::UnicodeString& name);
// The picture stretched onto a bitmap of the image's size, which becomes its picture.
void StretchOnto(vcl::TImage* image, const vcl::TGraphic& picture);

// Copies a file and gives the copy the source's last-write date; raises rtl::EInOutError.
void CopyFileWithDate(const rtl::UnicodeString& source, const rtl::UnicodeString& destination);
// Deletes a folder with everything in it; files that cannot be deleted are reported one by one.
void DeleteFolderTree(const rtl::UnicodeString& folder);

// --- icon buttons -----------------------------------------------------------------------------------

enum class TCatalogGlyph { Add, Remove, Edit };
// A 16 x 16 glyph on a transparent ground (the bottom-left pixel's colour).
void DrawCatalogGlyph(vcl::TBitmap* glyph, TCatalogGlyph kind);

// --- window building, shared by the editor and the dialog --------------------------------------------

vcl::TSpeedButton* MakeGlyphButton(vcl::TComponent* owner, vcl::TWinControl* parent, const char16_t* name,
                                   int32_t left, int32_t top, TCatalogGlyph glyph);

void GL2UserCatAddFormInitialization();
void GL2UserCatAddFormFinalization();
