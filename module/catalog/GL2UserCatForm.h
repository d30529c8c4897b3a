// The catalog editor: series, the sizes and colours of each series, and the stones with their
// memo, price and catalog flag. It changes StonesLib at once; only its Close button writes the
// catalog files. The main series (ID 1) comes from the factory and is kept as it is, except for
// the memo, price and catalog flag of its stones.
#pragma once

#include "catalog/GL2LibClass.h"
#include "ui/KespNumericEdit.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

#include <vector>

class TGL2UserCatFm : public vcl::TForm {
    Q_OBJECT
public:
    // One row of the virtual stone list.
    struct TLI {
        int32_t ImageIndex = 0;
        rtl::UnicodeString Caption;
        rtl::UnicodeString SubItem1;
        rtl::UnicodeString SubItem2; // stone ID
        int32_t ImageID = 0;         // the swatch of the stone's colour row
    };

    explicit TGL2UserCatFm(vcl::TComponent* AOwner);
    ~TGL2UserCatFm() override;

    vcl::TGroupBox* GroupBox1; // Series
    vcl::TListView* FSeries;
    vcl::TSpeedButton* AddSerBtn;
    vcl::TSpeedButton* RemSerBtn;
    vcl::TSpeedButton* EdtSerBtn;
    vcl::TGroupBox* GroupBox2; // Size
    vcl::TListView* FSizes;
    vcl::TSpeedButton* AddSizBtn;
    vcl::TSpeedButton* RemSizBtn;
    vcl::TSpeedButton* EdtSizBtn;
    vcl::TGroupBox* GroupBox3; // Color
    vcl::TListView* FColors;
    vcl::TSpeedButton* AddColBtn;
    vcl::TSpeedButton* RemColBtn;
    vcl::TSpeedButton* EdtColBtn;
    vcl::TGroupBox* GroupBox4; // Stones
    vcl::TListView* FList;
    vcl::TSpeedButton* AddStnBtn;
    vcl::TSpeedButton* RemStnBtn;
    vcl::TGroupBox* GroupBox5; // Stone property
    vcl::TLabel* Label1;       // Cost
    TKespNumericEdit* IPrice;
    vcl::TLabel* Label2; // Memo
    vcl::TEdit* IMemo;
    vcl::TCheckBox* IShowInCatalog;
    vcl::TPanel* Panel1;
    vcl::TImage* Image2;
    vcl::TBevel* Bevel1;
    vcl::TButton* Button1; // Close
    vcl::TImageList* ImageList1;
    vcl::TPopupMenu* PopupMenu1;
    vcl::TMenuItem* N1;
    vcl::TMenuItem* N2;
    vcl::TMenuItem* N3;

    std::vector<TLI> StoneRows;

    void FormCreate(vcl::TObject* Sender);
    void FormKeyPress(vcl::TObject* Sender, char16_t& Key);
    void FSeriesChange(vcl::TObject* Sender, vcl::TListItem* Item, vcl::TItemChange Change);
    void FSizesClick(vcl::TObject* Sender);
    void FSizesKeyPress(vcl::TObject* Sender, char16_t& Key);
    void FListChange(vcl::TObject* Sender, vcl::TListItem* Item, vcl::TItemChange Change);
    void FListData(vcl::TObject* Sender, vcl::TListItem* Item);
    void AddSerBtnClick(vcl::TObject* Sender);
    void EdtSerBtnClick(vcl::TObject* Sender);
    void RemSerBtnClick(vcl::TObject* Sender);
    void AddSizBtnClick(vcl::TObject* Sender);
    void EdtSizBtnClick(vcl::TObject* Sender);
    void RemSizBtnClick(vcl::TObject* Sender);
    void AddColBtnClick(vcl::TObject* Sender);
    void EdtColBtnClick(vcl::TObject* Sender);
    void RemColBtnClick(vcl::TObject* Sender);
    void AddStnBtnClick(vcl::TObject* Sender);
    void RemStnBtnClick(vcl::TObject* Sender);
    void IPriceChange(vcl::TObject* Sender);
    void IMemoExit(vcl::TObject* Sender);
    void IShowInCatalogClick(vcl::TObject* Sender);
    void N1Click(vcl::TObject* Sender);
    void N2Click(vcl::TObject* Sender);
    void N3Click(vcl::TObject* Sender);
    void Button1Click(vcl::TObject* Sender);

    // The IDs of the selected rows of the four lists, into the Sel...IDs arrays.
    void ReadSelectedIDs();
    void FillSeriesList();
    void FillSizesList();
    void FillColorsList(bool swatchesOnly);
    void ShowStonePicture(const rtl::UnicodeString& pictureName);

private:
    // The property inputs follow the stone selection: enabled for exactly one stone row, and the
    // picture cleared otherwise. True when one row is selected.
    bool UpdatePropertyInputs();
    void AppendSwatch(vcl::TBitmap& swatch, int32_t color);
    void AddSizeRow(const TOneSize& size, bool selected);
    void AddColorRow(const TOneColor& color, bool selected);
    void SelectRowAfterChange(vcl::TListView* list, int32_t row);
    void RemoveSizesOrColors(bool sizes);
    void SetSelectedStonesInCatalog(bool show);

    // Showing a stone writes its price into IPrice, which holds it to the field's range; only a
    // price the user enters may reach the stone. Set while a stone is being shown.
    bool ShowingStone = false;
    // The price text as the stone was shown, and whether the user has changed it since.
    rtl::UnicodeString ShownPriceText;
    bool PriceEntered = false;
};

// The open catalog editor.
extern TGL2UserCatFm* GL2UserCatFm;
// The selection as ReadSelectedIDs last read it, and the stone the property group shows.
extern std::vector<int32_t>& SelSeriesIDs;
extern std::vector<int32_t>& SelSizesIDs;
extern std::vector<int32_t>& SelColorsIDs;
extern std::vector<int32_t>& SelStonesIDs;
extern int32_t CurrentStoneID;

// Opens the editor as the main window's catalog button does: made without owner into
// GL2UserCatFm, translated, shown modally, then freed. Returns the modal result.
int32_t ShowCatalogEditor();

void GL2UserCatFormInitialization();
void GL2UserCatFormFinalization();
