// The module's main tool window: the toolbar, the stone panel (catalog filter, stone list and
// favourites), the tools panel (five pages of tool parameters) and the options panel. It is
// modeless and lives inside the host's message loop; closing it hides it and writes its settings
// and the favourites.
#pragma once

#include "rtl/System.h"
#include "ui/KespNumericEdit.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Jpeg.h"
#include "vcl/Menus.h"
#include "win/Windows.h"

#include <cstdint>
#include <vector>

struct TOneColor;

// One row of a stone list.
struct TLI {
    int32_t ImageIndex = 0;      // the colour's swatch in ImageList4 (the colour's catalog index)
    rtl::UnicodeString Caption;  // the stone's Name
    rtl::UnicodeString SubItem1; // D in mm, general format
    rtl::UnicodeString SubItem2; // the stone ID, kept but not shown
};

class TGL2MainFm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TGL2MainFm(vcl::TComponent* AOwner);
    ~TGL2MainFm() override;

    // --- toolbar and its menus ----------------------------------------------------------------
    vcl::TToolBar* ToolBar1;
    vcl::TToolButton* ToolButton_Catalog;
    vcl::TToolButton* ToolButton_Stencil;
    vcl::TToolButton* ToolButton_Tools;
    vcl::TToolButton* ToolButton_Statistics;
    vcl::TToolButton* ToolButton_About;
    vcl::TToolButton* ToolButton7;
    vcl::TToolButton* ToolButton_ToggleWindow;

    vcl::TPopupMenu* PopupMenuCatalog;
    vcl::TMenuItem* Catalog_Editor;
    vcl::TMenuItem* Setshape1;
    vcl::TMenuItem* Catalog_CSVExport;
    vcl::TMenuItem* Catalog_CSVImport;
    vcl::TMenuItem* Catalog_SeriesExport;
    vcl::TMenuItem* Catalog_SeriesImport;
    vcl::TPopupMenu* PopupMenuStencil;
    vcl::TMenuItem* Stencil_MakeStencil;
    vcl::TMenuItem* Stencil_MakePrintout;
    vcl::TPopupMenu* PopupMenuTools;
    vcl::TMenuItem* Tools_CenterLine;
    vcl::TMenuItem* Tools_SetTexture;
    vcl::TMenuItem* Tools_RemoveTexture;
    vcl::TMenuItem* Tools_ImportShirt;
    vcl::TPopupMenu* PopupMenuStatistics;
    vcl::TMenuItem* ToolbButton_ShowPreviewWindow;
    vcl::TPopupMenu* PopupMenuAbout;
    vcl::TMenuItem* About_Help;
    vcl::TMenuItem* Helponline1;
    vcl::TPopupMenu* PopupMenuToggle;
    vcl::TMenuItem* ToggleVerticalWindow;
    vcl::TMenuItem* ToggleHorizontalWindow;

    // --- stone panel ----------------------------------------------------------------------------
    vcl::TPanel* Panel1;
    vcl::TPageControl* PageControl3;
    vcl::TTabSheet* TabStones;
    vcl::TTabSheet* TabFavoriteStones;
    vcl::TComboBox* FSeries;
    vcl::TComboBox* FSizes;
    vcl::TColorBox* FColors;
    vcl::TListView* FList;
    vcl::TPanel* PanelUnderImage1;
    vcl::TImage* Image4;
    vcl::TListView* FavList;
    vcl::TPopupMenu* PopupMenuFListRightClick;
    vcl::TMenuItem* MenuItem3;
    vcl::TMenuItem* MenuItem4;
    vcl::TMenuItem* MenuItem5;
    vcl::TMenuItem* MenuItem6;
    vcl::TMenuItem* FList_AddToFav;
    vcl::TMenuItem* FList_RemFromFav;

    // --- options panel --------------------------------------------------------------------------
    vcl::TPanel* Panel3;
    vcl::TCheckBox* F_DrawStones;
    vcl::TCheckBox* F_Rotate90;
    vcl::TCheckBox* F_RotateAlongCurve;
    vcl::TCheckBox* F_FixIntersections;
    vcl::TCheckBox* F_RandomAngle;
    vcl::TComboBox* F_Order;
    vcl::TComboBox* erUnits;

    // --- tools panel ----------------------------------------------------------------------------
    vcl::TPanel* Panel2;
    vcl::TPageControl* PageControl2;
    vcl::TTabSheet* ACF_Tab;
    vcl::TTabSheet* FLF_Tab;
    vcl::TTabSheet* BMF_Tab;
    vcl::TTabSheet* EDF_Tab;
    vcl::TTabSheet* SRF_Tab;

    TKespNumericEdit* ACF_dx;
    TKespNumericEdit* ACF_gap;
    TKespNumericEdit* ACF_dy;
    vcl::TCheckBox* ACF_FirstP;
    vcl::TCheckBox* ACF_EndP;
    vcl::TCheckBox* ACF_Sharp;
    vcl::TCheckBox* ACF_StoneOnLine;
    vcl::TCheckBox* ACF_OrderInside;
    vcl::TComboBox* ACF_ContourDirection;
    TKespNumericEdit* ACF_ContourSteps;
    vcl::TComboBox* ACF_ContourCorner;
    vcl::TButton* ACF_ApplyButton;
    vcl::TSpeedButton* ACF_ApplyButtonPreview;

    vcl::TPageControl* FLF_PageControl;
    vcl::TTabSheet* FL1F_Tab;
    vcl::TTabSheet* FL2F_Tab;
    vcl::TTabSheet* FL3F_Tab;
    vcl::TTabSheet* FL4F_Tab;
    vcl::TTabSheet* FL5F_Tab;
    vcl::TTabSheet* FL6F_Tab;
    vcl::TTabSheet* FL7F_Tab;
    TKespNumericEdit* FL1F_Gap;
    TKespNumericEdit* FL1F_dx;
    TKespNumericEdit* FL1F_dy;
    TKespNumericEdit* FL1F_Angle;
    vcl::TCheckBox* FL1F_AutoMatch;
    TKespNumericEdit* FL2F_Gap;
    TKespNumericEdit* FL2F_dx;
    TKespNumericEdit* FL2F_dy;
    vcl::TCheckBox* FL2F_Angle;
    TKespNumericEdit* FL3F_Gap;
    TKespNumericEdit* FL3F_dx;
    TKespNumericEdit* FL3F_dy;
    vcl::TComboBox* FL3F_ContourCorners;
    TKespNumericEdit* FL4F_dx;
    vcl::TCheckBox* FL4F_WithFill;
    TKespNumericEdit* FL5F_dx;
    TKespNumericEdit* FL5F_ContourSteps;
    vcl::TCheckBox* FL5F_Sharp;
    vcl::TRadioButton* FL5F_Style1;
    vcl::TRadioButton* FL5F_Style2;
    TKespNumericEdit* FL6F_dx;
    TKespNumericEdit* FL6F_dy;
    TKespNumericEdit* FL6F_gap;
    TKespNumericEdit* FL6F_MethodParameter;
    vcl::TComboBox* FL6F_Method;
    vcl::TCheckBox* FL6F_Sharp;
    vcl::TCheckBox* FL6F_CenterOnRotation;
    vcl::TSpeedButton* FL6F_SetMasterShape;
    vcl::TImage* FL6F_i3;
    vcl::TImage* FL6F_i4;
    vcl::TImage* FL6F_i5;
    vcl::TImage* FL6F_i6;
    TKespNumericEdit* FL7F_Gap;
    TKespNumericEdit* FL7F_RandomStonesCount;
    vcl::TButton* FLF_ApplyButton;
    vcl::TSpeedButton* FLF_ApplyButtonPreview;

    vcl::TButton* BMF_StartMaster;

    vcl::TSpeedButton* EDF_SetStones;
    vcl::TSpeedButton* EDF_SetCircles;
    vcl::TSpeedButton* EDF_RemoveIntersections;
    TKespNumericEdit* EDF_RemoveIntersectionsValue;
    vcl::TSpeedButton* EDF_ReplaceShapeWithStone;
    vcl::TSpeedButton* EDF_ReplaceShapeWithMasterShape;
    vcl::TSpeedButton* EDF_SetSpacing;
    vcl::TSpeedButton* EDF_ConnectStones;
    vcl::TPopupMenu* PopupMenuEditDeleteStones;
    vcl::TMenuItem* N13;
    vcl::TMenuItem* N14;
    vcl::TMenuItem* N15;
    vcl::TPopupMenu* PopupMenuEditSetMasterShape;
    vcl::TMenuItem* MenuItem1;
    vcl::TMenuItem* N16;
    vcl::TPopupMenu* PopupMenuEditSpacingStones;
    vcl::TMenuItem* N1;
    vcl::TMenuItem* MenuItem2;
    vcl::TMenuItem* N12;

    vcl::TSpeedButton* SRF_SelAllStones;
    vcl::TSpeedButton* SRF_SelBySize;
    vcl::TSpeedButton* SRF_SelByColor;
    vcl::TSpeedButton* SRF_SelSimilarStones;
    vcl::TSpeedButton* EDF_ReplaceStones;
    vcl::TSpeedButton* EDF_ReplaceColor;
    vcl::TSpeedButton* EDF_ReplaceSize;
    vcl::TSpeedButton* EDF_ReplaceUnderOutline;
    vcl::TSpeedButton* EDF_ReplaceUnderFill;

    // --- picture lists --------------------------------------------------------------------------
    vcl::TImageList* ImageList0;
    vcl::TImageList* ImageList2;
    vcl::TImageList* ImageListProcedures;
    vcl::TImageList* ImageListFillType;
    vcl::TImageList* ImageListBMPType;
    vcl::TImageList* ImageListEditSearchButtons;
    vcl::TImageList* ImageList4;

    vcl::TOpenDialog* OpenDialog1;
    vcl::TSaveDialog* SaveDialog1;

    // --- opening, layout, keys, closing ---------------------------------------------------------
    void FormCreate(vcl::TObject* Sender);
    void FormActivate(vcl::TObject* Sender);
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    void FormKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
    void FormKeyPress(vcl::TObject* Sender, char16_t& Key);
    void ToggleHorizontalWindowClick(vcl::TObject* Sender);
    void ToggleVerticalWindowClick(vcl::TObject* Sender);
    void ToolButton_ToggleWindowClick(vcl::TObject* Sender);

    // --- stone filter and lists ------------------------------------------------------------------
    void FillFilterBoxes();
    void FSeriesChange(vcl::TObject* Sender);
    void FSizesChange(vcl::TObject* Sender);
    void FillFavoriteRows();
    void BuildColorSwatches();
    void FListData(vcl::TObject* Sender, vcl::TListItem* Item);
    void FavListData(vcl::TObject* Sender, vcl::TListItem* Item);
    void FListChange(vcl::TObject* Sender, vcl::TListItem* Item, vcl::TItemChange Change);
    void FavListChange(vcl::TObject* Sender, vcl::TListItem* Item, vcl::TItemChange Change);
    void erUnitsChange(vcl::TObject* Sender);
    void ReadStoneFilter();

    // --- tool commands and menus -----------------------------------------------------------------
    void ACF_ApplyButtonClick(vcl::TObject* Sender);
    void ACF_StoneOnLineClick(vcl::TObject* Sender);
    void FLF_ApplyButtonClick(vcl::TObject* Sender);
    void FL6F_SetMasterShapeClick(vcl::TObject* Sender);
    void FL6F_MethodChange(vcl::TObject* Sender);
    void BMF_StartMasterClick(vcl::TObject* Sender);
    void EDF_SetStonesClick(vcl::TObject* Sender);
    void EDF_SetCirclesClick(vcl::TObject* Sender);
    void EDF_RemoveIntersectionsClick(vcl::TObject* Sender);
    void EDF_ReplaceShapeWithMasterShapeClick(vcl::TObject* Sender);
    void EDF_SetSpacingClick(vcl::TObject* Sender);
    void EDF_ReplaceShapeWithStoneClick(vcl::TObject* Sender);
    void EDF_ConnectStonesClick(vcl::TObject* Sender);
    void SRF_SelAllStonesClick(vcl::TObject* Sender);
    void SRF_SelByColorClick(vcl::TObject* Sender);
    void SRF_SelBySizeClick(vcl::TObject* Sender);
    void SRF_SelSimilarStonesClick(vcl::TObject* Sender);
    void EDF_ReplaceStonesClick(vcl::TObject* Sender);
    void EDF_ReplaceColorClick(vcl::TObject* Sender);
    void EDF_ReplaceSizeClick(vcl::TObject* Sender);
    void EDF_ReplaceUnderOutlineClick(vcl::TObject* Sender);
    void EDF_ReplaceUnderFillClick(vcl::TObject* Sender);
    void N13Click(vcl::TObject* Sender);
    void N14Click(vcl::TObject* Sender);
    void N15Click(vcl::TObject* Sender);
    void MenuItem1Click(vcl::TObject* Sender);
    void N16Click(vcl::TObject* Sender);
    void N1Click(vcl::TObject* Sender);
    void MenuItem2Click(vcl::TObject* Sender);
    void N12Click(vcl::TObject* Sender);
    void FListDblClick(vcl::TObject* Sender);
    void PopupMenuFListRightClickPopup(vcl::TObject* Sender);
    void MenuItem3Click(vcl::TObject* Sender);
    void FList_AddToFavClick(vcl::TObject* Sender);
    void FList_RemFromFavClick(vcl::TObject* Sender);
    void ToolButton_CatalogClick(vcl::TObject* Sender);
    void Setshape1Click(vcl::TObject* Sender);
    void Catalog_CSVExportClick(vcl::TObject* Sender);
    void Catalog_CSVImportClick(vcl::TObject* Sender);
    void Catalog_SeriesExportClick(vcl::TObject* Sender);
    void Catalog_SeriesImportClick(vcl::TObject* Sender);
    void ToolButton_StencilClick(vcl::TObject* Sender);
    void Stencil_MakeStencilClick(vcl::TObject* Sender);
    void ToolButton_ToolsClick(vcl::TObject* Sender);
    void Tools_SetTextureClick(vcl::TObject* Sender);
    void Tools_ImportShirtClick(vcl::TObject* Sender);
    void ToolButton_StatisticsClick(vcl::TObject* Sender);
    void ToolbButton_ShowPreviewWindowClick(vcl::TObject* Sender);
    void ToolButton_AboutClick(vcl::TObject* Sender);
    void About_HelpClick(vcl::TObject* Sender);
    void Helponline1Click(vcl::TObject* Sender);

    // The active stone list: FList on the Stones page, else FavList.
    vcl::TListView* ActiveStoneList() const;

private:
    void CreateToolbar();
    void CreateStonePanel();
    void CreateOptionsPanel();
    void CreateToolsPanel();
    void CreateAlongCurvePage();
    void CreateFillPage();
    void CreateEditPages();
    void CreateMenus();
    void ApplyView(bool horizontal);
    void SetFilterHandlers(bool attached);
    void ShowStonePicture();
    void SetFavorites(bool value);
    // The stone check of the tool commands, after ReadStoneFilter: false after "Select stone!".
    bool StonesChosen();
    void ConnectCommands();
    void PopAtCursor(vcl::TPopupMenu* menu);
    // The catalog menu's file dialogs: the chosen name, or empty when cancelled.
    rtl::UnicodeString AskFileName(bool save, const char16_t* filter, const char16_t* extension);
};

// The window instance, or nullptr.
extern TGL2MainFm* GL2MainFm;
// A window is shown and not yet closed.
extern bool GL2MainFormOpen;
// The panels are visible (false: only the toolbar).
extern bool GL2MainFormExpanded;
// The chosen layout: panels side by side (true) or stacked.
extern bool GLFormPortrait;
// The last key-down in the window had exactly Shift held.
extern bool GL2MainShiftDown;
// Set while the filter boxes are refilled; the series change does nothing then.
extern bool GL2MainFilling;
// The rows of the stone list and of the favourites list (the first row-count entries are used).
extern std::vector<TLI>& FListRows;
extern std::vector<TLI>& FavListRows;

// Command 19 of the module entry: opens the window, or brings the open one to the front.
void ShowMainWindow();
// Writes Favorite.cat whole; a write that fails raises rtl::EInOutError and keeps the old file.
void SaveFavorites();
// Marks the stones Favorite.cat names; a missing or damaged file marks what was read before the
// damage.
void LoadFavorites();
// The online help page: [About] HelpServer of Conf.ini (an http or https address), else the
// built-in server, with the page of this window.
rtl::UnicodeString OnlineHelpAddress();

// A colour's picture by the catalog's rule: a JPEG resource of the factory catalog library
// (`library`, may be nullptr) for names longer than 8 characters that begin with "JpgImage", else
// the JPEG file below the picture folder. False when there is none or it cannot be read.
bool LoadColorPicture(win::HMODULE library, const TOneColor& color, vcl::TJPEGImage& picture);

void GL2MainFormInitialization();
void GL2MainFormFinalization();
