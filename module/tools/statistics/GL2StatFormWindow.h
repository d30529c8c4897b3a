// The statistics window: one row per counted catalog stone with its series, size, colour, unit
// price and count, the totals below, and the price options on a second page.
#pragma once

#include "ui/KespNumericEdit.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/StdCtrls.h"

class TGL2StatFm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TGL2StatFm(vcl::TComponent* AOwner);

    vcl::TPageControl* PageControl1;
    vcl::TTabSheet* TabSheet1;
    vcl::TListView* ListView1;
    vcl::TTabSheet* TabSheet2;
    vcl::TLabel* Label3;
    vcl::TLabel* Label5;
    vcl::TLabel* Label6;
    TKespNumericEdit* MarkUp;
    TKespNumericEdit* LaborPrice;
    TKespNumericEdit* DesignPrice;
    vcl::TButton* Button2;
    vcl::TBevel* Bevel1;
    vcl::TLabel* Label1;
    vcl::TLabel* Label2;
    vcl::TButton* Button1;
    vcl::TPanel* Panel1;
    vcl::TLabel* Label4;
    TKespNumericEdit* LPrice;
    vcl::TButton* Button3;
    vcl::TImageList* ImageList1;

    void FormCreate(vcl::TObject* Sender);
    void FormActivate(vcl::TObject* Sender);
    void FormKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
    void Button2Click(vcl::TObject* Sender);
    void Button3Click(vcl::TObject* Sender);
    void ListView1Data(vcl::TObject* Sender, vcl::TListItem* Item);
    void ListView1DblClick(vcl::TObject* Sender);
    void ListView1KeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
    void LPriceKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);

    // The colour swatches of the catalog, one per colour in list order.
    void BuildSwatches();
    void UpdateTotals();

private:
    int32_t FEditedRow = -1;
};

// The window while it is shown.
extern TGL2StatFm* GL2StatFm;
