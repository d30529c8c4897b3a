// The apparel model window: the factory catalog's garment models as a grid of previews; the chosen
// one is written to the scratch file temp.ai and opened by the application as a new document.
#pragma once

#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/StdCtrls.h"

class TGL2ModelFm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TGL2ModelFm(vcl::TComponent* AOwner);
    ~TGL2ModelFm() override;

    vcl::TListView* ListView1;
    vcl::TButton* Button1;
    vcl::TImageList* ImageList1;

    void FormCreate(vcl::TObject* Sender);
    void FormKeyPress(vcl::TObject* Sender, char16_t& Key);
    void Button1Click(vcl::TObject* Sender);
    void ListView1DblClick(vcl::TObject* Sender);
};

// The window while it is shown.
extern TGL2ModelFm* GL2ModelFm;

// The tools menu's "Open apparel model (in new document)". Does nothing without an open document or
// without models in the catalog; asks the user to close a document of the scratch folder first.
void OpenApparelModel();

void GL2ModelFormInitialization();
void GL2ModelFormFinalization();
